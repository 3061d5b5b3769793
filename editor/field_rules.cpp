// Field rules of the main window: key filters, exit checks, SMS-centre presets and the
// interlocks of the option boxes. None of them touches the settings record; their state is
// that of the controls.
#include "editor/field_rules.h"

#include "edition/edition.h"
#include "editor/main_window.h"
#include "editor/services.h"
#include "editor/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <iterator>

namespace zentaro {

namespace {

constexpr QChar kBackspace(8);
constexpr QChar kTab(9);
constexpr QChar kEnter(13);
// In place of the plus or minus character: that sign may not be typed at all.
constexpr QChar kSignForbidden(u'$');

const SmsCentrePreset kSmsCentrePresets[] = {
    {"PLUS", "+48601000310"},
    {"ERA", "+48602951111"},
    {"IDEA", "+48501200777"},
    {"inne", nullptr},
};

// The three actions of an output (switch on, switch off, change state) exclude each other
// within one CLIP set. Boxes 6 and 7 of a set take no part.
struct ClipPartners {
    int first;
    int second;
};
const ClipPartners kClipPartners[6] = {
    {2, 4}, // switch output 1 on
    {3, 5}, // switch output 2 on
    {0, 4}, // switch output 1 off
    {1, 5}, // switch output 2 off
    {0, 2}, // change output 1
    {1, 3}, // change output 2
};
const QString kClipKnownPrefix = QStringLiteral("ChbClipVerif");
const QString kClipUnknownPrefix = QStringLiteral("ChBClipNotVerif");

// The controls each option box enables while it is checked, and the edits whose contents go
// when it is cleared (an emptied code stays empty when the box is checked again).
struct OptionRule {
    const char* dependants[4];
    const char* emptiedWhenOff[2];
};
const OptionRule kOptionRules[6] = {
    {{"Label43", "Label45", "EZalWy1", "EwylWy1"}, {"EZalWy1", "EwylWy1"}},
    {{"Label44", "Label46", "EZalWy2", "EwylWy2"}, {"EZalWy2", "EwylWy2"}},
    {{"Label24", "SEWy_offTimer1", "Label47"}, {}},
    {{"Label25", "SEWy_offTimer2", "Label48"}, {}},
    {{"SEtestokr"}, {}},
    {{"EPINMOD", "Label28"}, {"EPINMOD"}},
};

// Where typing goes in an edit: the first selected character, or the cursor.
int caretPosition(const QLineEdit& edit) {
    return edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
}

QLineEdit* editOf(QObject* sender, const QObject* root, const char* fallbackName) {
    if (auto* edit = qobject_cast<QLineEdit*>(sender))
        return edit;
    return findControl<QLineEdit>(root, QString::fromLatin1(fallbackName));
}

// Reports a wrong length in a field the user has just left and puts the focus back into it.
void refuseExit(TGlownaF& window, QObject* sender, const char* text) {
    // The box takes the focus and gives it back when closed; none of that counts as leaving
    // another field.
    const ExitHookScope scope;
    window.services().warning(&window, QString::fromUtf8(window.edition().texts.warningCaption),
                              QString::fromUtf8(text));
    focusBack(qobject_cast<QWidget*>(sender));
}

void runClipRule(TGlownaF& window, const QString& prefix, int box) {
    window.ApplyClipExclusion(prefix, QString::number(box),
                              QString::number(kClipPartners[box].first),
                              QString::number(kClipPartners[box].second));
}

void runOptionRule(const QObject* root, int flag) {
    const auto* box = findControl<QCheckBox>(root, QStringLiteral("ChBFlags_%1").arg(flag));
    if (box == nullptr)
        return;
    const bool on = box->isChecked();
    const OptionRule& rule = kOptionRules[flag];
    for (const char* name : rule.dependants)
        if (name != nullptr)
            if (auto* w = findControl<QWidget>(root, QString::fromLatin1(name)))
                w->setEnabled(on);
    if (on)
        return;
    for (const char* name : rule.emptiedWhenOff)
        if (name != nullptr)
            if (auto* edit = findControl<QLineEdit>(root, QString::fromLatin1(name)))
                edit->clear();
}

} // namespace

std::span<const SmsCentrePreset> smsCentrePresets() {
    return kSmsCentrePresets;
}

bool pinExitRefused(const QString& text) {
    return text.size() >= 1 && text.size() <= 3;
}

bool codeExitRefused(const QString& text) {
    return text.size() == 1;
}

// ---- Key filters ------------------------------------------------------------------------------

QChar TGlownaF::FilterNumberKey(const QString& text, int caretPos, QChar key, QChar plus,
                                QChar minus) {
    if (key == kBackspace || key == kTab || (key >= u'0' && key <= u'9'))
        return key;
    if (key == u'+' || key == u'-') {
        // One sign in all, as the first or second character.
        if (text.contains(plus) || text.contains(minus) || caretPos > 1)
            return QChar(0);
        if ((key == u'+' && plus == kSignForbidden) || (key == u'-' && minus == kSignForbidden))
            return QChar(0);
        return key;
    }
    return QChar(0);
}

void TGlownaF::EPinKeyPress(QObject*, QChar& Key) {
    if (Key == kEnter) {
        Key = QChar(0);
        focusNextChild();
        return;
    }
    const QLineEdit* pin = findControl<QLineEdit>(this, QStringLiteral("EPin"));
    if (pin == nullptr)
        return;
    Key = FilterNumberKey(pin->text(), caretPosition(*pin), Key, kSignForbidden, kSignForbidden);
}

void TGlownaF::Enruser1KeyPress(QObject* Sender, QChar& Key) {
    if (Key == kEnter) {
        Key = QChar(0);
        focusNextChild();
        return;
    }
    QLineEdit* edit = editOf(Sender, this, "Enruser1");
    if (edit == nullptr)
        return;
    // A number with a blank is not one the module can dial; typing starts it afresh.
    if (edit->text().contains(u' '))
        edit->clear();
    Key = FilterNumberKey(edit->text(), caretPosition(*edit), Key, u'+', u'-');
}

// ---- Exit checks ------------------------------------------------------------------------------

void TGlownaF::EPinExit(QObject* Sender) {
    const auto* edit = qobject_cast<QLineEdit*>(Sender);
    if (edit == nullptr)
        return;
    if (pinExitRefused(edit->text()))
        refuseExit(*this, Sender, edition_.texts.pinTooShort);
}

void TGlownaF::EZalWy1Exit(QObject* Sender) {
    const auto* edit = qobject_cast<QLineEdit*>(Sender);
    if (edit == nullptr)
        return;
    if (codeExitRefused(edit->text()))
        refuseExit(*this, Sender, edition_.texts.outputCodeTooShort);
}

// ---- SMS-centre presets -----------------------------------------------------------------------

void TGlownaF::FillSmsCentrePresets() {
    auto* combo = findControl<QComboBox>(this, QStringLiteral("CBcentrum"));
    if (combo == nullptr)
        return;
    combo->clear();
    for (const SmsCentrePreset& preset : kSmsCentrePresets)
        combo->addItem(QString::fromUtf8(preset.name),
                       preset.number ? QString::fromLatin1(preset.number) : QString());
    combo->setCurrentIndex(0);
}

void TGlownaF::CBcentrumChange(QObject*) {
    const auto* combo = findControl<QComboBox>(this, QStringLiteral("CBcentrum"));
    auto* number = findControl<QLineEdit>(this, QStringLiteral("Ecsms"));
    if (combo == nullptr || number == nullptr)
        return;
    // The combo box is editable: the selected item is the one its text names. A typed text
    // that names no item leaves the number as it is.
    int index = combo->currentIndex();
    if (index < 0 || combo->itemText(index) != combo->currentText())
        index = combo->findText(combo->currentText(), Qt::MatchFixedString);
    if (index < 0 || index >= int(std::size(kSmsCentrePresets)))
        return;
    const char* preset = kSmsCentrePresets[index].number;
    if (preset == nullptr)
        number->clear();
    else
        number->setText(QString::fromLatin1(preset));
}

// ---- CLIP exclusions --------------------------------------------------------------------------

void TGlownaF::ChbClipVerif0Click(QObject*) {
    runClipRule(*this, kClipKnownPrefix, 0);
}
void TGlownaF::ChbClipVerif1Click(QObject*) {
    runClipRule(*this, kClipKnownPrefix, 1);
}
void TGlownaF::ChbClipVerif2Click(QObject*) {
    runClipRule(*this, kClipKnownPrefix, 2);
}
void TGlownaF::ChbClipVerif3Click(QObject*) {
    runClipRule(*this, kClipKnownPrefix, 3);
}
void TGlownaF::ChbClipVerif4Click(QObject*) {
    runClipRule(*this, kClipKnownPrefix, 4);
}
void TGlownaF::ChbClipVerif5Click(QObject*) {
    runClipRule(*this, kClipKnownPrefix, 5);
}
void TGlownaF::ChBClipNotVerif0Click(QObject*) {
    runClipRule(*this, kClipUnknownPrefix, 0);
}
void TGlownaF::ChBClipNotVerif1Click(QObject*) {
    runClipRule(*this, kClipUnknownPrefix, 1);
}
void TGlownaF::ChBClipNotVerif2Click(QObject*) {
    runClipRule(*this, kClipUnknownPrefix, 2);
}
void TGlownaF::ChBClipNotVerif3Click(QObject*) {
    runClipRule(*this, kClipUnknownPrefix, 3);
}
void TGlownaF::ChBClipNotVerif4Click(QObject*) {
    runClipRule(*this, kClipUnknownPrefix, 4);
}
void TGlownaF::ChBClipNotVerif5Click(QObject*) {
    runClipRule(*this, kClipUnknownPrefix, 5);
}

void TGlownaF::ApplyClipExclusion(const QString& prefix, const QString& index,
                                  const QString& partner1, const QString& partner2) {
    const auto* clicked = findControl<QCheckBox>(this, prefix + index);
    if (clicked == nullptr)
        return;
    for (const QString& partner : {partner1, partner2}) {
        auto* box = findControl<QCheckBox>(this, prefix + partner);
        if (box == nullptr)
            continue;
        // Read the clicked box afresh for each partner: clearing the first partner runs that
        // partner's own rule at once, before the second partner is handled.
        const bool enable = !clicked->isChecked();
        box->setEnabled(enable);
        if (!enable)
            box->setChecked(false);
    }
    // A partner cleared above enables its own partners, which include the other partner of
    // this box. When a record sets two or three actions of one output, that would leave an
    // action available next to the checked one; grey both out again.
    if (clicked->isChecked())
        for (const QString& partner : {partner1, partner2})
            if (auto* box = findControl<QCheckBox>(this, prefix + partner))
                box->setEnabled(false);
}

// ---- Dependent controls of the option boxes ---------------------------------------------------

void TGlownaF::ChBFlags_0Click(QObject*) {
    runOptionRule(this, 0);
}
void TGlownaF::ChBFlags_1Click(QObject*) {
    runOptionRule(this, 1);
}
void TGlownaF::ChBFlags_2Click(QObject*) {
    runOptionRule(this, 2);
}
void TGlownaF::ChBFlags_3Click(QObject*) {
    runOptionRule(this, 3);
}
void TGlownaF::ChBFlags_4Click(QObject*) {
    runOptionRule(this, 4);
}
void TGlownaF::ChBFlags_5Click(QObject*) {
    runOptionRule(this, 5);
}

// ---- User numbers before programming ---------------------------------------------------------

bool TGlownaF::UserNumbersValid() {
    bool valid = true;
    for (int n = 1; n <= 4; ++n) {
        const auto* edit = findControl<QLineEdit>(this, QStringLiteral("Enruser%1").arg(n));
        if (edit == nullptr)
            continue;
        const qsizetype length = edit->text().size();
        if (length == 1 || length == 2)
            valid = false;
    }
    return valid;
}

} // namespace zentaro
