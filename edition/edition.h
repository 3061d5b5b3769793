// The texts and values that differ between the three Zentaro programs. Each program is
// built with exactly one of these tables; nothing is chosen at run time.
//
// All texts are UTF-8. Trailing blanks belong to a text and must be kept.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace zentaro {

struct SpinLimits {
    int min;
    int max;
};

// The caption of one control, keyed by the control's object name.
struct ControlCaption {
    const char* control;
    const char* text;
};

// Values of the program's version block (Windows resource and --version).
struct VersionInfo {
    int fixed[4];               // file and product version numbers
    const char* companyName;    // "CompanyName"
    const char* productName;    // "ProductName"
    const char* fileVersion;    // "FileVersion"
    const char* productVersion; // "ProductVersion"
    const char* infor;          // "infor"
};

// Texts that the program's code writes: information-list lines, message boxes and
// dialog titles.
struct ProgramTexts {
    const char* programmingStarted;   // "Rozpoczęcie programowania."
    const char* firstProgress;        // "postęp: "
    const char* progress;             // "Postęp: "
    const char* programmingCompleted; // "Programowanie zakończone pomyślnie."
    const char* moduleSilent;         // "Brak oprowiedzi z modułu."
    const char* readingCompleted;     // "zaladowane ustawienia z eprom"
    const char* userNumbersTooShort;  // "numery użytkowników muszą mieć przynajmniej 3 znaki"
    const char* warningCaption;       // "Uwaga"
    const char* pinTooShort;          // "Kod pin musi mieć 4 znaki."
    const char* outputCodeTooShort;   // "Sms sterujący musi mieć formę dwóch znaków"

    // Reaction dialog
    const char* reactionTitleInput;    // "konfig wejscia " + input
    const char* reactionTitleReaction; // " reakcji " + reaction
    const char* reactionTitleSabotage; // "wejście sabotażowe reakcja " + reaction
    const char* reactionTitleBlocking; // "wejście blokujące reakcja " + reaction
    const char* reactionBit0Input;     // bit-0 box of an input
    const char* reactionBit1;          // "załącz alarm akustyczny"
    const char* reactionBit2;          // "załącz alarm świetlny"

    // Notification dialog
    const char* notifyTitleInput;    // "Reakcje Wejscie:" + input
    const char* notifyTitleReaction; // " Reakcja:" + reaction
    const char* notifyTitleSpecial;  // "Reakcja " + reaction, then one of the four below
    const char* notifyTitleSabotage; // " Wejścia sabotażowego"
    const char* notifyTitleBlocking; // " Wejścia blokującego"
    const char* notifyTitleOutput1;  // " wyjścia 1"
    const char* notifyTitleOutput2;  // " wyjścia 2"
    const char* notifyUserPrefix;    // "Użytkownik " + user number, for a user without a name
    const char* notifySmsColumn;     // "SMS" (column heading)
    const char* notifyClipColumn;    // "CLIP" (column heading)

    // Buttons of both dialogs
    const char* dialogOk;     // "OK"
    const char* dialogCancel; // "Anuluj" in every edition
};

// Names read out by screen readers for controls whose meaning the window shows only by their
// place in a row and a column, or not in words at all. The program composes them with the
// captions around the control, e.g. input + "3" + ", " + reaction + "1" + ", " + a heading.
struct AccessibleTexts {
    const char* portList; // "port": the serial-port list of the top strip
    const char* input;    // "Wejście " + input number, for the rows of the inputs tab
    const char* reaction; // "reakcja " + reaction number (1: switching on, 2: switching off)

    // Captions that the window shows misspelt, as the names say them: a screen reader reads
    // "Wyłacz" and "Wyłącz" differently. The window's own caption is used for every other
    // control.
    std::span<const ControlCaption> spokenCaptions;
};

// The program's own messages beyond the designed texts: the serial port, the settings files,
// reads whose data fail the image's checks, characters the settings cannot hold, a programming
// run that broke off. "%1" and "%2" stand for the values named beside each text.
struct MessageTexts {
    // A port that cannot be opened: the first line, with the system's error number as %1;
    // the port's name, the reason and the advice follow on lines of their own.
    const char* portOpenFailed;      // "Unable to open com port (win error code: %1)"
    const char* portName;            // %1: the port's name
    const char* systemReason;        // %1: the system's own words
    const char* portInUseBy;         // %1: the process that holds the port
    const char* portInUse;           // the same, the process unknown
    const char* portInUseAdvice;     // what to do about a port in use
    const char* portGroupAdvice;     // a port the user may not open (Linux: group "dialout")
    const char* portLost;            // %1: port; the device went away while open
    const char* portWriteFailed;     // %1: port, %2: reason
    const char* portNotOpen;         // %1: port
    const char* programmingBrokeOff; // information-list line after a failure mid-programming

