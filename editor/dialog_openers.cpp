// The buttons of the input, special-input and output tabs that open the reaction and
// notification dialogs.
#include "editor/main_window.h"

namespace zentaro {

void TGlownaF::BB_ConfigNumerWe1Re1Click(QObject*) {}
void TGlownaF::BB_ConfigNumerSpecWe1Re1Click(QObject*) {}
void TGlownaF::BBConfigWorkWe1Re1Click(QObject*) {}
void TGlownaF::BBConfigWorkSpecWe1Re1Click(QObject*) {}

} // namespace zentaro
