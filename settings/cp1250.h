// Conversion between the Windows-1250 bytes that the module, the settings record and the
// settings files hold, and the UTF-8 text of the user interface and the command line.
//
// The code page leaves five bytes undefined: 0x81, 0x83, 0x88, 0x90 and 0x98. They are
// mapped to the C1 control characters of the same number (U+0081, U+0083, U+0088, U+0090,
// U+0098), as Windows itself does, so that every one of the 256 bytes survives a trip to
// Unicode and back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zentaro {

// The Unicode code point of one Windows-1250 byte.
char32_t cp1250ToUnicode(std::uint8_t byte);

// The Windows-1250 byte of a code point, or nothing when the code page cannot hold it.
std::optional<std::uint8_t> cp1250FromUnicode(char32_t codePoint);

// Windows-1250 bytes to UTF-8. Every byte has a character, so nothing is lost.
std::string utf8FromCp1250(std::string_view cp1250);

// UTF-8 to Windows-1250 bytes. A character the code page cannot hold, and every byte of
// malformed UTF-8, becomes "?".
std::string cp1250FromUtf8(std::string_view utf8);

// As cp1250FromUtf8, but gives nothing at all when some character cannot be held exactly.
std::optional<std::string> cp1250FromUtf8Exact(std::string_view utf8);

} // namespace zentaro
