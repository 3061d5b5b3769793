// The "Moduł" menu of the main window, beside "Plik": comparing the window with the module,
// checking the module after programming, backing the module up before programming, the folder
// of backups and the exchange log.
//
// Its reads are the window's reading exchange (link::ModuleLink, with its reply watch and its
// port-error handling) on the window's port, run with an image of their own: the window's
// record and controls change only when the installer loads what was read.
#pragma once

#include "dialogs/differences_dialog.h"
#include "fields/record_fields.h"
#include "link/backup_read.h"
#include "link/module_link.h"
#include "link/reply_watch.h"
#include "settings/eprom_image.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QAction;
class QMenu;

namespace zentaro {

class SeriesWindow;
class TGlownaF;

class ModuleMenu : public QObject {
    Q_OBJECT
public:
    // Adds the menu to the window's menu bar, before "Pomoc". The window has run FormCreate.
    explicit ModuleMenu(TGlownaF& window);

    QMenu* menu() const { return menu_; }
    QAction* compareAction() const { return compare_; }
    QAction* verifyAction() const { return verify_; }
    QAction* backupAction() const { return backup_; }
    QAction* openBackupsAction() const { return openBackups_; }
    QAction* saveLogAction() const { return saveLog_; }
    // Check item: the exchange log saved with the SIM PIN and the SMS access code in clear.
    QAction* logCodesAction() const { return logCodes_; }
    QAction* seriesAction() const { return series_; }

    // "Programowanie serii ...": the series window, made afresh with the window's settings as
    // its base unless it is open already, when it is brought to the front.
    void OpenSeriesWindow();
    SeriesWindow* seriesWindow() const;
    bool seriesUnitRunning() const;
    // The menu's entries on or off (off while a unit of a series runs).
    void setEntriesEnabled(bool on);

    // "Porównaj z modułem": reads the module on the chosen port and lists the settings that
    // differ from the window's in the differences dialog.
    void Compare();
    // "Otwórz folder kopii": the backups folder in the desktop's file manager.
    void OpenBackupsFolder();
    // "Zapisz dziennik transmisji ...": the exchange log into a text file.
    void SaveExchangeLog();

    // Programming after the click's checks, store and encoding: first the backup read when
    // the option is on, then the window's programming exchange. The check after programming
    // follows its completion when that option is on.
    void StartProgramming(const QString& port);

    // The reads of this menu, for tests.
    link::ModuleLink& checkLink() { return link_; }
    link::BackupRead& backupRead() { return backupRead_; }

private:
    enum class Purpose { None, Compare, Backup, Verify };

    bool busy() const;
    // The window's link buttons and this menu's comparison off, or back.
    void setLinkBusy(bool busy);
    void startRead(Purpose purpose);
    void readCompleted(bool doubtful);
    // `portFailed`: the port failed, rather than the module staying silent.
    void readFailed(const QString& reason, bool portFailed);
    void backupFailed(const QString& reason);
    void compared(bool doubtful);
    void verified();
    void backedUp(const QString& path);
    // Every backup read failed the image's checks: programming goes on only when the
    // installer says so.
    void backupUnreadable();
    // The differences dialog; Load brings the module's settings into the window as a
    // completed read does, after the usual question for data that fail the image's checks.
    void showDifferences(DifferencesDialog::Kind kind,
                         const std::vector<fields::ViewDifference>& differences, bool doubtful);
    void line(const char* utf8);
    void line(const QString& text);

    TGlownaF& window_;
    QMenu* menu_ = nullptr;
    QAction* compare_ = nullptr;
    QAction* verify_ = nullptr;
    QAction* backup_ = nullptr;
    QAction* openBackups_ = nullptr;
    QAction* saveLog_ = nullptr;
    QAction* logCodes_ = nullptr;
    QAction* series_ = nullptr;
    QPointer<SeriesWindow> seriesWindow_;

    link::TimerWatch watch_;
    EpromImage image_; // what this menu's reads fill
    link::ModuleLink link_;
    Purpose purpose_ = Purpose::None;
    QString port_;
    fields::Settings reference_; // the window's settings (comparison) or those sent (check)
    EpromImage sent_;            // the image the last programming run sent
    SettingsRecord backupBase_;  // what a backup's settings are decoded over
    link::BackupRead backupRead_;
    int verifyReads_ = 0;           // reads made for the check after programming
    EpromImage previousVerifyRead_; // the last of them, when it failed the image's checks
};

} // namespace zentaro
