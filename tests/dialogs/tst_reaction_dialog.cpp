// The reaction dialog on its own: loading a byte through the box rules, what the boxes give
// back, the dressing per kind of input and the keys that close it.
#include "dialogs/reaction_dialog.h"
#include "edition/edition.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

namespace {

using Bits = QList<int>;

// Unlike the notification dialog, box i carries bit i directly, for all eight bits.
int mask(const TFconfigNumberWeRe& d, bool (*pred)(const QCheckBox*)) {
    int m = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (pred(d.BitBox(bit)))
            m |= 1 << bit;
    return m;
}
int checkedMask(const TFconfigNumberWeRe& d) {
    return mask(d, [](const QCheckBox* b) { return b->isChecked(); });
}
int enabledMask(const TFconfigNumberWeRe& d) {
    return mask(d, [](const QCheckBox* b) { return b->isEnabled(); });
}
// Uses isHidden so the mask can be read before the dialog is shown.
int shownMask(const TFconfigNumberWeRe& d) {
    return mask(d, [](const QCheckBox* b) { return !b->isHidden(); });
}

// Clicks near the left edge at half height, the same point used by the notification tests.
void clickBox(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

} // namespace

// Registers the enum for use as a QTest data column.
Q_DECLARE_METATYPE(ReactionSource)

class TestReactionDialog : public QObject {
    Q_OBJECT
private slots:
    void loadClickCompose_data();
    void loadClickCompose();
    void enabledStatesCarryOver_data();
    void enabledStatesCarryOver();
    void dressingPerInput();
    void captionsFromEdition();
    void englishTexts();
    void closingKeys_data();
    void closingKeys();
};

// One fresh dialog per row: load a byte, let the user click some boxes (bits), compare the
// boxes after loading and the byte composed at the end.
void TestReactionDialog::loadClickCompose_data() {
    // checkedAfterLoad and enabledAfterLoad are read right after LoadByte. stored is ComposeByte
    // after the clicks.
    QTest::addColumn<ReactionSource>("source");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<int>("checkedAfterLoad");
    QTest::addColumn<int>("enabledAfterLoad");
    QTest::addColumn<Bits>("clicks");
    QTest::addColumn<int>("stored");

    const auto in = ReactionSource::Input;
    // Loading 0x80 ("inactive") ticks only bit 7 and greys every other box: enabled is 0x80.
    QTest::newRow("factory default") << in << 0x80 << 0x80 << 0x80 << Bits{} << 0x80;
    // Nothing is ticked, yet the composed byte becomes 0x80. An empty selection is stored as
    // inactive.
    QTest::newRow("empty byte is stored as inactive")
        << in << 0x00 << 0x00 << 0xFF << Bits{} << 0x80;
    // Bit 3 is "enable output 1", so ticking it stores 0x08.
    QTest::newRow("tick output 1 on") << in << 0x00 << 0x00 << 0xFF << Bits{3} << 0x08;
    QTest::newRow("tick acoustic alarm") << in << 0x00 << 0x00 << 0xFF << Bits{1} << 0x02;
    // Ticking and unticking the same box leaves an empty selection, which again composes to 0x80.
    QTest::newRow("tick then untick leaves nothing")
        << in << 0x00 << 0x00 << 0xFF << Bits{3, 3} << 0x80;
    // 0x18 sets both bit 3 (on) and bit 4 (off) of output 1. Loading keeps bit 3, clears bit 4 and
    // greys box 4: 0xFF & ~0x10 = 0xEF.
    QTest::newRow("both boxes of output 1: on wins")
        << in << 0x18 << 0x08 << 0xEF << Bits{} << 0x08;
    // 0x7F holds both pairs, and "on" wins for each. Bits 4 and 6 are dropped (0x2F) and their
    // boxes greyed (0xAF).
    QTest::newRow("all bits below 7") << in << 0x7F << 0x2F << 0xAF << Bits{} << 0x2F;
    // The box ticks stay 0x88 and only box 7 is enabled. Composing while inactive drops the output
    // bit and stores 0x80.
    QTest::newRow("inactive with output bit") << in << 0x88 << 0x88 << 0x80 << Bits{} << 0x80;
    // Box 4 is greyed by the ticked output-1-on box, so the click on it has no effect.
    QTest::newRow("greyed partner ignores a click")
        << in << 0x08 << 0x08 << 0xEF << Bits{4} << 0x08;
    // Unticking box 3 re-enables box 4, which can then be ticked: 0x10.
    QTest::newRow("untick on, then tick off") << in << 0x08 << 0x08 << 0xEF << Bits{3, 4} << 0x10;
    // The same pairing holds for output 2. Box 6 starts greyed (0xBF), unticking box 5 frees it,
    // and the result is 0x40.
    QTest::newRow("output 2 pair") << in << 0x20 << 0x20 << 0xBF << Bits{5, 6} << 0x40;
    // Ticking inactive stores 0x80, although the entry sensor box (bit 0) stays ticked on screen.
    QTest::newRow("inactive keeps entry sensor ticked")
        << in << 0x01 << 0x01 << 0xFF << Bits{7} << 0x80;
    // 0x2E greys boxes 4 and 6 (0xAF). Ticking inactive clears the other boxes, and unticking it
    // does not bring them back, so the empty result composes to 0x80.
    QTest::newRow("inactive clears outputs and alarms")
        << in << 0x2E << 0x2E << 0xAF << Bits{7, 7} << 0x80;
    // The sensor box stayed ticked under inactive, so unticking bit 7 lets it reach the byte as
    // 0x01.
    QTest::newRow("unticking inactive brings entry sensor back")
        << in << 0x81 << 0x81 << 0x80 << Bits{7} << 0x01;
    // For sabotage, box 0 is hidden (shown mask 0xFE), yet its loaded bit still reaches the stored
    // byte.
    QTest::newRow("sabotage: hidden bit 0 kept")
        << ReactionSource::Sabotage << 0x05 << 0x05 << 0xFF << Bits{} << 0x05;
    // Ticking box 5 adds 0x20 to the kept hidden bit: 0x21.
    QTest::newRow("sabotage: hidden bit 0 kept after a tick")
        << ReactionSource::Sabotage << 0x01 << 0x01 << 0xFF << Bits{5} << 0x21;
    // For blocking, boxes 0 to 2 are hidden (0xF8), yet their bits are kept. Bit 3 still greys box
    // 4: 0xEF.
    QTest::newRow("blocking: hidden bits 0-2 kept")
        << ReactionSource::Blocking << 0x0F << 0x0F << 0xEF << Bits{} << 0x0F;
    // The hidden bits alone count as a non-empty selection, so 0x07 is stored as it is rather than
    // as 0x80.
    QTest::newRow("blocking: hidden bits alone")
        << ReactionSource::Blocking << 0x07 << 0x07 << 0xFF << Bits{} << 0x07;
    QTest::newRow("blocking: exit time on, inactive")
        << ReactionSource::Blocking << 0x81 << 0x81 << 0x80 << Bits{} << 0x80;
    // Ticking inactive drops the hidden bits too, leaving 0x80.
    QTest::newRow("blocking: inactive drops hidden bits")
        << ReactionSource::Blocking << 0x09 << 0x09 << 0xEF << Bits{7} << 0x80;
}

void TestReactionDialog::loadClickCompose() {
    QFETCH(ReactionSource, source);
    QFETCH(int, loaded);
    QFETCH(int, checkedAfterLoad);
    QFETCH(int, enabledAfterLoad);
    QFETCH(Bits, clicks);
    QFETCH(int, stored);

    TFconfigNumberWeRe dialog(zentaro::editionPl());
    // Prepare must come before LoadByte, since the source decides which boxes are hidden and which
    // bits are kept.
    dialog.Prepare(source, 2, 1);
    dialog.LoadByte(static_cast<std::uint8_t>(loaded));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(checkedMask(dialog), checkedAfterLoad);
    QCOMPARE(enabledMask(dialog), enabledAfterLoad);
    for (int bit : clicks)
        clickBox(dialog.BitBox(bit));
    QCOMPARE(dialog.ComposeByte(), stored);
}

// The enabled states are never set by loading, only by the rules, so they depend on what
// the dialog showed before. Several bytes are loaded one after another into one dialog.
void TestReactionDialog::enabledStatesCarryOver_data() {
    QTest::addColumn<Bits>("bytes");
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("enabled");

    QTest::newRow("fresh dialog, empty byte") << Bits{0x00} << 0x00 << 0xFF;
    QTest::newRow("inactive after inactive keeps all grey") << Bits{0x80, 0x80} << 0x80 << 0x80;
    // Bit 3 first greys box 4. Loading 0x80 then greys all boxes but box 7.
    QTest::newRow("inactive after an output greys all") << Bits{0x08, 0x80} << 0x80 << 0x80;
    QTest::newRow("active after inactive enables all") << Bits{0x80, 0x02} << 0x02 << 0xFF;
    // Loading 0x10 after 0x08 leaves box 4 enabled and greys box 3 instead: 0xF7.
    QTest::newRow("output off after output on") << Bits{0x08, 0x10} << 0x10 << 0xF7;
    QTest::newRow("empty after output on enables partner") << Bits{0x08, 0x00} << 0x00 << 0xFF;
    // An outside byte mixing "inactive" with an output bit leaves the partner enabled once
    // the output box is cleared while "inactive" stays ticked.
    QTest::newRow("outside byte leaves a box enabled") << Bits{0x88, 0x80} << 0x80 << 0x90;
}

void TestReactionDialog::enabledStatesCarryOver() {
    QFETCH(Bits, bytes);
    QFETCH(int, checked);
    QFETCH(int, enabled);

    TFconfigNumberWeRe dialog(zentaro::editionPl());
    dialog.Prepare(ReactionSource::Input, 1, 1);
    // The dialog is never shown. LoadByte alone drives the box rules, with no events needed.
    for (int b : bytes)
        dialog.LoadByte(static_cast<std::uint8_t>(b));
    QCOMPARE(checkedMask(dialog), checked);
    QCOMPARE(enabledMask(dialog), enabled);
}

// One dialog dressed for each kind of input in turn: nothing of an earlier kind survives.
void TestReactionDialog::dressingPerInput() {
    // The shown masks show that blocking hides boxes 0 to 2 (0xF8), sabotage hides box 0 (0xFE),
    // and a plain input hides none.
    const zentaro::Edition& ed = zentaro::editionPl();
    TFconfigNumberWeRe dialog(ed);
    struct Step {
        ReactionSource source;
        int number, reaction;
        const char* title;
        int shown;
    };
    const Step steps[] = {
        {ReactionSource::Input, 3, 1, "konfig wejscia 3 reakcji 1", 0xFF},
        {ReactionSource::Blocking, 0, 2, "wejście blokujące reakcja 2", 0xF8},
        {ReactionSource::Sabotage, 0, 1, "wejście sabotażowe reakcja 1", 0xFE},
        {ReactionSource::Blocking, 0, 1, "wejście blokujące reakcja 1", 0xF8},
        {ReactionSource::Input, 8, 2, "konfig wejscia 8 reakcji 2", 0xFF},
    };
    for (const Step& s : steps) {
        dialog.Prepare(s.source, s.number, s.reaction);
        QCOMPARE(dialog.windowTitle(), QString::fromUtf8(s.title));
        QCOMPARE(shownMask(dialog), s.shown);
        // Texts are checked only for boxes the step shows. Boxes 1 and 2 are hidden together in
        // every step, so bit 1 guards both.
        if (s.shown & 0x01)
            QCOMPARE(dialog.BitBox(0)->text(),
                     QString::fromUtf8("Włącz funkcję \"czujnik wejscia\""));
        if (s.shown & 0x02) {
            QCOMPARE(dialog.BitBox(1)->text(), QString::fromUtf8("załącz alarm akustyczny"));
            QCOMPARE(dialog.BitBox(2)->text(), QString::fromUtf8("załącz alarm świetlny"));
        }
    }
}

void TestReactionDialog::captionsFromEdition() {
    TFconfigNumberWeRe dialog(zentaro::editionPl());
    // Boxes 0 to 2 get their texts from Prepare and are checked in dressingPerInput. Their nullptr
    // entries are never read, because the loop starts at 3.
    const char* expected[8] = {nullptr,
                               nullptr,
                               nullptr,
                               "Załącz wyjście 1",
                               "Wyłącz wyjście 1",
                               "Załącz wyjście 2",
                               "Wyłącz wyjście 2",
                               "Opcje nieaktywne"};
    for (int bit = 3; bit < 8; ++bit)
        QCOMPARE(dialog.BitBox(bit)->text(), QString::fromUtf8(expected[bit]));
    QCOMPARE(dialog.OkButton()->text(), QStringLiteral("OK"));
    QCOMPARE(dialog.CancelButton()->text(), QStringLiteral("Anuluj"));
    // Each box can show its whole caption.
    dialog.Prepare(ReactionSource::Input, 1, 1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Once laid out, every box must get at least its size hint and lie inside the dialog. The
    // box's objectName names the one that fails.
    for (int bit = 0; bit < 8; ++bit) {
        QCheckBox* box = dialog.BitBox(bit);
        QVERIFY2(box->width() >= box->sizeHint().width(), qPrintable(box->objectName()));
        QVERIFY2(dialog.rect().contains(box->geometry()), qPrintable(box->objectName()));
    }
}

// The English program pads its texts with blanks, which belong to them; the cancel button
// keeps its Polish caption.
void TestReactionDialog::englishTexts() {
    TFconfigNumberWeRe dialog(zentaro::editionEn());
    dialog.Prepare(ReactionSource::Input, 3, 1);
    QCOMPARE(dialog.windowTitle(), QString("config input:  3 reaction1"));
    QCOMPARE(dialog.BitBox(0)->text(), QString("Delayed reaction for input     "));
    QCOMPARE(dialog.BitBox(1)->text(), QString("Enable siren output    "));
    QCOMPARE(dialog.BitBox(3)->text(), QString("Enable output 1    "));
    QCOMPARE(dialog.BitBox(6)->text(), QString("Disable output 2   "));
    QCOMPARE(dialog.BitBox(7)->text(), QString("Inactive options"));
    QCOMPARE(dialog.CancelButton()->text(), QString("Anuluj"));
    // Each source builds its English title in its own pattern and spacing.
    dialog.Prepare(ReactionSource::Sabotage, 0, 2);
    QCOMPARE(dialog.windowTitle(), QString("Sabotage input reaction:   2"));
    dialog.Prepare(ReactionSource::Blocking, 0, 1);
    QCOMPARE(dialog.windowTitle(), QString("arm/disarm input reaction 1"));
}

// Enter is OK, wherever the focus is among the boxes; Escape, the cancel button and the
// title bar's close are cancel.
void TestReactionDialog::closingKeys_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("Enter") << "enter" << int(QDialog::Accepted);
    QTest::newRow("Enter on a box") << "enter-box" << int(QDialog::Accepted);
    QTest::newRow("OK button") << "ok" << int(QDialog::Accepted);
    QTest::newRow("Escape") << "escape" << int(QDialog::Rejected);
    QTest::newRow("cancel button") << "cancel" << int(QDialog::Rejected);
    QTest::newRow("title bar close") << "close" << int(QDialog::Rejected);
}

void TestReactionDialog::closingKeys() {
    QFETCH(QString, how);
    QFETCH(int, result);
    TFconfigNumberWeRe dialog(zentaro::editionPl());
    dialog.Prepare(ReactionSource::Input, 1, 1);
    // Loading 0x00 leaves every box enabled, so box 3 can take the focus below.
    dialog.LoadByte(0x00);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The default result of 0 equals Rejected, so -1 makes the comparison prove that the closing
    // action set it.
    dialog.setResult(-1);
    if (how == "enter")
        QTest::keyClick(&dialog, Qt::Key_Return);
    else if (how == "enter-box") {
        // With the focus on a check box, Enter must still accept the dialog.
        dialog.BitBox(3)->setFocus();
        QTest::keyClick(dialog.BitBox(3), Qt::Key_Enter);
    } else if (how == "ok")
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    else if (how == "escape")
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else if (how == "cancel")
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    else
        dialog.close();
    QCOMPARE(dialog.result(), result);
    QVERIFY(dialog.isHidden());
}

QTEST_MAIN(TestReactionDialog)
#include "tst_reaction_dialog.moc"
