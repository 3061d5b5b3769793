/*
 * Describes every field of the settings record and the notes block in one constexpr table, and
 * derives element names, byte spans and window limits from it. At compile time, the table's
 * offsets are checked against SettingsLayout and UserNotesEntry, and coversEveryByte proves that
 * each byte of both blocks belongs to exactly one element. parseElementName turns "name.i.j" into
 * a FieldElement (a field pointer plus 1-based indices), whose bytes() slices the right block.
 * elementLimit resolves edition-dependent limits; limitWarning and windowDefaults both use it, one
 * to explain values the window would not accept and the other to clamp factory defaults into spin
 * ranges.
 */
#include "fields/record_fields.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>

namespace zentaro::fields {

namespace {

constexpr Limit none() {
    return {};
}
constexpr Limit range(int min, int max) {
    return {LimitKind::Range, min, max};
}
constexpr Limit editionRange(EditionSpin s) {
    return {LimitKind::EditionRange, 0, 0, s};
}
// Mask and MaxChars keep their number in max, which is where limitWarning reads it.
constexpr Limit mask(int bits) {
    return {LimitKind::Mask, 0, bits};
}
constexpr Limit maxChars(int n) {
    return {LimitKind::MaxChars, 0, n};
}
constexpr Limit of(LimitKind k) {
    return {k, 0, 0};
}

// A count of {1, 1} gives indexCount 0, so the element is named by the field name alone.
constexpr FieldInfo byte(const char* name, int offset, Limit limit) {
    return {name, Block::Record, FieldKind::Byte, offset, {1, 1}, {0, 0}, 1, limit};
}
// n one-byte elements that lie next to each other, addressed by a single index.
constexpr FieldInfo bytes(const char* name, int offset, int n, Limit limit) {
    return {name, Block::Record, FieldKind::Byte, offset, {n, 1}, {1, 0}, 1, limit};
}
// [input or special index][reaction], reaction running fastest.
constexpr FieldInfo pairs(const char* name, int offset, int n) {
    // Each element is one byte. For example, inputReaction with 8 inputs covers bytes 41..56,
    // which is why inputNotify starts at 57.
    return {name, Block::Record, FieldKind::Byte, offset, {n, 2}, {2, 1}, 1, none()};
}
// Two codes of 2 bytes each, back to back. outputOnCode covers 25..28 and outputOffCode 29..32.
constexpr FieldInfo codes(const char* name, int offset) {
    return {
        name, Block::Record, FieldKind::Code, offset, {2, 1}, {2, 0}, 2, of(LimitKind::EmptyOrTwo)};
}
constexpr FieldInfo text(const char* name, int offset, int capacity, Limit limit) {
    return {name, Block::Record, FieldKind::Text, offset, {1, 1}, {0, 0}, capacity, limit};
}

// The compile-time checks below address entries by position, so inserting or moving an entry means
// renumbering them. The strides add up as follows: userNumber is 4 × 16 bytes from 125, ending at
// 188. inputSmsText is 8 inputs × 74 bytes (two 37-byte texts) from 189, ending at 780.
// specialSmsText is 6 × 74 from 781, ending at 1224, just before exitTime.
constexpr FieldInfo kFields[] = {
    bytes("reactionTime", 0, 8, range(1, 255)),
    bytes("outputOffTime", 8, 2, range(1, 255)),
    byte("callingTimer", 10, editionRange(EditionSpin::CallingTimer)),
    byte("callTimer", 11, editionRange(EditionSpin::CallTimer)),
    byte("optionFlags", 12, mask(0x3F)),
    byte("reserved13", 13, none()),
    byte("smsConfirmWait", 14, editionRange(EditionSpin::SmsConfirmWait)),
    byte("smsSendAttempts", 15, range(1, 10)),
    bytes("inputBlockTime", 16, 8, range(1, 255)),
    byte("reportInterval", 24, range(1, 24)),
    codes("outputOnCode", 25),
    codes("outputOffCode", 29),
    text("smsAccessCode", 33, 4, of(LimitKind::EmptyOrFour)),
    byte("clipKnownActions", 38, none()),
    byte("clipUnknownActions", 39, none()),
    byte("reserved40", 40, none()),
    pairs("inputReaction", 41, 8),
    pairs("inputNotify", 57, 8),
    pairs("specialReaction", 73, 6),
    bytes("reserved85", 85, 4, none()),
    pairs("specialNotify", 89, 6),
    text("simPin", 101, 7, of(LimitKind::EmptyOrFourDigits)),
    text("smsCentre", 109, 15, none()),
    {"userNumber", Block::Record, FieldKind::Text, 125, {4, 1}, {16, 0}, 15, maxChars(13)},
    {"inputSmsText", Block::Record, FieldKind::Text, 189, {8, 2}, {74, 37}, 36, maxChars(35)},
    {"specialSmsText", Block::Record, FieldKind::Text, 781, {6, 2}, {74, 37}, 36, maxChars(35)},
    byte("exitTime", 1225, range(1, 255)),
    byte("entryTime", 1226, range(1, 255)),
    byte("sirenTime", 1227, range(1, 255)),
    {"userName", Block::Notes, FieldKind::Text, 0, {4, 1}, {282, 0}, 30, none()},
    {"userNotes", Block::Notes, FieldKind::Text, 31, {4, 1}, {282, 0}, 250, none()},
};

// The table must agree with the layout the settings library saves.
#define ZENTARO_CHECK_FIELD(index, member)                                                         \
    static_assert(kFields[index].offset == offsetof(SettingsLayout, member))
// Record fields 0..28 are each matched to their member of SettingsLayout.
ZENTARO_CHECK_FIELD(0, reactionTime);
ZENTARO_CHECK_FIELD(1, outputOffTime);
ZENTARO_CHECK_FIELD(2, callingTimer);
ZENTARO_CHECK_FIELD(3, callTimer);
ZENTARO_CHECK_FIELD(4, optionFlags);
ZENTARO_CHECK_FIELD(5, reserved13);
ZENTARO_CHECK_FIELD(6, smsConfirmWait);
ZENTARO_CHECK_FIELD(7, smsSendAttempts);
ZENTARO_CHECK_FIELD(8, inputBlockTime);
ZENTARO_CHECK_FIELD(9, reportInterval);
ZENTARO_CHECK_FIELD(10, outputOnCode);
ZENTARO_CHECK_FIELD(11, outputOffCode);
ZENTARO_CHECK_FIELD(12, smsAccessCode);
ZENTARO_CHECK_FIELD(13, clipKnownActions);
ZENTARO_CHECK_FIELD(14, clipUnknownActions);
ZENTARO_CHECK_FIELD(15, reserved40);
ZENTARO_CHECK_FIELD(16, inputReaction);
ZENTARO_CHECK_FIELD(17, inputNotify);
ZENTARO_CHECK_FIELD(18, specialReaction);
ZENTARO_CHECK_FIELD(19, reserved85);
ZENTARO_CHECK_FIELD(20, specialNotify);
ZENTARO_CHECK_FIELD(21, simPin);
ZENTARO_CHECK_FIELD(22, smsCentre);
ZENTARO_CHECK_FIELD(23, userNumber);
ZENTARO_CHECK_FIELD(24, inputSmsText);
ZENTARO_CHECK_FIELD(25, specialSmsText);
ZENTARO_CHECK_FIELD(26, exitTime);
ZENTARO_CHECK_FIELD(27, entryTime);
ZENTARO_CHECK_FIELD(28, sirenTime);
#undef ZENTARO_CHECK_FIELD
// A notes entry is 282 bytes: a 31-byte userName (its length byte plus 30 characters) and a
// 251-byte userNotes starting at 31.
static_assert(kFields[29].offset == offsetof(UserNotesEntry, userName) &&
              kFields[29].stride[0] == sizeof(UserNotesEntry));
static_assert(kFields[30].offset == offsetof(UserNotesEntry, notes));

// Every byte of both blocks belongs to exactly one element.
constexpr bool coversEveryByte(Block block, int size) {
    // The counter array is sized for the larger block, the 1228-byte record, so size must not
    // exceed 1228.
    std::array<int, 1228> seen{};
    for (const FieldInfo& f : kFields) {
        if (f.block != block)
            continue;
        for (int i = 0; i < f.count[0]; ++i)
            for (int j = 0; j < f.count[1]; ++j) {
                // A text takes one byte more than its capacity, for its length byte.
                const int size1 = f.kind == FieldKind::Text ? f.capacity + 1 : f.capacity;
                for (int b = 0; b < size1; ++b) {
                    const int at = f.offset + i * f.stride[0] + j * f.stride[1] + b;
                    // An element reaching past the block's end fails the check.
                    if (at >= size)
                        return false;
                    ++seen[static_cast<std::size_t>(at)];
                }
            }
    }
    // A byte counted 0 times is a gap and one counted twice is an overlap; both make the
    // static_assert fail.
    for (int at = 0; at < size; ++at)
        if (seen[static_cast<std::size_t>(at)] != 1)
            return false;
    return true;
}
static_assert(coversEveryByte(Block::Record, 1228));
static_assert(coversEveryByte(Block::Notes, 1128));

std::span<std::uint8_t> blockBytes(Settings& s, Block b) {
    if (b == Block::Record)
        return s.record.bytes();
    return s.notes.bytes();
}

std::span<const std::uint8_t> blockBytes(const Settings& s, Block b) {
    if (b == Block::Record)
        return s.record.bytes();
    return s.notes.bytes();
}

// Only fully consumed decimal digits count. An empty string, trailing characters or an int
// overflow give nothing. A leading "-" parses, and the 1..count check in parseElementName refuses
// it.
std::optional<int> parseIndex(std::string_view s) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || s.empty())
        return std::nullopt;
    return v;
}

