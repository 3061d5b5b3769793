// The load and store steps between the window's controls and the settings record and notes.
#include "edition/edition.h"
#include "editor/main_window.h"
#include "editor/widgets.h"
#include "recording_services.h"
#include "settings/cp1250.h"
#include "settings/settings_record.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>

#include <functional>
#include <memory>

using namespace zentaro;

namespace {

// The record and notes are process-wide: every test starts from all zeros, as the program.
struct Window {
    // Declared before w, so it is destroyed after the window that was built with it.
    RecordingServices services;
    std::unique_ptr<TGlownaF> w;
    // Resets the process-wide record and notes before building the window, so the window's
    // construction starts from zeros in every test and no state carries over from an earlier test.
    Window() {
        settingsRecord() = SettingsRecord();
        userNotes() = UserNotesBlock();
        w = std::make_unique<TGlownaF>(editionPl(), services);
    }
    // Looks a control up by object name, as a QWidget unless another type is asked for. A missing
    // control stops the whole run with qFatal, so callers never receive a null pointer.
    template <typename T = QWidget> T* get(const QString& name) const {
        T* c = findControl<T>(w.get(), name);
        if (c == nullptr)
            qFatal("no control %s", qPrintable(name));
        return c;
    }
    // Copies the record and notes into the controls. After the loads it calls the four flag boxes'
    // click handlers by hand, in the order 0, 2, 1, 3, as if each box had been clicked.
    void loadAll() {
        w->LoadSmsTexts();
        w->LoadReactionTimes();
        w->LoadBlockTimes();
        w->LoadUserNumbers();
        w->LoadOutputs();
        w->LoadOptions();
        w->LoadUserNotes();
        w->ChBFlags_0Click();
        w->ChBFlags_2Click();
        w->ChBFlags_1Click();
        w->ChBFlags_3Click();
    }
    // The reverse direction over the same seven groups. No click handlers are run here.
    void storeAll() {
        w->StoreSmsTexts();
        w->StoreReactionTimes();
        w->StoreBlockTimes();
        w->StoreUserNumbers();
        w->StoreOutputs();
        w->StoreOptions();
        w->StoreUserNotes();
    }
};

// Turns a UTF-8 source literal into the Windows-1250 bytes that the record and notes hold.
std::string cp(const char* utf8) {
    return cp1250FromUtf8(utf8);
}

// A record using every field the steps touch, with values the field rules leave alone: both
// outputs and SMS programming on, one action per output in each CLIP set, the hidden bit 7
// of the unknown-caller set on, texts in the hidden special indices 4 and 6.
void fillRecord(SettingsRecord& r, UserNotesBlock& notes) {
    // Starts from the factory defaults, so every field left unset below keeps its default value.
    LoadFactoryDefaults(r);
    // Inputs are numbered from 1 to kInputCount inclusive. Input 3, for example, gets reaction
    // time 30 and block time 203.
    for (int i = 1; i <= kInputCount; ++i) {
        r.setReactionTime(i, static_cast<std::uint8_t>(10 * i));
        r.setInputBlockTime(i, static_cast<std::uint8_t>(200 + i));
        for (int j = 1; j <= 2; ++j)
            r.setInputSmsText(i, j,
                              cp("Alarm wejście ") + std::to_string(i) + "/" + std::to_string(j) +
                                  std::string(20, 'x'));
    }
    // Each text ends in k*10+j, so special 4, text 2 ends in "42". The round trip reads that back
    // from ETSpecSMS_We4_Re2.
    for (int k = 1; k <= kSpecialCount; ++k)
        for (int j = 1; j <= 2; ++j)
            r.setSpecialSmsText(k, j, cp("Specjalne żółć ") + std::to_string(k * 10 + j));
    r.setUserNumber(1, "+48601234567890"); // 15 characters, more than can be typed
    r.setUserNumber(2, "601");
    r.setUserNumber(4, "0048222333444");
    // Both SMS-output flags are on, so both outputs' on and off codes are in use.
    r.setOptionFlags(kOptionOutput1BySms | kOptionOutput2BySms | kOptionOutput1OffTime |
                     kOptionSmsProgramming);
    r.setOutputOnCode(1, "W1");
    r.setOutputOffCode(1, "w1");
    r.setOutputOnCode(2, "Ą2");
    r.setOutputOffCode(2, "zz");
    r.setOutputOffTime(1, 30);
    r.setOutputOffTime(2, 255);
    r.setSimPin("1234");
    r.setSmsCentre("+48123456789");
    r.setCallTimer(40);
    r.setCallingTimer(240);
    r.setSmsAccessCode("ab1Z");
    r.setReportInterval(24);
    r.setClipKnownActions(0x01 | 0x08 | 0x40 | 0x80); // on 1, off 2, report, unidentified SMS
    r.setClipUnknownActions(0x10 | 0x20 | 0x80);      // toggle 1, toggle 2, hidden bit
    r.setSmsConfirmWait(99);
    r.setSmsSendAttempts(10);
    r.setExitTime(11);
    r.setEntryTime(12);
    r.setSirenTime(13);
    // 0x09 is bit 0, which the exit-time box owns, plus bit 3, which stays as set.
    r.setSpecialReaction(kSpecialBlocking, 2, 0x09);
    // The notes use CRLF line breaks, and the memo shows them as plain newlines.
    notes.setUserName(1, cp("Łukasz Żółtowski"));
    notes.setUserNotes(1, cp("pierwsza linia\r\ndruga linia\r\n\r\nczwarta"));
    notes.setUserName(3, std::string(30, 'n'));
    notes.setUserNotes(4, std::string(250, 'u'));
    // No-break spaces (0xA0) are characters of their own.
    notes.setUserNotes(2, "ul.\xA0" + cp("Długa") + "\xA0" + "5\r\nklucz\xA0u");
}

} // namespace

