// The field rules of the main window, driven through its real controls: key filters, Enter,
// exit checks with their message boxes, SMS-centre presets, CLIP exclusions, the option
// boxes' dependants and the user-number check.
#include "dialogs/notification_dialog.h"
#include "dialogs/reaction_dialog.h"
#include "edition/edition.h"
#include "editor/main_window.h"
#include "editor/widgets.h"
#include "recording_services.h"
#include "settings/settings_record.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace zentaro;

namespace {

// Message boxes that behave like the desktop's: a real modal box that takes the focus and
// runs its own event loop until answered, after which the window it belongs to becomes the
// active window again.
struct ModalBoxServices : RecordingServices {
    // Shows a real modal warning box and answers it automatically, so the window's code meets the
    // same focus changes and nested event loop as on the desktop. The base class gets the call
    // first, so whatever it keeps is in place before the box's own event loop starts; the tests
    // then read `warnings` from it.
    void warning(QWidget* parent, const QString& caption, const QString& text) override {
        RecordingServices::warning(parent, caption, text);
        QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, parent);
        // Counts timer ticks while the box is the modal widget but not yet active. After 100
        // ticks, about half a second at the 5 ms interval, the box is answered anyway, so a
        // desktop that never activates it cannot stall the test.
        int ticks = 0;
        // Lives on this stack frame through `exec()`. The lambda captures `box` and `ticks` by
        // reference, which holds because `exec()` returns before either goes out of scope. With
        // `&box` as the connection's context, the connection ends when the box is destroyed.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, &box, [&] {
            // Answer once the box has taken over, as a person would.
            if (QApplication::activeModalWidget() == &box &&
                (box.isActiveWindow() || ++ticks > 100))
                box.done(QMessageBox::Ok);
        });
        // Polls every 5 ms from inside the box's event loop, because `exec()` below blocks until
        // `done()` is called.
        answer.start(5);
        // Blocks in a nested event loop until the timer answers. While the box is up it holds the
        // focus, so the field that was being left loses the focus a second time.
        box.exec();
        // A box without a parent has no window to hand activation back to.
        if (parent != nullptr) {
            parent->window()->activateWindow();
            // On failure, `QVERIFY` in this `void` helper returns from `warning()` only. The
            // failure is still recorded and fails the running test, but the test body goes on.
            QVERIFY(QTest::qWaitForWindowActive(parent->window()));
        }
    }
};

// Lets queued work (the exit hooks run once a focus change has finished) take place.
void settle() {
    // One pass handles the events already waiting. Work posted while that pass runs may wait for a
    // later pass, so three passes let chains up to that depth finish before the test looks at the
    // result.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The exact warning texts the Polish edition's window shows. Every test here builds the window
// with `editionPl()`, and any change of wording fails these comparisons.
const QString kPinTooShort = QStringLiteral("Kod pin musi mieć 4 znaki.");
const QString kCodeTooShort = QStringLiteral("Sms sterujący musi mieć formę dwóch znaków");

// Name prefixes of the two CLIP box sets: box `i` of a set is named prefix plus `i`, for `i` from
// 0 to 7, with the capitals exactly as written.
const QString kKnown = QStringLiteral("ChbClipVerif");
const QString kUnknown = QStringLiteral("ChBClipNotVerif");

// The eight boxes of a CLIP set as one letter each: E enabled and clear, X enabled and
// checked, d disabled and clear, D disabled and checked.
QString clipSetState(const QObject* root, const QString& prefix) {
    // Built in box order, one letter per box. Example: "XEdEdEEE" means box 0 is checked, boxes 2
    // and 4 are disabled and clear, and the rest are enabled and clear.
    QString state;
    for (int i = 0; i < 8; ++i) {
        const auto* box = findControl<QCheckBox>(root, prefix + QString::number(i));
        // The error text cannot equal any eight-letter state, so the comparison fails and names
        // the missing box.
        if (box == nullptr)
            return QStringLiteral("missing %1%2").arg(prefix).arg(i);
        // Counts the box's own state and that of its parents below the window, so the window's own
        // enabled state does not change the letter.
        const bool enabled = box->isEnabledTo(box->window());
        state += box->isChecked() ? (enabled ? u'X' : u'D') : (enabled ? u'E' : u'd');
    }
    return state;
}

// The steps the window runs after the record changed from outside.
void loadRecordIntoControls(TGlownaF& w) {
    // Mirrors the window's reload step by step, so tests can set the shared record first and then
    // see the controls as a reload would leave them.
    w.LoadSmsTexts();
    w.LoadReactionTimes();
    w.LoadBlockTimes();
    w.LoadUserNumbers();
    w.LoadOutputs();
    w.LoadOptions();
    w.LoadUserNotes();
    // The option boxes' handlers run only after every Load step, so they act on the boxes as just
    // loaded and set or empty their dependants to match. `loadWithOptionOffEmptiesCodes` checks
    // that result.
    w.ChBFlags_0Click();
    w.ChBFlags_2Click();
    w.ChBFlags_1Click();
    w.ChBFlags_3Click();
    w.ChBFlags_4Click();
}

// One Polish main window with services that show real message boxes. `services` is declared before
// `w`, so it is built first and destroyed last; the window is given it at construction.
struct Window {
    ModalBoxServices services;
    TGlownaF w{editionPl(), services};

    // Looks up a control under the window by its object name; the name is given in Latin-1.
    template <typename T = QWidget> T* get(const char* name) const {
        return findControl<T>(&w, QString::fromLatin1(name));
    }
    // `focusWidget()` and the exit checks need an active window. This waits for activation, by
    // default up to five seconds, and returns whether it happened, so callers can wrap it in
    // `QVERIFY`.
    bool showActive() {
        w.show();
        return QTest::qWaitForWindowActive(&w);
    }
};

} // namespace

