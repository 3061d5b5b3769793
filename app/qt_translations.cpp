/*
 * Finds and installs Qt's own translation catalogues for the edition's language.
 * qtTranslationFolders lists the folders to search, built from the running program's folder and
 * Qt's own translations path. installQtTranslations tries each catalogue in those folders in order
 * and keeps the first file that loads.
 */
#include "app/qt_translations.h"

#include "edition/edition.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zentaro {

namespace {

// The Qt modules whose texts the program shows.
const char* const kQtCatalogues[] = {"qtbase", "qtserialport"};

} // namespace

QStringList qtTranslationFolders() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    return {
        QDir(programFolder).filePath(QStringLiteral("translations")),
        QDir::cleanPath(programFolder + QStringLiteral("/../share/zentaro/translations")),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
    };
}

QStringList installQtTranslations(const Edition& edition, QObject* owner) {
    QStringList loaded;
    const QString language = QString::fromUtf8(edition.messages.qtLanguage);
    // An empty language gives an empty list and installs nothing.
    if (language.isEmpty())
        return loaded;
    const QLocale locale(language);
    const QStringList folders = qtTranslationFolders();
    for (const char* catalogue : kQtCatalogues) {
        auto* translator = new QTranslator(owner);
        bool found = false;
        for (const QString& folder : folders) {
            if (translator->load(locale, QString::fromLatin1(catalogue), QStringLiteral("_"),
                                 folder)) {
                found = true;
                break;
            }
        }
        // A translator that loaded nothing, or could not be installed, is deleted at once instead
        // of lingering as a child of owner.
        if (!found || !QCoreApplication::installTranslator(translator)) {
            delete translator;
            continue;
        }
        // filePath gives the file that was actually loaded.
        loaded << translator->filePath();
    }
    return loaded;
}

} // namespace zentaro
