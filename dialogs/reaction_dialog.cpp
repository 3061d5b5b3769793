/*
 * Edits one reaction byte as eight check boxes, one per bit, where bit 7 means inactive. The
 * caller runs Prepare for the title and for which of the bit 0 to 2 boxes are shown, then
 * LoadByte. The boxes' toggled signals then apply rules as states change: "inactive" greys the
 * seven others and clears all but the bit-0 box, and each output's on and off boxes exclude each
 * other. ComposeByte reads the ticks back. Updating is shared between the inactive rule and
 * OutputRule, so the clearing done by the first does not set off the second.
 */
#include "dialogs/reaction_dialog.h"

#include "edition/edition.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QCheckBox* makeBox(QWidget* parent, const char* name) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The variable boxes keep their place when hidden so that the dialog does not jump
    // between openings.
    QSizePolicy policy = box->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    box->setSizePolicy(policy);
    return box;
}

} // namespace

TFconfigNumberWeRe::TFconfigNumberWeRe(const zentaro::Edition& edition, QWidget* parent)
    : QDialog(parent), m_edition(edition) {
    setObjectName(QStringLiteral("FconfigNumberWeRe"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setModal(true);

    // Declaration order is the tab order.
    ChBNoActiv = makeBox(this, "ChBNoActiv");
    ChBTimeRaport = makeBox(this, "ChBTimeRaport");
    ChBTimeOFFWy1 = makeBox(this, "ChBTimeOFFWy1");
    ChBTimeOFFWy2 = makeBox(this, "ChBTimeOFFWy2");
    ChBONwy1IN = makeBox(this, "ChBONwy1IN");
    ChBOFFwy1In = makeBox(this, "ChBOFFwy1In");
    ChBonWy2In = makeBox(this, "ChBonWy2In");
    ChBOFFWY2iN = makeBox(this, "ChBOFFWY2iN");
    BitBtn1 = new QPushButton(text(edition.texts.dialogOk), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(text(edition.texts.dialogCancel), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    // m_bits maps bit numbers to boxes, from bit 0 (ChBTimeRaport) to bit 7 (ChBNoActiv); BitBox,
    // LoadByte and ComposeByte all go through it.
    m_bits = {ChBTimeRaport, ChBTimeOFFWy1, ChBTimeOFFWy2, ChBONwy1IN,
              ChBOFFwy1In,   ChBonWy2In,    ChBOFFWY2iN,   ChBNoActiv};

    // Only these five boxes take fixed captions from the edition's table, and a missing entry
    // leaves a box without text. The three bit 0 to 2 boxes get their texts in Prepare.
    for (QCheckBox* box : {ChBNoActiv, ChBONwy1IN, ChBOFFwy1In, ChBonWy2In, ChBOFFWY2iN})
        if (const char* caption = edition.caption(box->objectName().toStdString()))
            box->setText(text(caption));

    // The tab order repeats the creation order, with OK before Cancel.
    QWidget* order[] = {ChBNoActiv,  ChBTimeRaport, ChBTimeOFFWy1, ChBTimeOFFWy2, ChBONwy1IN,
                        ChBOFFwy1In, ChBonWy2In,    ChBOFFWY2iN,   BitBtn1,       BitBtn2};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Output boxes on the left, the boxes of bits 0 to 2 on the right, "inactive" above both;
    // Cancel bottom left, OK bottom right.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    // The inactive box spans both box columns; the empty third column takes the spare width so the
    // boxes stay on the left.
    grid->addWidget(ChBNoActiv, 0, 0, 1, 2);
    grid->addWidget(ChBONwy1IN, 1, 0);
    grid->addWidget(ChBOFFwy1In, 2, 0);
    grid->addWidget(ChBonWy2In, 3, 0);
    grid->addWidget(ChBOFFWY2iN, 4, 0);
    grid->addWidget(ChBTimeRaport, 1, 1);
    grid->addWidget(ChBTimeOFFWy1, 2, 1);
    grid->addWidget(ChBTimeOFFWy2, 3, 1);
    grid->setColumnStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 14, 24, 14);
    outer->addLayout(grid);
    outer->addStretch(1);
    outer->addLayout(buttons);

    for (QPushButton* b : {BitBtn1, BitBtn2})
        b->setMinimumSize(75, 25);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // A box's rule runs on every change of its state, whether the user or the program made it.
    connect(ChBNoActiv, &QCheckBox::toggled, this, [this] { ChBNoActivClick(); });
    connect(ChBONwy1IN, &QCheckBox::toggled, this, [this] { ChBONwy1INClick(); });
    connect(ChBOFFwy1In, &QCheckBox::toggled, this, [this] { ChBOFFwy1InClick(); });
    connect(ChBonWy2In, &QCheckBox::toggled, this, [this] { ChBonWy2InClick(); });
    connect(ChBOFFWY2iN, &QCheckBox::toggled, this, [this] { ChBOFFWY2iNClick(); });

    resize(375, 243);
}

// Input shows all three variable boxes, Sabotage shows the bit 1 and bit 2 boxes, and Blocking
// shows none of them.
void TFconfigNumberWeRe::Prepare(ReactionSource source, int number, int reaction) {
    const zentaro::ProgramTexts& t = m_edition.texts;
    const QString r = QString::number(reaction);
    switch (source) {
    case ReactionSource::Input:
        setWindowTitle(text(t.reactionTitleInput) + QString::number(number) +
                       text(t.reactionTitleReaction) + r);
        break;
    case ReactionSource::Sabotage:
        setWindowTitle(text(t.reactionTitleSabotage) + r);
        break;
    case ReactionSource::Blocking:
        setWindowTitle(text(t.reactionTitleBlocking) + r);
        break;
    }
    // Every opening sets all three afresh so nothing of the previous kind of input survives.
    const bool input = source == ReactionSource::Input;
    const bool alarms = source != ReactionSource::Blocking;
    ChBTimeRaport->setVisible(input);
    // Texts are set only on boxes that are shown; a hidden box keeps its older text, which is
    // never seen.
    if (input)
        ChBTimeRaport->setText(text(t.reactionBit0Input));
    ChBTimeOFFWy1->setVisible(alarms);
    ChBTimeOFFWy2->setVisible(alarms);
    if (alarms) {
        ChBTimeOFFWy1->setText(text(t.reactionBit1));
        ChBTimeOFFWy2->setText(text(t.reactionBit2));
    }
}

void TFconfigNumberWeRe::LoadByte(std::uint8_t value) {
    // Setting bit 7 first lets the inactive rule act before the other boxes are loaded. Loading
    // 0x28 into a clear dialog ticks bit 5 (ChBonWy2In) and then bit 3 (ChBONwy1IN), which greys
    // the boxes of bits 6 and 4.
    for (int bit = 7; bit >= 0; --bit)
        BitBox(bit)->setChecked((value >> bit) & 1);
}

// Inactive wins over every other tick, and an empty selection also gives 0x80, so the result is
// never 0. For example, ticks on bits 1 and 3 give 0x0A.
std::uint8_t TFconfigNumberWeRe::ComposeByte() const {
    if (ChBNoActiv->isChecked())
        return 0x80;
    std::uint8_t value = 0;
    for (int bit = 0; bit < 7; ++bit)
        if (BitBox(bit)->isChecked())
            value |= static_cast<std::uint8_t>(1u << bit);
    return value == 0 ? 0x80 : value;
}

void TFconfigNumberWeRe::ChBNoActivClick() {
    // The clearing below fires toggled on the output boxes. While Updating is true, OutputRule
    // returns at once, instead of re-enabling partners that this rule has just greyed.
    Updating = true;
    const bool inactive = ChBNoActiv->isChecked();
    // Unticking "inactive" enables all seven boxes. The output boxes were cleared when it was
    // ticked, so no partner should stay greyed.
    for (QCheckBox* box : {ChBTimeRaport, ChBTimeOFFWy1, ChBTimeOFFWy2, ChBONwy1IN, ChBOFFwy1In,
                           ChBonWy2In, ChBOFFWY2iN})
        box->setEnabled(!inactive);
    // The entry-sensor box keeps its tick (greyed), so unticking "inactive" brings it back.
    if (inactive)
        for (QCheckBox* box :
             {ChBONwy1IN, ChBOFFwy1In, ChBonWy2In, ChBOFFWY2iN, ChBTimeOFFWy1, ChBTimeOFFWy2})
            box->setChecked(false);
    Updating = false;
}

// Outside the inactive rule, a ticked box greys its partner and an unticked box enables it.
// Ticking ChBONwy1IN greys and clears ChBOFFwy1In; that clearing runs the partner's rule, which
// enables ChBONwy1IN, already enabled.
void TFconfigNumberWeRe::OutputRule(QCheckBox* box, QCheckBox* partner) {
    if (Updating)
        return;
    partner->setEnabled(!box->isChecked());
    // Clearing a ticked partner runs the partner's rule, which enables this box again.
    if (!partner->isEnabled())
        partner->setChecked(false);
}

// The four handlers only pair each box with its partner: output 1's on and off boxes, then output
// 2's.
void TFconfigNumberWeRe::ChBONwy1INClick() {
    OutputRule(ChBONwy1IN, ChBOFFwy1In);
}
void TFconfigNumberWeRe::ChBOFFwy1InClick() {
    OutputRule(ChBOFFwy1In, ChBONwy1IN);
}
void TFconfigNumberWeRe::ChBonWy2InClick() {
    OutputRule(ChBonWy2In, ChBOFFWY2iN);
}
void TFconfigNumberWeRe::ChBOFFWY2iNClick() {
    OutputRule(ChBOFFWY2iN, ChBonWy2In);
}
