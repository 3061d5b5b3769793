// Handing "report" over to zentaro-cli-report on POSIX systems: the program replaces this
// process, so that its output, its exit status and its standard input are the tool's own.
#include "cli/report_program.h"

#include <climits>
#include <string>
#include <unistd.h>

namespace zentaro::cli {

void becomeReportProgram(char** argv) {
#if defined(__linux__)
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return;
    std::string path(self, std::size_t(n));
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return;
    path.replace(slash + 1, std::string::npos, kReportProgram);
    ::execv(path.c_str(), argv);
    // Not there or not runnable: the command starts it as a child and reports why not.
#else
    (void)argv;
#endif
}

} // namespace zentaro::cli