std::string rangeText(int min, int max) {
    return std::to_string(min) + ".." + std::to_string(max);
}

} // namespace

std::span<const FieldInfo> allFields() {
    return kFields;
}

const FieldInfo* findField(std::string_view name) {
    for (const FieldInfo& f : kFields)
        if (name == f.name)
            return &f;
    return nullptr;
}

// For example, inputSmsText with i 3 and j 1 gives "inputSmsText.3.1". A field with one index adds
// only i.
std::string FieldElement::name() const {
    std::string n = field->name;
    if (field->indexCount() >= 1)
        n += "." + std::to_string(i);
    if (field->indexCount() == 2)
        n += "." + std::to_string(j);
    return n;
}

// The element's bytes run from its computed offset for elementSize bytes: 1 for a byte, 2 for a
// code, and capacity + 1 for a text.
std::span<std::uint8_t> FieldElement::bytes(Settings& s) const {
    return blockBytes(s, field->block)
        .subspan(static_cast<std::size_t>(offset()),
                 static_cast<std::size_t>(field->elementSize()));
}

std::span<const std::uint8_t> FieldElement::bytes(const Settings& s) const {
    return blockBytes(s, field->block)
        .subspan(static_cast<std::size_t>(offset()),
                 static_cast<std::size_t>(field->elementSize()));
}