    // A read whose data fail the image's own checks (markers, checksum).
    const char* readCheckCaption;
    const char* readCheckQuestion; // asked before such data are loaded; the default is no
    const char* readNotLoaded;     // information-list line when they are not

    const char* charactersLeftOut; // %1: the characters left out of a pasted text

    // Settings files: %1 the file, %2 the reason.
    const char* fileSaveFailed;
    const char* fileOpenFailed;
    const char* fileDamaged;  // reason: not a settings file
    const char* fileTooShort; // reason: the stream ends too early

    const char* unknownError;

    // The language of Qt's own texts (file dialogs, standard buttons): "pl" loads Qt's Polish
    // translations; empty leaves them as Qt has them, English.
    const char* qtLanguage;
};

// The "Moduł" menu: comparing the window with a module, a check after programming, a backup
// of the module before programming, the exchange log; and the question on closing a window
// whose settings changed. "%1" stands for the value named beside a text.
struct ModuleMenuTexts {
    // The menu and its entries
    const char* menu;                    // "Moduł"
    const char* compare;                 // "Porównaj z modułem"
    const char* verifyAfterProgramming;  // check item
    const char* backupBeforeProgramming; // check item
    const char* openBackups;             // "Otwórz folder kopii"
    const char* saveLog;                 // "Zapisz dziennik transmisji ..."

    // Information-list lines
    const char* compareNone;          // no setting differs
    const char* compareSome;          // %1: how many settings differ
    const char* doubtfulData;         // the data read fail the image's checks
    const char* verifyPassed;         // the module holds every byte sent
    const char* verifySettingsDiffer; // %1: how many settings differ from those sent
    const char* verifyBytesDiffer;    // %1: bytes that differ where no setting shows it
    const char* verifyNotDone;        // the read-back failed or timed out
    const char* backupSaved;          // %1: the backup file
    const char* backupFailedLine;     // programming not started

    // The box when the backup fails; %1: the reason
    const char* backupFailedCaption;
    const char* backupFailedText;
    const char* backupsFolderFailed; // %1: the folder that cannot be made

    // The differences dialog
    const char* compareTitle;  // between the window and the module
    const char* verifyTitle;   // between the settings sent and the module
    const char* columnTab;     // "Zakładka"
    const char* columnSetting; // "Ustawienie"
    const char* columnWindow;  // the window's value
    const char* columnSent;    // the value sent (after programming)
    const char* columnModule;  // the module's value
    const char* noDifferences; // "Brak różnic"
    const char* loadModule;    // button: load the module's settings into the window
    const char* close;         // button: "Zamknij"
    const char* noControlTab;  // tab column of settings no control edits
    const char* hiddenGroup;   // the hidden edits of special inputs 4 and 6

    // Closing the window with changed settings: Yes saves first, No drops them, Cancel stays.
    const char* closeCaption;
    const char* closeQuestion;

    // Saving the exchange log: the file dialog's filter ("name|pattern|..."), the extension
    // given to a name typed without one, and the failure (%1 the file, %2 the reason).
    const char* logFileFilter;
    const char* logFileExtension;
    const char* logSaveFailed;
};

// The words of the exchange log file that an installer sends to support. Bytes are shown as
// hexadecimal and as printable characters; "->" marks bytes sent, "<-" bytes received and
// "==" the program's own lines.
struct ExchangeLogTexts {
    const char* heading;     // first line of the file
    const char* legend;      // what "->", "<-" and "==" mean
    const char* program;     // "Program"
    const char* version;     // "Wersja"
    const char* written;     // when the file was written
    const char* exchange;    // "Wymiana" + number
    const char* port;        // "Port"
    const char* started;     // date and time the exchange started
    const char* outcome;     // "Wynik": the exchange's last line
    const char* unfinished;  // outcome of an exchange without a last line
    const char* noExchanges; // the log holds nothing yet
    const char* leftOut;     // %1: bytes beyond what an exchange keeps
};

