// The serial ports of this machine, as the port list shows them.
#pragma once

#include <QLocale>
#include <QStringList>

namespace zentaro::link {

// Replaces the content of items with the names of the machine's serial ports, sorted by
// sortPortNames. A machine without serial ports gives an empty list.
void ListSerialPorts(QStringList& items);

// Sorts without regard to letter case by the locale's collation, so COM10 comes before COM2.
// Equal names are all kept.
void sortPortNames(QStringList& names, const QLocale& locale = QLocale());

} // namespace zentaro::link
