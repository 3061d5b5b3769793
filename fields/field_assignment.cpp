/*
 * Turns a field value written as UTF-8 text into the bytes of one settings element, and checks it
 * against the window's rules. setElementText picks the parse by field kind: a byte is read as
 * decimal or 0x hexadecimal, while codes and texts are first converted to Windows-1250 by
 * cp1250OfUtf8 and then stored by storeCode or storeText. applyAssignment splits "name=value",
 * resolves the element with parseElementName, sets it, and keeps any limitWarning as a warning.
 * setElementStrictly sets a copy of the settings and writes it back only when strictValueError has
 * no objection.
 */
#include "fields/field_assignment.h"

#include "settings/cp1250.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace zentaro::fields {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The next code point of UTF-8 text at `at`, which moves past it. A byte that does not start
// a well-formed sequence (overlong forms and surrogates included) gives U+FFFD and moves one.
char32_t nextCodePoint(std::string_view s, std::size_t& at) {
    // The caller guarantees at < s.size(), so the lead byte always exists.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(at);
    if (b0 < 0x80) {
        ++at;
        return b0;
    }
    // extra counts the continuation bytes, and least is the smallest code point that needs this
    // many bytes. For example, C0 80 decodes to 0, which is below 0x80, so this overlong form
    // gives U+FFFD.
    int extra = 0;
    char32_t c = 0;
    char32_t least = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        c = b0 & 0x1F;
        least = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        c = b0 & 0x0F;
        least = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        c = b0 & 0x07;
        least = 0x10000;
    } else {
        ++at;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        // A sequence cut short by the end of the text, or broken by a byte outside 80..BF, is
        // refused here.
        if (at + k >= s.size() || (byte(at + k) & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the bytes after it are read again as possible
            // starts of their own sequences.
            ++at;
            return kReplacement;
        }
        c = (c << 6) | (byte(at + k) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++at;
        return kReplacement;
    }
    at += static_cast<std::size_t>(extra) + 1;
    return c;
}

// Encodes a code point up to 0x10FFFF, the range nextCodePoint returns; for example, U+00E9 gives
// C3 A9. It is used here only to quote the refused character in the error message.
std::string utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

bool isDigit(std::uint8_t c) {
    return c >= '0' && c <= '9';
}

// The window's key filter for user numbers: digits, and one sign ("+" or "-") as the first or
// second character.
bool numberCharactersValid(std::span<const std::uint8_t> chars) {
    int signs = 0;
    for (std::size_t k = 0; k < chars.size(); ++k) {
        if (isDigit(chars[k]))
            continue;
        // The short-circuit evaluation means signs is counted only for a "+" or "-" in position 0
        // or 1. So "1+23" passes, "12+" fails because k is 2, and "+-1" fails at the second sign.
        if ((chars[k] != '+' && chars[k] != '-') || k > 1 || ++signs > 1)
            return false;
    }
    return true;
}

} // namespace

std::string cp1250OfUtf8(std::string_view utf8, const std::string& member) {
    std::string out;
    out.reserve(utf8.size());
    // nextCodePoint always moves at by at least one byte, so the loop ends even on malformed
    // input.
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = nextCodePoint(utf8, at);
        const std::optional<std::uint8_t> b = cp1250FromUnicode(c);
        if (!b) {
            char code[16];
            // Four hex digits at least; for example, 0x1F600 prints as "U+1F600".
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            throw InputError(member, "the character '" + utf8Of(c) + "' (" + code +
                                         ") cannot be stored in Windows-1250");
        }
        out += static_cast<char>(*b);
    }
    return out;
}

void storeCode(std::span<std::uint8_t> b, std::string_view code, const std::string& member) {
    if (code.size() > 2)
        throw InputError(member,
                         std::to_string(code.size()) + " characters, a code holds 2 (or none)");
    // Missing characters become zero bytes, so "" stores 0,0 and "A" stores 'A',0. The second case
    // is kept, and limitWarning reports it.
    b[0] = code.size() > 0 ? static_cast<std::uint8_t>(code[0]) : 0;
    b[1] = code.size() > 1 ? static_cast<std::uint8_t>(code[1]) : 0;
}