// The settings report: "Plik" -> "Raport PDF ..." in the window and "zentaro-cli report", a PDF
// of the settings for the customer. "%1" and "%2" stand for the values named beside each text.
struct ReportTexts {
    const char* menuEntry;    // the "Plik" menu's entry
    const char* dialogTitle;  // the options asked before the save dialog
    const char* includeCodes; // check box: the SIM PIN and the SMS access code in clear
    const char* fileType;     // the save dialog's file type, "name (*.pdf)"
    const char* title;        // the document's title
    const char* date;         // %1: the date it was made
    const char* settingsFile; // %1: the settings file's name
    const char* program;      // %1: the program's name and version
    const char* codesHidden;  // said when the PIN and the access code are masked
    const char* yes;          // a ticked check box
    const char* no;           // a clear one
    const char* unused;       // %1: rows left out of a table because nothing is set in them
    const char* page;         // page footer: %1 this page, %2 the number of pages
    const char* saveFailed;   // %1: the file, %2: the reason
};

// Exchanges the program cannot vouch for: a backup read whose data stay damaged, a check
// after programming that cannot be done, a programming run whose replies were out of step;
// and the codes in the exchange log. "%1" stands for the value named beside a text.
struct LinkTrustTexts {
    // The backup read's data failed the image's checks on every read: asked before programming
    // goes on without a backup (default No); %1: how many reads were made.
    const char* backupUnreadableCaption;
    const char* backupUnreadableQuestion;
    const char* backupSkippedLine;    // programming goes on without a backup
    const char* verifyUnreadableLine; // the read-back stayed damaged: no verification
    // The module sent a reply more than the frames sent (a late or doubled acknowledgement).
    const char* programmingUnconfirmed;
    const char* logIncludeCodes; // check item: the SIM PIN and SMS access code in the log
    const char* logCodesMasked;  // said in the log when they are masked
};

struct SeriesTexts {
    const char* menuEntry; // the "Moduł" menu's entry that opens the series window
    const char* loadTable; // the button that reads the table of units

    // Lines in the series' list, one per step of a unit. %1 is the unit's number, %2 its name,
    // where they are given.
    const char* unitStarted;      // %1, %2, %3: the port
    const char* backupReading;    // the backup read starts
    const char* readAgain;        // %1: the attempt, %2: of how many; the data failed their checks
    const char* backupSaved;      // %1: the backup's file
    const char* backupUnreadable; // every backup read failed its checks
    const char* withoutBackup;    // programming goes on all the same
    const char* programming;      // the programming starts
    const char* verifyReading;    // the read-back starts
    const char* verified;         // %1: the number of bytes compared
    const char* verifyDiffers;    // %1 bytes of %2 differ, the first at image byte %3
    const char* verifyUnreadable; // every read-back failed its checks
    const char* settingsSaved;    // %1: the unit's settings file
    const char* reportSaved;      // %1: the unit's report
    const char* saveFailed;       // %1: a file, %2: the reason
    const char* summaryFailed;    // %1: series.csv, %2: the reason
    const char* timedOut;         // the module did not answer
    const char* numbersTooShort;  // the unit's user numbers hold 1 or 2 characters
    const char* unitDone;         // %1, %2
    const char* unitFailed;       // %1, %2, %3: the reason, %4: what the module holds
    const char* unitSkipped;      // %1, %2, %3: the reason

    // What a module holds after a unit, and how a unit ended, as the list names them.
    const char* moduleUnchanged;
    const char* modulePartiallyWritten;
    const char* moduleWrittenNotVerified;
    const char* moduleVerified;
    const char* resultDone;
    const char* resultFailed;
    const char* resultSkipped;
};

// The main window's own words beyond its designed captions: why it does not close while an
// exchange runs, and the names screen readers announce for the tab bar and the differences
// list.
struct WindowTexts {
    // The box that refuses to close the window while the module is programmed or read.
    const char* closeRefusedCaption;
    const char* closeWhileProgramming;
    const char* closeWhileReading;
    const char* tabBar;           // accessible name of the tab pages' tab bar
    const char* differencesTable; // accessible name of the differences dialog's table
};

