// The little the tool needs to know about the console it runs in.
#pragma once

#include <QStringList>

#include <optional>
#include <string>

namespace zentaro::cli {

// Standard output is a terminal (not a file or a pipe).
bool stdoutIsTerminal();

// Lets the console show the UTF-8 text the tool writes, and lets a write to a closed pipe
// fail as an error instead of ending the program, so that an exchange under way finishes.
void prepareConsole();

// The arguments after the program's name. Where the system passes them as bytes, each must
// be UTF-8; otherwise there is no list and `bad` shows the first one that is not, its
// stray bytes as \xHH. Needs the QCoreApplication.
std::optional<QStringList> commandArguments(int argc, char** argv, std::string& bad);

} // namespace zentaro::cli
