/*
 * Lists the machine's serial ports by the names users know them by, sorts them for the port list,
 * and turns a typed port name into the one to open.
 */
#include "link/port_tools.h"

#include "link/port_platform.h"

#include <QCollator>
#include <QSerialPortInfo>

#include <algorithm>

namespace zentaro::link {

void sortPortNames(QStringList& names, const QLocale& locale) {
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // With numeric mode off, digits compare as characters, so COM10 sorts before COM2; stable_sort
    // keeps names that compare equal in their listed order.
    collator.setNumericMode(false);
    std::stable_sort(names.begin(), names.end(), [&collator](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
}

QString portNameToOpen(const QString& typed, PortNaming naming) {
    // A name is rewritten only under Windows naming, and only when it is "COM" in any letter case
    // followed by at least one character, all of them digits. For example, "com12" becomes
    // "COM12", while "COM" or "COMx" is returned unchanged.
    if (naming != PortNaming::Windows || typed.size() < 4 ||
        !typed.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        return typed;
    for (qsizetype k = 3; k < typed.size(); ++k)
        if (typed[k] < u'0' || typed[k] > u'9')
            return typed;
    return QLatin1String("COM") + typed.mid(3);
}

void ListSerialPorts(QStringList& items) {
    QStringList names;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& port : ports)
        names.append(userPortName(port));
    sortPortNames(names);
    items = names;
}

QHash<QString, QString> serialPortDescriptions() {
    QHash<QString, QString> described;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& port : ports) {
        QStringList words;
        // Description first, then maker; each is added only when it is not empty and not already
        // there ignoring case, so a maker identical to the description appears once.
        for (const QString& w : {port.description().trimmed(), port.manufacturer().trimmed()})
            if (!w.isEmpty() && !words.contains(w, Qt::CaseInsensitive))
                words.append(w);
        if (!words.isEmpty())
            described.insert(userPortName(port), words.join(QStringLiteral(", ")));
    }
    return described;
}

} // namespace zentaro::link
