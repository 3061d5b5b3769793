#include "edition/desktop_entry.h"

namespace zentaro {
namespace {

// A value of a desktop entry's string key: backslashes and line breaks escaped.
std::string entryValue(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

std::string desktopEntry(const Edition& edition) {
    const std::string program = edition.programName;
    std::string e = "[Desktop Entry]\n";
    e += "Type=Application\n";
    // The three programs sit side by side in the menu; the designed window caption tells them
    // apart.
    e += "Name=" + entryValue(edition.windowCaption) + "\n";
    e += "GenericName=GSM module settings\n";
    e += "GenericName[pl]=Ustawienia modułu GSM\n";
    e += "Comment=Edit, program and read the settings of an Orvik GSM module\n";
    e += "Comment[pl]=Edycja, programowanie i odczyt ustawień modułu GSM Orvik\n";
    // The program name is a plain word, so it needs no quoting; %f hands over a double-clicked
    // settings file.
    e += "Exec=" + program + " %f\n";
    e += "TryExec=" + program + "\n";
    e += "Icon=" + std::string(kIconName) + "\n";
    e += "Terminal=false\n";
    e += "Categories=Utility;Electronics;\n";
    e += "MimeType=" + std::string(kSettingsMimeType) + ";\n";
    e += "StartupWMClass=" + program + "\n";
    return e;
}

} // namespace zentaro
