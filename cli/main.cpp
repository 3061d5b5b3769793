// zentaro-cli: see "zentaro-cli --help".
#include "cli/application.h"
#include "cli/cli_app.h"
#include "cli/terminal.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    const std::unique_ptr<QCoreApplication> application =
        zentaro::cli::createApplication(argc, argv);
    QCoreApplication& app = *application;
    zentaro::cli::prepareConsole();
    const zentaro::cli::Console console{
        [](const std::string& text) {
            std::fwrite(text.data(), 1, text.size(), stdout);
            std::fflush(stdout);
        },
        [](const std::string& line) {
            std::fflush(stdout);
            std::fprintf(stderr, "%s\n", line.c_str());
        },
        zentaro::cli::stdoutIsTerminal(),
    };
    return zentaro::cli::runCli(app.arguments().mid(1), console);
}
