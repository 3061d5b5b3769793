// Saving and opening settings files from the main window.
#include "editor/main_window.h"

#include "edition/edition.h"
#include "editor/file_helpers.h"
#include "editor/services.h"
#include "editor/settings_baseline.h"
#include "settings/settings_file.h"
#include "settings/settings_record.h"

#include <QFileInfo>
#include <QStringList>

#include <filesystem>

namespace zentaro {

QStringList fileTypeEntries(const char* filter) {
    const QStringList parts = QString::fromUtf8(filter).split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
    return entries;
}

bool lacksExtension(const QString& path) {
    const QFileInfo info(path);
    return info.suffix().isEmpty() && !info.fileName().isEmpty() && !info.isDir();
}

QString withExtension(const QString& path, const QString& extension) {
    return path.endsWith(QLatin1Char('.')) ? path + extension : path + QLatin1Char('.') + extension;
}

QString failureText(const MessageTexts& m, const SettingsFileError& e) {
    QString reason;
    switch (e.kind()) {
    case SettingsFileError::Kind::Damaged:
        reason = QString::fromUtf8(m.fileDamaged);
        break;
    case SettingsFileError::Kind::TooShort:
        reason = QString::fromUtf8(m.fileTooShort);
        break;
    case SettingsFileError::Kind::System:
        reason = QString::fromStdString(e.reason());
        break;
    }
    const char* text =
        e.operation() == SettingsFileError::Operation::Save ? m.fileSaveFailed : m.fileOpenFailed;
    return QString::fromUtf8(text).arg(QString::fromStdU16String(e.path().u16string()), reason);
}

namespace {

std::filesystem::path toPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

} // namespace

void TGlownaF::Button1Click(QObject*) {
    // The save dialog proposes the file last opened, not the one last saved.
    const QString extension = QString::fromUtf8(edition().fileExtension);
    QString path =
        services().saveFileName(this, OpenDialog1FileName, fileTypeEntries(edition().fileFilter));
    if (path.isEmpty())
        return;
    if (lacksExtension(path))
        path = withExtension(path, extension);

    StoreRecordControls();
    StoreUserNotes();
    try {
        SaveSettingsFile(toPath(path), settingsRecord(), userNotes());
    } catch (const SettingsFileError& e) {
        showError(failureText(edition().messages, e));
        return;
    }
    if (baseline_)
        baseline_->take();
}

void TGlownaF::Button2Click(QObject*) {
    QString path =
        services().openFileName(this, OpenDialog1FileName, fileTypeEntries(edition().fileFilter));
    if (path.isEmpty())
        return;
    // A name typed without an extension means the settings file of that name, unless a file
    // with exactly that name exists.
    if (lacksExtension(path) && !QFileInfo::exists(path))
        path = withExtension(path, QString::fromUtf8(edition().fileExtension));
    OpenSettingsFile(path);
}

void TGlownaF::OpenCommandLineFile(const QString& path) {
    OpenSettingsFile(QFileInfo(path).absoluteFilePath());
}

void TGlownaF::OpenSettingsFile(const QString& path) {
    // Like a file dialog, the name is kept even when the file then fails to open.
    OpenDialog1FileName = path;
    try {
        // Replaces the record and the notes block together, or neither.
        LoadSettingsFile(toPath(path), settingsRecord(), userNotes());
    } catch (const SettingsFileError& e) {
        showError(failureText(edition().messages, e));
        return;
    }
    LoadRecordControls();
    LoadUserNotes();
    // The controls that depend on the option boxes follow the options just loaded.
    RunOptionRules();
    ChBFlags_4Click();
    if (baseline_)
        baseline_->take();
}

} // namespace zentaro
