// What the window's file commands share: the file dialogs' lists of file types, the
// extension given to a name typed without one, and the words for a settings file that failed.
#pragma once

#include "edition/edition.h"
#include "settings/settings_file.h"

#include <QString>
#include <QStringList>

namespace zentaro {

// "name|pattern|name|pattern" as the entries of a file-type list: "name (pattern)".
QStringList fileTypeEntries(const char* filter);

// A name that ends in a file name without an extension; folders are left to fail as they are.
bool lacksExtension(const QString& path);
QString withExtension(const QString& path, const QString& extension);

// The failure in the program's language: the file, and the system's reason or what is wrong
// with the file's content.
QString failureText(const MessageTexts& m, const SettingsFileError& e);

} // namespace zentaro
