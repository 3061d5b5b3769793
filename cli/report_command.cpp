// zentaro-cli report: the settings report of a settings file as a PDF, written by
// zentaro-cli-report (report_writer.cpp).
#include "cli/report_program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <cstring>

namespace zentaro::cli {

const char kReportHelp[] =
    "Usage: zentaro-cli report FILE.orvik -o REPORT.pdf [--edition pl|en|g3]\n"
    "                          [--include-codes]\n\n"
    "Writes the settings report of the file as a PDF (A4), in the edition's language\n"
    "and with its window's captions: the users, the inputs and special inputs, the\n"
    "outputs and the basic settings, with the date, the file's name and the\n"
    "program's version. Rows in which nothing is set are left out and named under\n"
    "their table. The SIM PIN and the SMS access code read \"****\" unless\n"
    "--include-codes is given. Needs no display.\n\n"
    "  -o, --output FILE    the PDF file to write\n"
    "  --edition pl|en|g3   the edition whose language and captions are used\n"
    "                       (default pl)\n"
    "  --include-codes      show the SIM PIN and the SMS access code\n";

// Stays null in zentaro-cli; zentaro-cli-report's main sets it to writeReport before toolMain
// runs, so commandReport can tell which of the two programs it is running in.
int (*reportWriter)(const Args& args, const Console& console) = nullptr;
// Set to writeReportPdf only by zentaro-cli-report's main; commandSeries checks it for null to
// decide whether the whole series command must be handed to that program.
QString (*reportPdfWriter)(const Settings& settings, const Edition& edition,
                           const QString& settingsFile, const QString& pdfPath) = nullptr;

bool writesReports(int argc, char** argv) {
    if (argc < 2)
        return false;
    if (std::strcmp(argv[1], "report") == 0)
        return true;
    if (std::strcmp(argv[1], "series") != 0)
        return false;
    for (int k = 2; k < argc; ++k)
        if (std::strcmp(argv[k], "--report") == 0)
            return true;
    return false;
}

// Used when the process could not be replaced: always on Windows, and on Linux when execv did not
// happen. It also runs when a command meant for the report program reaches zentaro-cli anyway.
int runReportProgram(const Args& args, const std::string& what) {
    // The report program answers on this process's own streams.
    const QString program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kReportProgram));
    // Without it there are no fonts for the PDF.
    if (!QFileInfo(program).isFile() && !QFileInfo(program + QLatin1String(".exe")).isFile())
        throw CliError(kExitUsage, what +
                                       ": the tool was started without its graphics library, "
                                       "which the PDF's fonts need, and " +
                                       kReportProgram + ", which has it, is not beside it");
    // Anything this process has buffered on stdout is written first, so that it comes out before
    // what the child writes to the same stream.
    std::fflush(stdout);
    QProcess child;
    child.setProgram(program);
    child.setArguments(args.given);
    // The child writes straight to this process's stdout and stderr and reads its stdin. The
    // series command run in the child needs that stdin for its prompts.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.setInputChannelMode(QProcess::ForwardedInputChannel);
    child.start();
    // Passing -1 waits without a time limit. A program that is present but cannot be started gives
    // kExitFile with Qt's reason.
    if (!child.waitForStarted(-1))
        throw CliError(kExitFile, what + ": cannot start " + kReportProgram +
                                      ", which writes the PDF: " + str(child.errorString()));
    // Blocks until the child ends. No event loop is needed, because nothing else runs meanwhile.
    child.waitForFinished(-1);
    if (child.exitStatus() != QProcess::NormalExit)
        throw CliError(kExitFile,
                       what + ": " + kReportProgram + ", which writes the PDF, ended abnormally");
    // The child's exit code becomes this command's status unchanged, so a usage error or a module
    // failure in the child reads the same as in zentaro-cli.
    return child.exitCode();
}

// In zentaro-cli-report, reportWriter is set and the PDF is written in this process. In
// zentaro-cli, the command is run again in the report program.
int commandReport(const Args& args, const Console& console) {
    if (reportWriter)
        return reportWriter(args, console);
    return runReportProgram(args, "report");
}

} // namespace zentaro::cli
