// zentaro_pl: the Polish edition for first-generation modules.
#include "edition/edition.h"
#include "edition/edition_polish.h"
#include "edition/edition_polish_link_trust.h"
#include "edition/edition_polish_messages.h"
#include "edition/edition_polish_module_menu.h"
#include "edition/edition_polish_report.h"
#include "edition/edition_polish_series.h"
#include "edition/edition_polish_series_window.h"
#include "edition/edition_polish_window.h"

namespace zentaro {
namespace {

// Captions in which this program differs from zentaro_g3.
constexpr ControlCaption kOwnCaptions[] = {
    {"Bprogramuj", "programuj"},
    {"BBload", "Odczyt ustawień."},
    {"Rozwiazywanieproblemw1", "Rozwiazywanie problemów"},
    {"Kotaktzdziaemtechnicznym1", "Kotakt z działem technicznym"},
    {"Label29", "Oczekianie na potwiedzenie"},
    {"GroupBox10", "Raport okresowy do użytkownika 1"},
    {"ChBFlags_4", "Przyślij raport co"},
    {"Label60", "Komunikaty"},
    {"Label18", "Wejscie blokujące"},
    {"Label61", "Komunikaty"},
    {"BB_ConfigNumerSpecWe3Re1", "załaczenie"},
    {"BB_ConfigNumerSpecWe5Re1", "załaczenie"},
    {"BB_ConfigNumerSpecWe3Re2", "wyłączenie"},
    {"BB_ConfigNumerSpecWe5Re2", "wyłączenie"},
    {"BBConfigWorkSpecWe3Re1", "SMS/CLIP"},
    {"BBConfigWorkSpecWe5Re1", "SMS/CLIP"},
    {"BBConfigWorkSpecWe3Re2", "SMS/CLIP"},
    {"BBConfigWorkSpecWe5Re2", "SMS/CLIP"},
};

// With 18 own entries appended after the shared ones, own[0] lands at index N of the result, where
// N is the shared table's length. As in the third-generation edition, no own name repeats a shared
// one.
constexpr auto kCaptions = joinCaptions(kPolishCaptions, kOwnCaptions);

// Label18 is the only control given a spoken text of its own. The rest come from the shared spoken
// list.
constexpr ControlCaption kOwnSpokenCaptions[] = {
    {"Label18", "Wejście blokujące"},
};

// Four shared spoken captions plus this one make five, with Label18 at index 4.
constexpr auto kSpokenCaptions = joinCaptions(kPolishSpokenCaptions, kOwnSpokenCaptions);

// It copies the shared accessible texts and fills in spokenCaptions, which the shared value leaves
// empty. The lambda lets the copy be changed inside a constant expression.
constexpr AccessibleTexts kAccessible = [] {
    AccessibleTexts a = kPolishAccessibleTexts;
    a.spokenCaptions = kSpokenCaptions;
    return a;
}();

// Unlike the third-generation table, this one has no refresh button and starts smsConfirmWait at
// 10. It uses separate words for the reaction buttons and one text for both notify buttons, and
// takes the shared messages unchanged.
const Edition kEdition = {
    .id = "pl",
    .programName = "zentaro_pl",
    .windowCaption = "Zentaro v 1.1",
    .appendsTestSuffix = true,
    .captionSuffix = " testowa wersja",
    .aboutCaption = "About",
    .aboutProductName = "Zentaro",
    .aboutVersion = "Version 0.9",
    .aboutMaker = "Orvik - systemy alarmowe GSM",
    .webAddress = "https://www.orvik.example/",
    .supportAddress = "serwis@orvik.example",
    .mailSubject = "Uwagi do programu Zentaro",
    .mailSubjectTail = "",
    .callingTimer = {10, 240},
    .callTimer = {1, 255},
    .smsConfirmWait = {10, 255},
    .hasRefreshButton = false,
    .captions = kCaptions,
    .inputRowLabelPrefix = "Wejscie ",
    .inputRowLabelSuffix = "",
    .reactionOnButton = "na załączenie",
    .reactionOffButton = "na wyłączenie",
    .notifyOnButton = "CLIP/SMS",
    .notifyOffButton = "CLIP/SMS",
    .texts = kPolishTexts,
    .accessible = kAccessible,
    .version =
        {
            .fixed = {1, 1, 1, 0},
            .companyName = "Orvik",
            .productName = "Zentaro",
            .fileVersion = "1.1.1.0",
            .productVersion = "1.1.1.0",
            .infor = "Program do programowoania modulu GSM Firmy Orvik",
        },
    .fileFilter = "pliki orvik|*.orvik|Wszystkie|*",
    .fileExtension = "orvik",
    .messages = kPolishMessages,
    .moduleMenu = kPolishModuleMenu,
    .exchangeLog = kPolishExchangeLog,
    .report = kPolishReportTexts,
    .series = kPolishSeriesTexts,
    .window = kPolishWindowTexts,
    .linkTrust = kPolishLinkTrust,
    .seriesWindow = kPolishSeriesWindow,
};

} // namespace

// Returns a reference to a constant with static storage. The edition-file tool picks it for the id
// pl.
const Edition& editionPl() {
    return kEdition;
}

} // namespace zentaro
