#include "app/shell.h"

#include "app/about_box.h"
#include "dialogs/notification_dialog.h"
#include "dialogs/reaction_dialog.h"
#include "edition/edition.h"
#include "editor/main_window.h"

#include <QEvent>
#include <QTimer>

namespace zentaro {

TFtest::TFtest(QWidget* parent) : QDialog(parent) {
    setObjectName("Ftest");
    Button1 = new QPushButton(QStringLiteral("Button1"), this);
    Button1->setObjectName("Button1");
}

Shell::Shell(const Edition& edition, Services& services, Start start)
    : edition_(edition), services_(services) {
    main_ = std::make_unique<TGlownaF>(edition, services);
    GlownaF = main_.get();
    if (start == Start::AllForms)
        createForms();
}

Shell::~Shell() = default;

void Shell::createForms() {
    if (AboutBox != nullptr)
        return;
    // The other forms are owned by the main window, so they live exactly as long as it does.
    FconfigNumberWeRe = new TFconfigNumberWeRe(edition_, GlownaF);
    FConfigWorkWeRe = new TFConfigWorkWeRe(edition_, GlownaF);
    Ftest = new TFtest(GlownaF);
    AboutBox = new TAboutBox(edition_, services_, GlownaF);
    GlownaF->attachForms(FconfigNumberWeRe, FConfigWorkWeRe, AboutBox);
}

namespace {

// Watches a window for its first paint event and for the deadline, whichever comes first.
class FirstDrawingWatch : public QObject {
public:
    FirstDrawingWatch(QWidget* window, std::function<void()> work, std::chrono::milliseconds latest)
        : QObject(window), work_(std::move(work)) {
        window->installEventFilter(this);
        deadline_.setSingleShot(true);
        connect(&deadline_, &QTimer::timeout, this, &FirstDrawingWatch::run);
        deadline_.start(latest);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Paint) {
            // The window paints itself first and its controls after; the drawing goes to the
            // screen before the event loop takes the next posted event.
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(this, &FirstDrawingWatch::run, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void run() {
        deadline_.stop();
        parent()->removeEventFilter(this);
        const std::function<void()> work = std::move(work_);
        deleteLater();
        if (work)
            work();
    }

    std::function<void()> work_;
    QTimer deadline_;
};

} // namespace

void afterFirstDrawing(QWidget* window, std::function<void()> work,
                       std::chrono::milliseconds latest) {
    new FirstDrawingWatch(window, std::move(work), latest);
}

} // namespace zentaro
