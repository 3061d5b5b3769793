// The control adapters of the main window, driven through real key and focus events.
#include "editor/widgets.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

using namespace zentaro;

namespace {

// Types `text` one character at a time, as a keyboard in any layout would; QTest::keyClicks
// knows Latin-1 keys only.
void typeText(QWidget* w, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond the Basic Multilingual Plane, such as 😀, is two UTF-16 units; sending
        // both in one key event lets the field see it as one character and report it once. The `i
        // + 1 < size` check sends a lone high surrogate at the end by itself.
        const qsizetype units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        // Qt::Key_unknown carries no key code, so the widget gets the character only through the
        // event's text, the same way a non-Latin keyboard layout delivers it.
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text.mid(i, units), Qt::NoModifier);
        // Steps over the low surrogate already sent; the loop's own `++i` then moves to the next
        // character.
        i += units - 1;
    }
}

} // namespace

// QTEST_MAIN runs each private slot in turn, and each `_data` slot feeds its same-named slot once
// per row.
class TestWidgets : public QObject {
    Q_OBJECT
private slots:
    void findControlIgnoresCaseAndFindsHidden();
    void findControlThroughIndexFollowsChanges_data();
    void findControlThroughIndexFollowsChanges();
    void parentControlSkipsQtHelpers();
    void editLimitsTypingOnly_data();
    void editLimitsTypingOnly();
    void editLimitCutsPasteToRoom();
    void editKeyPressHookCanSwallow();
    void editExitHookRunsOncePerUserLeave();
    void spinEditReadsAndClamps_data();
    void spinEditReadsAndClamps();
    void spinEditLeavingFixesText();
    void spinEditTypedPastMaximum_data();
    void spinEditTypedPastMaximum();
    void editTakesOnlyStorableCharacters_data();
    void editTakesOnlyStorableCharacters();
    void everyRouteTakesOnlyStorableCharacters_data();
    void everyRouteTakesOnlyStorableCharacters();
    void memoTakesOnlyStorableCharacters();
    void memoKeepsNoBreakSpaces();
    void comboSignalsOnlyUserChanges();
    void timerEnableKeepsRunningCount();
    void busyCursorIsNotStacked();
};

void TestWidgets::findControlIgnoresCaseAndFindsHidden() {
    QWidget root;
    root.setObjectName("Root");
    auto* inner = new QWidget(&root);
    auto* box = new QCheckBox(inner);
    box->setObjectName("ChBClipNotVerif7");
    box->setVisible(false);
    // The whole name must match in any letter case, and the search reaches a hidden widget two
    // levels below the root.
    QCOMPARE(findControl(&root, "chbclipnotverif7"), box);
    QCOMPARE(findControl<QCheckBox>(&root, "CHBCLIPNOTVERIF7"), box);
    // The root's own name counts, so the search includes the starting widget.
    QCOMPARE(findControl(&root, "root"), &root);
    // A prefix of a name is not a match.
    QCOMPARE(findControl(&root, "ChBClipNotVerif"), nullptr);
    // A dialog owned by the form is a form of its own: its controls are not the form's.
    auto* dialog = new QDialog(&root);
    auto* label = new QWidget(dialog);
    label->setObjectName("Label6");
    // The search from the form stops at the QDialog child, so the dialog's widgets stay out of
    // reach.
    QCOMPARE(findControl(&root, "Label6"), nullptr);
    // Started from the dialog itself, the same widget is found, again in any letter case.
    QCOMPARE(findControl(dialog, "label6"), label);
    QCOMPARE(findControl<QWidget>(&root, "nothing"), nullptr);
}

// What happens to the form after its table of names was made.
enum class FormChange { None, Renamed, Deleted, MovedIntoDialog, MovedOut, Added, IndexDropped };

