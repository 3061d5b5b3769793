// Copying between the window's controls and the settings record and notes block.
//
// The controls are the working copy of the settings: load steps fill them after the record
// changed from outside, store steps copy them back before the record is used. Each step
// reaches its controls by the names built below, so the layout and these steps meet only in
// the names; field_controls.h maps the same names to the fields they hold, and its test keeps
// the window, the table and the fields library in step.
#include "editor/main_window.h"
#include "editor/widgets.h"
#include "settings/cp1250.h"
#include "settings/settings_record.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>

#include <stdexcept>
#include <string>

namespace zentaro {

namespace {

QString num(int n) {
    return QString::number(n);
}

template <typename T> T* control(const TGlownaF* w, const QString& name) {
    if (T* c = findControl<T>(w, name))
        return c;
    throw std::logic_error("main window has no control " + name.toStdString());
}

// Record text (Windows-1250 bytes) as window text; a zero byte ends the text.
QString fromRecord(const std::string& bytes) {
    const std::string::size_type end = bytes.find('\0');
    return QString::fromStdString(utf8FromCp1250(std::string_view(bytes).substr(0, end)));
}

// Window text as record text. Characters the code page cannot hold become "?"; the record's
// setter cuts the result to the field's capacity.
std::string toRecord(const QString& text) {
    return cp1250FromUtf8(text.toStdString());
}

// Memos show "\n" between lines; the record keeps Windows line breaks.
QString memoFromRecord(const std::string& bytes) {
    QString text = fromRecord(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}
std::string memoToRecord(const QString& text) {
    QString windows = text;
    windows.replace(QChar('\n'), QStringLiteral("\r\n"));
    return toRecord(windows);
}

void setText(const TGlownaF* w, const QString& name, const std::string& bytes) {
    control<Edit>(w, name)->setText(fromRecord(bytes));
}
std::string text(const TGlownaF* w, const QString& name) {
    return toRecord(control<Edit>(w, name)->text());
}

void setSpin(const TGlownaF* w, const QString& name, std::uint8_t value) {
    control<SpinEdit>(w, name)->setValue(value);
}
std::uint8_t spin(const TGlownaF* w, const QString& name) {
    return static_cast<std::uint8_t>(control<SpinEdit>(w, name)->readValue() & 0xFF);
}

// Setting a box's state runs its click handler when the state changes.
void setBits(const TGlownaF* w, const QString& prefix, int count, std::uint8_t bits) {
    for (int b = 0; b < count; ++b)
        control<QCheckBox>(w, prefix + num(b))->setChecked((bits >> b) & 1);
}
std::uint8_t bits(const TGlownaF* w, const QString& prefix, int count) {
    std::uint8_t value = 0;
    for (int b = 0; b < count; ++b)
        if (control<QCheckBox>(w, prefix + num(b))->isChecked())
            value |= static_cast<std::uint8_t>(1u << b);
    return value;
}

// A 2-character output code: shown only when both bytes are set.
QString codeFromRecord(const std::string& code) {
    return code.size() == 2 && code[0] != '\0' && code[1] != '\0' ? fromRecord(code) : QString();
}
std::string codeToRecord(const QString& text) {
    return text.size() == 2 ? toRecord(text) : std::string();
}

// The exit-time option shares bit 0 of the blocking input's reaction-2 byte.
constexpr int kExitTimeSpecial = kSpecialBlocking;
constexpr int kExitTimeReaction = 2;

} // namespace

// ---- SMS texts --------------------------------------------------------------------------------

void TGlownaF::LoadSmsTexts() {
    const SettingsRecord& r = settingsRecord();
    for (int i = 1; i <= kInputCount; ++i)
        for (int j = 1; j <= kReactionCount; ++j)
            setText(this, "ETSMS_We" + num(i) + "_Re" + num(j), r.inputSmsText(i, j));
    for (int k = 1; k <= kSpecialCount; ++k)
        for (int j = 1; j <= kReactionCount; ++j)
            setText(this, "ETSpecSMS_We" + num(k) + "_Re" + num(j), r.specialSmsText(k, j));
}

void TGlownaF::StoreSmsTexts(SettingsRecord& r) {
    for (int i = 1; i <= kInputCount; ++i)
        for (int j = 1; j <= kReactionCount; ++j)
            r.setInputSmsText(i, j, text(this, "ETSMS_We" + num(i) + "_Re" + num(j)));
    for (int k = 1; k <= kSpecialCount; ++k)
        for (int j = 1; j <= kReactionCount; ++j)
            r.setSpecialSmsText(k, j, text(this, "ETSpecSMS_We" + num(k) + "_Re" + num(j)));
}

// ---- Reaction and blocking times ----------------------------------------------------------------

void TGlownaF::LoadReactionTimes() {
    for (int i = 1; i <= kInputCount; ++i)
        setSpin(this, "SEtimerPod" + num(i), settingsRecord().reactionTime(i));
}

void TGlownaF::StoreReactionTimes(SettingsRecord& r) {
    for (int i = 1; i <= kInputCount; ++i)
        r.setReactionTime(i, spin(this, "SEtimerPod" + num(i)));
}

void TGlownaF::LoadBlockTimes() {
    for (int i = 1; i <= kInputCount; ++i)
        setSpin(this, "SEtimerTorBuf" + num(i), settingsRecord().inputBlockTime(i));
}

void TGlownaF::StoreBlockTimes(SettingsRecord& r) {
    for (int i = 1; i <= kInputCount; ++i)
        r.setInputBlockTime(i, spin(this, "SEtimerTorBuf" + num(i)));
}

// ---- User numbers -------------------------------------------------------------------------------

void TGlownaF::LoadUserNumbers() {
    for (int n = 1; n <= kUserCount; ++n)
        setText(this, "Enruser" + num(n), settingsRecord().userNumber(n));
}

void TGlownaF::StoreUserNumbers(SettingsRecord& r) {
    for (int n = 1; n <= kUserCount; ++n)
        r.setUserNumber(n, text(this, "Enruser" + num(n)));
}

// ---- Outputs ------------------------------------------------------------------------------------

void TGlownaF::LoadOutputs() {
    const SettingsRecord& r = settingsRecord();
    for (int n = 1; n <= kOutputCount; ++n) {
        control<Edit>(this, "EZalWy" + num(n))->setText(codeFromRecord(r.outputOnCode(n)));
        control<Edit>(this, "EwylWy" + num(n))->setText(codeFromRecord(r.outputOffCode(n)));
        setSpin(this, "SEWy_offTimer" + num(n), r.outputOffTime(n));
    }
}

void TGlownaF::StoreOutputs(SettingsRecord& r) {
    for (int n = 1; n <= kOutputCount; ++n) {
        r.setOutputOnCode(n, codeToRecord(control<Edit>(this, "EZalWy" + num(n))->text()));
        r.setOutputOffCode(n, codeToRecord(control<Edit>(this, "EwylWy" + num(n))->text()));
        r.setOutputOffTime(n, spin(this, "SEWy_offTimer" + num(n)));
    }
}

// ---- Options ------------------------------------------------------------------------------------

void TGlownaF::LoadOptions() {
    const SettingsRecord& r = settingsRecord();
    setText(this, "EPin", r.simPin());

    // The combo box names the operator whose SMS centre is stored, "inne" (the fourth item)
    // for any other number. Setting the selection from here does not run CBcentrumChange.
    auto* centre = control<QComboBox>(this, "CBcentrum");
    centre->setCurrentIndex(3);
    setText(this, "Ecsms", r.smsCentre());
    setSpin(this, "SEtestokr", r.reportInterval());
    // The whole stored value must be the preset's number: a zero byte ends the text the field
    // shows, not what the record holds.
    const QString stored = QString::fromStdString(utf8FromCp1250(r.smsCentre()));
    for (int i = 0; i < 3 && i < centre->count(); ++i)
        if (centre->itemData(i).toString() == stored)
            centre->setCurrentIndex(i);

    setSpin(this, "SECALL_TIMER", r.callTimer());
    setSpin(this, "SEcallingTimer", r.callingTimer());
    setText(this, "EPINMOD", r.smsAccessCode());
    setBits(this, "ChbClipVerif", 8, r.clipKnownActions());
    setBits(this, "ChBClipNotVerif", 8, r.clipUnknownActions());
    setBits(this, "ChBFlags_", 6, r.optionFlags());
    setSpin(this, "SEInNONCSTAT18", r.smsConfirmWait());
    setSpin(this, "SEInONstat916", r.smsSendAttempts());
    ChBFlags_5Click();
    ChBFlags_4Click();
    setSpin(this, "SE1190", r.exitTime());
    setSpin(this, "SE1191", r.entryTime());
    setSpin(this, "SE1192", r.sirenTime());
    control<QCheckBox>(this, "CHB_funkcjaczaswy")
        ->setChecked(r.specialReaction(kExitTimeSpecial, kExitTimeReaction) & 1);
}

void TGlownaF::StoreOptions(SettingsRecord& r) {
    r.setSimPin(text(this, "EPin"));
    r.setSmsCentre(text(this, "Ecsms"));
    r.setCallTimer(spin(this, "SECALL_TIMER"));
    r.setCallingTimer(spin(this, "SEcallingTimer"));
    r.setSmsAccessCode(text(this, "EPINMOD"));
    r.setReportInterval(spin(this, "SEtestokr"));
    r.setClipKnownActions(bits(this, "ChbClipVerif", 8));
    r.setClipUnknownActions(bits(this, "ChBClipNotVerif", 8));
    r.setOptionFlags(bits(this, "ChBFlags_", 6));
    r.setSmsConfirmWait(spin(this, "SEInNONCSTAT18"));
    r.setSmsSendAttempts(spin(this, "SEInONstat916"));
    r.setExitTime(spin(this, "SE1190"));
    r.setEntryTime(spin(this, "SE1191"));
    r.setSirenTime(spin(this, "SE1192"));
    std::uint8_t blocking = r.specialReaction(kExitTimeSpecial, kExitTimeReaction);
    if (control<QCheckBox>(this, "CHB_funkcjaczaswy")->isChecked())
        blocking |= 0x01;
    else
        blocking &= 0xFE;
    r.setSpecialReaction(kExitTimeSpecial, kExitTimeReaction, blocking);
}

// ---- User names and notes -----------------------------------------------------------------------

void TGlownaF::LoadUserNotes() {
    const UserNotesBlock& notes = userNotes();
    for (int n = 1; n <= kUserCount; ++n) {
        setText(this, "Eosoba" + num(n), notes.userName(n));
        control<Memo>(this, "Muser" + num(n))
            ->setStoredText(memoFromRecord(notes.userNotes(n)), notes.userNotes(n));
    }
}

void TGlownaF::StoreUserNotes(UserNotesBlock& notes) {
    for (int n = 1; n <= kUserCount; ++n) {
        notes.setUserName(n, text(this, "Eosoba" + num(n)));
        // A note the installer left as it was keeps its bytes, line ends included.
        const Memo* memo = control<Memo>(this, "Muser" + num(n));
        const std::optional<std::string> stored = memo->storedBytes();
        notes.setUserNotes(n, stored ? *stored : memoToRecord(memo->typedText()));
    }
}

void TGlownaF::LoadRecordControls() {
    LoadSmsTexts();
    LoadReactionTimes();
    LoadBlockTimes();
    LoadUserNumbers();
    LoadOutputs();
    LoadOptions();
}

void TGlownaF::StoreRecordControls(SettingsRecord& r) {
    StoreSmsTexts(r);
    StoreReactionTimes(r);
    StoreBlockTimes(r);
    StoreUserNumbers(r);
    StoreOutputs(r);
    StoreOptions(r);
}

void TGlownaF::RunOptionRules() {
    ChBFlags_0Click();
    ChBFlags_2Click();
    ChBFlags_1Click();
    ChBFlags_3Click();
}

} // namespace zentaro
