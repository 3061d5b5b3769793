// The application shell: creates the program's windows once, in their fixed order.
#pragma once

#include "dialogs/notification_dialog.h"
#include "dialogs/reaction_dialog.h"

#include <QDialog>
#include <QPushButton>

#include <chrono>
#include <functional>
#include <memory>

namespace zentaro {

struct Edition;
class Services;
class TAboutBox;
class TGlownaF;

// An empty form with one button without a handler; created and never shown.
class TFtest : public QDialog {
    Q_OBJECT
public:
    explicit TFtest(QWidget* parent = nullptr);
    QPushButton* Button1 = nullptr;
};

class Shell {
public:
    // What the constructor creates: every form, or the main window alone, leaving the forms
    // that stay hidden until called to createForms().
    enum class Start { AllForms, MainWindowFirst };

    // Creates GlownaF (running its FormCreate), the reaction dialog, the notification
    // dialog, Ftest and the About box, in this order, and hands the forms to the main window.
    explicit Shell(const Edition& edition, Services& services, Start start = Start::AllForms);
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Creates the forms after the main window, in their order, unless they exist already.
    void createForms();

    TGlownaF* GlownaF = nullptr;
    TFconfigNumberWeRe* FconfigNumberWeRe = nullptr;
    TFConfigWorkWeRe* FConfigWorkWeRe = nullptr;
    TFtest* Ftest = nullptr;
    TAboutBox* AboutBox = nullptr;

private:
    const Edition& edition_;
    Services& services_;
    std::unique_ptr<TGlownaF> main_;
};

// Runs `work` once, in the event loop, as soon as `window` has been drawn for the first time
// and the drawing has gone to the screen, or when `latest` has passed, should the window not
// be drawn by then (it may start hidden or minimised).
void afterFirstDrawing(QWidget* window, std::function<void()> work,
                       std::chrono::milliseconds latest);

} // namespace zentaro
