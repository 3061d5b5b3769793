// The application shell: creates the program's windows once, in their fixed order.
#pragma once

#include "dialogs/notification_dialog.h"
#include "dialogs/reaction_dialog.h"

#include <QDialog>
#include <QPushButton>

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
    // Creates GlownaF (running its FormCreate), the reaction dialog, the notification
    // dialog, Ftest and the About box, in this order, and hands the forms to the main window.
    Shell(const Edition& edition, Services& services);
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    TGlownaF* GlownaF = nullptr;
    TFconfigNumberWeRe* FconfigNumberWeRe = nullptr;
    TFConfigWorkWeRe* FConfigWorkWeRe = nullptr;
    TFtest* Ftest = nullptr;
    TAboutBox* AboutBox = nullptr;

private:
    std::unique_ptr<TGlownaF> main_;
};

} // namespace zentaro
