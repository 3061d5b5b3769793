// The settings report is written by zentaro-cli-report, installed beside zentaro-cli, so that
// zentaro-cli itself needs no graphics library.
#pragma once

#include "cli/commands.h"

#include <string>

namespace zentaro::cli {

// The program's name, without the system's suffix for programs.
inline constexpr char kReportProgram[] = "zentaro-cli-report";

// Writes the report as the "report" command's arguments ask (report_writer.cpp, linked into
// zentaro-cli-report only; needs a QGuiApplication).
int writeReport(const Args& args, const Console& console);

// What the "report" command runs: writeReport in zentaro-cli-report; unset in zentaro-cli,
// whose command then starts zentaro-cli-report with its arguments.
extern int (*reportWriter)(const Args& args, const Console& console);

// What the series command uses to write a unit's report; unset in zentaro-cli. Gives an
// error's text, or nothing.
extern QString (*reportPdfWriter)(const Settings& settings, const Edition& edition,
                                  const QString& settingsFile, const QString& pdfPath);
QString writeReportPdf(const Settings& settings, const Edition& edition,
                       const QString& settingsFile, const QString& pdfPath);

// Whether the command line asks for a command that writes reports: "report", or "series"
// with --report.
bool writesReports(int argc, char** argv);

// Runs the command in zentaro-cli-report, from the folder of this program, with the same
// arguments and the process's own streams, and gives its exit status. `what` names the
// command in the messages when it cannot.
int runReportProgram(const Args& args, const std::string& what);

// Replaces the process with zentaro-cli-report from the folder of this program, with the same
// arguments (argv[0] included), where the system can do that; returns when it cannot, and
// the command then starts the program as a child instead.
void becomeReportProgram(char** argv);

} // namespace zentaro::cli
