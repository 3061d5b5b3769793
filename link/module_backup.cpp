#include "link/module_backup.h"

#include "settings/settings_file.h"

#include <QDir>
#include <QFileInfo>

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

} // namespace

QString backupFilePath(const QString& folder, const QDateTime& when, const QString& port,
                       const QString& extension) {
    const QString stem =
        when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss_")) + portInFileName(port);
    const QDir dir(folder);
    QString path = dir.filePath(stem + QLatin1Char('.') + extension);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1 (%2).%3").arg(stem).arg(n).arg(extension));
    return path;
}

QString saveModuleBackup(const EpromImage& image, const SettingsRecord& base, const QString& folder,
                         const QString& port, const QDateTime& when, const QString& extension) {
    QDir().mkpath(folder); // a folder that cannot be made fails the save, naming the file
    SettingsRecord record = base;
    DecodeImage(image, record);
    const QString path = backupFilePath(folder, when, port, extension);
    SaveSettingsFile(std::filesystem::path(path.toStdU16String()), record, UserNotesBlock());
    return path;
}

} // namespace zentaro::link