class TestRecordTransfer : public QObject {
    Q_OBJECT
private slots:
    void startUpShowsDefaultsRecordUntouched();
    void roundTripKeepsEveryField();
    void loadShows_data();
    void loadShows();
    void storeWrites_data();
    void storeWrites();
    void exitTimeBitOnly_data();
    void exitTimeBitOnly();
    void readingSequenceKeepsNames();
    void pastedTextKeepsWhatTheSettingsHold();
    void accessibleTextKeepsWhatTheSettingsHold_data();
    void accessibleTextKeepsWhatTheSettingsHold();
    void spinTypedPastMaximumStoresTheLimit();
};

// The record is reset to zeros by Window, yet it equals the factory defaults once the window
// exists.
void TestRecordTransfer::startUpShowsDefaultsRecordUntouched() {
    Window win;
    SettingsRecord defaults;
    LoadFactoryDefaults(defaults);
    QVERIFY(settingsRecord() == defaults);
    QVERIFY(userNotes() == UserNotesBlock());
    // The record's calling timer is 0, below the spin's minimum, so the spin shows its minimum of
    // 10 (compare loadShows).
    QCOMPARE(win.get<SpinEdit>("SEcallingTimer")->value(), 10);
    QCOMPARE(win.get<SpinEdit>("SECALL_TIMER")->value(), 1);
    QCOMPARE(win.get<SpinEdit>("SEInNONCSTAT18")->value(), 10);
    QCOMPARE(win.get<SpinEdit>("SEWy_offTimer1")->value(), 1);
    QCOMPARE(win.get<SpinEdit>("SEWy_offTimer2")->value(), 1);
    // The record keeps its zeros until the first store.
    QCOMPARE(settingsRecord().callingTimer(), 0);
    QCOMPARE(settingsRecord().outputOffTime(1), 0);
    QCOMPARE(win.get<Edit>("Ecsms")->text(), QString::fromStdString(defaults.smsCentre()));
    QCOMPARE(win.get<QComboBox>("CBcentrum")->currentText(), QString("inne"));
    QCOMPARE(win.get<Edit>("EPin")->text(), QString());
}

// Loads a full record, checks a few shown values, blanks fields, then stores and compares every
// byte.
void TestRecordTransfer::roundTripKeepsEveryField() {
    Window win;
    fillRecord(settingsRecord(), userNotes());
    const SettingsRecord before = settingsRecord();
    const UserNotesBlock notesBefore = userNotes();
    win.loadAll();
    QCOMPARE(win.get<Edit>("Enruser1")->text(), QString("+48601234567890"));
    QCOMPARE(win.get<Edit>("ETSpecSMS_We4_Re2")->text(), QString("Specjalne żółć 42"));
    QVERIFY(win.get<QCheckBox>("ChBClipNotVerif7")->isChecked());
    QCOMPARE(win.get<QPlainTextEdit>("Muser1")->toPlainText(),
             QString("pierwsza linia\ndruga linia\n\nczwarta"));

    // Clear the structures: the store alone must bring every value back.
    settingsRecord() = before;
    // Every field blanked here differs from before, so the byte compare passes only if storeAll
    // writes it back from the controls.
    for (int n = 1; n <= 4; ++n) {
        settingsRecord().setUserNumber(n, "");
        userNotes().setUserName(n, "");
        userNotes().setUserNotes(n, "");
    }
    settingsRecord().setClipUnknownActions(0);
    settingsRecord().setSpecialSmsText(6, 1, "");
    // 0x08 differs from 0x09 only in bit 0, which the exit-time box must restore.
    settingsRecord().setSpecialReaction(kSpecialBlocking, 2, 0x08);
    win.storeAll();
    // Compares byte by byte, so a failure names the first differing offset with both values;
    // QVERIFY2 stops at that first failure.
    for (std::size_t i = 0; i < SettingsRecord::kSize; ++i)
        QVERIFY2(settingsRecord().byteAt(i) == before.byteAt(i),
                 qPrintable(QString("record byte %1 is %2, was %3")
                                .arg(i)
                                .arg(settingsRecord().byteAt(i))
                                .arg(before.byteAt(i))));
    // The notes block is compared whole.
    QVERIFY(userNotes() == notesBefore);
}

