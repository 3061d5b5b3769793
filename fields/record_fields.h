// Every field of the settings record and of the user notes block, described once: its name,
// where it lies, what kind of value it holds and what the window's control lets the user
// enter. The command-line tool walks this table to export, import, show and compare files,
// and the settings view (settings_view.h) places every field on the window's tabs with its
// caption, so that a field cannot be forgotten by any of them.
//
// Plain C++ over the settings library; the edition is always passed in, never linked, so the
// window, its dialogs and the command-line tool share this description whatever edition they
// carry.
#pragma once

#include "edition/edition.h"
#include "settings/settings_record.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zentaro::fields {

// Both blocks of a settings file.
struct Settings {
    SettingsRecord record;
    UserNotesBlock notes;

    bool operator==(const Settings&) const = default;
};

enum class Block : std::uint8_t { Record, Notes };

enum class FieldKind : std::uint8_t {
    Byte, // one unsigned byte
    Code, // two plain characters, two zero bytes when empty
    Text, // a length byte and a character area of `capacity` bytes
};

// What the window's control accepts. The record itself holds any byte, so a value outside
// these limits is legal in a file; it is only worth a warning.
enum class LimitKind : std::uint8_t {
    None,              // no control, or every value is valid
    Range,             // a spin edit: min..max
    EditionRange,      // a spin edit whose limits differ between editions
    Mask,              // check boxes for the bits in `max` only; the others are stored as 0
    MaxChars,          // an edit that takes up to `max` characters
    EmptyOrFour,       // empty or exactly 4 characters
    EmptyOrFourDigits, // empty or exactly 4 digits
    EmptyOrTwo,        // empty or exactly 2 characters
};

enum class EditionSpin : std::uint8_t { CallingTimer, CallTimer, SmsConfirmWait };

struct Limit {
    LimitKind kind = LimitKind::None;
    int min = 0;
    int max = 0;
    EditionSpin spin = EditionSpin::CallingTimer; // EditionRange only
};

struct FieldInfo {
    const char* name; // the record's field name, also the JSON member and --set name
    Block block;
    FieldKind kind;
    int offset;    // of the first element within its block
    int count[2];  // elements along the first and second index, 1 when there is none
    int stride[2]; // bytes from one element to the next along each index
    int capacity;  // Text: characters of the area; Code: 2; Byte: 1
    Limit limit;

    int elementCount() const { return count[0] * count[1]; }
    int indexCount() const { return count[1] > 1 ? 2 : (count[0] > 1 ? 1 : 0); }
    int elementSize() const { return kind == FieldKind::Text ? capacity + 1 : capacity; }
};

// The fields in the order of the blocks: the record first, then the notes block.
std::span<const FieldInfo> allFields();
const FieldInfo* findField(std::string_view name);

// One element of a field; indices are 1-based as on the window (input i, reaction j, user n).
struct FieldElement {
    const FieldInfo* field = nullptr;
    int i = 1;
    int j = 1;

    int offset() const {
        return field->offset + (i - 1) * field->stride[0] + (j - 1) * field->stride[1];
    }
    // "userNumber.2", "inputSmsText.3.1", or just the field name for a single value.
    std::string name() const;
    std::span<std::uint8_t> bytes(Settings& s) const;
    std::span<const std::uint8_t> bytes(const Settings& s) const;
};

// Parses "name", "name.i", "name.i.j", or the same with "[i]" for ".i". Gives nothing and
// sets `error` when the name or an index is unknown.
std::optional<FieldElement> parseElementName(std::string_view text, std::string& error);

// The limit of one element in one edition: ranges that differ between editions are turned
// into plain ranges, and the hidden SMS texts of special indices 4 and 6 have none.
Limit elementLimit(const FieldElement& e, const Edition& edition);

// A sentence saying why the element's current value lies outside what the window accepts,
// or nothing when it is within.
std::optional<std::string> limitWarning(const FieldElement& e, const Settings& s,
                                        const Edition& edition);

// The record right after the edition's window has started and shown the factory defaults
// once: each spin edit brings a default below its minimum up to it, and the next store
// writes that back. The notes block is all zeros.
Settings windowDefaults(const Edition& edition);

} // namespace zentaro::fields
