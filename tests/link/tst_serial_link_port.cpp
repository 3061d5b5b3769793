// What the user is told when a port cannot be opened or stops working, in each program's words.
#include "edition/edition.h"
#include "link/port_messages.h"
#include "link/port_platform.h"
#include "link/serial_link_port.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

using namespace zentaro;
using namespace zentaro::link;

Q_DECLARE_METATYPE(const zentaro::Edition*)
Q_DECLARE_METATYPE(zentaro::link::OpenFailure::Cause)

class TestSerialLinkPort : public QObject {
    Q_OBJECT
private slots:
    void openFailureLines_data();
    void openFailureLines();
    void causeOfSystemError_data();
    void causeOfSystemError();
    void permissionAdvice();
    void writeWhileClosed();
};

void TestSerialLinkPort::openFailureLines_data() {
    QTest::addColumn<const Edition*>("edition");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("lines");
#ifdef Q_OS_WIN
    const QString missing = QStringLiteral("COM249");
    const QString missingReason = QString(); // Windows' words vary with its language
#else
    const QString missing = QStringLiteral("/dev/zentaro-no-such-port");
    const QString missingReason = QStringLiteral("No such file or directory");
#endif
    // The first line is the program's own, letter for letter, with the system's error number
    // (2: no such file, on Windows and elsewhere).
    QTest::newRow("zentaro_pl, no such port")
        << &editionPl() << missing
        << QStringList{"Unable to open com port (win error code: 2)", "Port: " + missing,
                       "Przyczyna podana przez system: " + missingReason};
    QTest::newRow("zentaro_en, no such port")
        << &editionEn() << missing
        << QStringList{"Unable to open com port (win error code: 2)", "Port: " + missing,
                       "Reason given by the system: " + missingReason};
    QTest::newRow("zentaro_g3, no such port")
        << &editionG3() << missing
        << QStringList{"Unable to open com port (Error: 2)", "Port: " + missing,
                       "Przyczyna podana przez system: " + missingReason};
#ifndef Q_OS_WIN
    // Opens, but is no terminal: the system's number is that of the refused terminal call.
    QTest::newRow("zentaro_pl, not a serial device")
        << &editionPl() << QStringLiteral("/dev/null")
        << QStringList{QStringLiteral("Unable to open com port (win error code: %1)").arg(ENOTTY),
                       "Port: /dev/null", "Przyczyna podana przez system: "};
#endif
}

void TestSerialLinkPort::openFailureLines() {
    QFETCH(const Edition*, edition);
    QFETCH(QString, name);
    QFETCH(QStringList, lines);
    const EditionPortMessages messages(edition->messages);
    SerialLinkPort port(messages);
    int failures = 0;
    connect(&port, &LinkPort::failed, [&] { ++failures; });
    QVERIFY(!port.open(name));
    QVERIFY(!port.isOpen());
    const QStringList shown = port.errorString().split(u'\n');
    QCOMPARE(shown.size(), lines.size());
    QCOMPARE(shown.mid(0, 2), lines.mid(0, 2));
    // The system's reason follows its label.
    const QString label = QString::fromUtf8(edition->messages.systemReason).arg(QString());
    QVERIFY2(shown[2].startsWith(lines[2]) && shown[2].size() > label.size(), qPrintable(shown[2]));
    QCOMPARE(failures, 0); // an open failure is reported by open, not as a broken line
}

void TestSerialLinkPort::causeOfSystemError_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<OpenFailure::Cause>("cause");
#ifndef Q_OS_WIN
    QTest::newRow("ENOENT") << ENOENT << OpenFailure::Cause::NotFound;
    QTest::newRow("ENXIO") << ENXIO << OpenFailure::Cause::NotFound;
    QTest::newRow("EBUSY") << EBUSY << OpenFailure::Cause::InUse;
    QTest::newRow("EACCES") << EACCES << OpenFailure::Cause::NoPermission;
    QTest::newRow("EPERM") << EPERM << OpenFailure::Cause::NoPermission;
    QTest::newRow("ENOTTY") << ENOTTY << OpenFailure::Cause::Other;
#else
    QTest::newRow("file not found") << 2 << OpenFailure::Cause::NotFound;
    QTest::newRow("access denied: another program has it") << 5 << OpenFailure::Cause::InUse;
    QTest::newRow("general failure") << 31 << OpenFailure::Cause::Other;
#endif
}

void TestSerialLinkPort::causeOfSystemError() {
    QFETCH(int, error);
    QFETCH(OpenFailure::Cause, cause);
    QCOMPARE(openFailureCause(error), cause);
}

void TestSerialLinkPort::permissionAdvice() {
#ifdef Q_OS_LINUX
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
    const EditionPortMessages messages(editionPl().messages);
    SerialLinkPort port(messages);
    QVERIFY(!port.open(path));
    const QStringList shown = port.errorString().split(u'\n');
    QCOMPARE(shown.value(0),
             QStringLiteral("Unable to open com port (win error code: %1)").arg(EACCES));
    QCOMPARE(shown.value(1), "Port: " + path);
    QCOMPARE(shown.value(3), QString::fromUtf8(editionPl().messages.portGroupAdvice));
#else
    QSKIP("the serial-port group is a Linux matter");
#endif
}

void TestSerialLinkPort::writeWhileClosed() {
    const EditionPortMessages messages(editionPl().messages);
    SerialLinkPort port(messages);
    QVERIFY(!port.write("*3*1"));
    QVERIFY(!port.errorString().isEmpty());
    port.close(); // closing a closed port does nothing
    QVERIFY(!port.isOpen());
}

QTEST_GUILESS_MAIN(TestSerialLinkPort)
#include "tst_serial_link_port.moc"
