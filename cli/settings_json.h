// The settings file as a readable JSON document, and single-field assignments.
//
// Layout: {"record": {...}, "notes": {...}}, one member per field of the blocks, named as
// the fields are (see record_fields.h), in block order. A field with indices is an array
// (inputs, users, outputs), a field with two is an array of pairs ([input][reaction]).
//
// Values:
//  - a byte is a number 0..255;
//  - a 2-character code is a string: "" for two zero bytes, otherwise its two characters;
//  - a short string is its text, with the rest of its character area zero. When the rest of
//    the area holds something (characters of an earlier, longer value), it is an object
//    {"text": "...", "tail": "hex"}: "tail" gives the bytes after the text, trailing zero
//    bytes left out. A length byte beyond the capacity (foreign data) adds "length": n.
//
// Texts are UTF-8 in JSON and Windows-1250 in the blocks. Every byte of both blocks has its
// place, so importing an export gives back the same 2356 bytes whatever the base.
#pragma once

#include "edition/edition.h"
#include "fields/element_json.h"
#include "fields/field_assignment.h"
#include "fields/record_fields.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace zentaro::cli {

// The description of the settings is the tool's vocabulary.
using namespace zentaro::fields;

// The whole of both blocks, UTF-8, ending with a line break.
QByteArray exportJson(const Settings& s);

// Applies the members of a JSON document over `s`: members left out, and array elements
// given as null, keep their value. The document may also list fields at its top level
// instead of under "record" and "notes". Values outside the edition's window limits are
// applied and reported in `warnings`, each naming its element. Throws InputError; `s` may
// then be partly changed, so callers work on a copy.
void importJson(const QByteArray& json, Settings& s, const Edition& edition,
                std::vector<std::string>& warnings);

// Throws InputError naming `member` when `text` holds half of a UTF-16 surrogate pair ("\ud800"
// in JSON, or a broken argument on Windows): no character, though converting it to UTF-8 or to
// UCS-4 would pass it on as U+FFFD, the replacement character.
void refuseLoneSurrogates(const QString& text, const std::string& member);

} // namespace zentaro::cli