void storeText(std::span<std::uint8_t> b, int capacity, std::string_view text,
               std::span<const std::uint8_t> tail, std::optional<int> length,
               const std::string& member) {
    const int n = static_cast<int>(text.size());
    if (n > capacity)
        throw InputError(member, std::to_string(n) + " characters, the field holds " +
                                     std::to_string(capacity));
    // The tail is placed right after the text, so the two together must fit in the area.
    if (n + static_cast<int>(tail.size()) > capacity)
        throw InputError(member, "text and tail together exceed the field's " +
                                     std::to_string(capacity) + " characters");
    if (length) {
        if (*length < 0 || *length > 255)
            throw InputError(member, "\"length\" must be 0..255");
        // A length within the capacity must equal the text's size. A length beyond it is foreign
        // data, and then the text must fill the whole area. For example, with capacity 15 and
        // length 200, the text must be exactly 15 characters.
        if (*length <= capacity ? *length != n : n != capacity)
            throw InputError(member, "\"length\" " + std::to_string(*length) +
                                         " does not match the text's " + std::to_string(n) +
                                         " characters");
    }
    // Without an explicit length, the length byte is the text's size.
    b[0] = static_cast<std::uint8_t>(length.value_or(n));
    // Zeroing the area first leaves every byte after the text and the tail at zero. b is expected
    // to span the length byte plus capacity bytes.
    std::fill(b.begin() + 1, b.end(), std::uint8_t{0});
    std::copy(text.begin(), text.end(), b.begin() + 1);
    std::copy(tail.begin(), tail.end(), b.begin() + 1 + n);
}

void setElementText(const FieldElement& e, std::string_view value, Settings& s) {
    const std::string member = e.name();
    const std::span<std::uint8_t> b = e.bytes(s);
    switch (e.field->kind) {
    case FieldKind::Byte: {
        const bool isHex = value.starts_with("0x") || value.starts_with("0X");
        const std::string_view digits = isHex ? value.substr(2) : value;
        // from_chars takes no "+", so "+5" is refused as malformed. It does parse a leading "-",
        // which the range check below then refuses.
        long v = -1;
        const auto [end, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), v, isHex ? 16 : 10);
        // A bare "0x", an empty value, or trailing characters such as "12a" are malformed.
        if (digits.empty() || ec == std::errc::invalid_argument ||
            end != digits.data() + digits.size())
            throw InputError(member,
                             "expected a whole number 0..255, got \"" + std::string(value) + "\"");
        // Values too large even for long come back as result_out_of_range and get the same message
        // as 256.
        if (ec == std::errc::result_out_of_range || v < 0 || v > 255)
            throw InputError(member, std::string(value) + " does not fit in a byte (0..255)");
        b[0] = static_cast<std::uint8_t>(v);
        return;
    }
    case FieldKind::Code:
        storeCode(b, cp1250OfUtf8(value, member), member);
        return;
    case FieldKind::Text:
        // A typed text has no tail, so the length byte is the text's size and the rest of the area
        // is zero.
        storeText(b, e.field->capacity, cp1250OfUtf8(value, member), {}, std::nullopt, member);
        return;
    }
}

void applyAssignment(std::string_view assignment, Settings& s, const Edition& edition,
                     std::vector<std::string>& warnings) {
    // The split is at the first "=", so the value itself may contain "=".
    const std::size_t eq = assignment.find('=');
    if (eq == std::string_view::npos)
        throw InputError(std::string(assignment), "expected FIELD=VALUE");
    std::string error;
    const std::optional<FieldElement> e = parseElementName(assignment.substr(0, eq), error);
    if (!e)
        throw InputError("", error);
    setElementText(*e, assignment.substr(eq + 1), s);
    // The value stays stored even when it breaks the window's limits; it is only reported.
    if (std::optional<std::string> w = limitWarning(*e, s, edition))
        warnings.push_back(e->name() + ": " + *w);
}

std::optional<std::string> strictValueError(const FieldElement& e, const Settings& s,
                                            const Edition& edition) {
    if (std::optional<std::string> w = limitWarning(e, s, edition))
        return w;
    // Only userNumber has key rules beyond its limit, so every other element is judged by
    // limitWarning alone.
    if (e.field->kind != FieldKind::Text || std::string_view(e.field->name) != "userNumber")
        return std::nullopt;
    const std::span<const std::uint8_t> b = e.bytes(s);
    // The characters are the first length-byte bytes, capped at the character area.
    const auto chars = b.subspan(1, std::min<std::size_t>(b[0], b.size() - 1));
    if (!numberCharactersValid(chars))
        return "the window takes digits and one sign (+ or -) as the first or second character";
    // For example, "12" is refused, while "" and "123" pass.
    if (chars.size() == 1 || chars.size() == 2)
        return "the window takes an empty number or one of at least 3 characters";
    return std::nullopt;
}

void setElementStrictly(const FieldElement& e, std::string_view value, Settings& s,
                        const Edition& edition) {
    // Working on a copy means a throw from either setElementText or the strict check leaves s as
    // it was.
    Settings changed = s;
    setElementText(e, value, changed);
    if (std::optional<std::string> error = strictValueError(e, changed, edition))
        throw InputError(e.name(), *error);
    s = changed;
}

} // namespace zentaro::fields
