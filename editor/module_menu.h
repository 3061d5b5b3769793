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
#include "link/module_link.h"
#include "link/reply_watch.h"
#include "settings/eprom_image.h"

#include <QObject>
#include <QString>

#include <vector>

class QAction;
class QMenu;

namespace zentaro {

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

private:
    enum class Purpose { None, Compare, Backup, Verify };

    bool busy() const;
    void startRead(Purpose purpose);
    void readCompleted(bool doubtful);
    // `portFailed`: the port failed, rather than the module staying silent.
    void readFailed(const QString& reason, bool portFailed);
    void backupFailed(const QString& reason);
    void compared(bool doubtful);
    void verified();
    void backedUp(bool doubtful);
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

    link::TimerWatch watch_;
    EpromImage image_; // what this menu's reads fill
    link::ModuleLink link_;
    Purpose purpose_ = Purpose::None;
    QString port_;
    fields::Settings reference_; // the window's settings (comparison) or those sent (check)
    EpromImage sent_;            // the image the last programming run sent
};

} // namespace zentaro
