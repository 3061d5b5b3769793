// The buttons of the main window that open the reaction and notification dialogs: which
// byte each one edits, how the dialog is dressed and loaded, and what reaches the record.
#include "editor/widgets.h"
#include "tests/editor/window_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace zentaro;

namespace {

using Bits = QList<int>;

// How the person leaves the dialog.
enum Close { Ok, Enter, Cancel, Escape, TitleBar };

// What the dialog showed when it came up.
struct Seen {
    // Title the dialog showed when it came up, before any box was clicked.
    QString title;
    // Eight-bit masks: bit n is set when the box that `box` maps to bit n was checked, enabled or
    // not hidden when the dialog appeared.
    int checked = 0, enabled = 0, shown = 0;
    QStringList labels; // notification dialog: the four row labels
};

// Builds a mask from `count` boxes, setting bit n when `pred` holds for the box of bit n; with
// only the boxes of bits 3 and 7 checked, the mask is 0x88.
template <class D> int maskOf(const D& d, int count, auto box, auto pred) {
    int m = 0;
    for (int bit = 0; bit < count; ++bit)
        if (pred(box(d, bit)))
            m |= 1 << bit;
    return m;
}

// Reaction bits map one to one onto the dialog's bit boxes.
QCheckBox* reactionBox(const TFconfigNumberWeRe& d, int bit) {
    return d.BitBox(bit);
}
// Notify bits pair up per user: even bits are SMS boxes, odd bits CLIP boxes, both of user bit / 2
// + 1; bit 3 is user 2's CLIP box, bit 4 user 3's SMS box.
QCheckBox* notifyBox(const TFConfigWorkWeRe& d, int bit) {
    return bit % 2 ? d.ClipBox(bit / 2 + 1) : d.SmsBox(bit / 2 + 1);
}

// Shows the dialog as the modal run would, records what it shows, clicks the boxes of
// `clicks` (bits) and leaves it by `close`.
template <class D>
int answer(D& dialog, QCheckBox* (*box)(const D&, int), const Bits& clicks, Close close,
           Seen& seen) {
    // The fixture's answerModal stands in for the modal run, so the dialog is only shown and then
    // driven with simulated events.
    dialog.show();
    // A dialog that never appears answers -1, which is neither accepted nor rejected.
    if (!QTest::qWaitForWindowExposed(&dialog))
        return -1;
    seen.title = dialog.windowTitle();
    // All three masks are taken before any click, so they show what the dialog loaded, not what
    // the test did.
    seen.checked = maskOf(dialog, 8, box, [](QCheckBox* b) { return b->isChecked(); });
    seen.enabled = maskOf(dialog, 8, box, [](QCheckBox* b) { return b->isEnabled(); });
    seen.shown = maskOf(dialog, 8, box, [](QCheckBox* b) { return !b->isHidden(); });
    for (int bit : clicks) {
        QCheckBox* b = box(dialog, bit);
        // The click lands 6 pixels from the left edge, halfway down the box, inside the widget
        // whatever its width.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    // Resetting the result first means the value returned below comes only from the chosen way of
    // leaving.
    dialog.setResult(-1);
    switch (close) {
    case Ok:
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        break;
    case Enter:
        QTest::keyClick(&dialog, Qt::Key_Return);
        break;
    case Cancel:
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        break;
    case Escape:
        QTest::keyClick(&dialog, Qt::Key_Escape);
        break;
    case TitleBar:
        dialog.close();
        break;
    }
    // Hides the dialog after any close path, including ones that already closed it.
    dialog.hide();
    // This result becomes the modal run's answer to the window.
    return dialog.result();
}

// Clicks the window's button `name` with the modal run answered as given; returns what the
// dialog showed.
Seen clickReaction(WindowFixture& f, const QString& name, const Bits& clicks, Close close) {
    Seen seen;
    // The answer runs synchronously inside button->click below, so `seen` is filled before this
    // function returns it.
    f.services.answerModal = [&](QDialog& d) {
        return answer(*qobject_cast<TFconfigNumberWeRe*>(&d), reactionBox, clicks, close, seen);
    };
    auto* button = findControl<QPushButton>(f.window.get(), name);
    // A missing button aborts the whole run with its name.
    if (!button)
        qFatal("no button %s", qPrintable(name));
    button->click();
    return seen;
}

Seen clickNotify(WindowFixture& f, const QString& name, const Bits& clicks, Close close) {
    Seen seen;
    f.services.answerModal = [&](QDialog& d) {
        // Every notification button is expected to open a TFConfigWorkWeRe.
        auto& dialog = *qobject_cast<TFConfigWorkWeRe*>(&d);
        // Labels are read before answer() shows the dialog, so they are the ones the opening set.
        for (int n = 1; n <= TFConfigWorkWeRe::kUsers; ++n)
            seen.labels << dialog.UserLabel(n)->text();
        return answer(dialog, notifyBox, clicks, close, seen);
    };
    auto* button = findControl<QPushButton>(f.window.get(), name);
    if (!button)
        qFatal("no button %s", qPrintable(name));
    button->click();
    return seen;
}

// Clears the edit, then types key by key, so the edit gets the same key events as typing.
void typeInto(WindowFixture& f, const QString& edit, const QString& text) {
    auto* e = findControl<QLineEdit>(f.window.get(), edit);
    // A failed QVERIFY2 returns from typeInto only; the calling test goes on.
    QVERIFY2(e, qPrintable(edit));
    e->clear();
    QTest::keyClicks(e, text);
}

// Copies the whole record so QCOMPARE can check every byte at once and report a difference.
QByteArray recordBytes() {
    const auto b = settingsRecord().bytes();
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

} // namespace

// Needed so Close can be a QTest data column.
Q_DECLARE_METATYPE(Close)

class TestDialogOpeners : public QObject {
    Q_OBJECT
private slots:
    void reactionButtons_data();
    void reactionButtons();
    void reactionDressingAndCarryOver();
    void cancelledTicksAreNotShownAgain();
    void exitTimeBitOfBlockingInput();
    void notifyButtons_data();
    void notifyButtons();
    void typedUsersCountBeforeStoring();
    void clipColumnComesBack();
};

void TestDialogOpeners::reactionButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("before");
    QTest::addColumn<Bits>("clicks");
    QTest::addColumn<Close>("close");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("stored");

    // Columns: `offset` is the record byte the button edits, `before` is written there first,
    // `checked` is the mask shown on opening, and `stored` is the byte after closing.
    QTest::newRow("factory default") << "BB_ConfigNumerWe1Re1" << 41 << 0x80 << Bits{} << Ok
                                     << "konfig wejscia 1 reakcji 1" << 0x80 << 0x80;
    // An empty byte loads no ticks, yet accepting it with Enter stores 0x80, bit 7 alone.
    QTest::newRow("empty byte becomes inactive")
        << "BB_ConfigNumerWe8Re2" << 56 << 0x00 << Bits{} << Enter << "konfig wejscia 8 reakcji 2"
        << 0x00 << 0x80;
    QTest::newRow("output 1 on") << "BB_ConfigNumerWe3Re1" << 45 << 0x00 << Bits{3} << Ok
                                 << "konfig wejscia 3 reakcji 1" << 0x00 << 0x08;
    QTest::newRow("acoustic alarm") << "BB_ConfigNumerWe3Re2" << 46 << 0x00 << Bits{1} << Ok
                                    << "konfig wejscia 3 reakcji 2" << 0x00 << 0x02;
    // 0x18 opens with only bit 3 ticked, and OK stores just 0x08, so bit 4 is dropped.
    QTest::newRow("both boxes of output 1") << "BB_ConfigNumerWe2Re2" << 44 << 0x18 << Bits{} << Ok
                                            << "konfig wejscia 2 reakcji 2" << 0x08 << 0x08;
    // 0x7F opens as 0x2F: bits 4 and 6 (0x50) are not shown ticked, and OK stores what was shown.
    QTest::newRow("all bits below 7") << "BB_ConfigNumerWe4Re1" << 47 << 0x7F << Bits{} << Ok
                                      << "konfig wejscia 4 reakcji 1" << 0x2F << 0x2F;
    // With bit 7 ticked, OK keeps 0x80 and drops the output bit 3.
    QTest::newRow("inactive with output") << "BB_ConfigNumerWe5Re2" << 50 << 0x88 << Bits{} << Ok
                                          << "konfig wejscia 5 reakcji 2" << 0x88 << 0x80;
    QTest::newRow("cancel") << "BB_ConfigNumerWe6Re1" << 51 << 0x00 << Bits{3, 2} << Cancel
                            << "konfig wejscia 6 reakcji 1" << 0x00 << 0x00;
    QTest::newRow("escape") << "BB_ConfigNumerWe7Re1" << 53 << 0x80 << Bits{7} << Escape
                            << "konfig wejscia 7 reakcji 1" << 0x80 << 0x80;
    QTest::newRow("title bar close") << "BB_ConfigNumerWe7Re2" << 54 << 0x02 << Bits{1} << TitleBar
                                     << "konfig wejscia 7 reakcji 2" << 0x02 << 0x02;
    // Bit 0 is hidden for the sabotage input (its shown mask is 0xFE), so 0x01 plus a click on bit
    // 2 stores 0x05.
    QTest::newRow("sabotage keeps hidden bit 0")
        << "BB_ConfigNumerSpecWe3Re1" << 77 << 0x01 << Bits{2} << Ok
        << "wejście sabotażowe reakcja 1" << 0x01 << 0x05;
    QTest::newRow("sabotage reaction 2") << "BB_ConfigNumerSpecWe3Re2" << 78 << 0x80 << Bits{7, 6}
                                         << Ok << "wejście sabotażowe reakcja 2" << 0x80 << 0x40;
    QTest::newRow("blocking keeps hidden bits")
        << "BB_ConfigNumerSpecWe5Re1" << 81 << 0x0F << Bits{} << Ok << "wejście blokujące reakcja 1"
        << 0x0F << 0x0F;
    // Clicking bit 7 on 0x27 stores 0x80 alone, hidden bits 0 to 2 included.
    QTest::newRow("blocking, inactive drops hidden bits")
        << "BB_ConfigNumerSpecWe5Re1" << 81 << 0x27 << Bits{7} << Ok
        << "wejście blokujące reakcja 1" << 0x27 << 0x80;
    QTest::newRow("blocking exit time with inactive")
        << "BB_ConfigNumerSpecWe5Re2" << 82 << 0x81 << Bits{} << Ok << "wejście blokujące reakcja 2"
        << 0x81 << 0x80;
}

void TestDialogOpeners::reactionButtons() {
    QFETCH(QString, button);
    QFETCH(int, offset);
    QFETCH(int, before);
    QFETCH(Bits, clicks);
    QFETCH(Close, close);
    QFETCH(QString, title);
    QFETCH(int, checked);
    QFETCH(int, stored);

    WindowFixture f;
    // The record is set after the fixture starts, and the dialog loads from it on the click.
    settingsRecord().setByteAt(std::size_t(offset), std::uint8_t(before));
    // The expected record differs only at `offset`, so a write to any other byte fails the
    // comparison.
    QByteArray expected = recordBytes();
    expected[offset] = char(stored);

    const Seen seen = clickReaction(f, button, clicks, close);
    // Exactly one modal run took place, and it was the reaction dialog.
    QCOMPARE(f.services.modalRuns, QStringList{"FconfigNumberWeRe"});
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.checked, checked);
    QCOMPARE(recordBytes(), expected);
    QCOMPARE(f.services.errors, QStringList());
}

