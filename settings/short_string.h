// Fixed-size text fields of the settings record and the user notes block.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zentaro {

// A length byte followed by a character area of N bytes (N + 1 bytes in all, no padding).
// Characters are raw Windows-1250 bytes. Only the first `length` characters belong to the
// value; the rest of the area keeps whatever an earlier, longer value left there, and the
// EPROM image relies on that for the SMS access code, so assign() never clears it.
template <std::size_t N> struct ShortString {
    static_assert(N > 0 && N <= 255, "the length must fit its byte");
    static constexpr std::size_t capacity = N;

    std::uint8_t length;
    char chars[N];

    // The value. A length byte beyond the capacity (possible in a foreign file) is read as
    // the capacity, so the value never reaches past the area.
    std::string value() const { return std::string(chars, std::min<std::size_t>(length, N)); }

    // Writes the length and the characters, cut to the capacity; the tail stays.
    void assign(std::string_view v) {
        const std::size_t n = std::min(v.size(), N);
        length = static_cast<std::uint8_t>(n);
        std::copy_n(v.data(), n, chars);
    }

    bool empty() const { return length == 0; }
};

static_assert(sizeof(ShortString<4>) == 5);
static_assert(sizeof(ShortString<36>) == 37);
static_assert(alignof(ShortString<250>) == 1);

} // namespace zentaro
