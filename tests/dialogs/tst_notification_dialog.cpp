// The notification dialog on its own: the byte through the boxes, the user rows, the title
// and the CLIP column per kind of reaction, and the keys that close it.
#include "dialogs/notification_dialog.h"
#include "edition/edition.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using Users = std::array<QString, TFConfigWorkWeRe::kUsers>;

// Bit 2(n-1) is user n's SMS box, bit 2(n-1)+1 the CLIP box.
QCheckBox* boxOfBit(const TFConfigWorkWeRe& d, int bit) {
    // Bit 3 gives 3 % 2 = 1, so it is a CLIP box, of user 3 / 2 + 1 = 2. Bit 4 gives the SMS box
    // of user 4 / 2 + 1 = 3.
    return bit % 2 ? d.ClipBox(bit / 2 + 1) : d.SmsBox(bit / 2 + 1);
}
// Builds an 8-bit mask covering the four users' two boxes each: bit i is set when pred holds for
// the box that boxOfBit maps to i.
int mask(const TFConfigWorkWeRe& d, bool (*pred)(const QCheckBox*)) {
    int m = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (pred(boxOfBit(d, bit)))
            m |= 1 << bit;
    return m;
}
// Both helpers read state straight from the widgets, so they work whether or not the dialog has
// been shown.
int checkedMask(const TFConfigWorkWeRe& d) {
    return mask(d, [](const QCheckBox* b) { return b->isChecked(); });
}
int enabledMask(const TFConfigWorkWeRe& d) {
    return mask(d, [](const QCheckBox* b) { return b->isEnabled(); });
}

// Always yields exactly kUsers entries. Missing parts come back empty from value(i) and extra
// parts are dropped, so "|||" gives four empty strings and "601|||" gives "601" followed by three
// empty strings.
Users split(const QString& s) {
    const QStringList parts = s.split(QLatin1Char('|'));
    Users u;
    for (int i = 0; i < TFConfigWorkWeRe::kUsers; ++i)
        u[static_cast<std::size_t>(i)] = parts.value(i);
    return u;
}

} // namespace

// Registers the enum so it can be used as a QTest data column.
Q_DECLARE_METATYPE(NotifySource)

class TestNotificationDialog : public QObject {
    Q_OBJECT
private slots:
    void loadUsersCompose_data();
    void loadUsersCompose();
    void titleAndClipColumn();
    void nothingCarriesOver();
    void englishTexts();
    void longNameIsShownWhole();
    void closingKeys_data();
    void closingKeys();
};

// names and numbers are the four users' texts joined by '|'; clicks are bits clicked by the
// user after the dialog is shown.
void TestNotificationDialog::loadUsersCompose_data() {
    // loaded is the byte given to LoadByte. checked and enabled are masks read after showing.
    // stored is the expected ComposeByte once the clicks are done.
    QTest::addColumn<NotifySource>("source");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<QString>("labels");
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("enabled");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<int>("stored");

    const auto in = NotifySource::Input;
    const QString all = "601|602|603|604";
    const QString noNames = "|||";
    // The label expected for any user whose name is empty.
    const QString defaultLabels = "Użytkownik 1|Użytkownik 2|Użytkownik 3|Użytkownik 4";
    // No user has a number, so every box is greyed: enabled is 0x00.
    QTest::newRow("factory default, nobody reachable")
        << in << 0x00 << noNames << noNames << defaultLabels << 0x00 << 0x00 << QList<int>{}
        << 0x00;
    // Every user has a number, so all eight boxes are enabled, yet the zero byte leaves none
    // ticked.
    QTest::newRow("factory default, all reachable")
        << in << 0x00 << noNames << all << defaultLabels << 0x00 << 0xFF << QList<int>{} << 0x00;
    // Bit 3 is user 2's CLIP box. Unticking it gives 0xFF & ~0x08 = 0xF7.
    QTest::newRow("untick user 2 CLIP")
        << in << 0xFF << noNames << all << defaultLabels << 0xFF << 0xFF << QList<int>{3} << 0xF7;
    // User 3 has no number, so bits 4 and 5 (0x30) are greyed and cleared, both on screen and in
    // the stored byte: 0xFF & ~0x30 = 0xCF. User 2 has a number but no name and shows the default
    // label.
    QTest::newRow("name without number")
        << in << 0xFF << "Anna||Ewa|Jan"
        << "601|602||604"
        << "Anna|Użytkownik 2|Ewa|Jan" << 0xCF << 0xCF << QList<int>{} << 0xCF;
    // Only user 1 has a number, so enabled is 0x03. Bit 0 ticks user 1's SMS box. Bits 2 and 7 hit
    // greyed boxes and change nothing, leaving 0x01.
    QTest::newRow("greyed row ignores clicks") << in << 0x00 << noNames << "601|||" << defaultLabels
                                               << 0x00 << 0x03 << QList<int>{0, 2, 7} << 0x01;
    // A blank-only name is shown as it is. A blank number counts as a number, so user 3 is enabled
    // (0x3F) and user 4 is not. Clicking bit 4 unticks user 3's SMS box: 0x30 becomes 0x20.
    QTest::newRow("number without name, blanks count")
        << in << 0x30 << "Anna|  ||"
        << "601|602| |"
        << "Anna|  |Użytkownik 3|Użytkownik 4" << 0x30 << 0x3F << QList<int>{4} << 0x20;
    // 0xAA holds the CLIP bits of all four users. Users 1 and 3 are reachable (enabled 0x33), so
    // only their CLIP bits survive as 0x22. Bit 0 then adds user 1's SMS bit, giving 0x23.
    QTest::newRow("output: hidden CLIP bits kept for reachable users")
        << NotifySource::Output1 << 0xAA << noNames << "601||603|" << defaultLabels << 0x22 << 0x33
        << QList<int>{0} << 0x23;
}