// One dialog serves every button: each opening dresses it for its own kind of input, while
// the enabled states are left to the box rules and so carry over.
void TestDialogOpeners::reactionDressingAndCarryOver() {
    WindowFixture f;
    SettingsRecord& r = settingsRecord();
    // Input 1 reaction 1 holds 0x88 (bit 7 and output bit 3); input 2 reaction 1 holds 0x80.
    r.setInputReaction(1, 1, 0x88);
    r.setInputReaction(2, 1, 0x80);

    Seen seen = clickReaction(f, "BB_ConfigNumerSpecWe5Re2", {}, Cancel);
    // 0xF8: boxes of bits 0 to 2 are hidden for the blocking input's second reaction.
    QCOMPARE(seen.shown, 0xF8);
    seen = clickReaction(f, "BB_ConfigNumerSpecWe3Re1", {}, Cancel);
    // 0xFE: only the bit-0 box is hidden for the sabotage input.
    QCOMPARE(seen.shown, 0xFE);
    QCOMPARE(f.reaction->BitBox(1)->text(), QString("załącz alarm akustyczny"));
    QCOMPARE(f.reaction->BitBox(2)->text(), QString("załącz alarm świetlny"));
    seen = clickReaction(f, "BB_ConfigNumerWe1Re1", {}, Cancel);
    QCOMPARE(seen.shown, 0xFF);
    QCOMPARE(f.reaction->BitBox(0)->text(), QString("Włącz funkcję \"czujnik wejscia\""));
    // After 0x88 is loaded, only the bit-7 box is enabled.
    QCOMPARE(seen.enabled, 0x80);
    // The output box cleared by this loading re-enables its partner under "inactive".
    seen = clickReaction(f, "BB_ConfigNumerWe2Re1", {}, Cancel);
    QCOMPARE(seen.checked, 0x80);
    // 0x90: the boxes of bits 7 and 4 are enabled.
    QCOMPARE(seen.enabled, 0x90);
    seen = clickReaction(f, "BB_ConfigNumerWe3Re1", {}, Cancel); // factory 0x80
    // The mask is the same, although this opening loaded a different byte.
    QCOMPARE(seen.enabled, 0x90);
}

