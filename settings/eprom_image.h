// The image of the module's EPROM and its translation to and from the settings record.
//
// The module keeps its settings in a layout of its own: numbers at other positions, the
// notification and reaction bytes interleaved, telephone numbers between double quotes,
// SMS texts as plain runs of characters ended by a zero byte, and a checksum over the first
// block. Only bytes 0 to 1192 carry data.
#pragma once

#include "settings/settings_record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zentaro {

class EpromImage {
public:
    static constexpr std::size_t kSize = 2048;

    // A new image is all zero bytes.
    EpromImage() = default;

    std::span<std::uint8_t, kSize> bytes() { return b_; }
    std::span<const std::uint8_t, kSize> bytes() const { return b_; }
    std::uint8_t* data() { return b_.data(); }
    const std::uint8_t* data() const { return b_.data(); }
    static constexpr std::size_t size() { return kSize; }

    // Unchecked, like an array; use bytes() for checked ranges.
    std::uint8_t& operator[](std::size_t i) { return b_[i]; }
    std::uint8_t operator[](std::size_t i) const { return b_[i]; }

    bool operator==(const EpromImage&) const = default;

private:
    std::array<std::uint8_t, kSize> b_{};
};

static_assert(sizeof(EpromImage) == 2048);

// Positions in the image that other parts of the program refer to.
inline constexpr std::size_t kImageChecksum = 41;  // complement of the sum of bytes 2..40
inline constexpr std::size_t kImageDataEnd = 1193; // bytes from here on are always zero

// Sets all 2048 bytes to 0.
void ClearImage(EpromImage& image);

// Rebuilds the whole image from the record. Values beyond what the module's slots hold are
// written as they are: a telephone number longer than 13 characters runs into the next
// slot, a 36-character text gets no terminator.
void EncodeImage(const SettingsRecord& record, EpromImage& image);

// Overwrites the record fields that the image carries; the reserved bytes and the character
// areas past each new length stay as they were. Any image decodes: markers and checksum are
// not checked, and no read leaves the image.
void DecodeImage(const EpromImage& image, SettingsRecord& record);

// True when the image passes its own checks: bytes 0 and 1 hold the markers 0xFF and byte 41
// the checksum of bytes 2 to 40, as every image EncodeImage makes does. The memory of a module
// that was never programmed, or a read reply shifted by noise on the line, fails them.
bool ImageChecksPass(const EpromImage& image);

// Whether image byte `index` holds a character of the SMS access code or of the SIM PIN, the
// codes that logs and reports keep to themselves unless asked.
bool IsCodeByte(std::size_t index);

// The program's image. Starts as all zero bytes and lives until exit.
EpromImage& epromImage();

} // namespace zentaro
