// A backup of a module: the settings it holds, read before programming overwrites them, kept
// as a settings file whose name says when and from which port it was read.
#pragma once

#include "settings/eprom_image.h"
#include "settings/settings_record.h"

#include <QDateTime>
#include <QString>

namespace zentaro::link {

// The path in `folder` of the backup of the module on `port` read at `when`:
// "2025-01-31_14-05-09_COM3.orvik" (the port's name without "/dev/" or "\\.\", other
// characters that do not belong in a file name as "-"); from n = 2 on " (n)" is added before
// the extension, for when the names before are taken.
QString backupFilePath(const QString& folder, const QDateTime& when, const QString& port,
                       const QString& extension, int n = 1);

// Decodes a read memory image over `base` and saves it, with empty user names and notes, as a
// new settings file in `folder` (made when missing), readable by the user alone: under the
// first of the backupFilePath names that is free, claimed in the same step as the file is
// written, so that backups saved at the same moment never overwrite each other. Returns the
// file's path. Throws SettingsFileError when the folder cannot be made or the file written.
QString saveModuleBackup(const EpromImage& image, const SettingsRecord& base, const QString& folder,
                         const QString& port, const QDateTime& when, const QString& extension);

// Removes from `folder` the temporary files that backups (or other saves of this program)
// left behind when they were killed, once they are a minute old. Nothing else is touched.
void removeStaleBackupTemporaries(const QString& folder);

} // namespace zentaro::link
