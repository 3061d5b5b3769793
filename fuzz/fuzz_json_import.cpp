// The JSON import of zentaro-cli on any text. A document is refused with InputError or
// applied; what it left is exported, and that export imports back to the same bytes over any
// base.
#include "cli/settings_json.h"
#include "fields/record_fields.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace zentaro;
using namespace zentaro::cli;

namespace {

// Settings as the program may meet them: every byte set, the reserved ones and the rest of
// each text's character area included.
Settings patternSettings(unsigned seed) {
    Settings s;
    for (auto& b : s.record.bytes()) {
        seed = seed * 1103515245u + 12345u;
        b = std::uint8_t(seed >> 16);
    }
    for (auto& b : s.notes.bytes()) {
        seed = seed * 1103515245u + 12345u;
        b = std::uint8_t(seed >> 16);
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Edition& edition = editionPl();
    static const Settings base = windowDefaults(edition);
    static const Settings other = patternSettings(11);

    Settings s = base;
    std::vector<std::string> warnings;
    try {
        importJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), s, edition,
                   warnings);
    } catch (const InputError&) {
        return 0;
    }

    const QByteArray exported = exportJson(s);
    Settings again = other;
    try {
        importJson(exported, again, edition, warnings);
    } catch (const InputError&) {
        std::abort(); // an export that does not import
    }
    if (!(again == s))
        std::abort(); // an export that imports to other bytes
    return 0;
}
