// One element's value written as JSON: the form in which the command-line tool exports it and
// in which the settings views quote texts.
//
//  - a byte is a number 0..255;
//  - a 2-character code is a string: "" for two zero bytes, otherwise its two characters;
//  - a short string is its text, with the rest of its character area zero. When the rest of
//    the area holds something (characters of an earlier, longer value), it is an object
//    {"text": "...", "tail": "hex"}: "tail" gives the bytes after the text, trailing zero
//    bytes left out. A length byte beyond the capacity (foreign data) adds "length": n.
//
// Texts are Windows-1250 in the blocks and UTF-8 here; control characters, C1 ones included,
// are escaped so that the value stays readable and survives any terminal.
#pragma once

#include "fields/record_fields.h"

#include <string>

namespace zentaro::fields {

// The value of one element (compact).
std::string elementJson(const FieldElement& e, const Settings& s);

} // namespace zentaro::fields