// Each slot with a `_data` partner runs once for every row that partner adds, and `init()` runs
// before each of those runs.
class TestFieldRules : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and every data row, so a record changed by one row never
    // reaches the next.
    void init();

    void filterTable_data();
    void filterTable();
    void typedKeys_data();
    void typedKeys();
    void editingKeysPass_data();
    void editingKeysPass();
    void enterMovesOnLikeTab_data();
    void enterMovesOnLikeTab();

    void exitCheck_data();
    void exitCheck();
    void exitCheckAfterEnter();
    void leavingTheWindowIsNoExit();
    void menuBarIsNoExit_data();
    void menuBarIsNoExit();
    void fastClickAfterExit_data();
    void fastClickAfterExit();

    void presetsFillTheList();
    void pickingPresetSetsNumber_data();
    void pickingPresetSetsNumber();
    void typedComboTextNamingNoItemKeepsNumber();
    void loadedNumberNamesItsOperator_data();
    void loadedNumberNamesItsOperator();

    void clipClicks_data();
    void clipClicks();
    void clipLoad_data();
    void clipLoad();

    void optionBoxDependants_data();
    void optionBoxDependants();
    void loadWithOptionOffEmptiesCodes();

    void userNumbers_data();
    void userNumbers();
    void programmingRefusedForShortNumber();
};

// Replaces the shared record with a fresh one and then loads factory defaults into it. The shared
// record is what `loadRecordIntoControls` reads and what `programmingRefusedForShortNumber`
// compares.
void TestFieldRules::init() {
    SettingsRecord& record = settingsRecord();
    record = SettingsRecord();
    LoadFactoryDefaults(record);
}

// ---- Key filters ------------------------------------------------------------------------------

void TestFieldRules::filterTable_data() {
    // Each row is the text before the key, the caret position, the key, whether signs are allowed,
    // and whether the key gets through.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QChar>("key");
    QTest::addColumn<bool>("signsAllowed");
    QTest::addColumn<bool>("passes");

    QTest::newRow("digit") << "" << 0 << QChar(u'7') << false << true;
    // Backspace (8) and Tab (9) are the only control characters that pass. Escape (27) and a
    // carriage return (13) are refused even where signs are allowed.
    QTest::newRow("backspace") << "12" << 2 << QChar(8) << false << true;
    QTest::newRow("tab") << "12" << 2 << QChar(9) << false << true;
    QTest::newRow("other control character") << "" << 0 << QChar(27) << true << false;
    QTest::newRow("enter reaching the filter") << "" << 0 << QChar(13) << true << false;
    QTest::newRow("letter") << "" << 0 << QChar(u'a') << true << false;
    QTest::newRow("blank") << "1" << 1 << QChar(u' ') << true << false;
    // U+0661 is a digit in Unicode but not an ASCII digit; only ASCII digits pass.
    QTest::newRow("non-ascii digit") << "" << 0 << QChar(0x0661) << true << false;
    // A sign passes at caret 0 or 1, and only when the text holds no sign yet. "4" with caret 1
    // takes '-', "48" with caret 2 refuses '+', and "4860" with caret 0 takes '+'.
    QTest::newRow("plus first") << "" << 0 << QChar(u'+') << true << true;
    QTest::newRow("minus second") << "4" << 1 << QChar(u'-') << true << true;
    QTest::newRow("plus third") << "48" << 2 << QChar(u'+') << true << false;
    QTest::newRow("plus before digits") << "4860" << 0 << QChar(u'+') << true << true;
    // The text already holds a sign, so another one is refused wherever the caret is.
    QTest::newRow("second plus") << "+4" << 0 << QChar(u'+') << true << false;
    QTest::newRow("minus after plus") << "+" << 1 << QChar(u'-') << true << false;
    QTest::newRow("plus after minus") << "-" << 0 << QChar(u'+') << true << false;
    QTest::newRow("plus forbidden") << "" << 0 << QChar(u'+') << false << false;
    QTest::newRow("minus forbidden") << "" << 0 << QChar(u'-') << false << false;
}

void TestFieldRules::filterTable() {
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QChar, key);
    QFETCH(bool, signsAllowed);
    QFETCH(bool, passes);
    // Where signs are not allowed, '$' stands in for both sign characters. '+' and '-' are then
    // plain non-digits and get refused, as the last two rows expect.
    const QChar plus = signsAllowed ? QChar(u'+') : QChar(u'$');
    const QChar minus = signsAllowed ? QChar(u'-') : QChar(u'$');
    // A refused key comes back as the null character; an accepted key comes back unchanged.
    QCOMPARE(TGlownaF::FilterNumberKey(text, caret, key, plus, minus), passes ? key : QChar(0));
}

