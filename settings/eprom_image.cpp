#include "settings/eprom_image.h"

#include <algorithm>
#include <string>

namespace zentaro {

namespace {

constexpr std::uint8_t kQuote = 0x22;
constexpr std::uint8_t kMarker = 0xFF; // image bytes 0 and 1

constexpr std::size_t kTimes = 2;         // reaction times, then output switch-off times
constexpr std::size_t kCallingTimer = 12; // stored with an offset of 15
constexpr std::size_t kCallTimer = 13;
constexpr std::size_t kOptionFlags = 14;
constexpr std::size_t kConfirmWait = 15;
constexpr std::size_t kAttempts = 16; // written twice; the module reads the second
constexpr std::size_t kAttemptsCopy = 17;
constexpr std::size_t kBlockTimes = 18; // block times, report interval, output codes
constexpr std::size_t kAccessCode = 35;
constexpr std::size_t kClipKnown = 39;
constexpr std::size_t kClipUnknown = 40;
constexpr std::size_t kInputPairs = 42; // (notification, reaction), reaction 1 then 2
constexpr std::size_t kSpecialPairs = 74;
constexpr std::size_t kPin = 98;
constexpr std::size_t kNumbers = 105; // SMS centre, then users 1 to 4
constexpr std::size_t kNumberSlot = 15;
constexpr std::size_t kTexts = 180;
constexpr std::size_t kTextSlot = 36;
constexpr std::size_t kExitTime = 1190;

constexpr std::uint8_t kCallingTimerOffset = 15;

static_assert(kNumbers + 5 * kNumberSlot == kTexts);
static_assert(kTexts + 28 * kTextSlot + 2 == kExitTime);

// Image position of the (notification, reaction) pair of row r of a group of `rows` rows,
// reaction j: all reaction-1 pairs of the group come before its reaction-2 pairs.
constexpr std::size_t pairAt(std::size_t base, std::size_t rows, std::size_t r, std::size_t j) {
    return base + 2 * (j * rows + r);
}

// Text slots hold all reaction-1 texts of the inputs, then their reaction-2 texts, then the
// same for the special indices.
struct TextSlot {
    bool special;
    std::size_t row;
    std::size_t reaction;
};

constexpr TextSlot textSlot(std::size_t n) {
    if (n < 16)
        return {false, n % 8, n / 8};
    return {true, (n - 16) % 6, (n - 16) / 6};
}

template <std::size_t N>
void writeRaw(EpromImage& image, std::size_t pos, const ShortString<N>& s) {
    const std::string v = s.value();
    std::copy(v.begin(), v.end(), image.data() + pos);
}

// Bytes from `pos` up to, not including, the first `stop` byte, at most `limit` of them and
// never past the end of the image. Bytes past `limit` cannot change the result, so the scan
// ends there too.
std::string takeUntil(const EpromImage& image, std::size_t pos, std::uint8_t stop,
                      std::size_t limit) {
    std::string v;
    for (; pos < EpromImage::kSize && v.size() < limit && image[pos] != stop; ++pos)
        v += static_cast<char>(image[pos]);
    return v;
}

ShortString<15>& numberField(SettingsLayout& d, std::size_t slot) {
    return slot == 0 ? d.smsCentre : d.userNumber[slot - 1];
}
const ShortString<15>& numberField(const SettingsLayout& d, std::size_t slot) {
    return slot == 0 ? d.smsCentre : d.userNumber[slot - 1];
}

template <typename Layout> auto& textField(Layout& d, std::size_t n) {
    const TextSlot t = textSlot(n);
    return t.special ? d.specialSmsText[t.row][t.reaction] : d.inputSmsText[t.row][t.reaction];
}

// The complement of the 8-bit sum of bytes 2 to 40.
std::uint8_t checksum(const EpromImage& image) {
    std::uint8_t sum = 0;
    for (std::size_t pos = 2; pos < kImageChecksum; ++pos)
        sum = static_cast<std::uint8_t>(sum + image[pos]);
    return static_cast<std::uint8_t>(~sum);
}

} // namespace

void ClearImage(EpromImage& image) {
    std::ranges::fill(image.bytes(), std::uint8_t{0});
}

void EncodeImage(const SettingsRecord& record, EpromImage& image) {
    const SettingsLayout& d = record.layout();
    const auto raw = record.bytes();

    ClearImage(image);
    image[0] = kMarker;
    image[1] = kMarker;

    std::copy_n(raw.begin() + offsetof(SettingsLayout, reactionTime), 10, image.data() + kTimes);
    image[kCallingTimer] = static_cast<std::uint8_t>(d.callingTimer + kCallingTimerOffset);
    image[kCallTimer] = d.callTimer;
    image[kOptionFlags] = d.optionFlags;
    image[kConfirmWait] = d.smsConfirmWait;
    image[kAttempts] = d.smsSendAttempts;
    image[kAttemptsCopy] = d.smsSendAttempts;
    std::copy_n(raw.begin() + offsetof(SettingsLayout, inputBlockTime), 17,
                image.data() + kBlockTimes);
    // The whole character area goes out, whatever the length says: the module has no length.
    std::copy_n(d.smsAccessCode.chars, 4, image.data() + kAccessCode);
    image[kClipKnown] = d.clipKnownActions;
    image[kClipUnknown] = d.clipUnknownActions;

    for (std::size_t j = 0; j < 2; ++j) {
        for (std::size_t i = 0; i < 8; ++i) {
            image[pairAt(kInputPairs, 8, i, j)] = d.inputNotify[i][j];
            image[pairAt(kInputPairs, 8, i, j) + 1] = d.inputReaction[i][j];
        }
    }
    for (std::size_t j = 0; j < 2; ++j) {
        for (std::size_t k = 0; k < 6; ++k) {
            image[pairAt(kSpecialPairs, 6, k, j)] = d.specialNotify[k][j];
            image[pairAt(kSpecialPairs, 6, k, j) + 1] = d.specialReaction[k][j];
        }
    }

    if (!d.simPin.empty()) {
        image[kPin] = kQuote;
        std::copy_n(d.simPin.chars, 4, image.data() + kPin + 1);
        image[kPin + 5] = kQuote;
        image[kPin + 6] = 0;
    }

    // In increasing order, so that a number too long for its slot is overwritten from the
    // next slot's first byte on when that slot holds a number.
    for (std::size_t slot = 0; slot < 5; ++slot) {
        const ShortString<15>& number = numberField(d, slot);
        if (number.empty())
            continue;
        const std::size_t start = kNumbers + slot * kNumberSlot;
        image[start] = kQuote;
        writeRaw(image, start + 1, number);
        const std::size_t end = start + 1 + number.value().size();
        image[end] = kQuote;
        image[end + 1] = 0;
    }

    for (std::size_t n = 0; n < 28; ++n)
        writeRaw(image, kTexts + n * kTextSlot, textField(d, n));

    image[kExitTime] = d.exitTime;
    image[kExitTime + 1] = d.entryTime;
    image[kExitTime + 2] = d.sirenTime;

    image[kImageChecksum] = checksum(image);
}

bool IsCodeByte(std::size_t index) {
    return (index >= kAccessCode && index < kAccessCode + 4) ||
           (index >= kPin + 1 && index < kPin + 5);
}

bool ImageChecksPass(const EpromImage& image) {
    return image[0] == kMarker && image[1] == kMarker && image[kImageChecksum] == checksum(image);
}

void DecodeImage(const EpromImage& image, SettingsRecord& record) {
    SettingsLayout& d = record.layout();
    const auto raw = record.bytes();

    std::copy_n(image.data() + kTimes, 10, raw.begin() + offsetof(SettingsLayout, reactionTime));
    d.callingTimer = static_cast<std::uint8_t>(image[kCallingTimer] - kCallingTimerOffset);
    d.callTimer = image[kCallTimer];
    d.optionFlags = image[kOptionFlags];
    d.smsConfirmWait = image[kConfirmWait];
    d.smsSendAttempts = image[kAttemptsCopy];
    std::copy_n(image.data() + kBlockTimes, 17,
                raw.begin() + offsetof(SettingsLayout, inputBlockTime));
    d.smsAccessCode.length = 4;
    std::copy_n(image.data() + kAccessCode, 4, d.smsAccessCode.chars);
    d.clipKnownActions = image[kClipKnown];
    d.clipUnknownActions = image[kClipUnknown];

    for (std::size_t j = 0; j < 2; ++j) {
        for (std::size_t i = 0; i < 8; ++i) {
            d.inputNotify[i][j] = image[pairAt(kInputPairs, 8, i, j)];
            d.inputReaction[i][j] = image[pairAt(kInputPairs, 8, i, j) + 1];
        }
        for (std::size_t k = 0; k < 6; ++k) {
            d.specialNotify[k][j] = image[pairAt(kSpecialPairs, 6, k, j)];
            d.specialReaction[k][j] = image[pairAt(kSpecialPairs, 6, k, j) + 1];
        }
    }

    // A PIN slot without its opening quote means no PIN, whatever follows it.
    if (image[kPin] == kQuote) {
        d.simPin.length = 4;
        std::copy_n(image.data() + kPin + 1, 4, d.simPin.chars);
    } else {
        d.simPin.length = 0;
    }

    // Only a quote ends a number: zero bytes inside the quotes are part of it.
    for (std::size_t slot = 0; slot < 5; ++slot) {
        ShortString<15>& number = numberField(d, slot);
        const std::size_t start = kNumbers + slot * kNumberSlot;
        number.length = 0;
        if (image[start] == kQuote)
            number.assign(takeUntil(image, start + 1, kQuote, 15));
    }

    for (std::size_t n = 0; n < 28; ++n) {
        auto& text = textField(d, n);
        const std::size_t start = kTexts + n * kTextSlot;
        text.length = 0;
        if (image[start] != 0)
            text.assign(takeUntil(image, start, 0, 36));
    }

    d.exitTime = image[kExitTime];
    d.entryTime = image[kExitTime + 1];
    d.sirenTime = image[kExitTime + 2];
}

EpromImage& epromImage() {
    static EpromImage image;
    return image;
}

} // namespace zentaro
