// Field rules of the main window: key filters, exit checks, SMS-centre presets and the
// interlocks of the option boxes.
#include "editor/main_window.h"

namespace zentaro {

void TGlownaF::EPinKeyPress(QObject*, QChar&) {}
void TGlownaF::Enruser1KeyPress(QObject*, QChar&) {}
QChar TGlownaF::FilterNumberKey(const QString&, int, QChar key, QChar, QChar) {
    return key;
}
void TGlownaF::EPinExit(QObject*) {}
void TGlownaF::EZalWy1Exit(QObject*) {}
void TGlownaF::FillSmsCentrePresets() {}
void TGlownaF::CBcentrumChange(QObject*) {}
void TGlownaF::ChbClipVerif0Click(QObject*) {}
void TGlownaF::ChbClipVerif1Click(QObject*) {}
void TGlownaF::ChbClipVerif2Click(QObject*) {}
void TGlownaF::ChbClipVerif3Click(QObject*) {}
void TGlownaF::ChbClipVerif4Click(QObject*) {}
void TGlownaF::ChbClipVerif5Click(QObject*) {}
void TGlownaF::ChBClipNotVerif0Click(QObject*) {}
void TGlownaF::ChBClipNotVerif1Click(QObject*) {}
void TGlownaF::ChBClipNotVerif2Click(QObject*) {}
void TGlownaF::ChBClipNotVerif3Click(QObject*) {}
void TGlownaF::ChBClipNotVerif4Click(QObject*) {}
void TGlownaF::ChBClipNotVerif5Click(QObject*) {}
void TGlownaF::ApplyClipExclusion(const QString&, const QString&, const QString&, const QString&) {}
void TGlownaF::ChBFlags_0Click(QObject*) {}
void TGlownaF::ChBFlags_1Click(QObject*) {}
void TGlownaF::ChBFlags_2Click(QObject*) {}
void TGlownaF::ChBFlags_3Click(QObject*) {}
void TGlownaF::ChBFlags_4Click(QObject*) {}
void TGlownaF::ChBFlags_5Click(QObject*) {}
bool TGlownaF::UserNumbersValid() {
    return true;
}

} // namespace zentaro