void TestFieldRules::typedKeys_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("caret"); // -1: everything selected
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");

    // The window is never shown, so key events go straight to the edit and nothing depends on
    // focus.
    QTest::newRow("EPin digits") << "EPin"
                                 << "" << 0 << "1234"
                                 << "1234";
    QTest::newRow("EPin signs and letters") << "EPin"
                                            << "" << 0 << "+1-2a3 4"
                                            << "1234";
    QTest::newRow("EPin backspace") << "EPin"
                                    << "12" << 2 << "\b3"
                                    << "13";
    // Passes only because `typedKeys` checks ChBFlags_5 first; the other fields' rows do not
    // depend on that box.
    QTest::newRow("EPINMOD takes anything") << "EPINMOD"
                                            << "" << 0 << "a+-b"
                                            << "a+-b";
    QTest::newRow("Enruser1 international") << "Enruser1"
                                            << "" << 0 << "+48600100200"
                                            << "+48600100200";
    // The first '+' passes at caret 0. The second '+' and the '-' are refused because a sign is
    // already there, and the digits then follow, giving "+48".
    QTest::newRow("Enruser1 second sign") << "Enruser1"
                                          << "" << 0 << "++-48"
                                          << "+48";
    QTest::newRow("Enruser1 sign second") << "Enruser1"
                                          << "" << 0 << "0-12"
                                          << "0-12";
    // Caret 2 is too late for a sign, so the '+' is dropped and "486" remains.
    QTest::newRow("Enruser1 sign third") << "Enruser1"
                                         << "" << 0 << "48+6"
                                         << "486";
    QTest::newRow("Enruser1 letters, blanks") << "Enruser1"
                                              << "" << 0 << "a1 b2"
                                              << "12";
    QTest::newRow("Enruser1 sign put in front") << "Enruser1"
                                                << "4860" << 0 << "+"
                                                << "+4860";
    QTest::newRow("Enruser1 sign over selection") << "Enruser1"
                                                  << "4860" << -1 << "+"
                                                  << "+";
    // A text holding a blank is emptied by the next key, which is then filtered against an empty
    // text. A digit remains, a letter leaves nothing, and '+' remains because caret 0 allows a
    // sign.
    QTest::newRow("Enruser1 blank: digit") << "Enruser1"
                                           << "600 100" << 7 << "5"
                                           << "5";
    QTest::newRow("Enruser1 blank: letter") << "Enruser1"
                                            << "600 100" << 7 << "x"
                                            << "";
    QTest::newRow("Enruser1 blank: sign") << "Enruser1"
                                          << "+48 600" << 7 << "+"
                                          << "+";
    // Enruser2 takes letters, blanks and signs: unlike Enruser1, it has no number filter.
    QTest::newRow("Enruser2 letters") << "Enruser2"
                                      << "" << 0 << "ab c+"
                                      << "ab c+";
}

void TestFieldRules::typedKeys() {
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(int, caret);
    QFETCH(QString, typed);
    QFETCH(QString, after);

    Window f;
    // EPINMOD takes typing only while SMS programming is allowed.
    auto* smsProgramming = f.get<QCheckBox>("ChBFlags_5");
    QVERIFY(smsProgramming);
    smsProgramming->setChecked(true);

    auto* edit = findControl<QLineEdit>(&f.w, field);
    QVERIFY(edit);
    edit->setText(before);
    if (caret < 0)
        edit->selectAll();
    else
        edit->setCursorPosition(caret);
    // The expected text after each row follows from the filter rules above, applied key by key as
    // the caret moves forward.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), after);
    // Refusing a key is silent and never shows a warning.
    QVERIFY(f.services.warnings.isEmpty());
}

// Keys that edit or move rather than type reach the filtered fields untouched.
void TestFieldRules::editingKeysPass_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("keyText"); // as X11 reports it: Delete carries 127
    QTest::addColumn<QString>("typed");   // typed after the key
    QTest::addColumn<QString>("after");

    QTest::newRow("EPin delete") << "EPin"
                                 << "1234" << 1 << int(Qt::Key_Delete) << "\x7f"
                                 << ""
                                 << "134";
    QTest::newRow("Enruser1 delete") << "Enruser1"
                                     << "+4860" << 0 << int(Qt::Key_Delete) << "\x7f"
                                     << ""
                                     << "4860";
    QTest::newRow("Enruser1 home, sign") << "Enruser1"
                                         << "4860" << 4 << int(Qt::Key_Home) << ""
                                         << "+"
                                         << "+4860";
    QTest::newRow("EPin left, digit") << "EPin"
                                      << "12" << 2 << int(Qt::Key_Left) << ""
                                      << "9"
                                      << "192";
}

void TestFieldRules::editingKeysPass() {
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(QString, keyText);
    QFETCH(QString, typed);
    QFETCH(QString, after);

    Window f;
    auto* edit = findControl<QLineEdit>(&f.w, field);
    QVERIFY(edit);
    edit->setText(before);
    edit->setCursorPosition(caret);
    // Sent with explicit text so the event carries what X11 reports: a Delete with text 127, which
    // is a control character. The row checks that such an editing key still edits, while typed
    // text goes through the filter.
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key(key), keyText, Qt::NoModifier);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), after);
}

void TestFieldRules::enterMovesOnLikeTab_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("EPin") << "EPin";
    QTest::newRow("Enruser1") << "Enruser1";
}

void TestFieldRules::enterMovesOnLikeTab() {
    QFETCH(QString, field);
    Window f;
    QVERIFY(f.showActive());
    auto* edit = findControl<QLineEdit>(&f.w, field);
    QVERIFY(edit);
    focusBack(edit);
    edit->setText("1234");
    // Tab finds the control that follows the field; the Return press below must reach the same
    // one.
    QTest::keyClick(edit, Qt::Key_Tab);
    settle();
    QWidget* next = QApplication::focusWidget();
    QVERIFY(next != nullptr && next != edit);

    focusBack(edit);
    QCOMPARE(QApplication::focusWidget(), edit);
    // Return acts like Tab: with the valid "1234" the focus moves on, the text stays and no
    // warning is shown.
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
    QCOMPARE(QApplication::focusWidget(), next);
    QCOMPARE(edit->text(), QString("1234"));
    QVERIFY(f.services.warnings.isEmpty());
}

// ---- Exit checks ------------------------------------------------------------------------------

void TestFieldRules::exitCheck_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: the field may be left silently

    QTest::newRow("EPin empty") << "EPin"
                                << ""
                                << "";
    QTest::newRow("EPin 1") << "EPin"
                            << "1" << kPinTooShort;
    QTest::newRow("EPin 3") << "EPin"
                            << "123" << kPinTooShort;
    QTest::newRow("EPin 4") << "EPin"
                            << "1234"
                            << "";
    // Only one to three characters are refused. An empty PIN passes (see the first row), and so do
    // five characters, which typing cannot give but a loaded record can.
    QTest::newRow("EPin 5 from a record") << "EPin"
                                          << "12345"
                                          << "";
    // EPINMOD is checked against the same four-character rule and gets the same PIN message as
    // EPin.
    QTest::newRow("EPINMOD 2") << "EPINMOD"
                               << "ab" << kPinTooShort;
    QTest::newRow("EPINMOD 4") << "EPINMOD"
                               << "abcd"
                               << "";
    // Each output code must be two characters or empty: one character is refused, while "12" and
    // an empty code leave silently.
    QTest::newRow("EZalWy1 1") << "EZalWy1"
                               << "Z" << kCodeTooShort;
    QTest::newRow("EwylWy1 1") << "EwylWy1"
                               << "w" << kCodeTooShort;
    QTest::newRow("EZalWy2 1") << "EZalWy2"
                               << "1" << kCodeTooShort;
    QTest::newRow("EZalWy2 2") << "EZalWy2"
                               << "12"
                               << "";
    QTest::newRow("EwylWy2 empty") << "EwylWy2"
                                   << ""
                                   << "";
    QTest::newRow("EwylWy2 1") << "EwylWy2"
                               << "x" << kCodeTooShort;
}

