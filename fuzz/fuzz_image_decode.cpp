// The EPROM image decoder on any memory contents. Decoding reads nothing outside the image,
// leaves the reserved bytes of the record alone and gives every text a length its field
// holds; and where the decoded settings lie within the window's limits, encoding them and
// decoding again gives them back unchanged.
#include "settings/eprom_image.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace zentaro;

namespace {

constexpr std::size_t kReserved[] = {13, 40, 85, 86, 87, 88};

// A text field the image carries: where its length byte lies in the record, how many
// characters the field holds, and how many the window lets it have.
struct TextField {
    std::size_t lengthAt;
    int capacity;
    int windowLimit;
};

std::vector<TextField> imageTexts() {
    std::vector<TextField> t{{33, 4, 4}, {101, 4, 4}, {109, 15, 13}};
    for (std::size_t n = 0; n < 4; ++n)
        t.push_back({125 + 16 * n, 15, 13});
    for (std::size_t i = 0; i < 8; ++i)
        for (std::size_t j = 0; j < 2; ++j)
            t.push_back({189 + 74 * i + 37 * j, 36, 35});
    for (std::size_t k = 0; k < 6; ++k)
        for (std::size_t j = 0; j < 2; ++j)
            t.push_back({781 + 74 * k + 37 * j, 36, 35});
    return t;
}

SettingsRecord patternRecord() {
    SettingsRecord r;
    unsigned seed = 7;
    for (auto& b : r.bytes()) {
        seed = seed * 1103515245u + 12345u;
        b = std::uint8_t(seed >> 16);
    }
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    EpromImage image{};
    std::memcpy(image.data(), data, std::min(size, image.size()));
    static const SettingsRecord base = patternRecord();
    static const std::vector<TextField> texts = imageTexts();
    SettingsRecord record = base;
    DecodeImage(image, record);

    for (const std::size_t offset : kReserved)
        if (record.byteAt(offset) != base.byteAt(offset))
            std::abort(); // a reserved byte changed
    bool withinWindowLimits = true;
    for (const TextField& t : texts) {
        const int length = record.byteAt(t.lengthAt);
        if (length > t.capacity)
            std::abort(); // more characters than the field holds
        withinWindowLimits = withinWindowLimits && length <= t.windowLimit;
    }

    // Within the limits each value has room for its end mark in the image.
    if (withinWindowLimits) {
        EpromImage encoded;
        EncodeImage(record, encoded);
        SettingsRecord again = record;
        DecodeImage(encoded, again);
        if (!(again == record))
            std::abort(); // the round trip lost something
    }
    return 0;
}
