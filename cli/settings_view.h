// The settings as the window presents them: tab by tab, group by group, with the edition's
// captions and units. `show` prints these lines and `diff` compares them.
#pragma once

#include "app/edition.h"
#include "cli/record_fields.h"

#include <string>
#include <vector>

namespace zentaro::cli {

struct ViewLine {
    enum class Kind {
        Number,   // a spin edit or a byte without a control
        Check,    // one bit of a byte, a check box
        Text,     // an edit, memo or code
        Reaction, // a reaction byte, as the reaction dialog shows it
        Notify,   // a notification byte: which users get an SMS or a call
    };

    std::string tab;   // tab page caption, or a heading of the tool's own
    std::string group; // group or row caption, may be empty
    std::string label; // caption of the control or of its label
    FieldElement element;
    Kind kind = Kind::Number;
    int bit = -1;     // Check: the bit; Reaction: 1 for inputs 1..8
    std::string unit; // "[s]", "[h]" or empty
};

// Every line, in the window's order; each element of both blocks appears at least once.
std::vector<ViewLine> viewLines(const Edition& edition);

// The value a line shows, e.g. `25 [s]`, `[x]`, `"+48601000310"`, `0x08 Załącz wyjście 1`.
std::string renderValue(const ViewLine& line, const Settings& s, const Edition& edition);

// The whole listing printed by `show`, UTF-8.
std::string showText(const Settings& s, const Edition& edition);

// One line per setting that differs: "caption path (field): old -> new". Differences the
// window does not show (reserved bytes, the rest of a text's character area) are given by
// field with their JSON values. Empty when all 2356 bytes are equal.
std::vector<std::string> diffLines(const Settings& a, const Settings& b, const Edition& edition);

} // namespace zentaro::cli