void TestFieldRules::exitCheck() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);

    Window f;
    // These boxes enable EZalWy1/EwylWy1, EZalWy2/EwylWy2 and EPINMOD. Unchecked, those edits are
    // disabled and emptied, as `optionBoxDependants` shows.
    for (const char* option : {"ChBFlags_0", "ChBFlags_1", "ChBFlags_5"}) {
        auto* box = f.get<QCheckBox>(option);
        QVERIFY(box);
        box->setChecked(true);
    }
    QVERIFY(f.showActive());
    auto* edit = findControl<QLineEdit>(&f.w, field);
    QVERIFY(edit);
    edit->setText(text);
    focusBack(edit);
    QCOMPARE(QApplication::focusWidget(), edit);

    // Leaving it twice reports twice; each exit reports once, even though the box itself takes
    // the focus from the field that was entered.
    for (int exit = 1; exit <= 2; ++exit) {
        QTest::keyClick(edit, Qt::Key_Tab);
        settle();
        // A row that leaves silently checks the first Tab only and ends the test there.
        if (message.isEmpty()) {
            QVERIFY(f.services.warnings.isEmpty());
            QVERIFY(QApplication::focusWidget() != edit);
            return;
        }
        // The warning arrives through the event loop, so this waits for it. The second count after
        // `settle()` checks that the box taking the focus did not cause one more warning.
        QTRY_COMPARE(f.services.warnings.size(), exit);
        settle();
        QCOMPARE(f.services.warnings.size(), exit);
        QCOMPARE(f.services.warnings.last().caption, QString("Uwaga"));
        QCOMPARE(f.services.warnings.last().text, message);
        // A refused exit puts the focus back on the field and keeps what was typed.
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(edit->text(), text);
    }
}

void TestFieldRules::exitCheckAfterEnter() {
    Window f;
    QVERIFY(f.showActive());
    auto* pin = f.get<QLineEdit>("EPin");
    QVERIFY(pin);
    focusBack(pin);
    QTest::keyClicks(pin, "12");
    // The keypad Enter key moves on like Return, so "12" is checked on leaving and refused.
    QTest::keyClick(pin, Qt::Key_Enter);
    QTRY_COMPARE(f.services.warnings.size(), 1);
    settle();
    QCOMPARE(f.services.warnings.size(), 1);
    QCOMPARE(f.services.warnings.first().text, kPinTooShort);
    QCOMPARE(QApplication::focusWidget(), pin);
    QCOMPARE(pin->text(), QString("12"));
}

// "12" would be refused on a real exit. No warning here therefore shows that switching to another
// window and back is not treated as leaving the field.
void TestFieldRules::leavingTheWindowIsNoExit() {
    Window f;
    QVERIFY(f.showActive());
    auto* pin = f.get<QLineEdit>("EPin");
    QVERIFY(pin);
    focusBack(pin);
    QTest::keyClicks(pin, "12");

    // The user switches to another application and back.
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    settle();
    f.w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.w));
    settle();
    QVERIFY(f.services.warnings.isEmpty());
    QCOMPARE(QApplication::focusWidget(), pin);
}

void TestFieldRules::menuBarIsNoExit_data() {
    QTest::addColumn<QString>("keys"); // after "12" in EPin, one letter a key
    QTest::addColumn<bool>("warned");
    QTest::addColumn<QString>("focusAfter"); // "pin" or "bar"
    // A: Alt pressed and released alone; E: Escape; T: Tab; D: Down arrow
    QTest::newRow("Alt") << "A" << false << "bar";
    QTest::newRow("Alt, Escape") << "AE" << false << "pin";
    // Alt focuses the bar, Down opens a menu, the first Escape closes the menu and the second
    // leaves the bar, giving the focus back to the field without a warning.
    QTest::newRow("Alt, a menu opened and closed") << "ADEE" << false << "pin";
    // Back in the field, leaving it for another control still checks it.
    QTest::newRow("Alt, Escape, Tab") << "AET" << true << "pin";
    QTest::newRow("Tab") << "T" << true << "pin";
}

// The keyboard's way to the menu (Alt) takes the focus to the menu bar, not to another
// control: the field's exit check waits until the focus goes to one.
void TestFieldRules::menuBarIsNoExit() {
    QFETCH(QString, keys);
    QFETCH(bool, warned);
    QFETCH(QString, focusAfter);
    Window f;
    QVERIFY(f.showActive());
    auto* pin = f.get<QLineEdit>("EPin");
    QVERIFY(pin);
    focusBack(pin);
    QTest::keyClicks(pin, "12");
    // Keys go to the open popup when there is one, since a popup takes the keyboard; otherwise
    // they go to the focused widget.
    for (QChar key : keys) {
        QWidget* target = QApplication::focusWidget();
        if (QWidget* popup = QApplication::activePopupWidget())
            target = popup;
        QVERIFY(target);
        switch (key.unicode()) {
        case 'A':
            QTest::keyClick(target, Qt::Key_Alt);
            // Waits for the menu bar to take the focus, so the next key cannot reach the field.
            QTRY_COMPARE(QApplication::focusWidget(), f.w.menuBar());
            break;
        case 'E':
            QTest::keyClick(target, Qt::Key_Escape);
            break;
        case 'T':
            QTest::keyClick(target, Qt::Key_Tab);
            break;
        case 'D':
            QTest::keyClick(target, Qt::Key_Down);
            QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
            break;
        }
        settle();
    }
    settle();
    if (warned) {
        QTRY_COMPARE(f.services.warnings.size(), 1);
        QCOMPARE(f.services.warnings.first().text, kPinTooShort);
    } else {
        QVERIFY(f.services.warnings.isEmpty());
    }
    // The cast gives both branches of the conditional the type `QWidget*`.
    QWidget* expected = focusAfter == "pin" ? static_cast<QWidget*>(pin) : f.w.menuBar();
    QTRY_COMPARE(QApplication::focusWidget(), expected);
    QCOMPARE(pin->text(), QString("12"));
}