void TestDialogOpeners::cancelledTicksAreNotShownAgain() {
    WindowFixture f;
    settingsRecord().setInputReaction(4, 2, 0x10);
    // Ticks on bits 4, 3 and 2, then Cancel, must leave the stored 0x10 untouched.
    clickReaction(f, "BB_ConfigNumerWe4Re2", {4, 3, 2}, Cancel);
    QCOMPARE(int(settingsRecord().inputReaction(4, 2)), 0x10);
    const Seen seen = clickReaction(f, "BB_ConfigNumerWe4Re2", {}, Cancel);
    // The reopened dialog shows the record, not the cancelled ticks.
    QCOMPARE(seen.checked, 0x10);
    // 0xF7: every box but bit 3 is enabled, since bit 4 is ticked.
    QCOMPARE(seen.enabled, 0xF7);
}

// Bit 0 of the blocking input's second reaction is also the window's exit-time box: the
// dialog's "inactive" clears it, and the window's next store writes it again from the box.
void TestDialogOpeners::exitTimeBitOfBlockingInput() {
    WindowFixture f;
    settingsRecord().setSpecialReaction(5, 2, 0x81);
    // Pulls the record into the window's controls, so the exit-time box is ticked from bit 0 of
    // 0x81.
    f.window->LoadOptions();
    auto* exitTime = findControl<QCheckBox>(f.window.get(), "CHB_funkcjaczaswy");
    QVERIFY(exitTime);
    QVERIFY(exitTime->isChecked());

    clickReaction(f, "BB_ConfigNumerSpecWe5Re2", {}, Ok);
    // OK with bit 7 ticked stores 0x80, clearing bit 0.
    QCOMPARE(int(settingsRecord().byteAt(82)), 0x80);
    // The dialog's store does not reload the window, so the box still shows the old bit.
    QVERIFY(exitTime->isChecked());
    f.window->StoreOptions();
    // The window's store writes bit 0 again from its box: 0x80 becomes 0x81.
    QCOMPARE(int(settingsRecord().byteAt(82)), 0x81);
}

