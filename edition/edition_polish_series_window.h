// The series window in the two Polish programs, zentaro_pl and zentaro_g3, which show it alike.
#pragma once

#include "edition/edition.h"

namespace zentaro {

// Texts of the series window, shared by both editions. tableLoaded puts %2 before %1 in its
// sentence; the slots are numbered, so sentence order need not match them. With %1 = 12 and %2 =
// seria.csv, the file name is read first and the unit count last. errorLine takes four slots, the
// third shown in parentheses, while rowErrorLine takes two. noBackupQuestion uses %2 for a number
// of attempts inside its sentence, so a reworded version must keep a place for it.
inline constexpr SeriesWindowTexts kPolishSeriesWindow = {
    .title = "Programowanie serii",
    .tableFileType = "Tabele CSV (*.csv)",
    .tableLabel = "Tabela: %1",
    .noTable = "Tabela: nie wczytano",
    .folderLabel = "Folder serii:",
    .noFolder = "(nie wybrano)",
    .chooseFolder = "Wybierz folder...",
    .portLabel = "Port:",
    .columnUnit = "Jednostka",
    .columnState = "Stan",
    .stateWaiting = "czeka",
    .stateRunning = "programowanie...",
    .stateDone = "zaprogramowana i sprawdzona",
    .stateFailed = "błąd: %1",
    .stateSkipped = "pominięta: %1",
    .errorsHeading = "Błędy w tabeli (nic nie zostanie zaprogramowane, dopóki są):",
    .errorLine = "Wiersz %1, kolumna %2 (%3): %4",
    .rowErrorLine = "Wiersz %1: %2",
    .programUnit = "Programuj jednostkę",
    .skipUnit = "Pomiń jednostkę...",
    .startOnConnect = "Uruchom po podłączeniu modułu",
    .pdfReport = "Raport PDF dla każdej jednostki",
    .close = "Zamknij",
    .steps = "Przebieg",
    .tableLoaded = "Wczytano tabelę %2, jednostek: %1.",
    .tableHasErrors = "Tabela zawiera błędy (%1): popraw je i wczytaj tabelę ponownie.",
    .noFolderChosen = "Najpierw wybierz folder serii.",
    .allDone = "Seria zakończona: wszystkie jednostki zaprogramowane lub pominięte.",
    .waitingForPort = "Czekam na podłączenie modułu jednostki %1...",
    .portAppeared = "Podłączono port %1: za chwilę programowanie jednostki %2.",
    .portGone = "Port %1 odłączony: czekam na następny moduł.",
    .windowBusy = "Trwa wymiana z modułem w oknie głównym: poczekaj na jej koniec.",
    .resumed = "Jednostki już zaprogramowane: %1. Następna: %2.",
    .againCaption = "Jednostka zaprogramowana",
    .againQuestion = "Jednostka %1 została już zaprogramowana.\n\nZaprogramować ją ponownie?",
    .noBackupCaption = "Kopia modułu",
    .noBackupQuestion = "Kopii modułu jednostki %1 nie udało się odczytać: dane nie przeszły "
                        "kontroli w żadnej z %2 prób (moduł nigdy nie był programowany?).\n\n"
                        "Programować bez kopii?",
    .skipCaption = "Pominięcie jednostki",
    .skipPrompt = "Powód pominięcia jednostki %1:",
    .busyCaption = "Programowanie serii",
    .busyText = "Trwa programowanie jednostki. Okno można zamknąć po jego zakończeniu.",
    .folderFailed = "Nie można utworzyć folderu serii \"%1\".",
};

} // namespace zentaro
