// zentaro-cli: see "zentaro-cli --help".
#include "cli/report_program.h"
#include "cli/tool_main.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    // Reports need Qt's graphics library, which nothing else does: the commands that write
    // them run in a program of its own, which takes the process over with the same arguments.
    if (zentaro::cli::writesReports(argc, argv))
        zentaro::cli::becomeReportProgram(argv);
    QCoreApplication app(argc, argv);
    return zentaro::cli::toolMain(argc, argv);
}
