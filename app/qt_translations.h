// Qt's own texts (the file dialogs, the standard buttons, the serial port's reasons) in the
// program's language.
#pragma once

#include <QStringList>

class QObject;

namespace zentaro {

struct Edition;

// The folders searched for Qt's translation files, in order: "translations" beside the
// program (a Windows installation), the program's own share folder (an installation made by
// this build's install rules), and Qt's own translations folder.
QStringList qtTranslationFolders();

// Loads and installs Qt's translations for the edition's language, each translator a child of
// `owner` (deleting it removes them again). Nothing happens for an edition that keeps Qt's
// English. Gives the names of the files loaded; a file found nowhere is left out.
QStringList installQtTranslations(const Edition& edition, QObject* owner);

} // namespace zentaro
