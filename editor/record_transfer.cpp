// Copying between the window's controls and the settings record and notes block.
#include "editor/main_window.h"

namespace zentaro {

void TGlownaF::LoadSmsTexts() {}
void TGlownaF::LoadReactionTimes() {}
void TGlownaF::LoadBlockTimes() {}
void TGlownaF::LoadUserNumbers() {}
void TGlownaF::LoadOutputs() {}
void TGlownaF::LoadOptions() {}
void TGlownaF::LoadUserNotes() {}
void TGlownaF::StoreSmsTexts() {}
void TGlownaF::StoreReactionTimes() {}
void TGlownaF::StoreBlockTimes() {}
void TGlownaF::StoreUserNumbers() {}
void TGlownaF::StoreOutputs() {}
void TGlownaF::StoreOptions() {}
void TGlownaF::StoreUserNotes() {}

} // namespace zentaro