void TestNotificationDialog::loadUsersCompose() {
    QFETCH(NotifySource, source);
    QFETCH(int, loaded);
    QFETCH(QString, names);
    QFETCH(QString, numbers);
    QFETCH(QString, labels);
    QFETCH(int, checked);
    QFETCH(int, enabled);
    QFETCH(QList<int>, clicks);
    QFETCH(int, stored);

    // The order is Prepare, then LoadByte, then SetUsers. The user rows decide which loaded ticks
    // survive.
    TFConfigWorkWeRe dialog(zentaro::editionPl());
    dialog.Prepare(source, 1, 1);
    dialog.LoadByte(static_cast<std::uint8_t>(loaded));
    dialog.SetUsers(split(names), split(numbers));
    // Waiting for the window to be exposed lets the mouse clicks below reach widgets that are laid
    // out.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const Users expectedLabels = split(labels);
    for (int n = 1; n <= TFConfigWorkWeRe::kUsers; ++n)
        QCOMPARE(dialog.UserLabel(n)->text(), expectedLabels[static_cast<std::size_t>(n - 1)]);
    QCOMPARE(checkedMask(dialog), checked);
    QCOMPARE(enabledMask(dialog), enabled);
    for (int bit : clicks) {
        QCheckBox* box = boxOfBit(dialog, bit);
        // Clicks near the left edge of the box, at half its height.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    QCOMPARE(dialog.ComposeByte(), stored);
}

// One dialog is prepared again and again. The steps alternate between kinds that show and kinds
// that hide the CLIP column, so a column hidden by one kind must come back for the next.
void TestNotificationDialog::titleAndClipColumn() {
    TFConfigWorkWeRe dialog(zentaro::editionPl());
    struct Step {
        NotifySource source;
        int number, reaction;
        const char* title;
        bool clip;
    };
    const Step steps[] = {
        {NotifySource::Input, 3, 1, "Reakcje Wejscie:3 Reakcja:1", true},
        {NotifySource::Output1, 0, 2, "Reakcja 2 wyjścia 1", false},
        {NotifySource::Input, 8, 2, "Reakcje Wejscie:8 Reakcja:2", true},
        {NotifySource::Output2, 0, 1, "Reakcja 1 wyjścia 2", false},
        {NotifySource::Sabotage, 0, 2, "Reakcja 2 Wejścia sabotażowego", true},
        {NotifySource::Output2, 0, 2, "Reakcja 2 wyjścia 2", false},
        {NotifySource::Blocking, 0, 1, "Reakcja 1 Wejścia blokującego", true},
    };
    for (const Step& s : steps) {
        dialog.Prepare(s.source, s.number, s.reaction);
        QCOMPARE(dialog.windowTitle(), QString::fromUtf8(s.title));
        // isHidden is used rather than isVisible because the dialog is never shown, and isVisible
        // would be false for every child.
        QCOMPARE(!dialog.ClipHeading()->isHidden(), s.clip);
        for (int n = 1; n <= TFConfigWorkWeRe::kUsers; ++n) {
            QCOMPARE(!dialog.ClipBox(n)->isHidden(), s.clip);
            QVERIFY(!dialog.SmsBox(n)->isHidden());
        }
    }
}

// Labels, ticks and enabled states are all set again by the next opening.
void TestNotificationDialog::nothingCarriesOver() {
    // A first opening with names but no numbers disables every box even though 0xFF was loaded.
    TFConfigWorkWeRe dialog(zentaro::editionPl());
    dialog.Prepare(NotifySource::Input, 1, 1);
    dialog.LoadByte(0xFF);
    dialog.SetUsers(split("Anna|Ewa|Jan|Olek"), split("|||"));
    QCOMPARE(enabledMask(dialog), 0x00);

    // 0x41 is bit 0 (user 1 SMS) and bit 6 (user 4 SMS). With all numbers set, both ticks show and
    // every box is enabled again.
    dialog.LoadByte(0x41);
    dialog.SetUsers(split("|||"), split("1|2|3|4"));
    QCOMPARE(enabledMask(dialog), 0xFF);
    QCOMPARE(checkedMask(dialog), 0x41);
    // The name "Anna" from the first opening gives way to the default label.
    QCOMPARE(dialog.UserLabel(1)->text(), QString::fromUtf8("Użytkownik 1"));
}

// The English edition's texts are compared verbatim, odd spacing included. The cancel caption
// stays Polish.
void TestNotificationDialog::englishTexts() {
    TFConfigWorkWeRe dialog(zentaro::editionEn());
    dialog.Prepare(NotifySource::Input, 3, 1);
    QCOMPARE(dialog.windowTitle(), QString("Reaction Input: 3 Reaction1"));
    dialog.Prepare(NotifySource::Output1, 0, 2);
    QCOMPARE(dialog.windowTitle(), QString("reaction2 output  1"));
    dialog.Prepare(NotifySource::Sabotage, 0, 1);
    QCOMPARE(dialog.windowTitle(), QString("reaction1 Sabotage input      "));
    dialog.SetUsers(split("|Bob||"), split("|||"));
    // User 1 has an empty name and falls back to the edition's default label. User 2's own name is
    // shown.
    QCOMPARE(dialog.UserLabel(1)->text(), QString("User       1"));
    QCOMPARE(dialog.UserLabel(2)->text(), QString("Bob"));
    QCOMPARE(dialog.CancelButton()->text(), QString("Anuluj"));
}

// A 30-character name must not run under the check boxes.
void TestNotificationDialog::longNameIsShownWhole() {
    TFConfigWorkWeRe dialog(zentaro::editionPl());
    dialog.Prepare(NotifySource::Input, 1, 1);
    const QString name = QString::fromUtf8("Władysław Żółkiewski-Kowalczyk");
    dialog.SetUsers(split(name + "|||"), split("1|2|3|4"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QLabel* label = dialog.UserLabel(1);
    // The label must get at least its size hint, which means no eliding or clipping of the name.
    QVERIFY(label->width() >= label->sizeHint().width());
    QVERIFY(label->geometry().right() < dialog.SmsBox(1)->geometry().left());
    // The CLIP box must fit within the dialog's rectangle after the long name has widened the row.
    QVERIFY(dialog.rect().contains(dialog.ClipBox(1)->geometry()));
}

// The six ways of closing map to accepted for Enter and OK and rejected for the rest.
void TestNotificationDialog::closingKeys_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("Enter") << "enter" << int(QDialog::Accepted);
    QTest::newRow("Enter on a box") << "enter-box" << int(QDialog::Accepted);
    QTest::newRow("OK button") << "ok" << int(QDialog::Accepted);
    QTest::newRow("Escape") << "escape" << int(QDialog::Rejected);
    QTest::newRow("cancel button") << "cancel" << int(QDialog::Rejected);
    QTest::newRow("title bar close") << "close" << int(QDialog::Rejected);
}

void TestNotificationDialog::closingKeys() {
    QFETCH(QString, how);
    QFETCH(int, result);
    TFConfigWorkWeRe dialog(zentaro::editionPl());
    // The captions are checked before Prepare, so they must already be set by the constructor.
    QCOMPARE(dialog.OkButton()->text(), QStringLiteral("OK"));
    QCOMPARE(dialog.CancelButton()->text(), QStringLiteral("Anuluj"));
    dialog.Prepare(NotifySource::Input, 1, 1);
    dialog.SetUsers(split("|||"), split("1|2|3|4"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // QDialog's result starts at 0, which equals Rejected. Setting -1 makes sure the comparison
    // below proves that the closing action itself set the result.
    dialog.setResult(-1);
    if (how == "enter")
        QTest::keyClick(&dialog, Qt::Key_Return);
    else if (how == "enter-box") {
        // The focus is put on a check box so that Enter must still reach the dialog's accepting
        // path.
        dialog.SmsBox(2)->setFocus();
        QTest::keyClick(dialog.SmsBox(2), Qt::Key_Enter);
    } else if (how == "ok")
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    else if (how == "escape")
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else if (how == "cancel")
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    else
        dialog.close();
    // The result written by the close path is checked, as is the fact that the dialog is hidden.
    QCOMPARE(dialog.result(), result);
    QVERIFY(dialog.isHidden());
}

QTEST_MAIN(TestNotificationDialog)
#include "tst_notification_dialog.moc"
