/*
 * Checks three things: how port names are ordered for the user, how the machine's ports fill a
 * list of items, and how a typed name becomes the name that is opened. Sorting is by the given
 * locale's text order, with no numeric order of digits. The listing is checked against
 * QSerialPortInfo directly. Under Windows naming, only "com" followed by digits alone is
 * upper-cased, and POSIX names pass through unchanged.
 */
#include "link/port_tools.h"

#include <QSerialPortInfo>
#include <QSet>
#include <QtTest>

using zentaro::link::ListSerialPorts;
using zentaro::link::portNameToOpen;
using zentaro::link::PortNaming;
using zentaro::link::sortPortNames;

// Lets PortNaming be a QTest data column through addColumn<PortNaming>.
Q_DECLARE_METATYPE(PortNaming)

class TestPortTools : public QObject {
    Q_OBJECT
private slots:
    void sorting_data();
    void sorting();
    void listingReplacesTheItems();
    void typedNamesToOpen_data();
    void typedNamesToOpen();
};

void TestPortTools::sorting_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");

    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QLocale pl(QLocale::Polish, QLocale::Poland);
    // "COM10" comes before "COM2" because '1' sorts before '2' at the fourth character.
    QTest::newRow("digits compare as text")
        << en << QStringList{"COM2", "COM10", "COM1"} << QStringList{"COM1", "COM10", "COM2"};
    // Case does not decide the order: "com3" still follows "Com2".
    QTest::newRow("letter case ignored")
        << en << QStringList{"com3", "COM1", "Com2"} << QStringList{"COM1", "Com2", "com3"};
    // Sorting keeps equal names, so a port listed twice shows twice.
    QTest::newRow("duplicates kept")
        << en << QStringList{"COM4", "COM3", "COM4"} << QStringList{"COM3", "COM4", "COM4"};
    // The same text rule applies to full paths: "ttyS10" precedes "ttyS2", and ACM, S and USB go
    // in letter order.
    QTest::newRow("device paths") << en
                                  << QStringList{"/dev/ttyUSB1", "/dev/ttyACM0", "/dev/ttyS10",
                                                 "/dev/ttyS2"}
                                  << QStringList{"/dev/ttyACM0", "/dev/ttyS10", "/dev/ttyS2",
                                                 "/dev/ttyUSB1"};
    // By code point, Ł (U+0141) would sort after "Most". Polish collation places it right after L.
    QTest::newRow("user's locale orders letters")
        << pl << QStringList{"Łącze", "Lampa", "Most"} << QStringList{"Lampa", "Łącze", "Most"};
    QTest::newRow("empty") << en << QStringList{} << QStringList{};
}

void TestPortTools::sorting() {
    QFETCH(QLocale, locale);
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);
    // Sorts the list in place.
    sortPortNames(names, locale);
    QCOMPARE(names, sorted);
}

// The machine's ports, whatever they are, replace the items, each under the name the user
// types to open it; their order is the sorting's, above.
void TestPortTools::listingReplacesTheItems() {
    // No machine lists this name, so the set comparison below fails if listing appended to the
    // items instead of replacing them.
    QStringList items{QStringLiteral("\x01 not a port")};
    ListSerialPorts(items);
    QStringList machine;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
#ifdef Q_OS_WIN
        machine.append(port.portName()); // COM3
#else
        // Outside Windows the full device path is the name to type.
        machine.append(port.systemLocation()); // /dev/ttyS0
#endif
    // The set comparison ignores order, and the size check catches names repeated in items more
    // often than the machine lists them.
    QCOMPARE(QSet<QString>(items.begin(), items.end()),
             QSet<QString>(machine.begin(), machine.end()));
    QCOMPARE(items.size(), machine.size());
}

void TestPortTools::typedNamesToOpen_data() {
    QTest::addColumn<PortNaming>("naming");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened");
    const PortNaming win = PortNaming::Windows, posix = PortNaming::Posix;
    // Each entry becomes one data row. The strings are ASCII, so fromLatin1 reads them exactly.
    const struct {
        const char* row;
        PortNaming naming;
        const char* typed;
        const char* opened;
    } cases[] = {
        {"Windows: lower case", win, "com12", "COM12"},
        {"Windows: mixed case", win, "Com3", "COM3"},
        {"Windows: upper case as typed", win, "COM7", "COM7"},
        {"Windows: no number", win, "com", "com"},
        {"Windows: not only digits", win, "com1x", "com1x"},
        {"Windows: other device names", win, "comport1", "comport1"},
        {"Windows: device path", win, "\\\\.\\com12", "\\\\.\\com12"},
        {"Windows: empty", win, "", ""},
        {"POSIX: case matters", posix, "com12", "com12"},
        {"POSIX: device path", posix, "/dev/ttyUSB0", "/dev/ttyUSB0"},
    };
    for (const auto& c : cases)
        QTest::newRow(c.row) << c.naming << QString::fromLatin1(c.typed)
                             << QString::fromLatin1(c.opened);
}

void TestPortTools::typedNamesToOpen() {
    QFETCH(PortNaming, naming);
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    // On Windows, "\\\\.\\com12" is the C spelling of \\.\com12, and it is kept as typed. Only a
    // bare "com" plus digits changes case.
    QCOMPARE(portNameToOpen(typed, naming), opened);
}

QTEST_GUILESS_MAIN(TestPortTools)
#include "tst_port_tools.moc"
