// zentaro_g3: the Polish edition for third-generation modules on a USB serial adapter. It adds
// the port-list refresh button, calls the inputs' two reactions "podanie masy" and
// "zanik masy" on every button of a row, and keeps the Polish texts of the dialogs.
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

// Captions in which this program differs from zentaro_pl.
constexpr ControlCaption kOwnCaptions[] = {
    {"Bprogramuj", "Programuj"},
    {"BBload", "Odczyt ustawień"},
    {"Bodswierz", "Odśwież"},
    {"Rozwiazywanieproblemw1", "Rozwiązywanie problemów"},
    {"Kotaktzdziaemtechnicznym1", "Kontakt z działem technicznym"},
    {"Label29", "Oczekiwanie na potwiedzenie"},
    {"GroupBox10", "CLIP okresowy do użytkownika 1"},
    {"ChBFlags_4", "Wykonaj CLIP co:"},
    {"Label60", "Powiadomienia"},
    {"Label18", "Wejscie uzbrajające"},
    {"Label61", "Powiadomienia"},
    {"BB_ConfigNumerSpecWe3Re1", "podanie masy"},
    {"BB_ConfigNumerSpecWe5Re1", "podanie masy"},
    {"BB_ConfigNumerSpecWe3Re2", "zanik masy"},
    {"BB_ConfigNumerSpecWe5Re2", "zanik masy"},
    {"BBConfigWorkSpecWe3Re1", "podanie masy"},
    {"BBConfigWorkSpecWe5Re1", "podanie masy"},
    {"BBConfigWorkSpecWe3Re2", "zanik masy"},
    {"BBConfigWorkSpecWe5Re2", "zanik masy"},
};

// Shared captions come first and this edition's own follow, so the result has the shared count
// plus 19 entries. None of the 19 names here appears in the shared table, so each control name
// occurs once in the result. A name added here that the shared table already lists would appear
// twice, because the join keeps every entry.
constexpr auto kCaptions = joinCaptions(kPolishCaptions, kOwnCaptions);

// Label18 is the only control given a spoken text of its own here. The other spoken texts come
// from the shared spoken list.
constexpr ControlCaption kOwnSpokenCaptions[] = {
    {"Label18", "Wejście uzbrajające"},
};

// With four shared spoken captions and one own, the joined array holds five entries, and Label18
// is last, at index 4.
constexpr auto kSpokenCaptions = joinCaptions(kPolishSpokenCaptions, kOwnSpokenCaptions);

// An immediately invoked constexpr lambda lets the copy be changed and still be a compile-time
// constant.
constexpr AccessibleTexts kAccessible = [] {
    AccessibleTexts a = kPolishAccessibleTexts;
    // The shared accessible texts leave spokenCaptions empty, so without this assignment the
    // edition would carry no spoken captions at all.
    a.spokenCaptions = kSpokenCaptions;
    return a;
}();

// The serial-port component of this program words the first line of an open failure its own
// way.
constexpr MessageTexts kMessages = [] {
    // Every message except the port-open failure stays as in the shared table.
    MessageTexts m = kPolishMessages;
    // It keeps the single %1 slot of the shared text, so the replacement takes the same one value.
    m.portOpenFailed = "Unable to open com port (Error: %1)";
    return m;
}();

// Compared with the first-generation table, this one differs in id, program and window names, and
// about texts. It also differs in the support address, the mail subject tail and the first
// smsConfirmWait value (20 instead of 10). Other differences are hasRefreshButton, the reaction
// and notify button texts (here the same two words for both) and messages. The other text groups
// point at the same shared objects.
const Edition kEdition = {
    .id = "g3",
    .programName = "zentaro_g3",
    .windowCaption = "Zentaro SIMCOM v3.0 - KM2 R7 R8",
    .appendsTestSuffix = true,
    .captionSuffix = " testowa wersja",
    .aboutCaption = "About",
    .aboutProductName = "Zentaro USB KM/3 R7 R8",
    .aboutVersion = "Version 3.0",
    .aboutMaker = "Orvik - systemy alarmowe GSM",
    .webAddress = "https://www.orvik.example/",
    .supportAddress = "usb.serwis@orvik.example",
    .mailSubject = "Uwagi do programu Zentaro",
    .mailSubjectTail = "      ",
    .callingTimer = {10, 240},
    .callTimer = {1, 255},
    .smsConfirmWait = {20, 255},
    .hasRefreshButton = true,
    .captions = kCaptions,
    .inputRowLabelPrefix = "Wejscie ",
    .inputRowLabelSuffix = "",
    .reactionOnButton = "podanie masy",
    .reactionOffButton = "zanik masy",
    .notifyOnButton = "podanie masy",
    .notifyOffButton = "zanik masy",
    .texts = kPolishTexts,
    .accessible = kAccessible,
    .version =
        {
            .fixed = {1, 1, 1, 0},
            .companyName = "Orvik",
            .productName = "Zentaro",
            .fileVersion = "4.o",
            .productVersion = "4.0",
            .infor = "Program do programowania modulu GSM Firmy Orvik",
        },
    .fileFilter = "pliki orvik|*.orvik|Wszystkie|*",
    .fileExtension = "orvik",
    .messages = kMessages,
    .moduleMenu = kPolishModuleMenu,
    .exchangeLog = kPolishExchangeLog,
    .report = kPolishReportTexts,
    .series = kPolishSeriesTexts,
    .window = kPolishWindowTexts,
    .linkTrust = kPolishLinkTrust,
    .seriesWindow = kPolishSeriesWindow,
};

} // namespace

// Returns a reference to a namespace-scope constant, so it stays valid for the whole run. The
// edition-file tool selects it when its id argument is g3.
const Edition& editionG3() {
    return kEdition;
}

} // namespace zentaro