void TestDialogOpeners::notifyButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("names");   // Eosoba1..4, joined by '|'
    QTest::addColumn<QString>("numbers"); // Enruser1..4
    QTest::addColumn<Bits>("clicks");
    QTest::addColumn<Close>("close");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("labels");
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("enabled");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("stored");

    // `all` gives each user a number; `none` splits into four empty strings.
    const QString all = "601100100|602|603|604", none = "|||";
    // Rows whose name edit is empty are labelled with the user number instead.
    const QString unnamed = "Użytkownik 1|Użytkownik 2|Użytkownik 3|Użytkownik 4";
    // A factory zero byte opens with no ticks and every box enabled, and OK stores it as is.
    QTest::newRow("factory default, input 1 on")
        << "BBConfigWorkWe1Re1" << 57 << 0x00 << none << none << Bits{} << Ok
        << "Reakcje Wejscie:1 Reakcja:1" << unnamed << 0x00 << 0x00 << 0xFF << 0x00;
    QTest::newRow("untick CLIP of user 2")
        << "BBConfigWorkWe1Re2" << 58 << 0xFF << none << all << Bits{3} << Ok
        << "Reakcje Wejscie:1 Reakcja:2" << unnamed << 0xFF << 0xFF << 0xFF << 0xF7;
    // User 2 has no number, so bits 2 and 3 are greyed (0xF3) and Enter stores 0xFF as 0xF3.
    QTest::newRow("name without number")
        << "BBConfigWorkWe8Re2" << 72 << 0xFF << "Anna|Bartek|Celina|Darek"
        << "601||603|604" << Bits{} << Enter << "Reakcje Wejscie:8 Reakcja:2"
        << "Anna|Bartek|Celina|Darek" << 0xF3 << 0xF3 << 0xFF << 0xF3;
    // Cancel keeps 0xFF even though user 2's boxes were greyed.
    QTest::newRow("name without number, cancelled")
        << "BBConfigWorkWe8Re1" << 71 << 0xFF << "Anna|Bartek||"
        << "601||603|604" << Bits{0} << Cancel << "Reakcje Wejscie:8 Reakcja:1"
        << "Anna|Bartek|Użytkownik 3|Użytkownik 4" << 0xF3 << 0xF3 << 0xFF << 0xFF;
    // Only user 3 has a number, so only bits 4 and 5 (0x30) are enabled, and clicking both stores
    // 0x30.
    QTest::newRow("number without name")
        << "BBConfigWorkSpecWe3Re2" << 94 << 0x00 << "Anna|||"
        << "||603|" << Bits{4, 5} << Ok << "Reakcja 2 Wejścia sabotażowego"
        << "Anna|Użytkownik 2|Użytkownik 3|Użytkownik 4" << 0x00 << 0x30 << 0xFF << 0x30;
    QTest::newRow("blocking input")
        << "BBConfigWorkSpecWe5Re1" << 97 << 0x01 << none << all << Bits{7} << Ok
        << "Reakcja 1 Wejścia blokującego" << unnamed << 0x01 << 0xFF << 0xFF << 0x81;
    // Output reactions show only the even, SMS bits (0x55); Escape keeps the byte.
    QTest::newRow("output 1 on") << "BBConfigWorkSpecWe1Re1" << 89 << 0x00 << none << all
                                 << Bits{0, 6} << Escape << "Reakcja 1 wyjścia 1" << unnamed << 0x00
                                 << 0xFF << 0x55 << 0x00;
    // Users 1 and 3 are reachable (enabled 0x33), so 0xAA opens as 0x22. The click on bit 2 hits a
    // greyed box, and bit 4 adds 0x10, so 0x32 is stored: hidden CLIP bits 1 and 5 stay, bits 3
    // and 7 of unreachable users go.
    QTest::newRow("output 2 off keeps hidden CLIP bits of reachable users")
        << "BBConfigWorkSpecWe2Re2" << 92 << 0xAA << none << "601||603|" << Bits{2, 4} << Ok
        << "Reakcja 2 wyjścia 2" << unnamed << 0x22 << 0x33 << 0x55 << 0x32;
}