// A click whose press and release arrive together (a touchpad tap) on a control that takes the
// focus from a field: a refused exit stops it exactly as the message box stops a slow click.
void TestFieldRules::fastClickAfterExit_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("refused");

    QTest::newRow("EPin 12, programuj") << "EPin"
                                        << "12"
                                        << "Bprogramuj" << true;
    QTest::newRow("EPINMOD ab, its option box") << "EPINMOD"
                                                << "ab"
                                                << "ChBFlags_5" << true;
    QTest::newRow("EZalWy1 a, załączone") << "EZalWy1"
                                          << "a"
                                          << "BBConfigWorkSpecWe1Re1" << true;
    QTest::newRow("EwylWy2 x, Odczyt ustawień.") << "EwylWy2"
                                                 << "x"
                                                 << "BBload" << true;
    QTest::newRow("EZalWy2 x, input reaction") << "EZalWy2"
                                               << "x"
                                               << "BB_ConfigNumerWe3Re2" << true;
    QTest::newRow("EPin 1234, programuj goes ahead") << "EPin"
                                                     << "1234"
                                                     << "Bprogramuj" << false;
    QTest::newRow("EZalWy1 ab, załączone opens") << "EZalWy1"
                                                 << "ab"
                                                 << "BBConfigWorkSpecWe1Re1" << false;
}

void TestFieldRules::fastClickAfterExit() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, control);
    QFETCH(bool, refused);

    Window f;
    // Gives the window its two dialogs, so buttons such as BB_ConfigNumerWe3Re2 and
    // BBConfigWorkSpecWe1Re1 have something to open.
    f.w.attachForms(new TFconfigNumberWeRe(editionPl(), &f.w),
                    new TFConfigWorkWeRe(editionPl(), &f.w), nullptr);
    // Checked so that the code edits and EPINMOD are enabled and editable.
    for (const char* option : {"ChBFlags_0", "ChBFlags_1", "ChBFlags_5"})
        f.get<QCheckBox>(option)->setChecked(true);
    // A port name that does not exist, so clicking Bprogramuj or BBload fails at once, and that
    // failure is how `acted` sees the click took effect.
    f.w.CBcom->setEditText(QStringLiteral("/dev/zentaro-no-such-port"));
    QVERIFY(f.showActive());
    auto* edit = findControl<QLineEdit>(&f.w, field);
    auto* target = findControl<QAbstractButton>(&f.w, control);
    QVERIFY(edit && target);
    focusBack(target); // brings its tab page forward
    edit->setText(text);
    focusBack(edit);
    QCOMPARE(QApplication::focusWidget(), edit);
    // Only a check box target (ChBFlags_5 here) can change this state; for push buttons it stays
    // as it was.
    const bool checkedBefore = target->isChecked();

    // Press and release are sent back to back with nothing processed between them, so both arrive
    // before the work queued by the focus change runs.
    QTest::mousePress(target, Qt::LeftButton);
    QTest::mouseRelease(target, Qt::LeftButton);
    settle();

    // What the click would do: start an exchange (which fails on the missing port), open a
    // dialog, or clear the option box and with it the field.
    const bool acted = !f.services.errors.isEmpty() || !f.services.modalRuns.isEmpty() ||
                       target->isChecked() != checkedBefore;
    // Rows with valid text ("1234", "ab") expect no warning and the click's own effect: a failed
    // exchange or a dialog run.
    if (!refused) {
        QVERIFY(f.services.warnings.isEmpty());
        QTRY_VERIFY(!f.services.errors.isEmpty() || !f.services.modalRuns.isEmpty());
        return;
    }
    QTRY_COMPARE(f.services.warnings.size(), 1);
    settle();
    QVERIFY2(!acted, qPrintable(f.services.errors.join(u'|') + f.services.modalRuns.join(u'|')));
    QVERIFY(f.services.errors.isEmpty());
    QVERIFY(f.services.modalRuns.isEmpty());
    QCOMPARE(target->isChecked(), checkedBefore);
    // The log list stays empty and the program button stays enabled, just as before the click.
    QCOMPARE(f.w.ListBox1->count(), 0);
    QVERIFY(f.w.Bprogramuj->isEnabled());
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->text(), text);

    // The next click, slow or fast, after the text is mended acts.
    edit->setText(text + text);
    QTest::mousePress(target, Qt::LeftButton);
    QTest::mouseRelease(target, Qt::LeftButton);
    settle();
    QTRY_VERIFY(!f.services.errors.isEmpty() || !f.services.modalRuns.isEmpty() ||
                target->isChecked() != checkedBefore);
    // Still the one warning from the refused exit: the mended text raised none.
    QCOMPARE(f.services.warnings.size(), 1);
}

// ---- SMS-centre presets -----------------------------------------------------------------------

