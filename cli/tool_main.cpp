// What zentaro-cli and zentaro-cli-report do once their application object exists.
#include "cli/tool_main.h"

#include "cli/cli_app.h"
#include "cli/terminal.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

namespace {

// Standard output keeps its first error and skips every later write, so that an exchange
// with a module runs to its end even when nobody reads its lines any more; the error is
// reported once the command is done.
class StandardOutput {
public:
    void write(const std::string& text) {
        if (error_)
            return;
        errno = 0;
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
            std::fflush(stdout) != 0)
            error_ = errno ? errno : EIO;
    }
    int error() {
        if (!error_ && std::fflush(stdout) != 0)
            error_ = errno ? errno : EIO;
        return error_;
    }

private:
    int error_ = 0;
};

void printError(const std::string& line) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", line.c_str());
}

std::optional<std::string> readInputLine() {
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace

namespace zentaro::cli {

int toolMain(int argc, char** argv) {
    zentaro::cli::prepareConsole();
    std::string badArgument;
    const std::optional<QStringList> args = zentaro::cli::commandArguments(argc, argv, badArgument);
    if (!args) {
        printError("zentaro-cli: the argument \"" + badArgument +
                   "\" is not UTF-8 text; give texts and file names in UTF-8");
        return zentaro::cli::kExitUsage;
    }
    StandardOutput out;
    const zentaro::cli::Console console{
        [&out](const std::string& text) { out.write(text); },
        printError,
        zentaro::cli::stdoutIsTerminal(),
        readInputLine,
    };
    int status = zentaro::cli::runCli(*args, console);
    if (const int error = out.error()) {
        printError(std::string("zentaro-cli: cannot write to standard output: ") +
                   std::strerror(error));
        // What the command printed is lost: neither success nor a found difference stands.
        if (status == zentaro::cli::kExitOk || status == zentaro::cli::kExitDiffer)
            status = zentaro::cli::kExitFile;
    }
    return status;
}

} // namespace zentaro::cli
