// Which control of the main window holds each element of the settings (fields/record_fields.h),
// or why an element has none. The layout takes every spin edit's limits and every edit's
// typing limit from the element its control holds, so a limit is written down once, in the
// fields library; a test walks that library and this table and checks that they agree with
// the window.
#pragma once

#include "edition/edition.h"
#include "fields/record_fields.h"

#include <QString>

#include <vector>

namespace zentaro {

enum class ControlKind {
    Edit,       // an edit holding the text or code
    HiddenEdit, // an edit never shown that carries its text through every load and store
    Spin,       // a spin edit holding the byte
    Boxes,      // one check box per bit: `name` followed by the bit number, bits 0 to `bits` - 1
    Bit0Box,    // a check box for bit 0 only; the other bits belong to the element's dialog
    Memo,       // a memo holding the text
    Presets,    // a list of presets that fills the element's edit; not itself stored
    Dialog,     // set through the dialog that the button `name` opens
    None,       // no control on the window: reserved bytes, the outputs' reactions, and the
                // reactions and notifications of the special indices 4 and 6
};

struct FieldControl {
    fields::FieldElement element;
    ControlKind kind;
    QString name; // the control's object name (Boxes: its prefix); empty for None
    int bits = 0; // Boxes
};

// Every element of the fields library with each of its controls, in the library's order; an
// element with more than one control has a row for each.
const std::vector<FieldControl>& fieldControls();

// The row of the control named `name` (letter case ignored; a check box of a Boxes row by its
// full name), or null.
const FieldControl* fieldControlNamed(const QString& name);

// What the control of an element accepts in `edition`: a spin edit's limits and the digits
// typed into it, an edit's typing limit (0: none).
SpinLimits spinLimits(const fields::FieldElement& e, const Edition& edition);
int spinDigits(const fields::FieldElement& e, const Edition& edition);
int typingLimit(const fields::FieldElement& e, const Edition& edition);

} // namespace zentaro