void TestFieldRules::presetsFillTheList() {
    Window f;
    auto* combo = f.get<QComboBox>("CBcentrum");
    auto* number = f.get<QLineEdit>("Ecsms");
    QVERIFY(combo && number);
    // Fills the combo with the four presets, the last of which, "inne", stands for a number of the
    // user's own.
    f.w.FillSmsCentrePresets();
    const QStringList items = {"PLUS", "ERA", "IDEA", "inne"};
    QCOMPARE(combo->count(), items.size());
    for (int i = 0; i < items.size(); ++i)
        QCOMPARE(combo->itemText(i), items[i]);
    QCOMPARE(combo->currentIndex(), 0);
    // Filling the list selects the first entry but is no pick of the user's.
    number->setText("+48123");
    f.w.FillSmsCentrePresets();
    QCOMPARE(number->text(), QString("+48123"));
    // Calling the change handler directly counts as a pick, so the first preset's number replaces
    // the typed one.
    f.w.CBcentrumChange();
    QCOMPARE(number->text(), QString("+48601000310"));
}

void TestFieldRules::pickingPresetSetsNumber_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("number");
    QTest::newRow("PLUS") << 0 << "+48601000310";
    QTest::newRow("ERA") << 1 << "+48602951111";
    QTest::newRow("IDEA") << 2 << "+48501200777";
    QTest::newRow("inne") << 3 << "";
}

void TestFieldRules::pickingPresetSetsNumber() {
    QFETCH(int, index);
    QFETCH(QString, number);
    Window f;
    QVERIFY(f.showActive());
    auto* combo = f.get<QComboBox>("CBcentrum");
    auto* edit = f.get<QLineEdit>("Ecsms");
    QVERIFY(combo && edit);

    // A number typed by hand stays while the program moves the selection.
    focusBack(edit);
    edit->clear();
    QTest::keyClicks(edit, "+48999888777");
    // Moving the selection from code does not copy a preset number. For row 0 the combo is put on
    // 1, so the keyboard walk below always takes at least one step.
    combo->setCurrentIndex(index == 0 ? 1 : 0);
    QCOMPARE(edit->text(), QString("+48999888777"));

    // The user picks the entry with the keyboard.
    focusBack(combo);
    const int from = combo->currentIndex();
    // Steps one arrow key at a time from the current index to the wanted one. From 0 to 2 that is
    // Down twice; from 1 to 0 it is Up once.
    const Qt::Key step = index > from ? Qt::Key_Down : Qt::Key_Up;
    for (int i = from; i != index; i += index > from ? 1 : -1)
        QTest::keyClick(combo, step);
    QCOMPARE(combo->currentIndex(), index);
    // "inne" empties the number, but the number field stays enabled for typing.
    QCOMPARE(edit->text(), number);
    QVERIFY(edit->isEnabled());
}

void TestFieldRules::typedComboTextNamingNoItemKeepsNumber() {
    Window f;
    QVERIFY(f.showActive());
    auto* combo = f.get<QComboBox>("CBcentrum");
    auto* edit = f.get<QLineEdit>("Ecsms");
    QVERIFY(combo && edit && combo->isEditable());
    edit->setText("+48600111222");
    focusBack(combo);
    // Text typed into the editable combo that names no preset leaves the number unchanged.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "xyz");
    QCOMPARE(combo->currentText(), QString("xyz"));
    QCOMPARE(edit->text(), QString("+48600111222"));
}

void TestFieldRules::loadedNumberNamesItsOperator_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("shown"); // the number field, which ends at a zero byte
    const struct {
        const char* name;
        QByteArray stored;
        const char* item;
    } rows[] = {
        {"ERA", "+48602951111", "ERA"},
        {"IDEA", "+48501200777", "IDEA"},
        {"longer than a preset", "+486029511112", "inne"},
        {"without the plus", "48601000310", "inne"},
        {"empty", "", "inne"},
        // Only the whole value names an operator.
        {"a preset, then a zero byte and more", QByteArray("+48601000310\0X", 14), "inne"},
        {"a preset, then a zero byte", QByteArray("+48602951111\0", 13), "inne"},
    };
    // `fromLatin1` on a bare `const char*` reads only up to the first zero byte. "+48601000310\0X"
    // is therefore shown as "+48601000310", while the combo, which looks at the whole stored
    // value, still says "inne".
    for (const auto& row : rows)
        QTest::newRow(row.name) << row.stored << QString::fromUtf8(row.item)
                                << QString::fromLatin1(row.stored.constData());
}

void TestFieldRules::loadedNumberNamesItsOperator() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, item);
    QFETCH(QString, shown);
    Window f;
    // `toStdString()` keeps embedded zero bytes, so the record gets the full stored value,
    // including anything after a zero.
    settingsRecord().setSmsCentre(stored.toStdString());
    loadRecordIntoControls(f.w);
    QCOMPARE(f.get<QComboBox>("CBcentrum")->currentText(), item);
    QCOMPARE(f.get<QLineEdit>("Ecsms")->text(), shown);
}

// ---- CLIP exclusions --------------------------------------------------------------------------

