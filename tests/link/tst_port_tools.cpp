#include "link/port_tools.h"

#include <QtTest>

using zentaro::link::ListSerialPorts;
using zentaro::link::sortPortNames;

class TestPortTools : public QObject {
    Q_OBJECT
private slots:
    void sorting_data();
    void sorting();
    void listingReplacesTheItems();
};

void TestPortTools::sorting_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");

    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QLocale pl(QLocale::Polish, QLocale::Poland);
    QTest::newRow("digits compare as text")
        << en << QStringList{"COM2", "COM10", "COM1"} << QStringList{"COM1", "COM10", "COM2"};
    QTest::newRow("letter case ignored")
        << en << QStringList{"com3", "COM1", "Com2"} << QStringList{"COM1", "Com2", "com3"};
    QTest::newRow("duplicates kept")
        << en << QStringList{"COM4", "COM3", "COM4"} << QStringList{"COM3", "COM4", "COM4"};
    QTest::newRow("device paths") << en
                                  << QStringList{"/dev/ttyUSB1", "/dev/ttyACM0", "/dev/ttyS10",
                                                 "/dev/ttyS2"}
                                  << QStringList{"/dev/ttyACM0", "/dev/ttyS10", "/dev/ttyS2",
                                                 "/dev/ttyUSB1"};
    QTest::newRow("user's locale orders letters")
        << pl << QStringList{"Łącze", "Lampa", "Most"} << QStringList{"Lampa", "Łącze", "Most"};
    QTest::newRow("empty") << en << QStringList{} << QStringList{};
}

void TestPortTools::sorting() {
    QFETCH(QLocale, locale);
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);
    sortPortNames(names, locale);
    QCOMPARE(names, sorted);
}

void TestPortTools::listingReplacesTheItems() {
    // Whatever ports this machine has, the list is replaced and comes out sorted.
    QStringList items{QStringLiteral("\x01 not a port")};
    ListSerialPorts(items);
    QVERIFY(!items.contains(QStringLiteral("\x01 not a port")));
    QStringList sorted = items;
    sortPortNames(sorted);
    QCOMPARE(items, sorted);
    for (const QString& name : items)
        QVERIFY2(!name.isEmpty(), "a port without a name");
}

QTEST_GUILESS_MAIN(TestPortTools)
#include "tst_port_tools.moc"
