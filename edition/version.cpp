#include "edition/version.h"

#include "settings/cp1250.h"

#include <cstdio>
#include <stdexcept>

namespace zentaro {
namespace {

// The version block is Polish, code page 1250 (0x04E2): Windows looks the strings up under
// this block name and the Translation pair.
constexpr int kLanguage = 0x0415;
constexpr int kCodePage = 1250;

bool isHexDigit(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A string value of a resource script: a wide string whose characters beyond plain ASCII, and
// the quote and the backslash, are \x escapes of their UTF-16 units. The script stays plain
// ASCII and means the same whatever code page a resource compiler assumes; every resource
// compiler takes it (llvm-rc refuses 8-bit characters in narrow strings). A hex digit right
// after an escape is escaped too, so no compiler can read it as part of the escape.
std::string rcValue(const std::string& utf8) {
    const std::optional<std::string> bytes = cp1250FromUtf8Exact(utf8);
    if (!bytes)
        throw std::invalid_argument("version value not representable in code page 1250: " + utf8);
    std::string out = "L\"";
    bool afterEscape = false;
    for (unsigned char byte : *bytes) {
        const char32_t c = cp1250ToUnicode(byte);
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\' || (afterEscape && isHexDigit(c))) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%04X", static_cast<unsigned>(c));
            out += esc;
            afterEscape = true;
        } else {
            out += static_cast<char>(c);
            afterEscape = false;
        }
    }
    return out + "\"";
}

// A narrow string of plain ASCII: the keys of the block and the icon's file name.
std::string rcAscii(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c < 0x20 || c >= 0x7f || c == '"')
            throw std::invalid_argument("resource name not plain ASCII: " + text);
        out += c == '\\' ? std::string("\\\\") : std::string(1, static_cast<char>(c));
    }
    return out + "\"";
}

std::string commaVersion(const Edition& edition) {
    const int* v = edition.version.fixed;
    return std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]) + "," +
           std::to_string(v[3]);
}

std::string hex(int value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, value);
    return buf;
}

} // namespace

std::vector<std::pair<std::string, std::string>> versionStrings(const Edition& edition) {
    const VersionInfo& v = edition.version;
    return {
        {"CompanyName", v.companyName},
        {"FileDescription", ""},
        {"FileVersion", v.fileVersion},
        {"InternalName", ""},
        {"LegalCopyright", ""},
        {"LegalTrademarks", ""},
        {"OriginalFilename", ""},
        {"ProductName", v.productName},
        {"ProductVersion", v.productVersion},
        {"infor", v.infor},
    };
}

std::string fixedVersion(const Edition& edition) {
    const int* v = edition.version.fixed;
    return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." +
           std::to_string(v[3]);
}

std::string versionText(const Edition& edition) {
    std::string out = std::string(edition.programName) + " " + fixedVersion(edition) + "\n";
    for (const auto& [key, value] : versionStrings(edition))
        out += key + ": " + value + "\n";
    return out;
}

std::string versionResourceScript(const Edition& edition, const std::string& iconFile) {
    const std::string numbers = commaVersion(edition);
    std::string rc;
    rc += "// Generated from the edition table of " + std::string(edition.programName) +
          "; edit the table, not this file.\n";
    rc += "LANGUAGE 0x" + hex(kLanguage & 0x3ff, 2) + ", 0x" + hex(kLanguage >> 10, 2) + "\n\n";
    if (!iconFile.empty())
        rc += "MAINICON ICON " + rcAscii(iconFile) + "\n\n";
    rc += "1 VERSIONINFO\n";
    rc += "FILEVERSION " + numbers + "\n";
    rc += "PRODUCTVERSION " + numbers + "\n";
    rc += "FILEFLAGSMASK 0x3F\n";
    rc += "FILEFLAGS 0x0\n";
    rc += "FILEOS 0x40004\n"; // VOS_NT_WINDOWS32
    rc += "FILETYPE 0x1\n";   // VFT_APP
    rc += "FILESUBTYPE 0x0\n";
    rc += "BEGIN\n";
    rc += "    BLOCK \"StringFileInfo\"\n";
    rc += "    BEGIN\n";
    rc += "        BLOCK \"" + hex(kLanguage, 4) + hex(kCodePage, 4) + "\"\n";
    rc += "        BEGIN\n";
    for (const auto& [key, value] : versionStrings(edition))
        rc += "            VALUE " + rcAscii(key) + ", " + rcValue(value) + "\n";
    rc += "        END\n";
    rc += "    END\n";
    rc += "    BLOCK \"VarFileInfo\"\n";
    rc += "    BEGIN\n";
    rc += "        VALUE \"Translation\", 0x" + hex(kLanguage, 4) + ", " +
          std::to_string(kCodePage) + "\n";
    rc += "    END\n";
    rc += "END\n";
    return rc;
}

} // namespace zentaro