void TestFieldRules::clipClicks_data() {
    QTest::addColumn<QStringList>("clicks"); // box names, clicked in turn
    QTest::addColumn<QString>("known");
    QTest::addColumn<QString>("unknown");

    // Each set's boxes 0, 2 and 4 form one group and boxes 1, 3 and 5 another. Checking a box
    // disables the other two of its group: clicking box 0 gives "XEdEdEEE", and clicking box 3
    // gives "EdEXEdEE".
    QTest::newRow("on 1") << QStringList{"ChbClipVerif0"} << "XEdEdEEE"
                          << "EEEEEEEE";
    QTest::newRow("on 1 and back") << QStringList{"ChbClipVerif0", "ChbClipVerif0"} << "EEEEEEEE"
                                   << "EEEEEEEE";
    QTest::newRow("off 2") << QStringList{"ChbClipVerif3"} << "EdEXEdEE"
                           << "EEEEEEEE";
    QTest::newRow("change 1, unknown") << QStringList{"ChBClipNotVerif4"} << "EEEEEEEE"
                                       << "dEdEXEEE";
    QTest::newRow("change 2, unknown") << QStringList{"ChBClipNotVerif5"} << "EEEEEEEE"
                                       << "EdEdEXEE";
    QTest::newRow("both outputs") << QStringList{"ChbClipVerif1", "ChbClipVerif2"} << "dXXdddEE"
                                  << "EEEEEEEE";
    QTest::newRow("switch over") << QStringList{"ChbClipVerif4", "ChbClipVerif4", "ChbClipVerif2"}
                                 << "dEXEdEEE"
                                 << "EEEEEEEE";
    // The two sets do not affect each other: each keeps only the exclusions caused by its own
    // clicks.
    QTest::newRow("both sets") << QStringList{"ChbClipVerif0", "ChBClipNotVerif2"} << "XEdEdEEE"
                               << "dEXEdEEE";
    // Box 6 belongs to neither group and disables nothing, in either set.
    QTest::newRow("report box apart")
        << QStringList{"ChbClipVerif6", "ChBClipNotVerif6"} << "EEEEEEXE"
        << "EEEEEEXE";
}

void TestFieldRules::clipClicks() {
    QFETCH(QStringList, clicks);
    QFETCH(QString, known);
    QFETCH(QString, unknown);
    Window f;
    QVERIFY(f.showActive());
    for (const QString& name : clicks) {
        auto* box = findControl<QCheckBox>(&f.w, name);
        QVERIFY(box);
        // A box disabled by an earlier click in the row fails here, instead of silently ignoring
        // the click.
        QVERIFY2(box->isEnabled(), qPrintable(name));
        // On the check mark: a box laid out wider than its caption takes no clicks at its
        // centre.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
    }
    QCOMPARE(clipSetState(&f.w, kKnown), known);
    QCOMPARE(clipSetState(&f.w, kUnknown), unknown);
}

void TestFieldRules::clipLoad_data() {
    QTest::addColumn<int>("knownBits");
    QTest::addColumn<int>("unknownBits");
    QTest::addColumn<QString>("known");
    QTest::addColumn<QString>("unknown");

    // Bit `i` of each mask loads box `i` of its set. The rows show that when several bits of one
    // group are set, only the box of the highest bit stays checked: 0x05 sets boxes 0 and 2 and
    // keeps 2, and 0x15 keeps 4.
    QTest::newRow("none") << 0x00 << 0x00 << "EEEEEEEE"
                          << "EEEEEEEE";
    QTest::newRow("on and off 1") << 0x05 << 0x00 << "dEXEdEEE"
                                  << "EEEEEEEE";
    QTest::newRow("on 1 and change 1") << 0x11 << 0x00 << "dEdEXEEE"
                                       << "EEEEEEEE";
    QTest::newRow("off and change 1") << 0x14 << 0x00 << "dEdEXEEE"
                                      << "EEEEEEEE";
    QTest::newRow("all three of 1") << 0x15 << 0x00 << "dEdEXEEE"
                                    << "EEEEEEEE";
    QTest::newRow("off and change 2, unknown") << 0x00 << 0x28 << "EEEEEEEE"
                                               << "EdEdEXEE";
    // All bits set: box 4 wins its group, box 5 wins the other, and the group-free boxes 6 and 7
    // are simply checked.
    QTest::newRow("every bit") << 0xFF << 0xFF << "ddddXXXX"
                               << "ddddXXXX";
    // 0x09 checks box 0 of one group and box 3 of the other, and each disables the rest of its own
    // group.
    QTest::newRow("one per output") << 0x09 << 0x06 << "XddXddEE"
                                    << "dXXdddEE";
}

void TestFieldRules::clipLoad() {
    QFETCH(int, knownBits);
    QFETCH(int, unknownBits);
    QFETCH(QString, known);
    QFETCH(QString, unknown);
    Window f;
    settingsRecord().setClipKnownActions(std::uint8_t(knownBits));
    settingsRecord().setClipUnknownActions(std::uint8_t(unknownBits));
    loadRecordIntoControls(f.w);
    QCOMPARE(clipSetState(&f.w, kKnown), known);
    QCOMPARE(clipSetState(&f.w, kUnknown), unknown);
}

// ---- Dependent controls of the option boxes ---------------------------------------------------

void TestFieldRules::optionBoxDependants_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("dependants");
    QTest::addColumn<QStringList>("emptied");

    QTest::newRow("SMS control of output 1")
        << "ChBFlags_0" << QStringList{"Label43", "Label45", "EZalWy1", "EwylWy1"}
        << QStringList{"EZalWy1", "EwylWy1"};
    QTest::newRow("SMS control of output 2")
        << "ChBFlags_1" << QStringList{"Label44", "Label46", "EZalWy2", "EwylWy2"}
        << QStringList{"EZalWy2", "EwylWy2"};
    QTest::newRow("switch-off time 1")
        << "ChBFlags_2" << QStringList{"Label24", "SEWy_offTimer1", "Label47"} << QStringList{};
    QTest::newRow("switch-off time 2")
        << "ChBFlags_3" << QStringList{"Label25", "SEWy_offTimer2", "Label48"} << QStringList{};
    QTest::newRow("periodic report") << "ChBFlags_4" << QStringList{"SEtestokr"} << QStringList{};
    QTest::newRow("SMS programming")
        << "ChBFlags_5" << QStringList{"EPINMOD", "Label28"} << QStringList{"EPINMOD"};
}

