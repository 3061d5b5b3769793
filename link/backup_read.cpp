/*
 * Reads the module's image through a ModuleLink and saves it as a backup built over a base record.
 * start() begins a run, and the link's signals are acted on only while running_ is set, so reads
 * started elsewhere are ignored. A good read is saved and reported by saved(); a save error or
 * link fault by failed(); and a doubtful read is repeated on the same port until kReads reads have
 * been made, then reported by unreadable().
 */
#include "link/backup_read.h"

#include "link/module_backup.h"
#include "settings/settings_file.h"

#include <QDateTime>

#include <utility>

namespace zentaro::link {

BackupRead::BackupRead(ModuleLink& link, const SettingsRecord& base, QString folder,
                       QString extension, QObject* parent)
    : QObject(parent), link_(link), base_(base), folder_(std::move(folder)),
      extension_(std::move(extension)) {
    connect(&link_, &ModuleLink::imageRead, this, [this] {
        if (running_)
            readDone();
    });
    connect(&link_, &ModuleLink::imageReadDoubtful, this, [this] {
        if (running_)
            readDoubtful();
    });
    connect(&link_, &ModuleLink::timedOut, this, [this] {
        if (!running_)
            return;
        end();
        // The second argument is true for a time-out and false for the link's own failures.
        emit failed(QString::fromUtf8(link_.texts().moduleSilent), true);
    });
    connect(&link_, &ModuleLink::failed, this, [this](const QString& message) {
        if (!running_)
            return;
        end();
        emit failed(message, false);
    });
}

void BackupRead::start(const QString& port) {
    port_ = port;
    running_ = true;
    // Counts the read about to start, so kReads is the total number of reads, retries included.
    reads_ = 1;
    saveError_.reset();
    removeStaleBackupTemporaries(folder_);
    // A port that cannot be opened is reported through the link's failed().
    link_.startReading(port_);
}

void BackupRead::readDone() {
    // The run ends before saving, so a save error is reported once and later link signals are
    // ignored.
    end();
    QString path;
    try {
        path = saveModuleBackup(link_.image(), base_, folder_, port_, QDateTime::currentDateTime(),
                                extension_);
    } catch (const SettingsFileError& e) {
        saveError_ = e;
        emit failed(QString::fromUtf8(e.what()), false);
        return;
    }
    emit saved(path);
}

void BackupRead::readDoubtful() {
    if (reads_ >= kReads) {
        end();
        emit unreadable();
        return;
    }
    ++reads_;
    // Once the link has finished with the read that failed, as a new click would.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (running_)
                link_.continueWithReading(port_);
        },
        Qt::QueuedConnection);
}

void BackupRead::end() {
    running_ = false;
}

} // namespace zentaro::link
