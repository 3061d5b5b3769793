// What the user is told when a port cannot be opened.
#include "link/port_platform.h"
#include "link/serial_link_port.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace zentaro::link;

class TestSerialLinkPort : public QObject {
    Q_OBJECT
private slots:
    void openFailure_data();
    void openFailure();
    void permissionHint();
    void writeWhileClosed();
};

void TestSerialLinkPort::openFailure_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
#ifdef Q_OS_WIN
    QTest::newRow("no such port") << QStringLiteral("COM249") << QString();
#else
    QTest::newRow("no such device") << QStringLiteral("/dev/zentaro-no-such-port")
                                    << QStringLiteral("No such file or directory");
    QTest::newRow("not a serial device") << QStringLiteral("/dev/null") << QString();
#endif
}

void TestSerialLinkPort::openFailure() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    SerialLinkPort port;
    int failures = 0;
    connect(&port, &LinkPort::failed, [&] { ++failures; });
    QVERIFY(!port.open(name));
    QVERIFY(!port.isOpen());
    const QString message = port.errorString();
    QVERIFY2(message.startsWith(QStringLiteral("Unable to open com port ") + name),
             qPrintable(message));
    QVERIFY2(message.size() > QStringLiteral("Unable to open com port : .").size() + name.size(),
             qPrintable(message)); // the system's reason follows
    if (!reason.isEmpty())
        QVERIFY2(message.contains(reason), qPrintable(message));
    QCOMPARE(failures, 0); // an open failure is reported by open, not as a broken line
}

void TestSerialLinkPort::permissionHint() {
#ifdef Q_OS_LINUX
    QVERIFY(openFailureHint(QSerialPort::PermissionError).contains(QStringLiteral("\"dialout\"")));
    QVERIFY(openFailureHint(QSerialPort::DeviceNotFoundError).isEmpty());

    // Through a real open, where the system refuses it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ttyLocked"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(file.setPermissions(QFile::Permissions()));
    QFile probe(path);
    if (probe.open(QIODevice::ReadWrite))
        QSKIP("this user may open any file, so the system refuses nothing");
    SerialLinkPort port;
    QVERIFY(!port.open(path));
    QVERIFY2(port.errorString().startsWith(QStringLiteral("Unable to open com port ") + path),
             qPrintable(port.errorString()));
    QVERIFY2(port.errorString().contains(QStringLiteral("\"dialout\"")),
             qPrintable(port.errorString()));
#else
    QSKIP("the serial-port group is a Linux matter");
#endif
}

void TestSerialLinkPort::writeWhileClosed() {
    SerialLinkPort port;
    QVERIFY(!port.write("*3*1"));
    QVERIFY(!port.errorString().isEmpty());
    port.close(); // closing a closed port does nothing
    QVERIFY(!port.isOpen());
}

QTEST_GUILESS_MAIN(TestSerialLinkPort)
#include "tst_serial_link_port.moc"