// What a load shows for values the controls cannot hold as they are.
void TestRecordTransfer::loadShows_data() {
    // Each row carries a function that sets up the record. The notes row ignores its argument and
    // writes the process-wide notes instead.
    QTest::addColumn<std::function<void(SettingsRecord&)>>("set");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");
    using Set = std::function<void(SettingsRecord&)>;
    // A reaction time of 0 is below the spin's range and shows as the minimum, 1.
    QTest::newRow("byte 0 shows the minimum")
        << Set([](SettingsRecord& r) { r.setReactionTime(3, 0); }) << "SEtimerPod3"
        << "1";
    QTest::newRow("below the minimum")
        << Set([](SettingsRecord& r) { r.setCallingTimer(5); }) << "SEcallingTimer"
        << "10";
    QTest::newRow("above the maximum")
        << Set([](SettingsRecord& r) { r.setSmsSendAttempts(200); }) << "SEInONstat916"
        << "10";
    QTest::newRow("text ends at a zero byte")
        << Set([](SettingsRecord& r) { r.setInputSmsText(2, 1, std::string("ab\0cd", 5)); })
        << "ETSMS_We2_Re1"
        << "ab";
    QTest::newRow("Windows-1250 letters")
        << Set([](SettingsRecord& r) { r.setSimPin("\xA5\xB9\x8C\x9C"); }) << "EPin"
        << "ĄąŚś";
    // An output code is two bytes. "A\0" holds a zero byte, so EZalWy1 shows nothing; the next row
    // shows that "BC" comes through whole.
    QTest::newRow("code with one zero byte is empty") << Set([](SettingsRecord& r) {
        r.setOptionFlags(kOptionOutput1BySms);
        r.setOutputOnCode(1, std::string("A\0", 2));
        r.setOutputOffCode(1, "BC");
    }) << "EZalWy1"
                                                      << "";
    QTest::newRow("code with both bytes") << Set([](SettingsRecord& r) {
        r.setOptionFlags(kOptionOutput1BySms);
        r.setOutputOffCode(1, "BC");
    }) << "EwylWy1"
                                          << "BC";
    // A lone CR is shown as a newline, just as CRLF is.
    QTest::newRow("notes with a lone carriage return")
        << Set([](SettingsRecord&) { userNotes().setUserNotes(2, "a\rb"); }) << "Muser2"
        << "a\nb";
}

// Reads the control's shown text according to its type: a spin's value as a number, a memo's plain
// text, otherwise an Edit's text.
void TestRecordTransfer::loadShows() {
    QFETCH(std::function<void(SettingsRecord&)>, set);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    Window win;
    set(settingsRecord());
    win.loadAll();
    QWidget* c = win.get(control);
    QString text;
    if (auto* spin = qobject_cast<SpinEdit*>(c))
        text = QString::number(spin->value());
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(c))
        text = memo->toPlainText();
    else
        text = qobject_cast<Edit*>(c)->text();
    QCOMPARE(text, shown);
}