void TestFieldRules::optionBoxDependants() {
    QFETCH(QString, box);
    QFETCH(QStringList, dependants);
    QFETCH(QStringList, emptied);

    // Every edit the option boxes govern, so that a rule touching a wrong one shows.
    const QStringList codeEdits = {"EZalWy1", "EwylWy1", "EZalWy2", "EwylWy2", "EPINMOD"};
    Window f;
    auto* option = findControl<QCheckBox>(&f.w, box);
    QVERIFY(option);
    // Every option box starts checked, so all dependants are enabled before the box under test is
    // cleared.
    for (const char* name :
         {"ChBFlags_0", "ChBFlags_1", "ChBFlags_2", "ChBFlags_3", "ChBFlags_4", "ChBFlags_5"})
        f.get<QCheckBox>(name)->setChecked(true);
    for (const QString& name : codeEdits)
        findControl<QLineEdit>(&f.w, name)->setText("12");
    // A missing dependant makes the lambda return false, so a misnamed control fails the check
    // rather than being skipped.
    auto controlsEnabled = [&](bool on) {
        for (const QString& name : dependants) {
            auto* w = findControl<QWidget>(&f.w, name);
            if (w == nullptr || w->isEnabledTo(&f.w) != on)
                return false;
        }
        return true;
    };
    QVERIFY(controlsEnabled(true));

    // Clearing the box disables its dependants. Only the edits in `emptied` lose their text; the
    // others keep "12".
    option->setChecked(false);
    QVERIFY(controlsEnabled(false));
    for (const QString& name : codeEdits)
        QCOMPARE(findControl<QLineEdit>(&f.w, name)->text(),
                 emptied.contains(name) ? QString() : QString("12"));

    // Checking it again brings the controls back, but not what was emptied.
    option->setChecked(true);
    QVERIFY(controlsEnabled(true));
    for (const QString& name : emptied)
        QCOMPARE(findControl<QLineEdit>(&f.w, name)->text(), QString());
    // Other boxes were left alone.
    for (const char* other : {"ChBFlags_0", "ChBFlags_1", "ChBFlags_5"})
        QVERIFY(f.get<QCheckBox>(other)->isChecked());
}

void TestFieldRules::loadWithOptionOffEmptiesCodes() {
    Window f;
    SettingsRecord& record = settingsRecord();
    record.setOutputOnCode(1, "ZA");
    record.setOutputOffCode(1, "WY");
    record.setOutputOnCode(2, "Z2");
    record.setOutputOffCode(2, "W2");
    record.setSmsAccessCode("4321");
    // The spin boxes of ChBFlags_2 and ChBFlags_4 are disabled too, because their flags are off in
    // this record.
    record.setOptionFlags(kOptionOutput2BySms); // output 1 and SMS programming off
    loadRecordIntoControls(f.w);

    for (const char* name : {"EZalWy1", "EwylWy1", "EPINMOD"}) {
        auto* edit = f.get<QLineEdit>(name);
        QVERIFY2(edit, name);
        QVERIFY2(edit->text().isEmpty(), name);
        QVERIFY2(!edit->isEnabled(), name);
    }
    // Output 2's flag is on, so its codes load as stored and stay enabled.
    QCOMPARE(f.get<QLineEdit>("EZalWy2")->text(), QString("Z2"));
    QCOMPARE(f.get<QLineEdit>("EwylWy2")->text(), QString("W2"));
    QVERIFY(f.get<QLineEdit>("EZalWy2")->isEnabled());
    QVERIFY(!f.get<QSpinBox>("SEWy_offTimer1")->isEnabled());
    QVERIFY(!f.get<QSpinBox>("SEtestokr")->isEnabled());
}

// ---- User numbers -----------------------------------------------------------------------------

void TestFieldRules::userNumbers_data() {
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<bool>("valid");
    // Each number must be empty or at least three characters long: "112" and "+48" pass, and so do
    // fifteen characters from a record.
    QTest::newRow("all empty") << QStringList{"", "", "", ""} << true;
    QTest::newRow("three characters") << QStringList{"112", "+48", "", "600100200"} << true;
    QTest::newRow("fifteen from a record") << QStringList{"+48600100200300", "", "", ""} << true;
    QTest::newRow("one character first") << QStringList{"1", "", "", ""} << false;
    QTest::newRow("two characters third") << QStringList{"", "", "12", ""} << false;
    // Three valid numbers do not save a two-character "+4" in the last slot.
    QTest::newRow("two characters last") << QStringList{"112", "112", "112", "+4"} << false;
}

void TestFieldRules::userNumbers() {
    QFETCH(QStringList, numbers);
    QFETCH(bool, valid);
    Window f;
    for (int n = 1; n <= 4; ++n) {
        auto* edit = findControl<QLineEdit>(&f.w, QStringLiteral("Enruser%1").arg(n));
        QVERIFY(edit);
        edit->setText(numbers[n - 1]);
    }
    QCOMPARE(f.w.UserNumbersValid(), valid);
    // The check only reads the fields; every text is left as it was.
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(findControl<QLineEdit>(&f.w, QStringLiteral("Enruser%1").arg(n))->text(),
                 numbers[n - 1]);
}

void TestFieldRules::programmingRefusedForShortNumber() {
    Window f;
    QVERIFY(f.showActive());
    f.get<QLineEdit>("Enruser1")->setText("600100200");
    f.get<QLineEdit>("Enruser3")->setText("12");
    // Copies the shared record so the comparison below can show that the refused click stored
    // nothing in it.
    const SettingsRecord before = settingsRecord();
    QTest::mouseClick(f.w.Bprogramuj, Qt::LeftButton);
    QVERIFY(f.w.ListBox1->count() > 0);
    // The refusal appears as the newest line of the log list.
    QCOMPARE(f.w.ListBox1->item(f.w.ListBox1->count() - 1)->text(),
             QString("numery użytkowników muszą mieć przynajmniej 3 znaki"));
    // Nothing was stored or sent.
    QVERIFY(settingsRecord() == before);
    QVERIFY(f.services.errors.isEmpty());
    // No error was reported, so no exchange was started, and the program button stays enabled.
    QVERIFY(f.w.Bprogramuj->isEnabled());
}

// Creates the QApplication the widgets need and runs the private slots in the order they are
// declared.
QTEST_MAIN(TestFieldRules)
#include "tst_field_rules.moc"
