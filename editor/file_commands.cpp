// Saving and opening settings files from the main window.
#include "editor/main_window.h"

namespace zentaro {

void TGlownaF::Button1Click(QObject*) {}
void TGlownaF::Button2Click(QObject*) {}
void TGlownaF::OpenCommandLineFile(const QString&) {}

} // namespace zentaro