// What a store writes for control contents the record holds differently.
void TestRecordTransfer::storeWrites_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::function<std::string()>>("stored");
    QTest::addColumn<std::string>("expected");
    using Get = std::function<std::string()>;
    // The getters run only after storeAll in storeWrites, so they read what the store wrote.
    const SettingsRecord& r = settingsRecord();
    // Nine digits typed, and only the first seven are kept.
    QTest::newRow("PIN cut to its 7 places")
        << "EPin"
        << "123456789" << Get([&] { return r.simPin(); }) << std::string("1234567");
    QTest::newRow("SMS text cut to 36")
        << "ETSMS_We1_Re2" << QString(40, 'q') << Get([&] { return r.inputSmsText(1, 2); })
        << std::string(36, 'q');
    // A code must be exactly two characters. Both "K" and "KLM" become two zero bytes.
    QTest::newRow("one-character code stored as empty")
        << "EZalWy2"
        << "K" << Get([&] { return r.outputOnCode(2); }) << std::string(2, '\0');
    QTest::newRow("three-character code stored as empty")
        << "EwylWy2"
        << "KLM" << Get([&] { return r.outputOffCode(2); }) << std::string(2, '\0');
    QTest::newRow("Polish letters as Windows-1250")
        << "Ecsms"
        << "ŻÓŁĆ" << Get([&] { return r.smsCentre(); }) << std::string("\xAF\xD3\xA3\xC6");
    // Left out as the field took it, never written as "?".
    QTest::newRow("character outside the code page")
        << "Eosoba2"
        << "a→b" << Get([] { return userNotes().userName(2); }) << std::string("ab");
    // An empty spin text is no number, and storing it writes the minimum, 10.
    QTest::newRow("spin text that is no number stores the minimum")
        << "SEInNONCSTAT18"
        << "" << Get([&] { return std::string(1, char(r.smsConfirmWait())); })
        << std::string(1, char(10));
    // Newlines in a memo are stored as CRLF.
    QTest::newRow("memo lines with Windows line breaks")
        << "Muser3"
        << "x\ny" << Get([] { return userNotes().userNotes(3); }) << std::string("x\r\ny");
}

void TestRecordTransfer::storeWrites() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(std::function<std::string()>, stored);
    QFETCH(std::string, expected);
    Window win;
    win.get<QCheckBox>("ChBFlags_1")->setChecked(true); // output 2 codes enabled
    QWidget* c = win.get(control);
    // For a spin, the text goes into its inner line edit, so text that is no number reaches the
    // store as typed.
    if (auto* spin = qobject_cast<SpinEdit*>(c))
        spin->findChild<QLineEdit*>()->setText(text);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(c))
        memo->setPlainText(text);
    else
        qobject_cast<Edit*>(c)->setText(text);
    // The getter is called only after this store, so it sees the written value.
    win.storeAll();
    QCOMPARE(stored(), expected);
}

// Only bit 0 follows the box. For example, 0xFF stored unchecked gives 0xFE, and 0x80 stored
// checked gives 0x81.
void TestRecordTransfer::exitTimeBitOnly_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("stored");
    QTest::newRow("cleared") << 0x09 << false << 0x08;
    QTest::newRow("set") << 0x08 << true << 0x09;
    QTest::newRow("inactive kept") << 0x80 << true << 0x81;
    QTest::newRow("other bits kept") << 0xFF << false << 0xFE;
}

// The exit-time box owns bit 0 of the blocking input's second reaction byte, nothing more.
void TestRecordTransfer::exitTimeBitOnly() {
    QFETCH(int, byte);
    QFETCH(bool, checked);
    QFETCH(int, stored);
    Window win;
    // Only LoadOptions is needed to show the box.
    settingsRecord().setSpecialReaction(kSpecialBlocking, 2, static_cast<std::uint8_t>(byte));
    win.w->LoadOptions();
    QCOMPARE(win.get<QCheckBox>("CHB_funkcjaczaswy")->isChecked(), bool(byte & 1));
    win.get<QCheckBox>("CHB_funkcjaczaswy")->setChecked(checked);
    win.w->StoreOptions();
    QCOMPARE(int(settingsRecord().specialReaction(kSpecialBlocking, 2)), stored);
    // The first reaction byte stays at the start-up record's 0x80, whatever the box holds.
    QCOMPARE(int(settingsRecord().specialReaction(kSpecialBlocking, 1)), 0x80);
}

// Programming stores without the notes, reading loads without them: the names and notes
// on the window and in the block stay as they were.
void TestRecordTransfer::readingSequenceKeepsNames() {
    Window win;
    win.get<Edit>("Eosoba1")->setText("Jan");
    win.get<QPlainTextEdit>("Muser1")->setPlainText("uwagi");
    // The block's name differs from the window's "Jan", so a stray store of the notes would show
    // up below.
    userNotes().setUserName(1, "Zofia");
    win.w->StoreSmsTexts();
    win.w->StoreReactionTimes();
    win.w->StoreBlockTimes();
    win.w->StoreUserNumbers();
    win.w->StoreOutputs();
    win.w->StoreOptions();
    QCOMPARE(userNotes().userName(1), std::string("Zofia"));
    // These loads leave out LoadUserNotes, so the window's name and memo should stay as typed.
    win.w->LoadSmsTexts();
    win.w->LoadReactionTimes();
    win.w->LoadBlockTimes();
    win.w->LoadUserNumbers();
    win.w->LoadOutputs();
    win.w->LoadOptions();
    QCOMPARE(win.get<Edit>("Eosoba1")->text(), QString("Jan"));
    QCOMPARE(win.get<QPlainTextEdit>("Muser1")->toPlainText(), QString("uwagi"));
}