std::optional<FieldElement> parseElementName(std::string_view text, std::string& error) {
    // Split "name.1.2" or "name[1][2]" into the name and its indices.
    std::string_view name = text.substr(0, text.find_first_of(".["));
    std::string_view rest = text.substr(name.size());
    // The name ends at the first "." or "["; without either, the whole text is the name.
    const FieldInfo* f = findField(name);
    if (!f) {
        error = "unknown field '" + std::string(name) + "'";
        return std::nullopt;
    }
    // Unindexed positions stay at 1, which offset() turns into a zero step.
    int indices[2] = {1, 1};
    int given = 0;
    while (!rest.empty()) {
        std::string_view digits;
        if (rest.front() == '.') {
            rest.remove_prefix(1);
            // A dotted index runs up to the next separator, so "x..1" yields an empty index and is
            // refused as bad.
            digits = rest.substr(0, rest.find_first_of(".["));
            rest.remove_prefix(digits.size());
        } else {
            const std::size_t close = rest.find(']');
            if (close == std::string_view::npos) {
                error = "'" + std::string(text) + "': missing ']'";
                return std::nullopt;
            }
            // In the bracket form, the index is what lies between the opening character and the
            // next "]".
            digits = rest.substr(1, close - 1);
            rest.remove_prefix(close + 1);
        }
        const std::optional<int> v = parseIndex(digits);
        // A third index is refused even if it parses.
        if (!v || given >= 2) {
            error = "'" + std::string(text) + "': bad index";
            return std::nullopt;
        }
        indices[given++] = *v;
    }
    // Exactly as many indices as the field has dimensions are required. For example, a bare
    // "userNumber" fails with the hint "e.g. userNumber.1", and inputReaction asks for two.
    if (given != f->indexCount()) {
        error = "'" + std::string(text) + "': " + f->name + " takes " +
                std::to_string(f->indexCount()) + " index(es)";
        if (f->indexCount() > 0) {
            error += ", e.g. " + std::string(f->name) + ".1";
            if (f->indexCount() == 2)
                error += ".2";
        }
        return std::nullopt;
    }
    // Indices are 1-based; each is checked against its own count, for example 1..8 for inputs.
    for (int k = 0; k < given; ++k)
        if (indices[k] < 1 || indices[k] > f->count[k]) {
            error = "'" + std::string(text) + "': index " + std::to_string(indices[k]) +
                    " is outside 1.." + std::to_string(f->count[k]);
            return std::nullopt;
        }
    return FieldElement{f, indices[0], indices[1]};
}

