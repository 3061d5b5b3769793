// The watch for new serial ports, over a list of ports the test changes as adapters come and
// go.
#include "link/port_watch.h"

#include <QSignalSpy>
#include <QtTest>

using zentaro::link::PortWatch;

class TestPortWatch : public QObject {
    Q_OBJECT
private slots:
    void reportsOnlyPortsThatCameAfterTheStart();
};

void TestPortWatch::reportsOnlyPortsThatCameAfterTheStart() {
    QStringList ports{"COM1", "COM3"};
    PortWatch watch([&] { return ports; });
    watch.setPollInterval(std::chrono::milliseconds(10));
    watch.setSettleTime(std::chrono::milliseconds(50));
    QSignalSpy appeared(&watch, &PortWatch::portAppeared);
    QSignalSpy gone(&watch, &PortWatch::portGone);
    watch.start();
    QCOMPARE(watch.presentAtStart(), (QSet<QString>{"COM1", "COM3"}));

    ports << "COM4";
    QVERIFY(appeared.wait(5000));
    QCOMPARE(appeared.takeFirst().first().toString(), QStringLiteral("COM4"));

    // Unplugged: said once; plugged again under the same name, it is a new module.
    ports.removeAll("COM4");
    QVERIFY(gone.wait(5000));
    QCOMPARE(gone.takeFirst().first().toString(), QStringLiteral("COM4"));
    ports << "COM4";
    QVERIFY(appeared.wait(5000));
    QCOMPARE(appeared.takeFirst().first().toString(), QStringLiteral("COM4"));

    // A port present at the start that goes and comes back is another device too; one that
    // stays is never reported.
    ports.removeAll("COM3");
    QTRY_VERIFY_WITH_TIMEOUT(!watch.presentAtStart().contains("COM3"), 5000);
    ports << "COM3";
    QVERIFY(appeared.wait(5000));
    QCOMPARE(appeared.takeFirst().first().toString(), QStringLiteral("COM3"));
    QTest::qWait(200);
    QVERIFY(appeared.isEmpty());

    // A new wait takes the ports present now as the ones to leave alone.
    watch.start();
    QTest::qWait(200);
    QVERIFY(appeared.isEmpty());
    watch.stop();
    ports << "COM7";
    QTest::qWait(200);
    QVERIFY(appeared.isEmpty());
}

QTEST_GUILESS_MAIN(TestPortWatch)
#include "tst_port_watch.moc"
