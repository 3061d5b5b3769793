// The body of zentaro-cli's main(), shared with zentaro-cli-report, which writes the settings
// report for it.
#pragma once

namespace zentaro::cli {

// Runs the command the arguments name, with the process's standard streams, and returns the
// exit status. The application object must exist.
int toolMain(int argc, char** argv);

} // namespace zentaro::cli