void TestRecordTransfer::pastedTextKeepsWhatTheSettingsHold() {
    Window win;
    auto* name = win.get<Edit>("Eosoba1");
    auto* sms = win.get<Edit>("ETSMS_We1_Re1");
    QApplication::clipboard()->setText(QStringLiteral("Имя Ж"));
    // Cyrillic has no Windows-1250 form and is left out. The status bar lists the left-out
    // characters separated by spaces.
    name->paste();
    QCOMPARE(win.w->StatusBar1->currentMessage(),
             QString::fromUtf8(editionPl().messages.charactersLeftOut).arg("И м я Ж"));
    QApplication::clipboard()->setText(QStringLiteral("“cytat” € Ж 😀"));
    sms->paste();
    QCOMPARE(win.w->StatusBar1->currentMessage(),
             QString::fromUtf8(editionPl().messages.charactersLeftOut).arg("Ж 😀"));
    win.storeAll();
    // Nothing the user did not type: no "?" in place of what was left out.
    QCOMPARE(userNotes().userName(1), std::string(" "));
    // The string is split after \x93 because a following "c" would otherwise continue the hex
    // escape. The curly quotes and € become single bytes; Ж and the emoji are dropped, leaving the
    // spaces that surrounded them.
    QCOMPARE(settingsRecord().inputSmsText(1, 1), std::string("\x93"
                                                              "cytat\x94 \x80  "));
}

// Assistive and dictation software set a field's whole text through the accessibility
// interface: what the settings cannot hold is left out with the paste's note, so neither the
// file nor the module gets "?" in its place.
void TestRecordTransfer::accessibleTextKeepsWhatTheSettingsHold_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("SMS text") << "ETSMS_We1_Re1";
    QTest::newRow("user name") << "Eosoba2";
    QTest::newRow("notes") << "Muser3";
}

// Sets the whole text through the control's accessibility interface, the path assistive software
// uses, and expects the same filtering and note as a paste.
void TestRecordTransfer::accessibleTextKeepsWhatTheSettingsHold() {
    QFETCH(QString, control);
    Window win;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(win.get(control));
    QVERIFY(iface);
    // ő has a Windows-1250 form and is kept; ñ, Ж and the emoji do not and are left out.
    iface->setText(QAccessible::Value, QStringLiteral("Zażółć € Ж 😀 ő ñ"));
    QCOMPARE(win.w->StatusBar1->currentMessage(),
             QString::fromUtf8(editionPl().messages.charactersLeftOut).arg("Ж 😀 ñ"));
    win.storeAll();
    // Picks the stored field that matches the control under test.
    const std::string stored = control == "ETSMS_We1_Re1" ? settingsRecord().inputSmsText(1, 1)
                               : control == "Eosoba2"     ? userNotes().userName(2)
                                                          : userNotes().userNotes(3);
    QCOMPARE(stored, cp("Zażółć €   ő "));
}

// Types past the spin's maximum and checks that both the shown text and the stored value are the
// limit.
void TestRecordTransfer::spinTypedPastMaximumStoresTheLimit() {
    Window win;
    win.w->show();
    // Key clicks need the window shown and active to reach the spin.
    QVERIFY(QTest::qWaitForWindowActive(win.w.get()));
    auto* calling = win.get<SpinEdit>("SEcallingTimer");
    calling->setFocus(Qt::OtherFocusReason);
    // Selects the current text so that typing replaces it instead of adding to it.
    calling->selectAll();
    QTest::keyClicks(calling, "300");
    // Leaving the spin with Tab makes it settle the typed 300 to its maximum, 240.
    QTest::keyClick(calling, Qt::Key_Tab);
    QCOMPARE(calling->text(), QStringLiteral("240"));
    win.w->StoreOptions();
    QCOMPARE(settingsRecord().callingTimer(), 240);
}

// Creates the QApplication that the widgets, clipboard and accessibility calls need, then runs
// every slot.
QTEST_MAIN(TestRecordTransfer)
#include "tst_record_transfer.moc"
