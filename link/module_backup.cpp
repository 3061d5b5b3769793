#include "link/module_backup.h"

#include "settings/file_save.h"
#include "settings/settings_file.h"

#include <QDir>

#include <chrono>
#include <filesystem>
#include <system_error>

namespace zentaro::link {

namespace {

QString portInFileName(QString port) {
    for (const QString& prefix : {QStringLiteral("\\\\.\\"), QStringLiteral("/dev/")})
        if (port.startsWith(prefix))
            port.remove(0, prefix.size());
    QString name;
    for (const QChar c : port)
        name += c.isLetterOrNumber() && c.unicode() < 0x80 ? c : QChar(u'-');
    return name.isEmpty() ? QStringLiteral("port") : name;
}

std::filesystem::path pathOf(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

// A temporary file younger than this may belong to a save that still runs.
constexpr std::chrono::seconds kStaleAge{60};

} // namespace

QString backupFilePath(const QString& folder, const QDateTime& when, const QString& port,
                       const QString& extension, int n) {
    const QString stem =
        when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss_")) + portInFileName(port);
    const QDir dir(folder);
    if (n < 2)
        return dir.filePath(stem + QLatin1Char('.') + extension);
    return dir.filePath(QStringLiteral("%1 (%2).%3").arg(stem).arg(n).arg(extension));
}

QString saveModuleBackup(const EpromImage& image, const SettingsRecord& base, const QString& folder,
                         const QString& port, const QDateTime& when, const QString& extension) {
    // The folder's own failure, in the system's words (a parent that may not be written to
    // says so rather than that the file is missing).
    std::error_code error;
    std::filesystem::create_directories(pathOf(folder), error);
    if (error)
        throw SettingsFileError(SettingsFileError::Operation::Save, pathOf(folder),
                                error.message());
    SettingsRecord record = base;
    DecodeImage(image, record);
    const std::filesystem::path path = SaveNewSettingsFile(
        [&](int n) { return pathOf(backupFilePath(folder, when, port, extension, n)); }, record,
        UserNotesBlock());
    return QString::fromStdU16String(path.u16string());
}

void removeStaleBackupTemporaries(const QString& folder) {
    removeStaleTemporariesIn(pathOf(folder), kStaleAge);
}

} // namespace zentaro::link
