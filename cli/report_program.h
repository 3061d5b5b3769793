// The settings report is written by zentaro-cli-report, installed beside zentaro-cli, so that
// zentaro-cli itself needs no graphics library.
#pragma once

#include "cli/commands.h"

namespace zentaro::cli {

// The program's name, without the system's suffix for programs.
inline constexpr char kReportProgram[] = "zentaro-cli-report";

// Writes the report as the "report" command's arguments ask (report_writer.cpp, linked into
// zentaro-cli-report only; needs a QGuiApplication).
int writeReport(const Args& args, const Console& console);

// What the "report" command runs: writeReport in zentaro-cli-report; unset in zentaro-cli,
// whose command then starts zentaro-cli-report with its arguments.
extern int (*reportWriter)(const Args& args, const Console& console);

// Replaces the process with zentaro-cli-report from the folder of this program, with the same
// arguments (argv[0] included), where the system can do that; returns when it cannot, and
// the command then starts the program as a child instead.
void becomeReportProgram(char** argv);

} // namespace zentaro::cli
