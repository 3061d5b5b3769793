// Exchanges the program cannot vouch for, and the codes in the exchange log, in the two
// Polish programs, zentaro_pl and zentaro_g3, which show them alike.
#pragma once

#include "edition/edition.h"

namespace zentaro {

inline constexpr LinkTrustTexts kPolishLinkTrust = {
    .backupUnreadableCaption = "Kopia modułu",
    .backupUnreadableQuestion =
        "Dane odczytane z modułu nie przeszły kontroli (znaczniki lub suma kontrolna) w żadnym "
        "z odczytów (liczba odczytów: %1), więc kopii nie zapisano.\n\nModuł może nie być "
        "jeszcze programowany albo połączenie zakłóca dane. Jeśli moduł zawiera ustawienia, "
        "programowanie bez kopii zastąpi je bezpowrotnie.\n\nCzy programować moduł bez kopii?",
    .backupSkippedLine = "Kopii modułu nie zapisano (dane nie przeszły kontroli): programowanie "
                         "bez kopii.",
    .verifyUnreadableLine = "Sprawdzenie po zaprogramowaniu nie zostało wykonane: dane "
                            "odczytane z modułu nie przeszły kontroli w żadnym z odczytów.",
    .programmingUnconfirmed = "Moduł wysłał więcej odpowiedzi, niż wysłano ramek (spóźniona "
                              "albo podwójna odpowiedź): programowanie nie zostało potwierdzone.",
    .logIncludeCodes = "PIN karty SIM i kod dostępu przez SMS w dzienniku transmisji",
    .logCodesMasked = "Bajty PIN-u karty SIM i kodu dostępu przez SMS zastąpiono znakami \"*\".",
};

} // namespace zentaro
