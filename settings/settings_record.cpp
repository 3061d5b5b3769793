/*
 * Implements the parts of the two byte blocks that live out of line: byte access by offset with a
 * range check, byte-for-byte equality, the factory defaults, and the program's own record and
 * notes block. The program's record and block are function-local statics, built as all zero bytes
 * on the first call; every later call returns the same object.
 */
#include "settings/settings_record.h"

#include <algorithm>

namespace zentaro {

// Accepts offsets 0 to size - 1. For the 1228-byte record, offset 1227 is returned as it is, while
// 1228 throws std::out_of_range, and the message names the block and the offset.
std::size_t detail::checkedOffset(std::size_t offset, std::size_t size, const char* what) {
    if (offset >= size)
        throw std::out_of_range(std::string(what) +
                                " offset out of range: " + std::to_string(offset));
    return offset;
}

std::size_t SettingsRecord::checkOffset(std::size_t offset) {
    return detail::checkedOffset(offset, kSize, "settings record");
}

bool SettingsRecord::operator==(const SettingsRecord& o) const {
    return std::ranges::equal(bytes(), o.bytes());
}

std::size_t UserNotesBlock::checkOffset(std::size_t offset) {
    return detail::checkedOffset(offset, kSize, "user notes");
}

bool UserNotesBlock::operator==(const UserNotesBlock& o) const {
    return std::ranges::equal(bytes(), o.bytes());
}

void LoadFactoryDefaults(SettingsRecord& record) {
    SettingsLayout& d = record.layout();

    d.smsAccessCode.length = 0;
    d.simPin.length = 0;
    for (auto& number : d.userNumber)
        number.length = 0;

    // Each code field is char[2][2], so four bytes clear the codes of both outputs at once.
    for (auto* code : {d.outputOnCode, d.outputOffCode})
        std::fill_n(&code[0][0], 4, '\0');

    for (auto& input : d.inputSmsText)
        for (auto& text : input)
            text.length = 0;
    for (auto& special : d.specialSmsText)
        for (auto& text : special)
            text.length = 0;

    // The reaction and notify arrays are contiguous [n][2] bytes: 16 covers 8 inputs by 2
    // reactions, and 12 covers 6 specials by 2.
    std::fill_n(&d.inputReaction[0][0], 16, kReactionInactive);
    std::fill_n(&d.specialReaction[0][0], 12, kReactionInactive);
    std::fill_n(&d.inputNotify[0][0], 16, 0);
    std::fill_n(&d.specialNotify[0][0], 12, 0);

    std::fill_n(d.reactionTime, 8, 1);
    std::fill_n(d.inputBlockTime, 8, 1);

    d.exitTime = 1;
    d.entryTime = 1;
    d.sirenTime = 1;
}

SettingsRecord& settingsRecord() {
    static SettingsRecord record;
    return record;
}

UserNotesBlock& userNotes() {
    static UserNotesBlock notes;
    return notes;
}

} // namespace zentaro
