// The main window: settings editor, device link and information list.
//
// Every control carries its design name as object name; handlers are reached through those
// names (see widgets.h, findControl). The handlers keep their design names too, so that the
// window's wiring reads like its design. They are split over several files by subject:
//   main_window.cpp      construction, layout, wiring, start-up, frame and menu
//   record_transfer.cpp  the load and store steps between controls and the settings record
//   field_rules.cpp      key filters, exit checks, SMS-centre presets, option interlocks
//   link_handlers.cpp    port list, programming and reading exchanges
//   dialog_openers.cpp   the buttons that open the reaction and notification dialogs
//   file_commands.cpp    saving and opening settings files
//   accessible_names.cpp the names screen readers announce for the controls
//   module_menu.cpp      the "Moduł" menu: comparison, check after programming, backups, log
//   settings_baseline.cpp  whether the settings changed since they were last kept; closing
#pragma once

#include "settings/settings_record.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QMainWindow>
#include <QPersistentModelIndex>
#include <QString>

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QCloseEvent;
class QDialog;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTabWidget;
class QWidget;

namespace zentaro::link {
class EditionPortMessages;
class ExchangeLog;
class ModuleLink;
class PacketSplitter;
class ReplyWatch;
class SerialLinkPort;
} // namespace zentaro::link

namespace zentaro {

struct Edition;
class Services;
class ComboBox;
class ModuleMenu;
class SettingsBaseline;
class ControlIndex;
class Edit;
class PacedPainting;
class PacedText;
class WindowTimer;

class TGlownaF : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window and runs FormCreate. `services` must outlive the window.
    TGlownaF(const Edition& edition, Services& services, QWidget* parent = nullptr);
    ~TGlownaF() override;

    const Edition& edition() const { return edition_; }
    Services& services() const { return services_; }

    // The forms created after the main window, reached by the menu and the dialog openers.
    // Set once by the application shell; null in tests that do not need them.
    void attachForms(QDialog* reactionDialog, QDialog* notificationDialog, QDialog* aboutBox);
    QDialog* FconfigNumberWeRe = nullptr; // reaction dialog (TFconfigNumberWeRe)
    QDialog* FConfigWorkWeRe = nullptr;   // notification dialog (TFConfigWorkWeRe)
    QDialog* AboutBox = nullptr;