void TestWidgets::findControlThroughIndexFollowsChanges_data() {
    QTest::addColumn<FormChange>("change");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("found"); // object name of the answer, empty for none
    QTest::newRow("indexed") << FormChange::None << "EPin"
                             << "EPin";
    QTest::newRow("other letter case") << FormChange::None << "ePIN"
                                       << "EPin";
    QTest::newRow("deep down") << FormChange::None << "SEtimerPod8"
                               << "SEtimerPod8";
    QTest::newRow("not there") << FormChange::None << "EPin2"
                               << "";
    // The dialog's widget exists under the form, yet the form's lookup must not return it.
    QTest::newRow("in a dialog of the form") << FormChange::None << "Label6"
                                             << "";
    QTest::newRow("renamed: old name") << FormChange::Renamed << "EPin"
                                       << "";
    // The lookup is case-insensitive, and the answer is checked by the widget's real name,
    // "EPINMOD".
    QTest::newRow("renamed: new name") << FormChange::Renamed << "epinmod"
                                       << "EPINMOD";
    QTest::newRow("deleted") << FormChange::Deleted << "EPin"
                             << "";
    QTest::newRow("moved into a dialog") << FormChange::MovedIntoDialog << "EPin"
                                         << "";
    QTest::newRow("moved out of the form") << FormChange::MovedOut << "EPin"
                                           << "";
    QTest::newRow("added later") << FormChange::Added << "ETSMS_We1_Re1"
                                 << "ETSMS_We1_Re1";
    // With the table destroyed, findControl must still answer from the widget tree, in any letter
    // case.
    QTest::newRow("table dropped") << FormChange::IndexDropped << "sEtImErPoD8"
                                   << "SEtimerPod8";
}

// The table is built before the row's change, so each row checks that a later rename, deletion,
// reparenting or addition shows up in findControl's answer.
void TestWidgets::findControlThroughIndexFollowsChanges() {
    QFETCH(FormChange, change);
    QFETCH(QString, name);
    QWidget form;
    form.setObjectName("GlownaF");
    auto* page = new QWidget(&form);
    auto* pin = new QWidget(page);
    pin->setObjectName("EPin");
    // `deep` sits three unnamed levels below `page`, testing a search beyond direct children.
    auto* deep = new QWidget(new QWidget(new QWidget(page)));
    deep->setObjectName("SEtimerPod8");
    auto* dialog = new QDialog(&form);
    (new QWidget(dialog))->setObjectName("Label6");
    // `outside` is declared before `index`, so `index` is destroyed first. In the MovedOut row,
    // `pin` then dies with `outside` after the table is gone.
    QWidget outside;
    // findControl is given only the form, so any use of this table happens behind that call.
    auto index = std::make_unique<ControlIndex>(&form);
    switch (change) {
    case FormChange::None:
        break;
    case FormChange::Renamed:
        pin->setObjectName("EPINMOD");
        break;
    case FormChange::Deleted:
        // After deletion the answer must be null, not a pointer to the freed widget.
        delete pin;
        break;
    case FormChange::MovedIntoDialog:
        pin->setParent(dialog);
        break;
    case FormChange::MovedOut:
        pin->setParent(&outside);
        break;
    case FormChange::Added:
        (new QWidget(deep))->setObjectName("ETSMS_We1_Re1");
        break;
    case FormChange::IndexDropped:
        index.reset();
        break;
    }
    // Rows with no match expect nullptr, turned into an empty name for the QTEST comparison.
    QObject* found = findControl(&form, name);
    QTEST(found ? found->objectName() : QString(), "found");
    // Asked again, the table gives the same answer.
    QCOMPARE(findControl(&form, name), found);
}

void TestWidgets::parentControlSkipsQtHelpers() {
    QWidget form;
    form.setObjectName("TabSheet4");
    // Unnamed, this widget is skipped by parentControl just like the helper below it.
    auto* unnamed = new QWidget(&form);
    auto* helper = new QWidget(unnamed);
    // The "qt_" prefix marks a widget that Qt creates inside its own controls.
    helper->setObjectName("qt_scrollarea_viewport");
    auto* button = new QWidget(helper);
    // Both the helper and the unnamed widget are passed over, so the nearest ancestor returned is
    // the named form.
    QCOMPARE(parentControl(button), &form);
    // A top-level widget has no parent control.
    QCOMPARE(parentControl(&form), nullptr);
}

