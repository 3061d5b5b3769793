// The main window's own words in the two Polish programs, zentaro_pl and zentaro_g3.
#pragma once

#include "edition/edition.h"

namespace zentaro {

inline constexpr WindowTexts kPolishWindowTexts = {
    .closeRefusedCaption = "Trwa wymiana z modułem",
    .closeWhileProgramming =
        "Trwa programowanie modułu. Przerwane zostawiłoby w module tylko część nowych "
        "ustawień.\n\nOkno można zamknąć po zakończeniu programowania; jego wynik pojawi się "
        "na liście Informacje.",
    .closeWhileReading = "Trwa odczyt ustawień z modułu.\n\nOkno można zamknąć po zakończeniu "
                         "odczytu; jego wynik pojawi się na liście Informacje.",
    .tabBar = "Zakładki ustawień",
    .differencesTable = "Lista różnic",
};

} // namespace zentaro
