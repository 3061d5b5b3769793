#include "app/shell.h"

#include "app/about_box.h"
#include "app/edition.h"
#include "app/program_icon.h"
#include "dialogs/notification_dialog.h"
#include "dialogs/reaction_dialog.h"
#include "editor/main_window.h"

namespace zentaro {

TFtest::TFtest(QWidget* parent) : QDialog(parent) {
    setObjectName("Ftest");
    Button1 = new QPushButton(QStringLiteral("Button1"), this);
    Button1->setObjectName("Button1");
}

Shell::Shell(const Edition& edition, Services& services) {
    main_ = std::make_unique<TGlownaF>(edition, services);
    GlownaF = main_.get();
    GlownaF->setWindowIcon(programIcon());

    // The other forms are owned by the main window, so they live exactly as long as it does.
    FconfigNumberWeRe = new TFconfigNumberWeRe(edition, GlownaF);
    FConfigWorkWeRe = new TFConfigWorkWeRe(edition, GlownaF);
    Ftest = new TFtest(GlownaF);
    AboutBox = new TAboutBox(edition, services, GlownaF);
    GlownaF->attachForms(FconfigNumberWeRe, FConfigWorkWeRe, AboutBox);
}

Shell::~Shell() = default;

} // namespace zentaro