void TestWidgets::editLimitsTypingOnly_data() {
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("programText");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::newRow("typing stops at the limit") << 4 << ""
                                               << "123456"
                                               << "1234";
    // A limit of 0 means typing is not limited.
    QTest::newRow("no limit") << 0 << ""
                              << "123456"
                              << "123456";
    // setText is not cut: 15 characters stay under a limit of 13.
    QTest::newRow("program text longer than the limit is kept") << 13 << "+48601234567890"
                                                                << ""
                                                                << "+48601234567890";
    // Typing into a text already over the limit adds nothing, even though the program may set such
    // a text.
    QTest::newRow("nothing added to an over-long text") << 2 << "abc"
                                                        << "d"
                                                        << "abc";
}

void TestWidgets::editLimitsTypingOnly() {
    QFETCH(int, limit);
    QFETCH(QString, programText);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    Edit e;
    e.setTypingLimit(limit);
    e.setText(programText);
    // keyClicks handles Latin-1 only, which is enough for these ASCII rows.
    QTest::keyClicks(&e, typed);
    QCOMPARE(e.text(), result);
}

void TestWidgets::editLimitCutsPasteToRoom() {
    Edit e;
    e.setTypingLimit(5);
    e.setText("ab");
    e.setCursorPosition(1);
    QApplication::clipboard()->setText("XYZW");
    // Limit 5 and length 2 leave room for 3 characters, so "XYZW" is cut to "XYZ". Inserted at 1,
    // it gives "aXYZb" with the cursor at 1 + 3 = 4.
    e.paste();
    QCOMPARE(e.text(), QString("aXYZb"));
    QCOMPARE(e.cursorPosition(), 4);
    // Deleting from a text longer than the limit works.
    e.setText("1234567");
    e.setCursorPosition(7);
    // The text is 7 characters under a limit of 5, and Backspace must still shorten it to 6.
    QTest::keyClick(&e, Qt::Key_Backspace);
    QCOMPARE(e.text(), QString("123456"));
}

void TestWidgets::editKeyPressHookCanSwallow() {
    Edit e;
    QList<int> seen;
    // The hook gets the character by reference; setting it to QChar(0) drops the key before the
    // edit sees it.
    e.keyPress = [&](QChar& key) {
        seen << key.unicode();
        // Only digits and 8 (Backspace) pass. So 'a' and 13 (Return) are zeroed, and "1a2" leaves
        // "12", from which Backspace leaves "1".
        if (!key.isDigit() && key.unicode() != 8)
            key = QChar(0);
    };
    QTest::keyClicks(&e, "1a2");
    QTest::keyClick(&e, Qt::Key_Return);
    QTest::keyClick(&e, Qt::Key_Backspace);
    QCOMPARE(e.text(), QString("1"));
    // The hook sees control keys as characters too: Return as 13 and Backspace as 8, in the order
    // pressed.
    QCOMPARE(seen, (QList<int>{'1', 'a', '2', 13, 8}));
}

void TestWidgets::editExitHookRunsOncePerUserLeave() {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* a = new Edit(&form);
    auto* b = new Edit(&form);
    layout->addWidget(a);
    layout->addWidget(b);
    form.show();
    // The window must be active for setFocus to send real focus-in and focus-out events.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    int exits = 0;
    connect(a, &Edit::exited, &form, [&] {
        ++exits;
        // A rule putting the focus back must not start b's hook.
        QVERIFY(ExitHookScope::active());
        // Putting the focus back makes b lose it without the user acting, which must not emit b's
        // exited.
        a->setFocus(Qt::OtherFocusReason);
    });
    int bExits = 0;
    connect(b, &Edit::exited, &form, [&] { ++bExits; });

    a->setFocus(Qt::TabFocusReason);
    b->setFocus(Qt::TabFocusReason);
    QCOMPARE(exits, 0); // runs once the focus change is over
    // QTRY_COMPARE spins the event loop until the deferred exit runs, once.
    QTRY_COMPARE(exits, 1);
    QTRY_VERIFY(a->hasFocus());
    // An extra pass of the event loop, so any queued exit for b would have arrived before the
    // check.
    QCoreApplication::processEvents();
    QCOMPARE(bExits, 0);

    // Losing the focus to another window is not leaving the field.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    // ActiveWindowFocusReason marks a focus loss to another window, which must not count as
    // leaving.
    QApplication::sendEvent(a, &away);
    QCoreApplication::processEvents();
    QCOMPARE(exits, 1);
}

