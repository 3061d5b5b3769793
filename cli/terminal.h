// The little the tool needs to know about the console it runs in.
#pragma once

namespace zentaro::cli {

// Standard output is a terminal (not a file or a pipe).
bool stdoutIsTerminal();

// Lets the console show the UTF-8 text the tool writes, and lets a write to a closed pipe
// fail as an error instead of ending the program, so that an exchange under way finishes.
void prepareConsole();

} // namespace zentaro::cli
