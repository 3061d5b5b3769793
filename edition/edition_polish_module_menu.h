// The "Moduł" menu, the closing question and the exchange log in the two Polish programs,
// zentaro_pl and zentaro_g3, which show them alike.
#pragma once

#include "edition/edition.h"

namespace zentaro {

// Texts for the module menu, its compare and verify results, and the closing question, shared by
// both editions. backupFailedText quotes the menu's name in its last sentence, so renaming menu
// means changing that sentence too. compareSome, verifySettingsDiffer and verifyBytesDiffer each
// take one count in %1, while backupFailedText puts %1 as its own paragraph between two others.
// logFileFilter is written as label|pattern pairs like the editions' fileFilter, and
// logFileExtension matches its first pattern without the dot.
inline constexpr ModuleMenuTexts kPolishModuleMenu = {
    .menu = "Moduł",
    .compare = "Porównaj z modułem",
    .verifyAfterProgramming = "Sprawdzaj po zaprogramowaniu",
    .backupBeforeProgramming = "Rób kopię ustawień modułu przed programowaniem",
    .openBackups = "Otwórz folder kopii",
    .saveLog = "Zapisz dziennik transmisji ...",
    .compareNone = "Porównanie z modułem – brak różnic.",
    .compareSome = "Porównanie z modułem – liczba różniących się ustawień: %1.",
    .doubtfulData = "Dane odczytane z modułu nie przeszły kontroli (znaczniki lub suma kontrolna).",
    .verifyPassed = "Sprawdzenie po zaprogramowaniu – moduł zawiera wysłane ustawienia.",
    .verifySettingsDiffer =
        "Sprawdzenie po zaprogramowaniu – liczba ustawień innych niż wysłane: %1.",
    .verifyBytesDiffer = "Sprawdzenie po zaprogramowaniu – pamięć modułu różni się od wysłanej "
                         "(liczba bajtów: %1).",
    .verifyNotDone =
        "Sprawdzenie po zaprogramowaniu nie zostało wykonane: nie udało się odczytać modułu.",
    .backupSaved = "Kopię ustawień modułu zapisano w pliku: %1",
    .backupFailedLine =
        "Programowanie nie zostało rozpoczęte: nie udało się wykonać kopii ustawień modułu.",
    .backupFailedCaption = "Kopia ustawień modułu",
    .backupFailedText = "Nie udało się wykonać kopii ustawień modułu, więc programowanie nie "
                        "zostało rozpoczęte.\n\n%1\n\nKopię przed programowaniem można wyłączyć "
                        "w menu \"Moduł\".",
    .backupsFolderFailed = "Nie można utworzyć folderu kopii \"%1\".",
    .compareTitle = "Różnice między oknem a modułem",
    .verifyTitle = "Różnice między wysłanymi ustawieniami a modułem",
    .columnTab = "Zakładka",
    .columnSetting = "Ustawienie",
    .columnWindow = "W oknie",
    .columnSent = "Wysłano",
    .columnModule = "W module",
    .noDifferences = "Brak różnic",
    .loadModule = "Załaduj ustawienia modułu",
    .close = "Zamknij",
    .noControlTab = "Bez pola w oknie",
    .hiddenGroup = "(ukryte)",
    .closeCaption = "Zmienione ustawienia",
    .closeQuestion = "Ustawienia zmieniono od ostatniego otwarcia, zapisu, odczytu lub "
                     "programowania.\n\nCzy zapisać je w pliku przed zamknięciem?",
    .logFileFilter = "Pliki tekstowe|*.txt|Wszystkie|*",
    .logFileExtension = "txt",
    .logSaveFailed = "Nie można zapisać dziennika transmisji \"%1\": %2",
};

// Words used when the exchange log is written out. leftOut takes a count in %1. legend explains
// the markers ->, <- and == on a single line, so a change in what a marker means requires
// rewording it.
inline constexpr ExchangeLogTexts kPolishExchangeLog = {
    .heading = "Dziennik transmisji Zentaro",
    .legend = "-> wysłane do modułu, <- odebrane z modułu, == wiersz programu",
    .program = "Program",
    .version = "Wersja",
    .written = "Zapisano",
    .exchange = "Wymiana",
    .port = "Port",
    .started = "Początek",
    .outcome = "Wynik",
    .unfinished = "niezakończona",
    .noExchanges = "Brak wymian z modułem od uruchomienia programu.",
    .leftOut = "pominięto dalsze bajty: %1",
};

} // namespace zentaro
