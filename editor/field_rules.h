// Values the field rules share with the record transfer.
#pragma once

#include <QString>

#include <span>

namespace zentaro {

// One entry of the SMS-centre list `CBcentrum`. `number` is null for the entry that stands for
// "any other number". The operators and their numbers are the same in every edition.
struct SmsCentrePreset {
    const char* name;
    const char* number;
};

// The entries of `CBcentrum` in list order; each item of the combo box also carries its
// number as item data (an empty string for the last one).
std::span<const SmsCentrePreset> smsCentrePresets();

// The exit checks: true when leaving a field with this text is refused. The PIN and the SMS
// access code need 4 characters or none, an output control code 2 or none.
bool pinExitRefused(const QString& text);
bool codeExitRefused(const QString& text);

} // namespace zentaro
