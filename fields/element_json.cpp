/*
 * Turns a field element's bytes from the settings into JSON text: a byte field becomes a number, a
 * code field a string, and a text field a string or an object. Strings go from Windows-1250 to
 * UTF-8 through jsonString. The object form holds "length", "text" and "tail", and the tail is
 * written as lowercase hex.
 */
#include "fields/element_json.h"

#include "settings/cp1250.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace zentaro::fields {

namespace {

// A JSON string literal, quotes included, of Windows-1250 characters.
std::string jsonString(std::span<const std::uint8_t> cp1250) {
    const std::string utf8 = utf8FromCp1250(
        std::string_view(reinterpret_cast<const char*>(cp1250.data()), cp1250.size()));
    std::string out = "\"";
    // The escaping works byte by byte on the UTF-8. Multibyte sequences pass through unchanged,
    // except for U+0080..U+009F.
    for (std::size_t k = 0; k < utf8.size(); ++k) {
        const auto c = static_cast<unsigned char>(utf8[k]);
        char buf[8];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else if (c == 0xC2 && k + 1 < utf8.size() &&
                   static_cast<unsigned char>(utf8[k + 1]) < 0xA0) {
            // U+0080..U+009F, the code page's undefined bytes among them
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(utf8[++k]));
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string hex(std::span<const std::uint8_t> b) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (std::uint8_t v : b) {
        s += digits[v >> 4];
        s += digits[v & 15];
    }
    return s;
}

std::string textJson(std::span<const std::uint8_t> b, int capacity) {
    // The stored length is limited to the capacity. For example, with b[0] = 7 and capacity 5,
    // five characters are taken, "length": 7 is added, and the tail begins at b[6].
    const int length = std::min<int>(b[0], capacity);
    const auto chars = b.subspan(1, static_cast<std::size_t>(length));
    auto tail = b.subspan(1 + static_cast<std::size_t>(length));
    // Zero padding after the text is not part of the tail, so a text padded only with zeros stays
    // a plain string.
    while (!tail.empty() && tail.back() == 0)
        tail = tail.first(tail.size() - 1);
    if (b[0] <= capacity && tail.empty())
        return jsonString(chars);
    std::string out = "{";
    if (b[0] > capacity)
        out += "\"length\": " + std::to_string(b[0]) + ", ";
    out += "\"text\": " + jsonString(chars);
    if (!tail.empty())
        out += ", \"tail\": \"" + hex(tail) + "\"";
    return out + "}";
}

} // namespace

std::string elementJson(const FieldElement& e, const Settings& s) {
    const std::span<const std::uint8_t> b = e.bytes(s);
    switch (e.field->kind) {
    case FieldKind::Byte:
        return std::to_string(b[0]);
    case FieldKind::Code:
        // A code whose first two bytes are both zero is shown as the empty string.
        return jsonString(b[0] == 0 && b[1] == 0 ? b.first(0) : b);
    case FieldKind::Text:
        return textJson(b, e.field->capacity);
    }
    // Only a kind outside the three cases reaches this line, and it yields an empty string.
    return {};
}

} // namespace zentaro::fields
