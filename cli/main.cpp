// zentaro-cli: see "zentaro-cli --help".
#include "cli/report_program.h"
#include "cli/tool_main.h"

#include <QCoreApplication>

#include <cstring>

int main(int argc, char** argv) {
    // The report needs Qt's graphics library, which no other command does: it is written by a
    // program of its own, which takes the process over with the same arguments.
    if (argc >= 2 && std::strcmp(argv[1], "report") == 0)
        zentaro::cli::becomeReportProgram(argv);
    QCoreApplication app(argc, argv);
    return zentaro::cli::toolMain(argc, argv);
}
