// Setting one field by its name from a text, as "zentaro-cli --set" and the series table take
// it: "userNumber.2=600100200". Two degrees of care: an assignment takes every value the field
// can hold and reports one the window would not accept as a warning; a strict one (a cell of
// a series table) refuses it, as the window's own controls would.
//
// Plain C++; texts are UTF-8 here and Windows-1250 in the blocks.
#pragma once

#include "edition/edition.h"
#include "fields/record_fields.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zentaro::fields {

// A value that a field cannot hold, or a malformed input; names the member concerned.
class InputError : public std::runtime_error {
public:
    InputError(std::string member, const std::string& what)
        : std::runtime_error(member.empty() ? what : member + ": " + what),
          member_(std::move(member)) {}
    const std::string& member() const { return member_; }
    // The reason alone, without the member's name.
    std::string reason() const {
        const std::string all = what();
        return member_.empty() ? all : all.substr(member_.size() + 2);
    }

private:
    std::string member_;
};

// The Windows-1250 bytes of a UTF-8 text. Throws InputError naming `member` at the first
// character the code page lacks; a byte that is not UTF-8 counts as U+FFFD, which it lacks too.
std::string cp1250OfUtf8(std::string_view utf8, const std::string& member);

// Stores a code of 0 to 2 characters (Windows-1250) into its two bytes. Throws InputError.
void storeCode(std::span<std::uint8_t> bytes, std::string_view cp1250, const std::string& member);

// Stores a short string: its length byte, the characters, then `tail`, then zeros up to the
// capacity. `length` replaces the length byte (foreign data); it must agree with the text.
// Throws InputError.
void storeText(std::span<std::uint8_t> bytes, int capacity, std::string_view cp1250,
               std::span<const std::uint8_t> tail, std::optional<int> length,
               const std::string& member);

// Sets one element from its text: a byte in decimal or as 0x.. in hexadecimal, a code or a
// text as written (UTF-8). Throws InputError; `s` is then unchanged.
void setElementText(const FieldElement& e, std::string_view value, Settings& s);

// Applies "field=value" or "field.i[.j]=value". Values outside the edition's window limits are
// applied and reported in `warnings`, each naming its element. Throws InputError.
void applyAssignment(std::string_view assignment, Settings& s, const Edition& edition,
                     std::vector<std::string>& warnings);

// Why the window would refuse the element's current value: its limits (ranges, lengths, the
// PIN's empty-or-four digits, the codes' empty-or-two characters) and its key rules (a user
// number holds digits and one sign as first or second character, and is empty or at least 3
// characters long). Nothing when the window takes it.
std::optional<std::string> strictValueError(const FieldElement& e, const Settings& s,
                                            const Edition& edition);

// As setElementText, then refuses what strictValueError refuses. Throws InputError naming
// the element; `s` is then unchanged.
void setElementStrictly(const FieldElement& e, std::string_view value, Settings& s,
                        const Edition& edition);

} // namespace zentaro::fields
