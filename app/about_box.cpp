/*
 * Builds a modal About dialog from the edition's texts. A sunken panel holds the drawn program
 * picture beside a column of centred, wrapping labels, and an OK button below accepts the dialog.
 * The web-address label acts as a link: an event filter passes its left-button releases to
 * CommentsClick, which gives the edition's address to the services' openUrl. Each time the dialog
 * is shown, it is first centred on the screen of its owner window.
 */
#include "app/about_box.h"

#include "app/program_icon.h"
#include "edition/edition.h"
#include "editor/services.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace zentaro {

// The edition and the services are held by reference, so both must outlive the dialog.
TAboutBox::TAboutBox(const Edition& edition, Services& services, QWidget* parent)
    : QDialog(parent), edition_(edition), services_(services) {
    setObjectName("AboutBox");
    setWindowTitle(QString::fromUtf8(edition.aboutCaption));
    setModal(true);

    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);

    ProgramIcon = new QLabel(panel);
    ProgramIcon->setObjectName("ProgramIcon");
    ProgramIcon->setPixmap(programPixmap(65));
    ProgramIcon->setFixedSize(65, 65);

    // Word wrap lets a long edition text make the box taller instead of being cut off.
    auto makeLabel = [panel](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), panel);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        return l;
    };
    ProductName = makeLabel("ProductName", edition.aboutProductName);
    Version = makeLabel("Version", edition.aboutVersion);
    Maker = makeLabel("Copyright", edition.aboutMaker);
    Comments = makeLabel("Comments", edition.webAddress);
    // Written like a link: blue, underlined, with the pointing hand.
    Comments->setStyleSheet("color: blue; text-decoration: underline;");
    Comments->setCursor(Qt::PointingHandCursor);
    // The dialog watches this label's events itself; the click is handled in eventFilter.
    Comments->installEventFilter(this);

    auto* texts = new QVBoxLayout;
    texts->addWidget(ProductName);
    texts->addWidget(Version);
    texts->addWidget(Maker);
    texts->addWidget(Comments);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(ProgramIcon, 0, Qt::AlignTop | Qt::AlignLeft);
    panelLayout->addLayout(texts, 1);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* column = new QVBoxLayout(this);
    column->addWidget(panel, 1);
    column->addWidget(OKButton, 0, Qt::AlignHCenter);

    // Fixed size, at least the designed 298 x 213, larger only when the texts need it.
    const QSize hint = sizeHint().expandedTo(QSize(298, 213));
    // Each side takes the larger value, so a hint of 280 x 240 gives 298 x 240.
    setFixedSize(hint);
}

void TAboutBox::setVisible(bool visible) {
    // Only the change from hidden to shown moves the box, so showing it again while open keeps it
    // where the user put it.
    if (visible && !isVisible()) {
        const QWidget* owner = parentWidget() ? parentWidget()->window() : this;
        // When no screen is known, Qt's own placement is kept.
        if (const QScreen* shown = owner->screen()) {
            QRect box = frameGeometry();
            box.moveCenter(shown->availableGeometry().center());
            move(box.topLeft());
        }
    }
    // The base call comes after the move, so the dialog first appears already in place.
    QDialog::setVisible(visible);
}

void TAboutBox::CommentsClick(QObject*) {
    services_.openUrl(QUrl(QString::fromUtf8(edition_.webAddress)));
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Comments && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        CommentsClick(Comments);
        // Returning true consumes the release, so the label does nothing more with it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zentaro
