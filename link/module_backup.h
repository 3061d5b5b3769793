// A backup of a module: the settings it holds, read before programming overwrites them, kept
// as a settings file whose name says when and from which port it was read.
#pragma once

#include "settings/eprom_image.h"
#include "settings/settings_record.h"

#include <QDateTime>
#include <QString>

namespace zentaro::link {

// A free path in `folder` for the backup of the module on `port` read at `when`:
// "2025-01-31_14-05-09_COM3.orvik" (the port's name without "/dev/" or "\\.\", other
// characters that do not belong in a file name as "-"); " (2)", " (3)" ... is added before
// the extension when the name is taken.
QString backupFilePath(const QString& folder, const QDateTime& when, const QString& port,
                       const QString& extension);

// Decodes a read memory image over `base` and saves it, with empty user names and notes, as a
// settings file in `folder` (made when missing) under backupFilePath. Returns the file's
// path. Throws SettingsFileError when the file cannot be written.
QString saveModuleBackup(const EpromImage& image, const SettingsRecord& base, const QString& folder,
                         const QString& port, const QDateTime& when, const QString& extension);

} // namespace zentaro::link