void TestDialogOpeners::notifyButtons() {
    QFETCH(QString, button);
    QFETCH(int, offset);
    QFETCH(int, before);
    QFETCH(QString, names);
    QFETCH(QString, numbers);
    QFETCH(Bits, clicks);
    QFETCH(Close, close);
    QFETCH(QString, title);
    QFETCH(QString, labels);
    QFETCH(int, checked);
    QFETCH(int, enabled);
    QFETCH(int, shown);
    QFETCH(int, stored);

    WindowFixture f;
    // Splitting on '|' always yields four entries here, even for "|||".
    const QStringList nameList = names.split('|'), numberList = numbers.split('|');
    // Names and numbers are typed into the window's edits before the record byte is set.
    for (int n = 1; n <= 4; ++n) {
        typeInto(f, QString("Eosoba%1").arg(n), nameList[n - 1]);
        typeInto(f, QString("Enruser%1").arg(n), numberList[n - 1]);
    }
    settingsRecord().setByteAt(std::size_t(offset), std::uint8_t(before));
    QByteArray expected = recordBytes();
    expected[offset] = char(stored);

    const Seen seen = clickNotify(f, button, clicks, close);
    // Exactly one modal run, that of the notification dialog.
    QCOMPARE(f.services.modalRuns, QStringList{"FConfigWorkWeRe"});
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.labels.join('|'), labels);
    QCOMPARE(seen.checked, checked);
    QCOMPARE(seen.enabled, enabled);
    QCOMPARE(seen.shown, shown);
    QCOMPARE(recordBytes(), expected);
}

