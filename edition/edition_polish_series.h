// The series' texts in the two Polish programs, zentaro_pl and zentaro_g3.
#pragma once

#include "edition/edition.h"

namespace zentaro {

// Texts for programming a series of units, shared by both editions. Slots are numbered and must be
// kept when rewording. unitStarted takes three, the last being a port, and readAgain takes the
// attempt number and the total. verifyDiffers takes three: the differing count, the number of
// bytes sent and the first differing position, in that order. unitFailed takes four, the last
// following "Moduł:".
inline constexpr SeriesTexts kPolishSeriesTexts = {
    .menuEntry = "Programowanie serii ...",
    .loadTable = "Wczytaj tabelę...",
    .unitStarted = "Jednostka %1 (%2), port %3",
    .backupReading = "Odczyt kopii zapasowej modułu...",
    .readAgain = "Odczytane dane są uszkodzone, ponowny odczyt (%1 z %2)",
    .backupSaved = "Kopia zapasowa: %1",
    .backupUnreadable = "Nie udało się odczytać nieuszkodzonych danych modułu do kopii zapasowej",
    .withoutBackup = "Programowanie bez kopii zapasowej",
    .programming = "Programowanie modułu...",
    .verifyReading = "Weryfikacja: odczyt zawartości modułu...",
    .verified = "Zweryfikowano: moduł zawiera wszystkie wysłane bajty (%1)",
    .verifyDiffers = "Weryfikacja nieudana: %1 z %2 wysłanych bajtów różni się, pierwszy na "
                     "pozycji %3",
    .verifyUnreadable = "Weryfikacja nieudana: odczytane dane są uszkodzone",
    .settingsSaved = "Plik ustawień: %1",
    .reportSaved = "Raport PDF: %1",
    .saveFailed = "Nie można zapisać pliku \"%1\": %2",
    .summaryFailed = "Nie można zapisać podsumowania \"%1\": %2",
    .timedOut = "Moduł nie odpowiedział",
    .numbersTooShort = "Numery użytkowników muszą mieć co najmniej 3 cyfry",
    .unitDone = "Jednostka %1 (%2) wykonana: moduł zweryfikowany",
    .unitFailed = "Jednostka %1 (%2) nieudana: %3. Moduł: %4",
    .unitSkipped = "Jednostka %1 (%2) pominięta: %3",
    .moduleUnchanged = "bez zmian",
    .modulePartiallyWritten = "częściowo zapisany",
    .moduleWrittenNotVerified = "zapisany, niezweryfikowany",
    .moduleVerified = "zweryfikowany",
    .resultDone = "wykonana",
    .resultFailed = "nieudana",
    .resultSkipped = "pominięta",
};

} // namespace zentaro
