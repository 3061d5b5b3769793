// The program's version block: the values of the edition table written as a Windows resource
// script (compiled into the program on Windows) and as the text of --version.
#pragma once

#include "edition/edition.h"

#include <string>
#include <utility>
#include <vector>

namespace zentaro {

// The string values of the block in resource order, the standard keys the program leaves
// empty included. Values are UTF-8.
std::vector<std::pair<std::string, std::string>> versionStrings(const Edition& edition);

// The four fixed version numbers joined with dots, e.g. "1.1.1.0".
std::string fixedVersion(const Edition& edition);

// What --version prints: the program's name and fixed version, then one "Key: value" line per
// string value.
std::string versionText(const Edition& edition);

// A resource script holding the version block (language Polish, code page 1250) and, when
// iconFile is not empty, the program icon: a file name of plain ASCII, which the resource
// compiler looks up in its include folders. The script is plain ASCII. Throws
// std::invalid_argument when a value holds a character that code page 1250 cannot hold.
std::string versionResourceScript(const Edition& edition, const std::string& iconFile = {});

} // namespace zentaro
