// Handing "report" over to zentaro-cli-report on Windows: a process cannot be replaced there,
// so the command starts the program as a child (report_command.cpp).
#include "cli/report_program.h"

namespace zentaro::cli {

void becomeReportProgram(char**) {}

} // namespace zentaro::cli
