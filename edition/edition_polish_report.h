// The settings report's texts in the two Polish programs, zentaro_pl and zentaro_g3.
#pragma once

#include "edition/edition.h"

namespace zentaro {

inline constexpr ReportTexts kPolishReportTexts = {
    .menuEntry = "Raport PDF ...",
    .dialogTitle = "Raport PDF",
    .includeCodes = "Pokaż w raporcie PIN karty SIM i kod dostępu przez SMS",
    .fileType = "Dokument PDF (*.pdf)",
    .title = "Raport ustawień modułu GSM",
    .date = "Data: %1",
    .settingsFile = "Plik ustawień: %1",
    .program = "Program: %1",
    .codesHidden = "PIN karty SIM i kod dostępu przez SMS zastąpiono gwiazdkami.",
    .yes = "tak",
    .no = "nie",
    .unused = "Bez ustawień: %1",
    .page = "Strona %1 z %2",
    .saveFailed = "Nie można zapisać raportu \"%1\": %2",
};

} // namespace zentaro
