// What the user is told when a port cannot be opened or stops working, in each program's words.
#include "edition/edition.h"
#include "link/port_messages.h"
#include "link/port_platform.h"
#include "link/serial_link_port.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#endif

using namespace zentaro;
using namespace zentaro::link;

// Both types are used as QTest data columns, which requires a metatype.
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
    // A name that should not exist on the machine. On Windows, the third line is checked only for
    // its label.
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
    // The English edition changes only the label of the system's reason. The first line keeps the
    // same wording.
    QTest::newRow("zentaro_en, no such port")
        << &editionEn() << missing
        << QStringList{"Unable to open com port (win error code: 2)", "Port: " + missing,
                       "Reason given by the system: " + missingReason};
    // zentaro_g3 words the first line differently but uses the Polish label.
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
    // The port takes its wording from the edition's message set, so one SerialLinkPort class
    // serves every edition.
    const EditionPortMessages messages(edition->messages);
    SerialLinkPort port(messages);
    int failures = 0;
    connect(&port, &LinkPort::failed, [&] { ++failures; });
    QVERIFY(!port.open(name));
    QVERIFY(!port.isOpen());
    // errorString holds all lines, joined by '\n'. The first two must match exactly, while the
    // reason's text comes from the system.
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
    // ENOENT and ENXIO both mean that the device is not there. EACCES and EPERM both mean missing
    // permission. Anything unlisted, such as ENOTTY, is Other.
    QTest::newRow("ENOENT") << ENOENT << OpenFailure::Cause::NotFound;
    QTest::newRow("ENXIO") << ENXIO << OpenFailure::Cause::NotFound;
    QTest::newRow("EBUSY") << EBUSY << OpenFailure::Cause::InUse;
    QTest::newRow("EACCES") << EACCES << OpenFailure::Cause::NoPermission;
    QTest::newRow("EPERM") << EPERM << OpenFailure::Cause::NoPermission;
    QTest::newRow("ENOTTY") << ENOTTY << OpenFailure::Cause::Other;
#else
    // Windows numbers, as the row names give them. Access denied counts as in use, not as a
    // permission problem.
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

// Through a real open, where the system refuses it. Root may open any device, so as root the
// case runs again in a child process as an unprivileged user, on a terminal that only root
// may open.
void TestSerialLinkPort::permissionAdvice() {
#ifdef Q_OS_LINUX
    const bool child = qEnvironmentVariableIsSet("ZENTARO_UNPRIVILEGED_CHILD");
    // As root, the open would succeed, so the parent hands the case to a child and only reports
    // its result.
    if (::geteuid() == 0 && !child) {
#ifdef ZENTARO_RUN_UNPRIVILEGED_PATH
        // grantpt and unlockpt make the pseudo-terminal's slave usable, and ptsname gives its
        // path. Mode 0600 leaves it to its owner alone.
        const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(terminal >= 0);
        // The master must stay open while the child runs, because the slave device exists only
        // while its master is open. The guard also closes it when a QVERIFY returns early.
        const auto closeTerminal = qScopeGuard([terminal] { ::close(terminal); });
        QVERIFY(::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0);
        const QByteArray device = ::ptsname(terminal);
        QVERIFY(::chmod(device.constData(), 0600) == 0);
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZENTARO_UNPRIVILEGED_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("ZENTARO_LOCKED_PORT"), QString::fromLocal8Bit(device));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        // The child runs this same executable, limited to this one test function.
        run.start(QStringLiteral(ZENTARO_RUN_UNPRIVILEGED_PATH),
                  {QCoreApplication::applicationFilePath(), QStringLiteral("permissionAdvice")});
        QVERIFY(run.waitForFinished(60000));
        const QByteArray output = run.readAll();
        // Exit code 77 is the helper's signal that it found no unprivileged user, so the case
        // skips instead of failing.
        if (run.exitStatus() == QProcess::NormalExit && run.exitCode() == 77)
            QSKIP(qPrintable("running as root, and no unprivileged user to run as: " +
                             QString::fromLocal8Bit(output).trimmed()));
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
                 output.constData());
        // A child that skipped still exits 0, so its output must show that it really ran the
        // check.
        QVERIFY2(!output.contains("SKIP"), output.constData());
        return;
#else
        QSKIP("running as root, and no helper to run as another user");
#endif
    }
    // Without a terminal from the parent, a file closed to everyone stands in for the port.
    QTemporaryDir dir;
    // The child receives the locked terminal's path from the parent. Run without a parent, the
    // case makes a file with no permission bits instead.
    QString path = qEnvironmentVariable("ZENTARO_LOCKED_PORT");
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("ttyLocked"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(file.setPermissions(QFile::Permissions()));
    }
    QFile probe(path);
    // If this user can still open the path, there is nothing to refuse. In the child, that means
    // the terminal was not locked, which counts as a failure.
    if (probe.open(QIODevice::ReadWrite)) {
        QVERIFY2(!child, "the unprivileged user may open the port");
        QSKIP("this user may open any file, so the system refuses nothing");
    }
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
    // Writing on a port that was never opened fails and leaves a message behind instead of doing
    // nothing silently.
    QVERIFY(!port.write("*3*1"));
    QVERIFY(!port.errorString().isEmpty());
    port.close(); // closing a closed port does nothing
    QVERIFY(!port.isOpen());
}

QTEST_GUILESS_MAIN(TestSerialLinkPort)
#include "tst_serial_link_port.moc"
