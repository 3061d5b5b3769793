/*
 * Maps each element of the fields library to the window controls that hold it, by matching every
 * element against the rows of kRows, and answers lookups by control name and the limits a control
 * takes. The element table and the name index are each built once, on first use, into function
 * statics; buildIndex reads fieldControls, so the table always exists before the index. Spin and
 * typing limits come from the element's limit in the given edition.
 */
#include "editor/field_controls.h"

#include <QHash>

#include <initializer_list>

#include <stdexcept>
#include <string>
#include <string_view>

namespace zentaro {

namespace {

using fields::FieldElement;
using fields::FieldInfo;
using fields::Limit;
using fields::LimitKind;

// A zero mask puts no restriction on the first index: covers lets it match every first index, so a
// row cannot be made to cover none.
constexpr unsigned kAllIndices = 0;

// Each index sets its own bit, e.g. {3, 5} gives 8 | 32 = 40; indices must stay below the bit
// width of unsigned.
constexpr unsigned indices(std::initializer_list<int> list) {
    unsigned mask = 0;
    for (int i : list)
        mask |= 1u << i;
    return mask;
}

// A row applies to an element when the field name matches and covers holds. Several rows of one
// field split its elements or stack on them: element (5, 2) of specialReaction gets both a Dialog
// row and a Bit0Box row.
struct Row {
    const char* field;
    ControlKind kind;
    const char* pattern = "";     // "{i}" and "{j}" stand for the element's indices
    unsigned first = kAllIndices; // the first indices this row covers, as bits
    int second = 0;               // the only second index it covers; 0: all
    int bits = 0;
};

constexpr unsigned kSpecialInputs = indices({3, 5});
constexpr unsigned kSpecialShown = indices({1, 2, 3, 5});
constexpr unsigned kSpecialHidden = indices({4, 6});

// Every field of the library has at least one row; each element is covered by the rows whose
// indices it matches.
constexpr Row kRows[] = {
    {"reactionTime", ControlKind::Spin, "SEtimerPod{i}"},
    {"outputOffTime", ControlKind::Spin, "SEWy_offTimer{i}"},
    {"callingTimer", ControlKind::Spin, "SEcallingTimer"},
    {"callTimer", ControlKind::Spin, "SECALL_TIMER"},
    {"optionFlags", ControlKind::Boxes, "ChBFlags_", kAllIndices, 0, 6},
    {"reserved13", ControlKind::None},
    {"smsConfirmWait", ControlKind::Spin, "SEInNONCSTAT18"},
    {"smsSendAttempts", ControlKind::Spin, "SEInONstat916"},
    {"inputBlockTime", ControlKind::Spin, "SEtimerTorBuf{i}"},
    {"reportInterval", ControlKind::Spin, "SEtestokr"},
    {"outputOnCode", ControlKind::Edit, "EZalWy{i}"},
    {"outputOffCode", ControlKind::Edit, "EwylWy{i}"},
    {"smsAccessCode", ControlKind::Edit, "EPINMOD"},
    // Bit 7 of each set: ChbClipVerif7 stands in its own group, ChBClipNotVerif7 is hidden.
    {"clipKnownActions", ControlKind::Boxes, "ChbClipVerif", kAllIndices, 0, 8},
    {"clipUnknownActions", ControlKind::Boxes, "ChBClipNotVerif", kAllIndices, 0, 8},
    {"reserved40", ControlKind::None},
    {"inputReaction", ControlKind::Dialog, "BB_ConfigNumerWe{i}Re{j}"},
    {"inputNotify", ControlKind::Dialog, "BBConfigWorkWe{i}Re{j}"},
    {"specialReaction", ControlKind::Dialog, "BB_ConfigNumerSpecWe{i}Re{j}", kSpecialInputs},
    {"specialReaction", ControlKind::None, "", ~kSpecialInputs},
    // The exit-time option shares bit 0 of the blocking input's second reaction.
    {"specialReaction", ControlKind::Bit0Box, "CHB_funkcjaczaswy", indices({5}), 2},
    {"reserved85", ControlKind::None},
    {"specialNotify", ControlKind::Dialog, "BBConfigWorkSpecWe{i}Re{j}", kSpecialShown},
    {"specialNotify", ControlKind::None, "", kSpecialHidden},
    {"simPin", ControlKind::Edit, "EPin"},
    {"smsCentre", ControlKind::Edit, "Ecsms"},
    {"smsCentre", ControlKind::Presets, "CBcentrum"},
    {"userNumber", ControlKind::Edit, "Enruser{i}"},
    {"inputSmsText", ControlKind::Edit, "ETSMS_We{i}_Re{j}"},
    {"specialSmsText", ControlKind::Edit, "ETSpecSMS_We{i}_Re{j}", kSpecialShown},
    {"specialSmsText", ControlKind::HiddenEdit, "ETSpecSMS_We{i}_Re{j}", kSpecialHidden},
    {"exitTime", ControlKind::Spin, "SE1190"},
    {"entryTime", ControlKind::Spin, "SE1191"},
    {"sirenTime", ControlKind::Spin, "SE1192"},
    {"userName", ControlKind::Edit, "Eosoba{i}"},
    {"userNotes", ControlKind::Memo, "Muser{i}"},
};

// With first = indices({5}) and second = 2, element (5, 2) matches, (5, 1) fails on the second
// index and (3, 2) fails on the mask.
bool covers(const Row& row, const FieldElement& e) {
    if (row.first != kAllIndices && !(row.first & (1u << e.i)))
        return false;
    return row.second == 0 || row.second == e.j;
}

// For element (3, 2), "ETSMS_We{i}_Re{j}" becomes "ETSMS_We3_Re2"; a pattern without placeholders
// is kept as it is, and an empty pattern gives the empty name of a None row.
QString nameFor(const Row& row, const FieldElement& e) {
    QString name = QString::fromLatin1(row.pattern);
    name.replace(QLatin1String("{i}"), QString::number(e.i));
    name.replace(QLatin1String("{j}"), QString::number(e.j));
    return name;
}

// Elements are walked in library order with i from 1 to count[0] and j from 1 to count[1], and
// rows in kRows order, so an element's controls follow the row order. An element that no row
// covers gets no entry, and a count of 0 yields no elements.
std::vector<FieldControl> buildTable() {
    std::vector<FieldControl> table;
    for (const FieldInfo& f : fields::allFields())
        for (int i = 1; i <= f.count[0]; ++i)
            for (int j = 1; j <= f.count[1]; ++j) {
                const FieldElement e{&f, i, j};
                for (const Row& row : kRows)
                    if (std::string_view(row.field) == f.name && covers(row, e))
                        table.push_back({e, row.kind, nameFor(row, e), row.bits});
            }
    return table;
}

// A Boxes row gets one key per bit, e.g. "chbflags_0" to "chbflags_5". Dialog buttons and empty
// names get no key. Keys are lowercased so lookups ignore case, and a later row with the same name
// replaces the earlier one.
QHash<QString, const FieldControl*> buildIndex() {
    QHash<QString, const FieldControl*> index;
    for (const FieldControl& c : fieldControls()) {
        if (c.kind == ControlKind::Boxes) {
            for (int b = 0; b < c.bits; ++b)
                index.insert((c.name + QString::number(b)).toLower(), &c);
        } else if (!c.name.isEmpty() && c.kind != ControlKind::Dialog) {
            index.insert(c.name.toLower(), &c);
        }
    }
    return index;
}

} // namespace

const std::vector<FieldControl>& fieldControls() {
    static const std::vector<FieldControl> table = buildTable();
    return table;
}

const FieldControl* fieldControlNamed(const QString& name) {
    static const QHash<QString, const FieldControl*> index = buildIndex();
    return index.value(name.toLower(), nullptr);
}

// Only a Range limit fits a spin edit; any other kind is a table error and throws
// std::logic_error.
SpinLimits spinLimits(const FieldElement& e, const Edition& edition) {
    const Limit l = fields::elementLimit(e, edition);
    if (l.kind != LimitKind::Range)
        throw std::logic_error("field " + e.name() + " has no range for a spin edit");
    return {l.min, l.max};
}

// The width of the largest value in decimal, e.g. a maximum of 255 gives "255", so 3 digits.
int spinDigits(const FieldElement& e, const Edition& edition) {
    return static_cast<int>(std::to_string(spinLimits(e, edition).max).size());
}

// Both four-character kinds allow typing 4 characters and EmptyOrTwo allows 2; every other kind
// returns 0, meaning no typing limit.
int typingLimit(const FieldElement& e, const Edition& edition) {
    const Limit l = fields::elementLimit(e, edition);
    switch (l.kind) {
    case LimitKind::MaxChars:
        return l.max;
    case LimitKind::EmptyOrFour:
    case LimitKind::EmptyOrFourDigits:
        return 4;
    case LimitKind::EmptyOrTwo:
        return 2;
    default:
        return 0;
    }
}

} // namespace zentaro
