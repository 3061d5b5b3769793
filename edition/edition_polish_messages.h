// The program's own messages in the two Polish programs, zentaro_pl and zentaro_g3. They differ
// only in the first line of the message for a port that cannot be opened.
#pragma once

#include "edition/edition.h"

namespace zentaro {

// The shared message table. The third-generation edition copies it and replaces only
// portOpenFailed, while the first-generation edition uses it as it stands. Numbered slots must
// survive any rewording: portWriteFailed, fileSaveFailed and fileOpenFailed take two, and most
// others take one. portGroupAdvice contains a shell command and a group name written literally.
// qtLanguage holds a language code rather than a message.
inline constexpr MessageTexts kPolishMessages = {
    .portOpenFailed = "Unable to open com port (win error code: %1)",
    .portName = "Port: %1",
    .systemReason = "Przyczyna podana przez system: %1",
    .portInUseBy = "Port jest używany przez inny program (proces %1).",
    .portInUse = "Port jest używany przez inny program.",
    .portInUseAdvice = "Zamknij ten program albo wybierz inny port.",
    .portGroupAdvice = "Porty szeregowe należą do grupy \"dialout\": dodaj do niej swoje konto "
                       "(sudo usermod -aG dialout $USER) i zaloguj się ponownie.",
    .portLost = "Urządzenie na porcie %1 zostało odłączone albo przestało odpowiadać; port "
                "został zamknięty.",
    .portWriteFailed = "Nie można wysłać danych do portu %1: %2",
    .portNotOpen = "Port %1 nie jest otwarty.",
    .programmingBrokeOff =
        "Programowanie nie zostało ukończone: moduł może mieć niepełne ustawienia.",
    .readCheckCaption = "Odczyt ustawień",
    .readCheckQuestion = "Odczytane dane nie przeszły kontroli (znaczniki lub suma kontrolna): są "
                         "uszkodzone albo moduł nie był jeszcze programowany.\n\nCzy mimo to "
                         "załadować je do okna?",
    .readNotLoaded = "Odczytane dane nie zostały załadowane.",
    .charactersLeftOut = "Pominięto znaki, których ustawienia nie mogą przechować: %1",
    .fileSaveFailed = "Nie można zapisać pliku ustawień \"%1\": %2",
    .fileOpenFailed = "Nie można otworzyć pliku ustawień \"%1\": %2",
    .fileDamaged = "to nie jest plik ustawień Zentaro (dane uszkodzone lub obce)",
    .fileTooShort = "plik kończy się, zanim odczytano wszystkie ustawienia",
    .unknownError = "Nieznany błąd",
    .qtLanguage = "pl",
};

} // namespace zentaro
