// What the two Polish programs, zentaro_pl and zentaro_g3, show alike: the texts the program
// writes, and the captions that both tables join with their own at compile time, so that each
// program still carries only the texts it shows.
#pragma once

#include "edition/edition.h"

#include <array>
#include <cstddef>

namespace zentaro {

// Both editions point their texts field at this one object, and as an inline constexpr variable it
// is a single object in every file that includes the header. Several entries begin or end with a
// space, such as "konfig wejscia " and " reakcji ". Those spaces are part of the value, so any
// edit must keep them.
inline constexpr ProgramTexts kPolishTexts = {
    .programmingStarted = "Rozpoczęcie programowania.",
    .firstProgress = "postęp: ",
    .progress = "Postęp: ",
    .programmingCompleted = "Programowanie zakończone pomyślnie.",
    .moduleSilent = "Brak oprowiedzi z modułu.",
    .readingCompleted = "zaladowane ustawienia z eprom",
    .userNumbersTooShort = "numery użytkowników muszą mieć przynajmniej 3 znaki",
    .warningCaption = "Uwaga",
    .pinTooShort = "Kod pin musi mieć 4 znaki.",
    .outputCodeTooShort = "Sms sterujący musi mieć formę dwóch znaków",
    .reactionTitleInput = "konfig wejscia ",
    .reactionTitleReaction = " reakcji ",
    .reactionTitleSabotage = "wejście sabotażowe reakcja ",
    .reactionTitleBlocking = "wejście blokujące reakcja ",
    .reactionBit0Input = "Włącz funkcję \"czujnik wejscia\"",
    .reactionBit1 = "załącz alarm akustyczny",
    .reactionBit2 = "załącz alarm świetlny",
    .notifyTitleInput = "Reakcje Wejscie:",
    .notifyTitleReaction = " Reakcja:",
    .notifyTitleSpecial = "Reakcja ",
    .notifyTitleSabotage = " Wejścia sabotażowego",
    .notifyTitleBlocking = " Wejścia blokującego",
    .notifyTitleOutput1 = " wyjścia 1",
    .notifyTitleOutput2 = " wyjścia 2",
    .notifyUserPrefix = "Użytkownik ",
    .notifySmsColumn = "SMS",
    .notifyClipColumn = "CLIP",
    .dialogOk = "OK",
    .dialogCancel = "Anuluj",
};

// Captions spelt correctly where names use them, alike in both programs.
inline constexpr ControlCaption kPolishSpokenCaptions[] = {
    {"Label29", "Oczekiwanie na potwierdzenie"},
    {"Label24", "Wyłącz wyjście 1 po czasie"},
    {"Label25", "Wyłącz wyjście 2 po czasie"},
    {"Label57", "Treść wiadomości SMS"},
};

// The names of both programs; each program adds its own spoken captions.
inline constexpr AccessibleTexts kPolishAccessibleTexts = {
    .portList = "port",
    .input = "Wejście ",
    .reaction = "reakcja ",
    .spokenCaptions = {},
};

// Pairs of control name and caption that both editions show. It must stay a constant expression,
// because each edition joins it at compile time. Its names should not be repeated in an edition's
// own table, since the join keeps every entry and drops no duplicates. Some entries, such as Ecsms
// and CBcom, carry their own name as the caption.
inline constexpr ControlCaption kPolishCaptions[] = {
    // Top strip and frame
    {"GroupBox1", "Informacje"},
    {"Plik1", "Plik"},
    {"Odczytaj3", "Odczytaj ..."},
    {"Zapiszjako2", "Zapisz jako ..."},
    {"N1", "-"},
    {"Wyjscie1", "Wyjscie"},
    {"Pomoc1", "Pomoc"},
    {"Info", "O programie"},
    {"CBcom", "CBcom"},
    // Unit labels, the same in every program
    {"Label41", "[s]"},
    {"Label42", "[s]"},
    {"Label22", "[s]"},
    {"Label40", "[h]"},
    {"Label47", "[s]"},
    {"Label48", "[s]"},

    // Tab "Podstawowe"
    {"TabSheet1", "Podstawowe"},
    {"GroupBox2", "podstawowe"},
    {"Label1", "Pin karty"},
    {"Label49", "centrum sms"},
    {"Label2", "nr centrum sms"},
    {"Ecsms", "Ecsms"},
    {"GroupBox6", "Funkcje programowania przez SMS"},
    {"ChBFlags_5", "Zezwolenie na programowanie sms-em."},
    {"Label28", "Kod dostępu przez SMS"},
    {"GroupBox3", "Ustawienia clipa"},
    {"Label3", "Dzwoń przez"},
    {"Label21", "Odrzuć po"},
    {"GroupBox8", "Clip  od użytkownika"},
    {"GroupBox9", "Clip od nieznanego numeru"},
    {"ChbClipVerif0", "Załącz Wy 1"},
    {"ChBClipNotVerif0", "Załącz Wy 1"},
    {"ChbClipVerif1", "Załącz Wy 2"},
    {"ChBClipNotVerif1", "Załącz Wy 2"},
    {"ChbClipVerif2", "Wyłącz Wy 1"},
    {"ChBClipNotVerif2", "Wyłącz Wy 1"},
    {"ChbClipVerif3", "Wyłącz Wy 2"},
    {"ChBClipNotVerif3", "Wyłącz Wy 2"},
    {"ChbClipVerif4", "Zmień stan na Wy 1"},
    {"ChBClipNotVerif4", "Zmień stan na Wy 1"},
    {"ChbClipVerif5", "Zmień stan na Wy 2"},
    {"ChBClipNotVerif5", "Zmień stan na Wy 2"},
    {"ChbClipVerif6", "Odeślij raport do użytkownika 1"},
    {"ChBClipNotVerif6", "Odeślij raport do użytkownika 1"},
    {"ChBClipNotVerif7", "ClipNotVerif7"},
    {"GroupBox7", "Ustawienia SMS"},
    {"Label30", "ilość prób wysłania sms-a"},
    {"GroupBox12", "Niezidentyfikowany SMS"},
    {"ChbClipVerif7", "Odsyłaj nierozpoznane SMSy do Użytkownika 1"},
    {"GroupBox13", "Dodatkowe"},
    {"CHB_funkcjaczaswy", "włącz funkcje \"Czas na wyjście\""},
    {"Label63", "czas na wejście"},
    {"Label62", "czas na wyjście"},
    {"Label64", "czas trwania alarmu akustycznego"},

    // Tab "numery telefonów"
    {"TabSheet2", "numery telefonów"},
    {"Label4", "Użytkownik 1"},
    {"Label5", "Użytkownik 2"},
    {"Label6", "Użytkownik 3"},
    {"Label7", "Użytkownik 4"},
    {"Label31", "tel."},
    {"Label33", "tel."},
    {"Label36", "tel."},
    {"Label37", "tel."},
    {"Label32", "Nazwa"},
    {"Label34", "Nazwa"},
    {"Label35", "Nazwa"},
    {"Label38", "Nazwa"},
    {"Label50", "Uwagi"},
    {"Label51", "Uwagi"},
    {"Label52", "Uwagi"},
    {"Label53", "Uwagi"},

    // Tab "Wejścia"
    {"TabSheet3", "Wejścia"},
    {"Label26", "Czas reakcji  [ x 0,1s]"},
    {"Label27", "Blokada wejścia po reakcji. [x 10s]"},
    {"Label55", "Reakcja wyjść"},
    {"Label54", "Treść wiadomości SMS"},

    // Tab "Wejścia specjalne"
    {"TabSheet4", "Wejścia specjalne"},
    {"Label16", "Wejście sabotażowe"},
    {"Label59", "Reakcja wyjść na"},
    {"Label56", "Treść wiadomości SMS"},

    // Tab "Wyjścia"
    {"TabSheet5", "Wyjścia"},
    {"GroupBox4", "Wyjście 1"},
    {"GroupBox5", "Wyjście 2"},
    {"ChBFlags_0", "załącz/wyłącz wyjście 1 SMSsem"},
    {"ChBFlags_1", "załącz/wyłącz wyjście 2 SMSsem"},
    {"Label43", "Kod załączenia"},
    {"Label44", "Kod załączenia"},
    {"Label45", "Kod wyłączenia"},
    {"Label46", "Kod wyłączenia"},
    {"ChBFlags_2", "Czas wyłączenia wyjścia 1"},
    {"ChBFlags_3", "Czas wyłączenia wyjścia 2"},
    {"Label24", "Wyłacz wyjście 1 po czasie"},
    {"Label25", "Wyłacz wyjście 2 po czasie"},
    {"GroupBox11", "Potwierdzenie reakcji wyjścia"},
    {"Label58", "Komunikat SMS gdy"},
    {"Label57", "Treść waidomości SMS"},
    {"Label20", "Wyjście 1"},
    {"Label19", "Wyjście 2"},
    {"BBConfigWorkSpecWe1Re1", "załączone"},
    {"BBConfigWorkSpecWe2Re1", "załączone"},
    {"BBConfigWorkSpecWe1Re2", "wyłączone"},
    {"BBConfigWorkSpecWe2Re2", "wyłączone"},

    // Reaction dialog
    {"ChBNoActiv", "Opcje nieaktywne"},
    {"ChBONwy1IN", "Załącz wyjście 1"},
    {"ChBOFFwy1In", "Wyłącz wyjście 1"},
    {"ChBonWy2In", "Załącz wyjście 2"},
    {"ChBOFFWY2iN", "Wyłącz wyjście 2"},
};

// The shared captions followed by a program's own.
template <std::size_t N, std::size_t M>
constexpr std::array<ControlCaption, N + M> joinCaptions(const ControlCaption (&shared)[N],
                                                         const ControlCaption (&own)[M]) {
    // Both sizes are deduced from the argument arrays, so the result type is fixed at compile
    // time. For 4 shared entries and 1 own entry it is std::array<ControlCaption, 5>. The {} gives
    // every element a defined value before the loops overwrite it, as a constexpr function needs
    // for its locals.
    std::array<ControlCaption, N + M> all{};
    // Shared entries keep positions 0 to N-1, so the shared table's order is the start of every
    // joined table.
    for (std::size_t i = 0; i < N; ++i)
        all[i] = shared[i];
    // Own entries go from N onward. With N = 4 and M = 1, own[0] is written to all[4]. Nothing is
    // compared, so a name present in both arrays ends up twice.
    for (std::size_t i = 0; i < M; ++i)
        all[N + i] = own[i];
    // The array is returned by value. When the call initialises a constexpr variable, as in both
    // editions, the whole join is done at compile time.
    return all;
}

} // namespace zentaro
