/*
 * Converts text between Windows-1250 bytes and UTF-8. Bytes below 0x80 map to the same code point,
 * and the upper half goes through kHighHalf: it is read by index one way and searched the other.
 * UTF-8 input is decoded one sequence at a time by nextCodePoint. Each malformed byte, and each
 * code point the table lacks, becomes "?" and is counted by convertFromUtf8; only
 * cp1250FromUtf8Exact looks at that count.
 */
#include "settings/cp1250.h"

#include <array>

namespace zentaro {

namespace {

// Code points of the bytes 0x80 to 0xFF; bytes below 0x80 are ASCII.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 0x98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // 0xA0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // 0xA8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // 0xB8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // 0xC0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // 0xC8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // 0xD0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // 0xD8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // 0xE0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // 0xE8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // 0xF0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // 0xF8
};

// Encodes one code point as one to three bytes; for example U+00E9 gives 0xC3 (0xC0 | 0xE9 >> 6)
// and then 0xA9 (0x80 | 0x29).
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // The table holds nothing beyond the Basic Multilingual Plane.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at `pos` and moves past it. Malformed input (stray or missing
// continuation bytes, overlong forms, surrogates, values past U+10FFFF) gives nothing and
// consumes a single byte, so the caller can resynchronise.
std::optional<char32_t> nextCodePoint(std::string_view s, std::size_t& pos) {
    // Expects pos < s.size(); the loop in convertFromUtf8 ensures it.
    const auto lead = static_cast<unsigned char>(s[pos]);
    std::size_t extra;
    char32_t c;
    char32_t min;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, min = 0x10000;
    } else {
        // A continuation byte (10xxxxxx) or a byte from 0xF8 up cannot lead a sequence.
        ++pos;
        return std::nullopt;
    }
    // Fewer than `extra` bytes follow the lead: with a two-byte lead as the last byte, size - pos
    // is 1 and the sequence is cut off.
    if (s.size() - pos <= extra) {
        ++pos;
        return std::nullopt;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[pos + k]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return std::nullopt;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, e.g. 0xC0 0x80 decodes to 0, which is below min 0x80.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    pos += extra + 1;
    return c;
}

// Converts, counting the characters that had to become "?".
std::string convertFromUtf8(std::string_view utf8, std::size_t& unrepresentable) {
    std::string out;
    out.reserve(utf8.size());
    unrepresentable = 0;
    // Each call advances pos by at least one byte, so the loop ends.
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto c = nextCodePoint(utf8, pos);
        const auto byte = c ? cp1250FromUnicode(*c) : std::nullopt;
        if (byte) {
            out += static_cast<char>(*byte);
        } else {
            // A malformed sequence yields one "?" per byte, because nextCodePoint moves only one
            // byte on failure: a cut-off 0xE2 0x82 at the end gives two.
            out += '?';
            ++unrepresentable;
        }
    }
    return out;
}

} // namespace

char32_t cp1250ToUnicode(std::uint8_t byte) {
    return byte < 0x80 ? char32_t{byte} : char32_t{kHighHalf[byte - 0x80]};
}

std::optional<std::uint8_t> cp1250FromUnicode(char32_t codePoint) {
    if (codePoint < 0x80)
        return static_cast<std::uint8_t>(codePoint);
    // Linear search over the 128 table entries; index k stands for byte 0x80 + k.
    for (std::size_t k = 0; k < kHighHalf.size(); ++k)
        if (kHighHalf[k] == codePoint)
            return static_cast<std::uint8_t>(0x80 + k);
    return std::nullopt;
}

std::string utf8FromCp1250(std::string_view cp1250) {
    std::string out;
    // Each byte becomes one to three UTF-8 bytes, so the reserve is only a first guess.
    out.reserve(cp1250.size() * 2);
    for (char ch : cp1250)
        appendUtf8(out, cp1250ToUnicode(static_cast<std::uint8_t>(ch)));
    return out;
}

std::string cp1250FromUtf8(std::string_view utf8) {
    std::size_t unrepresentable;
    return convertFromUtf8(utf8, unrepresentable);
}

std::optional<std::string> cp1250FromUtf8Exact(std::string_view utf8) {
    std::size_t unrepresentable;
    std::string out = convertFromUtf8(utf8, unrepresentable);
    if (unrepresentable != 0)
        return std::nullopt;
    return out;
}

} // namespace zentaro