// The rows follow the edits as typed, before anything is stored into the record.
void TestDialogOpeners::typedUsersCountBeforeStoring() {
    WindowFixture f;
    // 0x0C holds user 2's SMS and CLIP bits.
    settingsRecord().setInputNotify(2, 1, 0x0C);
    typeInto(f, "Enruser2", "+48601");
    typeInto(f, "Eosoba2", "Zenon");
    const Seen seen = clickNotify(f, "BBConfigWorkWe2Re1", {}, Ok);
    // The typed name labels row 2 although nothing was stored.
    QCOMPARE(seen.labels.value(1), QString("Zenon"));
    QCOMPARE(seen.enabled, 0x0C);
    QCOMPARE(int(settingsRecord().inputNotify(2, 1)), 0x0C);
    // The record and the notes still hold no number or name for user 2: the dialog reads the
    // edits, not the record.
    QCOMPARE(settingsRecord().userNumber(2), std::string());
    QCOMPARE(userNotes().userName(2), std::string());

    // Emptying the number again greys the row and clears its bits on OK.
    typeInto(f, "Enruser2", "");
    // The number edit is empty again, so both bits of user 2 are greyed, and OK stores 0x00.
    const Seen again = clickNotify(f, "BBConfigWorkWe2Re1", {}, Ok);
    QCOMPARE(again.enabled, 0x00);
    QCOMPARE(int(settingsRecord().inputNotify(2, 1)), 0x00);
}

void TestDialogOpeners::clipColumnComesBack() {
    WindowFixture f;
    // Output reactions hide the CLIP column, its heading included.
    QCOMPARE(clickNotify(f, "BBConfigWorkSpecWe1Re2", {}, Cancel).shown, 0x55);
    QVERIFY(f.notify->ClipHeading()->isHidden());
    // The same dialog object is reused, so a normal input must bring the column and its heading
    // back.
    QCOMPARE(clickNotify(f, "BBConfigWorkWe3Re2", {}, Cancel).shown, 0xFF);
    QVERIFY(!f.notify->ClipHeading()->isHidden());
    QCOMPARE(clickNotify(f, "BBConfigWorkSpecWe2Re1", {}, Cancel).shown, 0x55);
    // The blocking input shows all eight boxes again after an output reaction.
    QCOMPARE(clickNotify(f, "BBConfigWorkSpecWe5Re2", {}, Cancel).shown, 0xFF);
}

// Creates the application the widgets need and runs every private slot in order.
QTEST_MAIN(TestDialogOpeners)
#include "tst_dialog_openers.moc"