    // Runs `f` as an event handler: an error escaping it is shown in the standard error box
    // with its own message and goes no further.
    template <typename F> void guarded(F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            showError(QString::fromUtf8(e.what()));
        } catch (...) {
            showUnknownError();
        }
    }
    void showError(const QString& text);
    void showUnknownError();

    // The text of a control or menu entry from the edition's captions table.
    QString caption(const char* controlName) const;

    // ---- Frame and menu -------------------------------------------------------------------
    void FormCreate();
    void FormShow();
    // Deletes the oldest line of ListBox1 when it holds 7 or more; call before every append.
    // A progress waiting to be written goes into its line first, after the held lines.
    void TrimInfoList();
    // TrimInfoList, then appends `line` as the newest line; during a programming run the line
    // waits in HeldLines for the next write of the progress.
    void AddInfoLine(const QString& line);
    void Wyjscie1Click(QObject* Sender = nullptr);
    void InfoClick(QObject* Sender = nullptr);
    void Kotaktzdziaemtechnicznym1Click(QObject* Sender = nullptr);

    // ---- Record-control transfer (record_transfer.cpp) -----------------------------------
    void LoadSmsTexts();
    void LoadReactionTimes();
    void LoadBlockTimes();
    void LoadUserNumbers();
    void LoadOutputs();
    void LoadOptions();
    void LoadUserNotes();
    // The store steps write into the program's record and notes block unless given others.
    void StoreSmsTexts(SettingsRecord& r = settingsRecord());
    void StoreReactionTimes(SettingsRecord& r = settingsRecord());
    void StoreBlockTimes(SettingsRecord& r = settingsRecord());
    void StoreUserNumbers(SettingsRecord& r = settingsRecord());
    void StoreOutputs(SettingsRecord& r = settingsRecord());
    void StoreOptions(SettingsRecord& r = settingsRecord());
    void StoreUserNotes(UserNotesBlock& notes = userNotes());
    // The six steps that cover the settings record (every step but the user notes), and the
    // rules of the option boxes that a fresh load is followed by.
    void LoadRecordControls();
    void StoreRecordControls(SettingsRecord& r = settingsRecord());
    void RunOptionRules();

    // ---- Field rules (field_rules.cpp) ------------------------------------------------------
    void EPinKeyPress(QObject* Sender, QChar& Key);
    void Enruser1KeyPress(QObject* Sender, QChar& Key);
    // Returns the character to let through, or QChar(0) to swallow it. "$" as `plus` or
    // `minus` forbids that sign.
    static QChar FilterNumberKey(const QString& text, int caretPos, QChar key, QChar plus,
                                 QChar minus);
    void EPinExit(QObject* Sender);
    void EZalWy1Exit(QObject* Sender);
    // Fills CBcentrum with the operator presets and "inne"; each preset item carries its
    // SMS-centre number as item data (a QString), which LoadOptions compares with the record.
    void FillSmsCentrePresets();
    void CBcentrumChange(QObject* Sender = nullptr);
    void ChbClipVerif0Click(QObject* Sender = nullptr);
    void ChbClipVerif1Click(QObject* Sender = nullptr);
    void ChbClipVerif2Click(QObject* Sender = nullptr);
    void ChbClipVerif3Click(QObject* Sender = nullptr);
    void ChbClipVerif4Click(QObject* Sender = nullptr);
    void ChbClipVerif5Click(QObject* Sender = nullptr);
    void ChBClipNotVerif0Click(QObject* Sender = nullptr);
    void ChBClipNotVerif1Click(QObject* Sender = nullptr);
    void ChBClipNotVerif2Click(QObject* Sender = nullptr);
    void ChBClipNotVerif3Click(QObject* Sender = nullptr);
    void ChBClipNotVerif4Click(QObject* Sender = nullptr);
    void ChBClipNotVerif5Click(QObject* Sender = nullptr);
    void ApplyClipExclusion(const QString& prefix, const QString& index, const QString& partner1,
                            const QString& partner2);
    void ChBFlags_0Click(QObject* Sender = nullptr);
    void ChBFlags_1Click(QObject* Sender = nullptr);
    void ChBFlags_2Click(QObject* Sender = nullptr);
    void ChBFlags_3Click(QObject* Sender = nullptr);
    void ChBFlags_4Click(QObject* Sender = nullptr);
    void ChBFlags_5Click(QObject* Sender = nullptr);
    bool UserNumbersValid();

    // ---- Device link (link_handlers.cpp) -------------------------------------------------
    // Start-up steps of the link, run by FormCreate in this order among the others.
    void FillPortList();         // empty CBcom, list the serial ports, select the first
    void CreateComPort();        // create ComPort2, closed
    void ApplyPortSettings();    // speed and read time-outs of ComPort2
    void CreatePacketSplitter(); // ComDataPacket2 bound to ComPort2, stop string "*1"
    void ResetLinkState();       // exchange state idle, ReceivedBytes empty

    void BodswierzClick(QObject* Sender = nullptr);
    void BprogramujClick(QObject* Sender = nullptr);
    void BBloadClick(QObject* Sender = nullptr);
    void ComDataPacket2CustomStop(QObject* Sender, const QByteArray& Str, int& Pos);
    void Timer1Timer(QObject* Sender = nullptr);
    void AddReceivedByte(std::uint8_t b);
    void CopyReceivedToImage();

    // The port, and the exchanges with their state (ProgramState, ImagePos, FrameCount,
    // ReceivedBytes, ...) and their splitter; created by the start-up steps.
    link::SerialLinkPort* ComPort2 = nullptr;
    link::ModuleLink* Link = nullptr;
    link::PacketSplitter* ComDataPacket2 = nullptr;
    // The line of ListBox1 that shows the progress; it follows the line when older lines
    // are deleted.
    QPersistentModelIndex ProgressLine;
    // Writes the progress into that line at most once per display frame, so that a fast
    // module's acknowledgements are not kept waiting by the drawing of the list. Every other
    // change of the list writes the newest progress first.
    PacedText* ProgressText = nullptr;
    // Holds the window's drawing during an exchange to once per display frame.
    PacedPainting* Painting = nullptr;
    // Lines that come while a programming run is on wait for the next write of the progress,
    // which comes right after a frame has gone out: the list's layout then does not keep the
    // module's acknowledgement waiting. `progress` marks the line the progress goes into.
    struct HeldLine {
        QString text;
        bool progress = false;
    };
    QList<HeldLine> HeldLines;
    void WriteHeldLines();
    // Deletes the oldest line of ListBox1 when it holds 7 or more.
    void DropOldestInfoLine();

    // A unit of a series runs (series_window.cpp): the link buttons and the "Moduł" menu's
    // entries are off, as during the window's own exchanges.
    void SetSeriesBusy(bool busy);
    // One of the window's own exchanges runs.
    bool LinkBusy() const { return linkBusy_; }

    // ---- Dialog openers (dialog_openers.cpp) ---------------------------------------------
    void BB_ConfigNumerWe1Re1Click(QObject* Sender);
    void BB_ConfigNumerSpecWe1Re1Click(QObject* Sender);
    void BBConfigWorkWe1Re1Click(QObject* Sender);
    void BBConfigWorkSpecWe1Re1Click(QObject* Sender);

    // ---- Settings files (file_commands.cpp) ----------------------------------------------
    void Button1Click(QObject* Sender = nullptr);  // "Zapisz jako ..."
    void Button2Click(QObject* Sender = nullptr);  // "Odczytaj ..."
    void OpenCommandLineFile(const QString& path); // a file named on the command line
    // The open dialog's file name: the file last chosen with "Odczytaj ..." (or given on the
    // command line), which is also what "Zapisz jako ..." proposes.
    QString OpenDialog1FileName;

    // ---- Safe writing (module_menu.cpp, settings_baseline.cpp) ---------------------------
    // The "Moduł" menu beside "Plik"; made after FormCreate.
    ModuleMenu* moduleMenu = nullptr;
    // Every byte of the last exchanges on ComPort2.
    link::ExchangeLog& exchangeLog() { return *exchangeLog_; }
    // Whether the settings changed since the last open, save, read or programming.
    SettingsBaseline& settingsBaseline() { return *baseline_; }

    // ---- Frame controls ------------------------------------------------------------------
    QWidget* PageControl1 = nullptr;    // background of the top strip
    QTabWidget* PageControl2 = nullptr; // the five tab pages
    ComboBox* CBcom = nullptr;
    QPushButton* Bprogramuj = nullptr;
    QPushButton* BBload = nullptr;
    QPushButton* Bodswierz = nullptr; // only in editions with a refresh button
    QGroupBox* GroupBox1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    WindowTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // While an exchange with the module runs, the window stays open and says why. Otherwise,
    // with changed settings, asks whether to save them first; Cancel keeps the window open.
    void closeEvent(QCloseEvent* event) override;