void TestWidgets::spinEditReadsAndClamps_data() {
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("expected");
    QTest::newRow("initial below minimum") << 10 << 240 << 1 << 10;
    // 0 is below the minimum 1, so it clamps to 1.
    QTest::newRow("zero byte") << 1 << 255 << 0 << 1;
    QTest::newRow("above maximum") << 10 << 240 << 255 << 240;
    QTest::newRow("inside") << 1 << 24 << 12 << 12;
}

void TestWidgets::spinEditReadsAndClamps() {
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, set);
    QFETCH(int, expected);
    // The third argument is the typing limit (maxLength in the rows below). Both value() and
    // readValue() must give the clamped number.
    SpinEdit s(min, max, 3);
    s.setValue(set);
    QCOMPARE(s.value(), expected);
    QCOMPARE(s.readValue(), expected);
}

void TestWidgets::spinEditLeavingFixesText() {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* s = new SpinEdit(10, 240, 3, &form);
    auto* other = new Edit(&form);
    layout->addWidget(s);
    layout->addWidget(other);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    s->setValue(50);
    s->setFocus();
    s->selectAll();
    QTest::keyClick(s, Qt::Key_Delete);
    // readValue clamps the text as it stands, so an empty field gives 10 before the field is left.
    QCOMPARE(s->readValue(), 10); // an empty field reads as its minimum
    // Leaving the field stores the clamped value and rewrites the empty text as "10".
    other->setFocus(Qt::TabFocusReason);
    QCOMPARE(s->value(), 10);
    QCOMPARE(s->text(), QString("10"));

    s->setFocus();
    s->selectAll();
    // "5" is below the minimum 10, so reading gives 10 while the text still shows "5".
    QTest::keyClicks(s, "5");
    QCOMPARE(s->readValue(), 10);
    other->setFocus(Qt::TabFocusReason);
    QCOMPARE(s->value(), 10);
    QTest::keyClicks(s, "9999"); // s has no focus: nothing typed
    s->setFocus();
    s->selectAll();
    QTest::keyClicks(s, "9999");
    // The typing limit of 3 keeps at most three of the four digits.
    QVERIFY(s->text().size() <= 3);
    other->setFocus(Qt::TabFocusReason);
    // Whatever the digits kept, leaving stores a value inside 10..240.
    QVERIFY(s->value() >= 10 && s->value() <= 240);
}

void TestWidgets::spinEditTypedPastMaximum_data() {
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("left"); // the value once the field is left
    // 300 is above 240, so it clamps to 240.
    QTest::newRow("Dzwoń przez, 300") << 10 << 240 << 3 << "300" << 240;
    QTest::newRow("a byte, 256") << 1 << 255 << 3 << "256" << 255;
    QTest::newRow("ilość prób, 99") << 1 << 10 << 2 << "99" << 10;
    QTest::newRow("below the minimum") << 10 << 240 << 3 << "5" << 10;
    QTest::newRow("inside") << 10 << 240 << 3 << "120" << 120;
    // The limit of 2 keeps "12", and 12 clamps to 10.
    QTest::newRow("as long as the typing limit allows") << 1 << 10 << 2 << "123" << 10;
}

