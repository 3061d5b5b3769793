/*
 * Edits one notification byte as a grid of SMS and CLIP check boxes, two bits per user for kUsers
 * users. The caller runs Prepare for the title and the CLIP column, then LoadByte to tick the
 * boxes, then SetUsers. SetUsers must come after LoadByte, because a later LoadByte would tick the
 * boxes of users without a number again. After the dialog closes, ComposeByte packs the ticks back
 * into a byte. NameRow gives every box an accessible name from the user's number, typed name and
 * column heading, and runs again whenever a name is set.
 */
#include "dialogs/notification_dialog.h"

#include "edition/edition.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Keeping the size of a hidden widget means that hiding the CLIP column leaves the SMS column and
// the labels where they were.
template <class W> W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
    return widget;
}

} // namespace

TFConfigWorkWeRe::TFConfigWorkWeRe(const zentaro::Edition& edition, QWidget* parent)
    : QDialog(parent), m_edition(edition) {
    setObjectName(QStringLiteral("FConfigWorkWeRe"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setModal(true);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(20);

    // The headings are made before the rows because NameRow, called in the loop, reads their text.
    m_smsHeading =
        named(new QLabel(text(edition.texts.notifySmsColumn), this), QStringLiteral("Label5"));
    m_clipHeading =
        named(new QLabel(text(edition.texts.notifyClipColumn), this), QStringLiteral("Label6"));
    grid->addWidget(m_smsHeading, 0, 1, Qt::AlignHCenter);
    grid->addWidget(m_clipHeading, 0, 2, Qt::AlignHCenter);

    // Grid rows and object names count users from 1, since row 0 holds the headings; i is the
    // 0-based array index.
    for (int n = 1; n <= kUsers; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        const QString num = QString::number(n);
        m_labels[i] = named(new QLabel(this), QStringLiteral("Luser") + num);
        // A user's name is shown as typed, never as markup.
        m_labels[i]->setTextFormat(Qt::PlainText);
        m_sms[i] =
            named(new QCheckBox(this), QStringLiteral("ChBUS") + num + QStringLiteral("SMS"));
        m_clip[i] =
            named(new QCheckBox(this), QStringLiteral("ChBUS") + num + QStringLiteral("Clip"));
        grid->addWidget(m_labels[i], n, 0);
        grid->addWidget(m_sms[i], n, 1, Qt::AlignHCenter);
        grid->addWidget(m_clip[i], n, 2, Qt::AlignHCenter);
        // This is the default label for a user without a name; SetUsers replaces it.
        m_labels[i]->setText(text(edition.texts.notifyUserPrefix) + num);
        // Gives the boxes accessible names with no typed name, so they are announced sensibly even
        // if SetUsers never runs.
        NameRow(n, QString());
    }
    // Only the label column stretches, so the check box columns stay narrow.
    grid->setColumnStretch(0, 1);

    m_ok = new QPushButton(text(edition.texts.dialogOk), this);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    m_cancel = new QPushButton(text(edition.texts.dialogCancel), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton* b : {m_ok, m_cancel})
        b->setMinimumSize(75, 25);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The tab order goes row by row, SMS then CLIP (user 1 SMS, user 1 CLIP, user 2 SMS, ...), and
    // then OK and Cancel, even though Cancel sits to the left of OK.
    QWidget* previous = nullptr;
    for (int n = 1; n <= kUsers; ++n)
        for (QWidget* w : {static_cast<QWidget*>(SmsBox(n)), static_cast<QWidget*>(ClipBox(n))}) {
            if (previous)
                setTabOrder(previous, w);
            previous = w;
        }
    // previous holds the last CLIP box here, since the loop runs at least once with kUsers at 4.
    setTabOrder(previous, m_ok);
    setTabOrder(m_ok, m_cancel);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 8, 20, 14);
    outer->addLayout(grid);
    outer->addStretch(1);
    outer->addLayout(buttons);

    resize(251, 284);
}

// An input's title is built from the input number and the reaction. The four other sources share
// notifyTitleSpecial, the reaction and a tail of their own, so special stays null only for Input.
void TFConfigWorkWeRe::Prepare(NotifySource source, int number, int reaction) {
    const zentaro::ProgramTexts& t = m_edition.texts;
    const QString r = QString::number(reaction);
    const char* special = nullptr;
    switch (source) {
    case NotifySource::Input:
        setWindowTitle(text(t.notifyTitleInput) + QString::number(number) +
                       text(t.notifyTitleReaction) + r);
        break;
    case NotifySource::Sabotage:
        special = t.notifyTitleSabotage;
        break;
    case NotifySource::Blocking:
        special = t.notifyTitleBlocking;
        break;
    case NotifySource::Output1:
        special = t.notifyTitleOutput1;
        break;
    case NotifySource::Output2:
        special = t.notifyTitleOutput2;
        break;
    }
    if (special)
        setWindowTitle(text(t.notifyTitleSpecial) + r + text(special));
    // Visibility is set on every call, so a dialog reused for an input after an output shows its
    // CLIP column again.
    SetClipColumnVisible(source != NotifySource::Output1 && source != NotifySource::Output2);
}

void TFConfigWorkWeRe::SetClipColumnVisible(bool visible) {
    m_clipHeading->setVisible(visible);
    for (QCheckBox* box : m_clip)
        box->setVisible(visible);
}

// Bit 2(n-1) is user n's SMS and the next bit is their CLIP. For example, 0x09 sets bits 0 and 3,
// which ticks user 1's SMS and user 2's CLIP.
void TFConfigWorkWeRe::LoadByte(std::uint8_t value) {
    for (int n = 1; n <= kUsers; ++n) {
        SmsBox(n)->setChecked((value >> (2 * (n - 1))) & 1);
        ClipBox(n)->setChecked((value >> (2 * (n - 1) + 1)) & 1);
    }
}

void TFConfigWorkWeRe::SetUsers(const std::array<QString, kUsers>& names,
                                const std::array<QString, kUsers>& numbers) {
    for (int n = 1; n <= kUsers; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        // An empty name falls back to the same default label the constructor set.
        UserLabel(n)->setText(names[i].isEmpty()
                                  ? text(m_edition.texts.notifyUserPrefix) + QString::number(n)
                                  : names[i]);
        NameRow(n, names[i]);
        // Any text counts as a number here, blanks included; the main window checks numbers.
        const bool reachable = !numbers[i].isEmpty();
        for (QCheckBox* box : {SmsBox(n), ClipBox(n)}) {
            // A reachable user's boxes are enabled and keep what LoadByte set. An unreachable
            // user's boxes are greyed and unticked, which drops their bits from ComposeByte.
            box->setEnabled(reachable);
            if (!reachable)
                box->setChecked(false);
        }
    }
}

// simplified trims and collapses blanks, so a name made only of spaces adds nothing. A name typed
// as "  Main   door" gives the prefix "<user prefix>2, Main door, " for user 2.
void TFConfigWorkWeRe::NameRow(int user, const QString& name) {
    QStringList row{(text(m_edition.texts.notifyUserPrefix) + QString::number(user)).simplified()};
    if (!name.simplified().isEmpty())
        row << name.simplified();
    const QString prefix = row.join(QStringLiteral(", ")) + QStringLiteral(", ");
    // The heading's text is used even while the CLIP column is hidden; hiding it does not rename
    // the boxes.
    SmsBox(user)->setAccessibleName(prefix + m_smsHeading->text());
    ClipBox(user)->setAccessibleName(prefix + m_clipHeading->text());
}

// Hidden boxes still count, so an output's byte keeps any CLIP bits that LoadByte set. Disabled
// boxes add nothing, because SetUsers unticked them.
std::uint8_t TFConfigWorkWeRe::ComposeByte() const {
    std::uint8_t value = 0;
    for (int n = 1; n <= kUsers; ++n) {
        if (SmsBox(n)->isChecked())
            value |= static_cast<std::uint8_t>(1u << (2 * (n - 1)));
        if (ClipBox(n)->isChecked())
            value |= static_cast<std::uint8_t>(1u << (2 * (n - 1) + 1));
    }
    return value;
}
