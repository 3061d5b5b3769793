// zentaro_en: the English edition for first-generation modules. The texts the program
// writes are padded with blanks to the length of the Polish ones; the warning boxes, the
// mail subject and the SMS-centre list stay Polish.
#include "edition/edition.h"

namespace zentaro {
namespace {

// Pairs each control's name, spelt exactly as the controls are named (e.g.
// "Rozwiazywanieproblemw1", "ChBOFFWY2iN"), with the English caption shown for it. The comments
// split the pairs by tab, but the array is one flat list whose length the compiler counts from the
// initializer. A few controls get their own name as caption, e.g. "CBcom" and "Ecsms". Paired
// controls in the "Clip from user" and "Clip from unknown user" groups repeat the same caption,
// e.g. ChbClipVerif0 and ChBClipNotVerif0 both read "Enable Output 1", so a caption change for
// such a pair has to be made in both entries.
const ControlCaption kCaptions[] = {
    // Top strip and frame
    {"Bprogramuj", "Program settings"},
    {"BBload", "Read settings"},
    {"GroupBox1", "Informations"},
    {"Plik1", "File"},
    {"Odczytaj3", "Load ..."},
    {"Zapiszjako2", "Save as ..."},
    {"N1", "-"},
    {"Wyjscie1", "Exit"},
    {"Pomoc1", "Help"},
    {"Info", "About"},
    {"Rozwiazywanieproblemw1", "Troubleshooting Guide"},
    {"Kotaktzdziaemtechnicznym1", "Contact with support"},
    {"CBcom", "CBcom"},
    // Unit labels, the same in every program
    {"Label41", "[s]"},
    {"Label42", "[s]"},
    {"Label22", "[s]"},
    {"Label40", "[h]"},
    {"Label47", "[s]"},
    {"Label48", "[s]"},

    // Tab "Basic"
    {"TabSheet1", "Basic"},
    {"GroupBox2", "Basic"},
    {"Label1", "SIM PIN Code"},
    {"Label49", "SMS center"},
    {"Label2", "SMS center no."},
    {"Ecsms", "Ecsms"},
    {"GroupBox6", "SMS programming"},
    {"ChBFlags_5", "Enable SMS programming"},
    {"Label28", "SMS access code"},
    {"GroupBox3", "CLIP settings"},
    {"Label3", "Reject after"},
    {"Label21", "Call time"},
    {"GroupBox8", "Clip from user"},
    {"GroupBox9", "Clip from unknown user"},
    {"ChbClipVerif0", "Enable Output 1"},
    {"ChBClipNotVerif0", "Enable Output 1"},
    {"ChbClipVerif1", "Enable Output 2"},
    {"ChBClipNotVerif1", "Enable output 2"},
    {"ChbClipVerif2", "Disable Output 1"},
    {"ChBClipNotVerif2", "Disable Output 1"},
    {"ChbClipVerif3", "Disable Output 2"},
    {"ChBClipNotVerif3", "Disable Output 2"},
    {"ChbClipVerif4", "Change the state for Output 1"},
    {"ChBClipNotVerif4", "Change the state for Output 1"},
    {"ChbClipVerif5", "Change the state for Output 2"},
    {"ChBClipNotVerif5", "Change the state for Output 2"},
    {"ChbClipVerif6", "Send REPORT to USER 1"},
    {"ChBClipNotVerif6", "Send REPORT to USER 1"},
    {"ChBClipNotVerif7", "ClipNotVerif7"},
    {"GroupBox7", "SMS Settings"},
    {"Label29", "Time of confirmation"},
    {"Label30", "Amount of tryies sending SMS"},
    {"GroupBox10", "Periodic REPORT for USER 1"},
    {"ChBFlags_4", "Send report every"},
    {"GroupBox12", "Unidentified SMS"},
    {"ChbClipVerif7", "Send unidentified SMS to USER 1"},
    {"GroupBox13", "Additional"},
    {"CHB_funkcjaczaswy", "Switch ON \"exit time\" function"},
    {"Label63", "time for entry"},
    {"Label62", "time for exit"},
    {"Label64", "time of siren alarm"},

    // Tab "Telephone numbers"
    {"TabSheet2", "Telephone numbers"},
    {"Label4", "User 1"},
    {"Label5", "User 2"},
    {"Label6", "User 3"},
    {"Label7", "User 4"},
    {"Label31", "number:"},
    {"Label33", "number:"},
    {"Label36", "number:"},
    {"Label37", "number:"},
    {"Label32", "Name"},
    {"Label34", "Name"},
    {"Label35", "Name"},
    {"Label38", "Name"},
    {"Label50", "Notes"},
    {"Label51", "Notes"},
    {"Label52", "Notes"},
    {"Label53", "Notes"},

    // Tab "Inputs"
    {"TabSheet3", "Inputs"},
    {"Label26", "Time of reaction [ x 0,1s]"},
    {"Label27", "Blocking the input after reaction [x 10s]"},
    {"Label55", "Reaction of outputs:"},
    {"Label60", "Send information:"},
    {"Label54", "SMS message text:"},

    // Tab "Special Inputs"
    {"TabSheet4", "Special Inputs"},
    {"Label16", "Sabotage input"},
    {"Label18", "Arm/Disarm input"},
    {"Label59", "Reaction of outputs:"},
    {"Label61", "Send information:"},
    {"Label56", "SMS message text:"},
    {"BB_ConfigNumerSpecWe3Re1", "Connecting to GND"},
    {"BB_ConfigNumerSpecWe5Re1", "Connecting to GND"},
    {"BB_ConfigNumerSpecWe3Re2", "Disconnecting from GND"},
    {"BB_ConfigNumerSpecWe5Re2", "Disconnecting from GND"},
    {"BBConfigWorkSpecWe3Re1", "SMS/CLIP"},
    {"BBConfigWorkSpecWe5Re1", "SMS/CLIP"},
    {"BBConfigWorkSpecWe3Re2", "SMS/CLIP"},
    {"BBConfigWorkSpecWe5Re2", "SMS/CLIP"},

    // Tab "Outputs"
    {"TabSheet5", "Outputs"},
    {"GroupBox4", "Output 1  "},
    {"GroupBox5", "Output 2  "},
    {"ChBFlags_0", "Enable/Disable output 1 by SMS"},
    {"ChBFlags_1", "Enable/Disable output 2 by SMS"},
    {"Label43", "Enable code"},
    {"Label44", "Enable code"},
    {"Label45", "Disable code"},
    {"Label46", "Disable code"},
    {"ChBFlags_2", "Auto Disable output 1 by time"},
    {"ChBFlags_3", "Auto Disable output 2 by time"},
    {"Label24", "Disable output 1 after time:"},
    {"Label25", "Disable output 2 after time:"},
    {"GroupBox11", "Confirmation of outputs reactions"},
    {"Label58", "Send SMS if:"},
    {"Label57", "SMS message text:"},
    {"Label20", "Output 1"},
    {"Label19", "Output 2"},
    {"BBConfigWorkSpecWe1Re1", "Enabled"},
    {"BBConfigWorkSpecWe2Re1", "Enabled"},
    {"BBConfigWorkSpecWe1Re2", "Disabled"},
    {"BBConfigWorkSpecWe2Re2", "Disabled"},

    // Reaction dialog
    {"ChBNoActiv", "Inactive options"},
    {"ChBONwy1IN", "Enable output 1    "},
    {"ChBOFFwy1In", "Disable output 1   "},
    {"ChBonWy2In", "Enable output 2    "},
    {"ChBOFFWY2iN", "Disable output 2   "},
};

// Captions spelt correctly where the controls' names use them.
const ControlCaption kSpokenCaptions[] = {
    {"Label30", "Amount of tries sending SMS"},
};

// Gathers everything the English edition supplies: identity, window and about-box texts, caption
// tables, row and button texts, and grouped message tables. The initializers are designated and
// name nested groups, so they must follow the order in which Edition declares its members; moving
// one out of that order stops the build. The %1, %2 placeholders are numbered rather than taken in
// order: tableLoaded puts %2 before %1. A text may move a placeholder, but it must keep its
// number. The file filters alternate a label and a pattern, separated by '|'. The extensions carry
// no dot. The numeric version is kept apart from the two version strings, so a new version is set
// in each of them.
const Edition kEdition = {
    .id = "en",
    .programName = "zentaro_en",
    .windowCaption = "Zentaro SIMCOM R7, R8, KM2 (ENG)",
    .appendsTestSuffix = false,
    .captionSuffix = "",
    .aboutCaption = "About",
    .aboutProductName = "Zentaro",
    .aboutVersion = "Version 0.9",
    .aboutMaker = "Orvik - GSM alarm systems",
    .webAddress = "https://www.orvik.example/",
    .supportAddress = "serwis@orvik.example",
    .mailSubject = "Uwagi do programu Zentaro",
    .mailSubjectTail = "",
    .callingTimer = {1, 240},
    .callTimer = {10, 255},
    .smsConfirmWait = {10, 255},
    .hasRefreshButton = false,
    .captions = kCaptions,
    .inputRowLabelPrefix = "Input ",
    .inputRowLabelSuffix = " (-)",
    .reactionOnButton = "Connecting to GND",
    .reactionOffButton = "Disconnecting from GND",
    .notifyOnButton = "CLIP/SMS",
    .notifyOffButton = "CLIP/SMS",
    .texts =
        {
            .programmingStarted = "Programming started.      ",
            .firstProgress = "progr.: ",
            .progress = "progr.: ",
            .programmingCompleted = "Programming completed.             ",
            .moduleSilent = "No answer from module    ",
            .readingCompleted = "settings loaded from memory  ",
            .userNumbersTooShort = "numery użytkowników muszą mieć przynajmniej 3 znaki",
            .warningCaption = "Uwaga",
            .pinTooShort = "Kod pin musi mieć 4 znaki.",
            .outputCodeTooShort = "Sms sterujący musi mieć formę dwóch znaków",
            .reactionTitleInput = "config input:  ",
            .reactionTitleReaction = " reaction",
            .reactionTitleSabotage = "Sabotage input reaction:   ",
            .reactionTitleBlocking = "arm/disarm input reaction ",
            .reactionBit0Input = "Delayed reaction for input     ",
            .reactionBit1 = "Enable siren output    ",
            .reactionBit2 = "Enable light output  ",
            .notifyTitleInput = "Reaction Input: ",
            .notifyTitleReaction = " Reaction",
            .notifyTitleSpecial = "reaction",
            .notifyTitleSabotage = " Sabotage input      ",
            .notifyTitleBlocking = " arm/disarm input   ",
            .notifyTitleOutput1 = " output  1",
            .notifyTitleOutput2 = " output  2",
            .notifyUserPrefix = "User       ",
            .notifySmsColumn = "SMS",
            .notifyClipColumn = "CLIP",
            .dialogOk = "OK",
            .dialogCancel = "Anuluj",
        },
    .accessible =
        {
            .portList = "Port",
            .input = "Input ",
            .reaction = "reaction ",
            .spokenCaptions = kSpokenCaptions,
        },
    .version =
        {
            .fixed = {2, 0, 0, 0},
            .companyName = "Orvik",
            .productName = "Zentaro",
            .fileVersion = "2.0.0.0",
            .productVersion = "2.0.0.0",
            .infor = "Program do konfigurowania modulu GSM Firmy Orvik",
        },
    .fileFilter = "pliki orvik|*.orvik|Wszystkie|*",
    .fileExtension = "orvik",
    .messages =
        {
            .portOpenFailed = "Unable to open com port (win error code: %1)",
            .portName = "Port: %1",
            .systemReason = "Reason given by the system: %1",
            .portInUseBy = "The port is in use by another program (process %1).",
            .portInUse = "The port is in use by another program.",
            .portInUseAdvice = "Close that program or choose another port.",
            .portGroupAdvice = "Serial ports belong to the group \"dialout\": add your account to "
                               "it (sudo usermod -aG dialout $USER) and log in again.",
            .portLost = "The device on port %1 was disconnected or stopped answering; the port "
                        "has been closed.",
            .portWriteFailed = "Unable to write to COM port %1: %2",
            .portNotOpen = "COM port %1 is not open.",
            .programmingBrokeOff =
                "Programming did not complete: the module may hold incomplete settings.",
            .readCheckCaption = "Reading settings",
            .readCheckQuestion = "The settings read failed the integrity check (markers or "
                                 "checksum): they are damaged, or the module has never been "
                                 "programmed.\n\nLoad them into the window anyway?",
            .readNotLoaded = "The settings read were not loaded.",
            .charactersLeftOut = "Characters the settings cannot hold were left out: %1",
            .fileSaveFailed = "Cannot save the settings file \"%1\": %2",
            .fileOpenFailed = "Cannot open the settings file \"%1\": %2",
            .fileDamaged = "the file is damaged or not a Zentaro settings file",
            .fileTooShort = "the file ends before all settings were read",
            .unknownError = "Unknown error",
            .qtLanguage = "",
        },
    .moduleMenu =
        {
            .menu = "Module",
            .compare = "Compare with the module",
            .verifyAfterProgramming = "Verify after programming",
            .backupBeforeProgramming = "Back up the module before programming",
            .openBackups = "Open backups folder",
            .saveLog = "Save exchange log ...",
            .compareNone = "Compared with the module: no differences.",
            .compareSome = "Compared with the module: %1 setting(s) differ.",
            .doubtfulData = "The settings read from the module failed the integrity check (markers "
                            "or checksum).",
            .verifyPassed = "Verified after programming: the module holds the settings sent.",
            .verifySettingsDiffer =
                "Verified after programming: %1 setting(s) in the module differ from those sent.",
            .verifyBytesDiffer = "Verified after programming: the module's memory differs from "
                                 "what was sent in %1 byte(s).",
            .verifyNotDone = "Not verified after programming: the module could not be read back.",
            .backupSaved = "Module backed up to %1",
            .backupFailedLine = "Programming not started: the module could not be backed up.",
            .backupFailedCaption = "Module backup",
            .backupFailedText = "The module's settings could not be backed up, so programming "
                                "was not started.\n\n%1\n\nThe backup before programming can be "
                                "switched off in the \"Module\" menu.",
            .backupsFolderFailed = "Cannot create the backups folder \"%1\".",
            .compareTitle = "Differences between the window and the module",
            .verifyTitle = "Differences between the settings sent and the module",
            .columnTab = "Tab",
            .columnSetting = "Setting",
            .columnWindow = "In the window",
            .columnSent = "Sent",
            .columnModule = "In the module",
            .noDifferences = "No differences",
            .loadModule = "Load the module's settings",
            .close = "Close",
            .noControlTab = "Without a control in the window",
            .hiddenGroup = "(hidden)",
            .closeCaption = "Changed settings",
            .closeQuestion = "The settings have changed since they were last opened, saved, read "
                             "or programmed.\n\nSave them to a file before closing?",
            .logFileFilter = "Text files|*.txt|All|*",
            .logFileExtension = "txt",
            .logSaveFailed = "Cannot save the exchange log \"%1\": %2",
        },
    .exchangeLog =
        {
            .heading = "Zentaro exchange log",
            .legend = "-> sent to the module, <- received from the module, == the program's line",
            .program = "Program",
            .version = "Version",
            .written = "Written",
            .exchange = "Exchange",
            .port = "Port",
            .started = "Started",
            .outcome = "Outcome",
            .unfinished = "unfinished",
            .noExchanges = "No exchanges with a module since the program started.",
            .leftOut = "further bytes left out: %1",
        },
    .report =
        {
            .menuEntry = "PDF report ...",
            .dialogTitle = "PDF report",
            .includeCodes = "Show the SIM PIN and the SMS access code in the report",
            .fileType = "PDF document (*.pdf)",
            .title = "GSM module settings report",
            .date = "Date: %1",
            .settingsFile = "Settings file: %1",
            .program = "Program: %1",
            .codesHidden = "The SIM PIN and the SMS access code are replaced by asterisks.",
            .yes = "yes",
            .no = "no",
            .unused = "Unused: %1",
            .page = "Page %1 of %2",
            .saveFailed = "Cannot save the report \"%1\": %2",
        },
    .series =
        {
            .menuEntry = "Program a series ...",
            .loadTable = "Load table...",
            .unitStarted = "Unit %1 (%2), port %3",
            .backupReading = "Reading the module's backup...",
            .readAgain = "The data read are damaged, reading again (%1 of %2)",
            .backupSaved = "Backup: %1",
            .backupUnreadable = "The module's data could not be read intact for a backup",
            .withoutBackup = "Programming without a backup",
            .programming = "Programming the module...",
            .verifyReading = "Verification: reading the module back...",
            .verified = "Verified: the module holds every byte sent (%1)",
            .verifyDiffers = "Verification failed: %1 of %2 bytes sent differ, the first at "
                             "position %3",
            .verifyUnreadable = "Verification failed: the data read back are damaged",
            .settingsSaved = "Settings file: %1",
            .reportSaved = "PDF report: %1",
            .saveFailed = "Cannot save the file \"%1\": %2",
            .summaryFailed = "Cannot save the summary \"%1\": %2",
            .timedOut = "The module did not answer",
            .numbersTooShort = "User numbers must have at least 3 digits",
            .unitDone = "Unit %1 (%2) done: the module is verified",
            .unitFailed = "Unit %1 (%2) failed: %3. The module: %4",
            .unitSkipped = "Unit %1 (%2) skipped: %3",
            .moduleUnchanged = "unchanged",
            .modulePartiallyWritten = "partially written",
            .moduleWrittenNotVerified = "written but not verified",
            .moduleVerified = "verified",
            .resultDone = "done",
            .resultFailed = "failed",
            .resultSkipped = "skipped",
        },
    .window =
        {
            .closeRefusedCaption = "Exchange with the module under way",
            .closeWhileProgramming =
                "The module is being programmed. Broken off, it would leave the module with "
                "only part of the new settings.\n\nThe window can be closed once programming "
                "has ended; its result will appear under Informations.",
            .closeWhileReading = "The module's settings are being read.\n\nThe window can be "
                                 "closed once reading has ended; its result will appear under "
                                 "Informations.",
            .tabBar = "Settings tabs",
            .differencesTable = "List of differences",
        },
    .linkTrust =
        {
            .backupUnreadableCaption = "Module backup",
            .backupUnreadableQuestion =
                "The settings read from the module failed the integrity check (markers or "
                "checksum) on every read (%1 reads), so no backup was kept.\n\nThe module may "
                "never have "
                "been programmed, or the line damages the data. If the module holds settings, "
                "programming without a backup replaces them for good.\n\nProgram the module "
                "without a backup?",
            .backupSkippedLine =
                "No module backup made (the settings read failed the integrity check): "
                "programming continues without one.",
            .verifyUnreadableLine = "Not verified after programming: the settings read back from "
                                    "the module failed the integrity check on every read.",
            .programmingUnconfirmed =
                "The module sent more replies than frames were sent (a late or doubled reply): "
                "programming was not confirmed.",
            .logIncludeCodes = "SIM PIN and SMS access code in the exchange log",
            .logCodesMasked =
                "The bytes of the SIM PIN and the SMS access code are replaced by \"*\".",
        },
    .seriesWindow =
        {
            .title = "Programming a series",
            .tableFileType = "CSV tables (*.csv)",
            .tableLabel = "Table: %1",
            .noTable = "Table: none loaded",
            .folderLabel = "Series folder:",
            .noFolder = "(not chosen)",
            .chooseFolder = "Choose folder...",
            .portLabel = "Port:",
            .columnUnit = "Unit",
            .columnState = "State",
            .stateWaiting = "waiting",
            .stateRunning = "programming...",
            .stateDone = "programmed and verified",
            .stateFailed = "failed: %1",
            .stateSkipped = "skipped: %1",
            .errorsHeading = "Errors in the table (nothing is programmed while any remains):",
            .errorLine = "Row %1, column %2 (%3): %4",
            .rowErrorLine = "Row %1: %2",
            .programUnit = "Program unit",
            .skipUnit = "Skip unit...",
            .startOnConnect = "Start when a module is connected",
            .pdfReport = "PDF report for each unit",
            .close = "Close",
            .steps = "Progress",
            .tableLoaded = "Loaded the table %2: %1 unit(s).",
            .tableHasErrors = "The table has %1 error(s): correct them and load the table again.",
            .noFolderChosen = "Choose the series folder first.",
            .allDone = "Series finished: every unit programmed or skipped.",
            .waitingForPort = "Waiting for the module of unit %1 to be connected...",
            .portAppeared = "Port %1 connected: programming unit %2 in a moment.",
            .portGone = "Port %1 disconnected: waiting for the next module.",
            .windowBusy = "The main window is exchanging with a module: wait for it to end.",
            .resumed = "Units programmed already: %1. Next: %2.",
            .againCaption = "Unit programmed",
            .againQuestion = "Unit %1 has been programmed already.\n\nProgram it again?",
            .noBackupCaption = "Module backup",
            .noBackupQuestion = "The backup of unit %1 could not be read: the data failed their "
                                "checks on all %2 attempts (a module never programmed?).\n\n"
                                "Program it without a backup?",
            .skipCaption = "Skipping a unit",
            .skipPrompt = "Why is unit %1 skipped?",
            .busyCaption = "Programming a series",
            .busyText = "A unit is being programmed. The window can be closed once it ends.",
            .folderFailed = "Cannot create the series folder \"%1\".",
        },
};

} // namespace

// Hands out the English edition. The object sits in an unnamed namespace, so this call is the only
// way other translation units can reach it. It has static storage duration, so the returned
// reference stays valid for the whole run, and every call yields the same object.
const Edition& editionEn() {
    // The reference is to const, so callers read the tables shared by the whole program and cannot
    // change them through it.
    return kEdition;
}

} // namespace zentaro
