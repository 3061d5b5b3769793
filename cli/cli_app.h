// zentaro-cli: the settings files and the module link from the command line.
#pragma once

#include "fields/record_fields.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <string>

namespace zentaro::cli {

// The description of the settings (fields/) is the tool's vocabulary.
using namespace zentaro::fields;

enum ExitStatus : int {
    kExitOk = 0,
    kExitDiffer = 1,       // diff found differences
    kExitUsage = 2,        // wrong usage, or a --set the field cannot hold
    kExitFile = 3,         // a file that cannot be read or written, or bad content in it
    kExitModule = 4,       // the module did not answer, failed, or the port would not open
    kExitVerifyFailed = 5, // the module's memory differs from what was sent
};

// Where the tool's output goes. Tests capture it; main() passes the process's streams.
struct Console {
    std::function<void(const std::string&)> out; // standard output, text as given
    std::function<void(const std::string&)> err; // standard error, one line per call
    // Standard output is a terminal: the exchanges redraw one progress bar instead of
    // printing a line per step.
    bool terminal = false;
    // One line of standard input without its line break; nothing at the end of the input.
    // Read by the commands that ask (series), also when the input is not a terminal.
    std::function<std::optional<std::string>()> in;
};

// Runs one command; `args` are the arguments after the program's name. Needs a
// QCoreApplication for the commands that talk to a module.
int runCli(const QStringList& args, const Console& console);

} // namespace zentaro::cli
