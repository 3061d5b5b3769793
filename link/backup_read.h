// The backup before programming: the module is read and its settings saved as a backup file,
// and a read whose data fail the image's checks is read again a few times, since line noise
// damages a read as surely as an empty memory does. Shared by the window, the command-line
// tool and anything else that backs a module up before programming it.
#pragma once

#include "link/module_link.h"
#include "settings/settings_file.h"
#include "settings/settings_record.h"

#include <QObject>
#include <QString>

#include <optional>

namespace zentaro::link {

class BackupRead : public QObject {
    Q_OBJECT
public:
    // Reads in all, the first included, before the data count as unreadable.
    static constexpr int kReads = 3;

    // `link` does the reads; `base` is what the module's settings are decoded over (the
    // factory defaults of the program); the backup goes into `folder` (made when missing)
    // with the settings files' `extension`. The link and the base must outlive this object.
    BackupRead(ModuleLink& link, const SettingsRecord& base, QString folder, QString extension,
               QObject* parent = nullptr);

    // Removes stale temporary files from the folder, then starts the first read. The result
    // is one of the three signals below, sent once.
    void start(const QString& port);
    void setFolder(const QString& folder) { folder_ = folder; }
    bool isRunning() const { return running_; }
    // Reads that have been started for this backup, the first included.
    int reads() const { return reads_; }
    // After failed(): the file's failure when the backup could not be written, else null.
    const SettingsFileError* saveError() const { return saveError_ ? &*saveError_ : nullptr; }

signals:
    // The module's settings are in the file at `path`.
    void saved(const QString& path);
    // Every read's data failed the image's checks: the module was never programmed, or the
    // line damages what it sends. Nothing has been saved.
    void unreadable();
    // The module did not answer (`silent`) or the port failed, or the file could not be
    // written; `reason` says which. Nothing has been saved.
    void failed(const QString& reason, bool silent);

private:
    void readDone();
    void readDoubtful();
    void end();

    ModuleLink& link_;
    const SettingsRecord& base_;
    QString folder_;
    QString extension_;
    QString port_;
    bool running_ = false;
    int reads_ = 0;
    std::optional<SettingsFileError> saveError_;
};

} // namespace zentaro::link