void TestWidgets::spinEditTypedPastMaximum() {
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, maxLength);
    QFETCH(QString, typed);
    QFETCH(int, left);
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* s = new SpinEdit(min, max, maxLength, &form);
    auto* other = new Edit(&form);
    layout->addWidget(s);
    layout->addWidget(other);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    s->setFocus();
    s->selectAll();
    QTest::keyClicks(s, typed);
    // Every digit typed is there, up to the typing limit, until the field is left.
    QCOMPARE(s->text(), typed.left(maxLength));
    // The text keeps the raw digits, but readValue already returns them clamped.
    QCOMPARE(s->readValue(), left);
    other->setFocus(Qt::TabFocusReason);
    QCOMPARE(s->value(), left);
    // Only on leaving is the text rewritten to the clamped number.
    QCOMPARE(s->text(), QString::number(left));
}

void TestWidgets::editTakesOnlyStorableCharacters_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursorAfter");
    QTest::addColumn<QString>("leftOut");
    // Only the space can be stored, so the result is " " with the cursor after it. The refused
    // characters are reported in order, joined by spaces.
    QTest::newRow("Cyrillic name") << "" << 0 << "Имя Ж" << 0 << " " << 1 << "И м я Ж";
    // Quotation marks and the euro sign are in the code page.
    QTest::newRow("SMS text") << "" << 0 << "“cytat” € Ж 😀" << 35 << "“cytat” €  " << 11 << "Ж 😀";
    // Everything here is storable: inserted at 1, the cursor ends at 1 + 4 = 5, and nothing is
    // reported.
    QTest::newRow("into the middle") << "ab" << 1 << "x€Żx" << 0 << "ax€Żxb" << 5 << "";
    QTest::newRow("left out, then cut to the limit")
        << "abc" << 3 << "ЖdefЖ" << 5 << "abcde" << 5 << "Ж";
}

void TestWidgets::editTakesOnlyStorableCharacters() {
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, pasted);
    QFETCH(int, limit);
    QFETCH(QString, after);
    QFETCH(int, cursorAfter);
    QFETCH(QString, leftOut);
    Edit e;
    e.setTypingLimit(limit);
    e.setText(before);
    e.setCursorPosition(cursor);
    QSignalSpy reported(&e, &Edit::charactersLeftOut);
    QSignalSpy edited(&e, &QLineEdit::textEdited);
    QApplication::clipboard()->setText(pasted);
    e.paste();
    QCOMPARE(e.text(), after);
    QCOMPARE(e.cursorPosition(), cursorAfter);
    // The signal is emitted only when something was refused, and then once per paste.
    QCOMPARE(reported.size(), leftOut.isEmpty() ? 0 : 1);
    if (!leftOut.isEmpty())
        QCOMPARE(reported.first().first().toString(), leftOut);
    // A filtered paste is still one user edit, so textEdited fires once.
    QCOMPARE(edited.size(), 1);

    // Typed, they are left out as from a paste, and said so, each key once.
    reported.clear();
    e.setText("ok");
    e.setCursorPosition(2);
    // Each character is its own key event, and the emoji's two units travel together.
    typeText(&e, QStringLiteral("żЖ€😀"));
    QCOMPARE(e.text(), QStringLiteral("okż€"));
    // Ж and 😀 are refused as two separate keys, so there are two reports, while ż and € go in.
    QCOMPARE(reported.size(), 2);
    QCOMPARE(reported.at(0).first().toString(), QStringLiteral("Ж"));
    QCOMPARE(reported.at(1).first().toString(), QStringLiteral("😀"));
}

