// Console questions differ between Windows and POSIX systems; both answers live here.
#include "cli/terminal.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <QByteArrayView>

#include <csignal>
#include <unistd.h>
#endif

#include <QCoreApplication>

#include <cstdio>

namespace zentaro::cli {

bool stdoutIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stdout)) != 0;
#else
    return isatty(STDOUT_FILENO) != 0;
#endif
}

void prepareConsole() {
#ifdef _WIN32
    SetConsoleOutputCP(CP_UTF8);
    // The progress line moves the cursor with an escape sequence.
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(out, &mode))
        SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
#else
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

std::optional<QStringList> commandArguments(int argc, char** argv, std::string& bad) {
#ifdef _WIN32
    // Windows passes the arguments as UTF-16, which Qt takes as it is.
    (void)argc;
    (void)argv;
    (void)bad;
    return QCoreApplication::arguments().mid(1);
#else
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView raw(argv[i]);
        if (raw.isValidUtf8()) {
            args.append(QString::fromUtf8(raw));
            continue;
        }
        // Shown as it was typed where that is printable, the rest in hex.
        bad.clear();
        for (const char c : raw) {
            const auto b = static_cast<unsigned char>(c);
            if (b >= 0x20 && b < 0x7F) {
                bad += c;
            } else {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", b);
                bad += hex;
            }
        }
        return std::nullopt;
    }
    return args;
#endif
}

} // namespace zentaro::cli
