// The buttons of the input, special-input and output tabs that open the reaction and
// notification dialogs.
//
// One handler serves a whole row of buttons: the input (or special index) and the reaction
// are the digits at fixed places of the clicked button's name, e.g. BB_ConfigNumerWe3Re2.
#include "editor/main_window.h"

#include "dialogs/notification_dialog.h"
#include "dialogs/reaction_dialog.h"
#include "editor/services.h"
#include "editor/widgets.h"
#include "settings/settings_record.h"

#include <QLineEdit>

#include <optional>

namespace zentaro {
namespace {

struct ButtonDigits {
    int number;   // input or special index
    int reaction; // 1 or 2
};

// The digit at `position` (counted from 1) of the sender's name and its last digit.
std::optional<ButtonDigits> buttonDigits(const QObject* sender, qsizetype position) {
    if (!sender)
        return std::nullopt;
    const QString name = sender->objectName();
    auto digit = [&](qsizetype at) -> int {
        if (at < 1 || at > name.size())
            return -1;
        const char16_t c = name.at(at - 1).unicode();
        return c >= u'0' && c <= u'9' ? c - u'0' : -1;
    };
    const int number = digit(position);
    const int reaction = digit(name.size());
    if (number < 0 || reaction < 0)
        return std::nullopt;
    return ButtonDigits{number, reaction};
}

// Loads `value` into the dialog, runs it and hands back the byte to store, or nothing when
// the user did not leave with OK.
std::optional<std::uint8_t> runReaction(Services& services, TFconfigNumberWeRe& dialog,
                                        ReactionSource source, int number, int reaction,
                                        std::uint8_t value) {
    dialog.Prepare(source, number, reaction);
    dialog.LoadByte(value);
    if (services.runModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.ComposeByte();
}

} // namespace

void TGlownaF::BB_ConfigNumerWe1Re1Click(QObject* Sender) {
    auto* dialog = qobject_cast<TFconfigNumberWeRe*>(FconfigNumberWeRe);
    const auto button = buttonDigits(Sender, 17); // BB_ConfigNumerWe<i>Re<j>
    if (!dialog || !button)
        return;
    SettingsRecord& record = settingsRecord();
    const auto [i, j] = *button;
    if (auto value = runReaction(services(), *dialog, ReactionSource::Input, i, j,
                                 record.inputReaction(i, j)))
        record.setInputReaction(i, j, *value);
}

void TGlownaF::BB_ConfigNumerSpecWe1Re1Click(QObject* Sender) {
    auto* dialog = qobject_cast<TFconfigNumberWeRe*>(FconfigNumberWeRe);
    const auto button = buttonDigits(Sender, 21); // BB_ConfigNumerSpecWe<k>Re<j>
    if (!dialog || !button)
        return;
    const auto [k, j] = *button;
    ReactionSource source;
    if (k == kSpecialSabotage)
        source = ReactionSource::Sabotage;
    else if (k == kSpecialBlocking)
        source = ReactionSource::Blocking;
    else
        return; // only the sabotage and blocking inputs have reaction buttons
    // For the blocking input's second reaction, bit 0 is the window's exit-time box: the
    // dialog hides it and gives it back as loaded (only "inactive" clears it), and the
    // window's next store of its controls writes it again.
    SettingsRecord& record = settingsRecord();
    if (auto value = runReaction(services(), *dialog, source, 0, j, record.specialReaction(k, j)))
        record.setSpecialReaction(k, j, *value);
}

namespace {

// Loads `value` into the notification dialog with the users as currently typed in the
// window (names label the rows, numbers enable them), runs it and hands back the byte to
// store, or nothing when the user did not leave with OK.
std::optional<std::uint8_t> runNotify(TGlownaF& window, TFConfigWorkWeRe& dialog,
                                      NotifySource source, int number, int reaction,
                                      std::uint8_t value) {
    dialog.Prepare(source, number, reaction);
    dialog.LoadByte(value);
    std::array<QString, TFConfigWorkWeRe::kUsers> names, numbers;
    for (int n = 1; n <= TFConfigWorkWeRe::kUsers; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        const QString num = QString::number(n);
        if (auto* name = findControl<QLineEdit>(&window, QStringLiteral("Eosoba") + num))
            names[i] = name->text();
        if (auto* phone = findControl<QLineEdit>(&window, QStringLiteral("Enruser") + num))
            numbers[i] = phone->text();
    }
    dialog.SetUsers(names, numbers);
    if (window.services().runModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.ComposeByte();
}

} // namespace

void TGlownaF::BBConfigWorkWe1Re1Click(QObject* Sender) {
    auto* dialog = qobject_cast<TFConfigWorkWeRe*>(FConfigWorkWeRe);
    const auto button = buttonDigits(Sender, 15); // BBConfigWorkWe<i>Re<j>
    if (!dialog || !button)
        return;
    SettingsRecord& record = settingsRecord();
    const auto [i, j] = *button;
    if (auto value = runNotify(*this, *dialog, NotifySource::Input, i, j, record.inputNotify(i, j)))
        record.setInputNotify(i, j, *value);
}

void TGlownaF::BBConfigWorkSpecWe1Re1Click(QObject* Sender) {
    auto* dialog = qobject_cast<TFConfigWorkWeRe*>(FConfigWorkWeRe);
    const auto button = buttonDigits(Sender, 19); // BBConfigWorkSpecWe<k>Re<j>
    if (!dialog || !button)
        return;
    const auto [k, j] = *button;
    NotifySource source;
    switch (k) {
    case kSpecialOutput1:
        source = NotifySource::Output1;
        break;
    case kSpecialOutput2:
        source = NotifySource::Output2;
        break;
    case kSpecialSabotage:
        source = NotifySource::Sabotage;
        break;
    case kSpecialBlocking:
        source = NotifySource::Blocking;
        break;
    default:
        return; // the hidden special inputs have no buttons
    }
    SettingsRecord& record = settingsRecord();
    if (auto value = runNotify(*this, *dialog, source, 0, j, record.specialNotify(k, j)))
        record.setSpecialNotify(k, j, *value);
}

} // namespace zentaro