void TestWidgets::everyRouteTakesOnlyStorableCharacters_data() {
    QTest::addColumn<bool>("memo");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("leftOut");
    const QString dictated = QStringLiteral("Zażółć € Ж 😀 ő ñ");
    // Ж, 😀 and ñ are removed while the spaces around them stay; ż, ó, ł, ć, € and ő are kept.
    const QString kept = QStringLiteral("Zażółć €   ő ");
    const QString named = QStringLiteral("Ж 😀 ñ");
    // Each route is run once for Edit and once for Memo, with the same data.
    for (bool memo : {false, true}) {
        const char* kind = memo ? "memo" : "edit";
        // Assistive and dictation software: the accessible value, an insertion, a replacement.
        QTest::addRow("%s, accessible value", kind) << memo << "value"
                                                    << "stare" << dictated << kept << named;
        // Inserting at position 1 of "ab" puts the filtered "1€" between a and b.
        QTest::addRow("%s, accessible insertion", kind)
            << memo << "insert"
            << "ab" << QStringLiteral("Ж1€") << QStringLiteral("a1€b") << QStringLiteral("Ж");
        // replaceText(1, 3, …) replaces "bc" of "abcd", leaving "axd" once 😀 is refused.
        QTest::addRow("%s, accessible replacement", kind)
            << memo << "replace"
            << "abcd" << QStringLiteral("😀x") << QStringLiteral("axd") << QStringLiteral("😀");
        // An accessible value that is all storable is taken whole, with no report.
        QTest::addRow("%s, accessible, all storable", kind)
            << memo << "value"
            << "" << QStringLiteral("Łódź “x”") << QStringLiteral("Łódź “x”") << QString();
        // The program's own text, such as a test's or a future command's.
        QTest::addRow("%s, program", kind)
            << memo << "program"
            << "" << QStringLiteral("ЖŻ") << QStringLiteral("Ż") << QStringLiteral("Ж");
    }
}

// Whatever route a text takes into a field, what Windows-1250 cannot hold is left out and
// said, as for a paste: never kept to become "?" in the settings.
void TestWidgets::everyRouteTakesOnlyStorableCharacters() {
    QFETCH(bool, memo);
    QFETCH(QString, route);
    QFETCH(QString, before);
    QFETCH(QString, given);
    QFETCH(QString, after);
    QFETCH(QString, leftOut);
    Edit edit;
    Memo memoEdit;
    // One object of each type is made; the row decides which receives the text.
    QWidget* w = memo ? static_cast<QWidget*>(&memoEdit) : &edit;
    // The string-based form is needed because `w` is a plain QWidget*. Both types must declare
    // charactersLeftOut(QString).
    QSignalSpy reported(w, SIGNAL(charactersLeftOut(QString)));
    if (memo)
        memoEdit.setPlainText(before);
    else
        edit.setText(before);
    // Assistive software reaches the field only through this interface, so the filter must cover
    // its setText, insertText and replaceText.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    QVERIFY(iface);
    if (route == "value") {
        iface->setText(QAccessible::Value, given);
    } else if (route == "insert") {
        QVERIFY(iface->editableTextInterface());
        iface->editableTextInterface()->insertText(1, given);
    } else if (route == "replace") {
        QVERIFY(iface->editableTextInterface());
        iface->editableTextInterface()->replaceText(1, 3, given);
    } else if (memo) {
        memoEdit.setPlainText(given);
    } else {
        edit.setText(given);
    }
    // The memo is read through typedText rather than toPlainText.
    QCOMPARE(memo ? memoEdit.typedText() : edit.text(), after);
    QCOMPARE(reported.size(), leftOut.isEmpty() ? 0 : 1);
    if (!leftOut.isEmpty())
        QCOMPARE(reported.first().first().toString(), leftOut);
}

