// The serial ports of this machine, as the port list shows them.
#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace zentaro::link {

// Replaces the content of items with the names of the machine's serial ports, sorted by
// sortPortNames. A machine without serial ports gives an empty list.
void ListSerialPorts(QStringList& items);

// What each serial port of this machine says it is, by the name the port list shows: the
// adapter's description and its maker ("USB-Serial Controller, Prolific"), for telling one
// adapter from another. Ports that say nothing are left out.
QHash<QString, QString> serialPortDescriptions();

// Sorts without regard to letter case by the locale's collation, so COM10 comes before COM2.
// Equal names are all kept.
void sortPortNames(QStringList& names, const QLocale& locale = QLocale());

// How the system names serial ports.
enum class PortNaming {
    Windows, // COM3; Qt opens a name as a port only when it begins with upper-case "COM"
    Posix,   // device paths, where letter case matters
};
#ifdef Q_OS_WIN
inline constexpr PortNaming kSystemPortNaming = PortNaming::Windows;
#else
inline constexpr PortNaming kSystemPortNaming = PortNaming::Posix;
#endif

// The name to open for a port name as the user typed it. Under Windows naming "com12" and
// "Com12" become "COM12" (only upper-case COM names get the device prefix that ports above
// COM9 need); every other name is kept as typed.
QString portNameToOpen(const QString& typed, PortNaming naming = kSystemPortNaming);

} // namespace zentaro::link