Limit elementLimit(const FieldElement& e, const Edition& edition) {
    Limit l = e.field->limit;
    if (l.kind == LimitKind::EditionRange) {
        // The spin selects which of the edition's SpinLimits applies; any spin other than the
        // first two means smsConfirmWait.
        const SpinLimits& s = l.spin == EditionSpin::CallingTimer ? edition.callingTimer
                              : l.spin == EditionSpin::CallTimer  ? edition.callTimer
                                                                  : edition.smsConfirmWait;
        return range(s.min, s.max);
    }
    // The SMS texts of special indices 4 and 6 sit in hidden edits without a length limit.
    if (std::string_view(e.field->name) == "specialSmsText" && (e.i == 4 || e.i == 6))
        return none();
    return l;
}

std::optional<std::string> limitWarning(const FieldElement& e, const Settings& s,
                                        const Edition& edition) {
    const Limit l = elementLimit(e, edition);
    const std::span<const std::uint8_t> b = e.bytes(s);
    switch (l.kind) {
    case LimitKind::None:
        return std::nullopt;
    case LimitKind::Range:
    case LimitKind::EditionRange:
        // The byte is compared with the resolved range; EditionRange never reaches here
        // unresolved, because elementLimit has turned it into Range.
        if (b[0] < l.min || b[0] > l.max)
            return std::to_string(b[0]) + " is outside the window's range " +
                   rangeText(l.min, l.max) + " (the window shows and stores the nearest limit)";
        return std::nullopt;
    case LimitKind::Mask:
        // Any set bit outside max warns; for example, 0x40 in optionFlags, whose mask is 0x3F.
        if (b[0] & ~l.max)
            return "bits outside the window's check boxes are set (the window stores them as "
                   "0)";
        return std::nullopt;
    case LimitKind::EmptyOrTwo:
        // Exactly one zero byte warns, as with 'A',0 from a one-character code.
        if ((b[0] == 0) != (b[1] == 0))
            return "the window takes an empty code or 2 characters (it shows this one as empty)";
        return std::nullopt;
    // Only the text limits continue. A text with no limit, such as smsCentre, the notes, or the
    // hidden special texts 4 and 6, has already returned at None, so an oversize length byte there
    // gives no warning.
    default:
        break;
    }
    // Texts: the value is the first `length` characters, capped at the capacity.
    const int length = std::min<int>(b[0], e.field->capacity);
    // An oversize length byte is reported before any length or digit rule is checked.
    if (b[0] > e.field->capacity)
        return "the length byte " + std::to_string(b[0]) + " is larger than the capacity " +
               std::to_string(e.field->capacity);
    const auto chars = b.subspan(1, static_cast<std::size_t>(length));
    switch (l.kind) {
    case LimitKind::MaxChars:
        if (length > l.max)
            return std::to_string(length) + " characters, the window takes up to " +
                   std::to_string(l.max);
        break;
    case LimitKind::EmptyOrFour:
        if (length != 0 && length != 4)
            return std::to_string(length) + " characters, the window takes empty or 4";
        break;
    case LimitKind::EmptyOrFourDigits:
        // For example, "12a4" has four characters but not four digits, so it warns.
        if (length != 0 && (length != 4 || !std::all_of(chars.begin(), chars.end(), [](auto c) {
                                return c >= '0' && c <= '9';
                            })))
            return "the window takes empty or 4 digits";
        break;
    default:
        break;
    }
    return std::nullopt;
}

Settings windowDefaults(const Edition& edition) {
    Settings s;
    // Only the record gets factory defaults; notes keeps its default construction.
    LoadFactoryDefaults(s.record);
    for (const FieldInfo& f : kFields) {
        // Only byte fields carry spin ranges, so codes and texts are left as loaded.
        if (f.kind != FieldKind::Byte)
            continue;
        for (int i = 1; i <= f.count[0]; ++i)
            for (int j = 1; j <= f.count[1]; ++j) {
                const FieldElement e{&f, i, j};
                const Limit l = elementLimit(e, edition);
                // After elementLimit, an edition range is already a plain Range; masks and
                // unlimited bytes are skipped.
                if (l.kind != LimitKind::Range)
                    continue;
                std::uint8_t& v = e.bytes(s)[0];
                // clamp raises a value below min and lowers one above max; for example, a 0 in a
                // 1..255 field becomes 1.
                v = static_cast<std::uint8_t>(std::clamp<int>(v, l.min, l.max));
            }
    }
    return s;
}

} // namespace zentaro::fields
