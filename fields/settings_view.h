// The settings as the window presents them: tab by tab, group by group, with the edition's
// captions and units. Each line is one setting: a field element (or one bit of it), where the
// window shows it, and what kind of control shows it. zentaro-cli prints these lines (`show`)
// and compares them (`diff`); the window lists its differences with a module through them.
//
// Two renderings of a value:
//  - renderValue, the command-line tool's: `25 [s]`, `[x]`, `"+48601000310"`,
//    `0x08 Załącz wyjście 1`, `0x05 SMS: 1, 2`;
//  - displayValue, in words as the window and its dialogs show the value: a reaction byte as
//    the captions of the reaction dialog's ticked boxes, a notification byte as the rows
//    (user names) of the notification dialog ticked under SMS and under CLIP.
#pragma once

#include "edition/edition.h"
#include "fields/record_fields.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zentaro::fields {

struct ViewLine {
    enum class Kind {
        Number,   // a spin edit or a byte without a control
        Check,    // one bit of a byte, a check box
        Text,     // an edit, memo or code
        Reaction, // a reaction byte, as the reaction dialog shows it
        Notify,   // a notification byte: which users get an SMS or a call
    };

    // Where the setting is. `tab` and `group` hold the window's captions for Window and
    // HiddenControl (group "(hidden)"); for NoControl the tab is the tool's own English
    // heading "Without a control in the window", which a window replaces with its own text.
    enum class Place {
        Window,        // a control the installer sees
        HiddenControl, // a control the window keeps invisible (special inputs 4 and 6)
        NoControl,     // the record and the module hold it, no control edits it
    };

    std::string tab;   // tab page caption, or a heading of the tool's own
    std::string group; // group or row caption, may be empty
    std::string label; // caption of the control or of its label, may be empty
    FieldElement element;
    Kind kind = Kind::Number;
    int bit = -1;     // Check: the bit; Reaction: 1 for inputs 1..8
    std::string unit; // "[s]", "[h]" or empty
    Place place = Place::Window;
};

// Every line, in the window's order; each element of both blocks appears at least once.
std::vector<ViewLine> viewLines(const Edition& edition);

// "group / label" (either may be missing), the caption by which the window's user finds the
// setting on its tab. For a line without a control, the element's name.
std::string lineCaption(const ViewLine& line);

// The value a line shows, as zentaro-cli prints it (see above).
std::string renderValue(const ViewLine& line, const Settings& s, const Edition& edition);

// The value in words (see above). Numbers carry their unit; check boxes read "[x]" or "[ ]";
// texts are quoted as in renderValue; a byte with no ticked box reads "—".
std::string displayValue(const ViewLine& line, const Settings& s, const Edition& edition);

// The captions of the reaction dialog's boxes that a reaction byte ticks, highest bit first,
// as the dialog opened from the element's button labels them: bit 0 is the input's
// entry-sensor box for inputs 1..8; bits 1 and 2 the alarm boxes. A bit whose box the dialog
// hides for this element (bit 0 of special inputs, bits 0..2 of the blocking input, every bit
// of the special indices no button opens) reads "bit N". `reaction` is an element of
// inputReaction or specialReaction.
std::vector<std::string> reactionWords(const FieldElement& reaction, std::uint8_t value,
                                       const Edition& edition);

// The bits of a reaction byte that the reaction dialog opened from the element's button shows
// as boxes: those reactionWords names by a caption rather than "bit N".
std::uint8_t reactionShownBits(const FieldElement& reaction);

// The users a notification byte ticks under SMS and under CLIP, named as the notification
// dialog's rows are: the user's name from the notes block, or the edition's "Użytkownik " + n
// when it has none.
struct NotifyWords {
    std::vector<std::string> sms;
    std::vector<std::string> clip;
};
NotifyWords notifyWords(std::uint8_t value, const Settings& s, const Edition& edition);

// The whole listing printed by `show`, UTF-8.
std::string showText(const Settings& s, const Edition& edition);

// One line whose value differs between two sets of settings.
struct ViewDifference {
    ViewLine line;
    std::string before; // the value in `a`
    std::string after;  // the value in `b`
};

enum class ValueStyle { Tool, Words }; // renderValue or displayValue

// The view lines whose values differ, in the window's order, rendered in the given style.
// Bytes that no line shows (the rest of a text's character area) are not compared here.
std::vector<ViewDifference> viewDifferences(const Settings& a, const Settings& b,
                                            const Edition& edition, ValueStyle style);

// One line per setting that differs: "caption path (field): old -> new". Differences the
// window does not show (reserved bytes, the rest of a text's character area) are given by
// field with their JSON values. Empty when all 2356 bytes are equal.
std::vector<std::string> diffLines(const Settings& a, const Settings& b, const Edition& edition);

// A caption as a document prints it: runs of blanks as one and none at the ends (some captions
// carry blanks that only served the window's layout, "Output 1  ", "Clip  od użytkownika").
std::string simplifiedCaption(const std::string& caption);

} // namespace zentaro::fields