// The series window: "Moduł" -> "Programowanie serii ...", one base and a table of units
// programmed in turn. "%1", "%2", ... stand for the values named beside a text.
struct SeriesWindowTexts {
    const char* title;          // the window's caption
    const char* tableFileType;  // the open dialog's file type, "name (*.csv)"
    const char* tableLabel;     // %1: the table's file
    const char* noTable;        // before a table is loaded
    const char* folderLabel;    // "Folder serii:"
    const char* noFolder;       // before a folder is chosen
    const char* chooseFolder;   // button choosing the series' folder
    const char* portLabel;      // "Port:"
    const char* columnUnit;     // the table's first column
    const char* columnState;    // the unit's state
    const char* stateWaiting;   // not programmed yet
    const char* stateRunning;   // being programmed
    const char* stateDone;      // programmed and verified
    const char* stateFailed;    // %1: the reason
    const char* stateSkipped;   // %1: the reason
    const char* errorsHeading;  // above the table's errors
    const char* errorLine;      // %1 row, %2 column, %3 the column's name, %4 what is wrong
    const char* rowErrorLine;   // %1 row, %2 what is wrong
    const char* programUnit;    // default button "Programuj jednostkę"
    const char* skipUnit;       // button
    const char* startOnConnect; // check box
    const char* pdfReport;      // check box
    const char* close;          // button
    const char* steps;          // the group of step lines

    // Lines
    const char* tableLoaded;    // %1 units, %2 the table's file
    const char* tableHasErrors; // %1 how many errors
    const char* noFolderChosen; // programming asked for without a folder
    const char* allDone;        // every unit done or skipped
    const char* waitingForPort; // %1 the unit waiting for its module
    const char* portAppeared;   // %1 the new port, %2 the unit
    const char* portGone;       // %1 the port that went away
    const char* windowBusy;     // the main window's own exchange runs
    const char* resumed;        // %1 units done already, %2 the next unit

    // Questions and boxes
    const char* againCaption;
    const char* againQuestion; // %1 the unit done already
    const char* noBackupCaption;
    const char* noBackupQuestion; // %1 the unit, %2 how many reads were tried
    const char* skipCaption;
    const char* skipPrompt; // %1 the unit
    const char* busyCaption;
    const char* busyText;     // closing while a unit runs
    const char* folderFailed; // %1 the folder that cannot be made
};

struct Edition {
    const char* id;          // "pl", "en" or "g3"
    const char* programName; // "zentaro_pl", ...

    // Main window caption as designed, and whether " testowa wersja" is appended when shown.
    const char* windowCaption;
    bool appendsTestSuffix;
    const char* captionSuffix;

    // About box
    const char* aboutCaption;
    const char* aboutProductName;
    const char* aboutVersion;
    const char* aboutMaker;
    const char* webAddress;

    // Support mail link: "mailto:" + supportAddress + "?subject=" + mailSubject + mailSubjectTail
    const char* supportAddress;
    const char* mailSubject;
    const char* mailSubjectTail;

    // The three spin edits whose limits differ; SEInNONCSTAT18 starts at its minimum.
    SpinLimits callingTimer;   // SEcallingTimer
    SpinLimits callTimer;      // SECALL_TIMER
    SpinLimits smsConfirmWait; // SEInNONCSTAT18

    bool hasRefreshButton; // Bodswierz

    // Captions of the window's, the menu's and the dialogs' controls, by object name.
    std::span<const ControlCaption> captions;

    // Captions repeated along the rows of the input tabs.
    const char* inputRowLabelPrefix; // "Wejscie " + n (+ suffix)
    const char* inputRowLabelSuffix; // "" or " (-)"
    const char* reactionOnButton;    // BB_ConfigNumerWe{n}Re1
    const char* reactionOffButton;   // BB_ConfigNumerWe{n}Re2
    const char* notifyOnButton;      // BBConfigWorkWe{n}Re1
    const char* notifyOffButton;     // BBConfigWorkWe{n}Re2

    ProgramTexts texts;
    AccessibleTexts accessible;
    VersionInfo version;

    // Settings files: the file dialogs' filter as "name|pattern|name|pattern", and the
    // extension given to a name typed without one.
    const char* fileFilter;    // "pliki orvik|*.orvik|Wszystkie|*"
    const char* fileExtension; // "orvik"

    MessageTexts messages;

    // Safe writing: the "Moduł" menu, the closing question and the exchange log.
    ModuleMenuTexts moduleMenu;
    ExchangeLogTexts exchangeLog;
    ReportTexts report;
    SeriesTexts series;
    WindowTexts window;

    LinkTrustTexts linkTrust;
    SeriesWindowTexts seriesWindow;

    // The caption of a control, or nullptr when the table has none.
    const char* caption(std::string_view control) const {
        for (const ControlCaption& c : captions)
            if (control == c.control)
                return c.text;
        return nullptr;
    }
};

const Edition& editionPl();
const Edition& editionEn();
const Edition& editionG3();

} // namespace zentaro