void TestWidgets::memoTakesOnlyStorableCharacters() {
    Memo m;
    QSignalSpy reported(&m, &Memo::charactersLeftOut);
    // Ж and 😀 are typed as separate keys, so each brings its own report.
    typeText(&m, QStringLiteral("Ząb Ж😀"));
    QCOMPARE(m.toPlainText(), QStringLiteral("Ząb "));
    QCOMPARE(reported.size(), 2);
    reported.clear();
    // The newline comes through; only the Cyrillic letters and the emoji are refused.
    QApplication::clipboard()->setText(QStringLiteral("Имя\n“x” 😀"));
    m.paste();
    QCOMPARE(m.toPlainText(), QStringLiteral("Ząb \n“x” "));
    QCOMPARE(reported.size(), 1);
    // One paste gives one report, with the refused characters in order and joined by spaces.
    QCOMPARE(reported.first().first().toString(), QStringLiteral("И м я 😀"));

    // Composed by an input method.
    QInputMethodEvent composed;
    // Text committed by an input method bypasses key events, so it needs its own check.
    composed.setCommitString(QStringLiteral("łЖ"));
    QApplication::sendEvent(&m, &composed);
    QCOMPARE(m.toPlainText(), QStringLiteral("Ząb \n“x” ł"));
    // The count includes the earlier paste report; the commit adds one more, for Ж only.
    QCOMPARE(reported.size(), 2);
    QCOMPARE(reported.last().first().toString(), QStringLiteral("Ж"));
}

void TestWidgets::memoKeepsNoBreakSpaces() {
    Memo m;
    const QString text = QStringLiteral("ul.\u00A0Długa\u00A05\nklucz\u00A0u\u00A0sąsiada");
    m.setPlainText(text);
    // typedText returns the no-break spaces exactly as set.
    QCOMPARE(m.typedText(), text);
    m.moveCursor(QTextCursor::End);
    // Shift+Return inserts a line break within the paragraph, which the checks below read as "\n".
    QTest::keyClick(&m, Qt::Key_Return, Qt::ShiftModifier); // a line break within the paragraph
    typeText(&m, QStringLiteral("\u00A0!"));
    // The typed no-break space is kept alongside the break.
    QCOMPARE(m.typedText(), text + QStringLiteral("\n\u00A0!"));
    // toPlainText turns every no-break space into a plain space, which is why stored text is read
    // through typedText.
    QCOMPARE(m.toPlainText(),
             QString(text + QStringLiteral("\n\u00A0!")).replace(QChar::Nbsp, u' '));
}

void TestWidgets::comboSignalsOnlyUserChanges() {
    ComboBox c;
    c.addItems({"PLUS", "ERA", "IDEA", "inne"});
    QSignalSpy spy(&c, &ComboBox::userChanged);
    // Changes made by the program, to the index or to the edit text, emit no userChanged.
    c.setCurrentIndex(3);
    c.setEditText("xyz");
    QCOMPARE(spy.count(), 0);
    // activated is the signal a pick in the list sends, so emitting it stands for a user's choice.
    emit c.activated(1); // what a pick in the list sends
    QCOMPARE(spy.count(), 1);
    c.show();
    // lineEdit() is used, so this ComboBox is expected to be editable; typing into it counts as a
    // user change.
    c.lineEdit()->setFocus();
    QTest::keyClicks(c.lineEdit(), "a");
    QCOMPARE(spy.count(), 2);
}

void TestWidgets::timerEnableKeepsRunningCount() {
    WindowTimer t;
    // The interval is long enough that the timer never fires during the test.
    t.setInterval(100000);
    t.setEnabled(true);
    QVERIFY(t.enabled());
    // Waiting 30 ms brings the remaining time below its starting value.
    QTest::qWait(30);
    const int left = t.remainingTime();
    t.setEnabled(true);
    QVERIFY(t.remainingTime() <= left); // not restarted
    t.setEnabled(false);
    QVERIFY(!t.enabled());
    t.setEnabled(true);
    // After a disable, enabling starts a fresh count, close to 100000 and above `left`.
    QVERIFY(t.remainingTime() > left); // a restart after disabling
}

void TestWidgets::busyCursorIsNotStacked() {
    setBusyCursor(true);
    // QApplication stacks override cursors; a second true must not push another.
    setBusyCursor(true);
    QVERIFY(QApplication::overrideCursor() != nullptr);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    setBusyCursor(false);
    // One false is enough to clear the cursor, so true was applied only once.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    setBusyCursor(false);
    // A false with no busy cursor set leaves no cursor and changes nothing.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// Creates the QApplication that the widget tests need and runs every slot of TestWidgets.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