private:
    friend class ModuleMenu; // its exchanges hold the link buttons like programming does
    class Builder;
    // The labels of each user's block on the "numery telefonów" tab.
    struct UserLabels {
        const char* heading;
        const char* number;
        const char* name;
        const char* notes;
    };
    static const UserLabels kUserLabels[4];
    static void compactLayouts(QWidget* root);
    void buildMenu();
    void buildTopStrip(QWidget* central);
    void buildTabBasic(QWidget* page);
    void buildTabNumbers(QWidget* page);
    void buildTabInputs(QWidget* page);
    void buildTabSpecialInputs(QWidget* page);
    void buildTabOutputs(QWidget* page);
    void nameControls(); // accessible names (accessible_names.cpp)
    void wireHandlers();
    void OpenSettingsFile(const QString& path);
    void SetLinkBusy(bool busy);  // busy cursor and the link buttons off, or back
    void LoadReadSettings();      // the record and the controls after a completed read
    void AskToLoadDoubtfulRead(); // a read that fails the image's checks: load it or not
    void ShowCharactersLeftOut(const QString& characters);
    bool ConfirmClose();              // settings_baseline.cpp
    bool RefuseCloseDuringExchange(); // settings_baseline.cpp
    // What the box refusing to close says while the module is programmed or read; null when
    // no exchange runs.
    const char* RunningExchangeText() const;

    const Edition& edition_;
    Services& services_;
    std::unique_ptr<link::EditionPortMessages> portMessages_; // words the port's failures
    std::unique_ptr<link::ExchangeLog> exchangeLog_;
    std::unique_ptr<SettingsBaseline> baseline_;
    // The window's named controls, for the look-ups by name of the rules and transfer steps.
    std::unique_ptr<ControlIndex> controls_;
    bool shown_ = false;
    bool linkBusy_ = false;
};

} // namespace zentaro
