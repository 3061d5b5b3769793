// zentaro-cli's backup before programming and its exchange log, run in-process against the
// module simulator on a pseudo-terminal through the real serial port.
#include "cli/cli_app.h"
#include "edition/edition.h"
#include "fields/record_fields.h"
#include "settings/eprom_image.h"
#include "settings/settings_file.h"
#include "tests/cli/cli_fixture.h"
#include "tests/link/modsim_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace zentaro;
using namespace zentaro::cli;
using namespace cli_fixture;
using zentaro::testing::ModSim;

// All tests share dir_, which is made once with the test object and never emptied, so a file such
// as new.orvik is written again by each test that needs it. Tests that count files, such as
// backups, use a QTemporaryDir of their own instead.
class TestCliSafety : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(dir_.isValid()); }
    void backupBeforeProgramming_data();
    void backupBeforeProgramming();
    void traceHoldsBothDirections_data();
    void traceHoldsBothDirections();
    void traceKeepsTheCodes_data();
    void traceKeepsTheCodes();
    void traceTargetRefused_data();
    void traceTargetRefused();
    void unsavedReadSaysNothingLoaded_data();
    void unsavedReadSaysNothingLoaded();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

void TestCliSafety::backupBeforeProgramming_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("programmed"); // the module holds settings of its own
    QTest::addColumn<QStringList>("toolOptions");
    QTest::addColumn<int>("status");
    // kept: whether one backup file is expected in the backup folder; reads: how many read
    // requests the simulator logs.
    QTest::addColumn<bool>("kept");
    QTest::addColumn<int>("reads");
    const QStringList none;
    const QStringList withoutBackup{"--no-backup-if-unreadable"};
    // A module that answers cleanly is read once, its backup is kept and programming goes on.
    QTest::newRow("programmed module") << none << true << none << 0 << true << 1;
    // Damaged data are no proof of an empty module: read again, and if they stay damaged,
    // nothing is sent unless the installer says so.
    QTest::newRow("noise on two reads")
        << QStringList{"--damage-reads", "2"} << true << none << 0 << true << 3;
    // Five damaged reads are more than the tool tries here: three reads are logged, no backup is
    // kept, and the run ends with status 4 without sending anything.
    QTest::newRow("noise on every read")
        << QStringList{"--damage-reads", "5"} << true << none << 4 << false << 3;
    // Without a memory file the simulator holds no settings of its own. The tool reads three times
    // and then refuses, just as it does for lasting noise.
    QTest::newRow("module never programmed") << none << false << none << 4 << false << 3;
    // --no-backup-if-unreadable lets the same case go on to programming with status 0, still after
    // three reads and without a backup.
    QTest::newRow("never programmed, programmed without a backup")
        << none << false << withoutBackup << 0 << false << 3;
    // A module that does not answer is read only once before the tool gives up.
    QTest::newRow("silent module") << QStringList{"--silent"} << true << none << 4 << false << 1;
}

void TestCliSafety::backupBeforeProgramming() {
    QFETCH(QStringList, options);
    QFETCH(bool, programmed);
    QFETCH(QStringList, toolOptions);
    QFETCH(int, status);
    QFETCH(bool, kept);
    QFETCH(int, reads);
    // This folder is new for each row, so the backup folder inside it starts empty and the file
    // count below belongs to this row alone.
    QTemporaryDir here;
    // What the module held before: settings other than those to be programmed.
    Settings before = windowDefaults(editionPl());
    // Two values that differ from the window defaults in new.orvik. They let the backup be told
    // apart from the settings being programmed.
    before.record.setCallTimer(77);
    before.record.setUserNumber(4, "+48600400500");
    EpromImage image;
    EncodeImage(before.record, image);
    // Only a programmed module gets a memory file. Otherwise the simulator starts with memory of
    // its own that holds no settings.
    if (programmed) {
        QFile memory(here.filePath("memory.bin"));
        QVERIFY(memory.open(QIODevice::WriteOnly));
        memory.write(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()));
        memory.close();
        options << "--memory" << memory.fileName();
    }
    ModSim sim(options);
    save(path("new.orvik"), windowDefaults(editionPl()));
    const QString backups = here.filePath("kopie");

    // The row's tool options go after the fixed ones, and --watch-ms 500 limits how long the tool
    // waits for each answer.
    const Result r = run(QStringList{"program", "--port", sim.path(), path("new.orvik"), "--backup",
                                     backups, "--watch-ms", "500"} +
                         toolOptions);
    QVERIFY2(r.status == status, qPrintable(dump(r)));
    // QDir lists nothing for a folder that was never made, so a run that saved no backup gives a
    // count of 0 here.
    const QStringList files = QDir(backups).entryList(QDir::Files);
    QCOMPARE(files.size(), kept ? 1 : 0);
    const QStringList events = sim.events();
    QCOMPARE(sim.count("read"), reads);
    // The line of a read follows only a backup that was saved.
    QCOMPARE(r.out.contains(QString::fromUtf8(editionPl().texts.readingCompleted)), kept);
    // Every failing row returns here, so the checks below run only for runs that went on to
    // programming.
    if (status != 0) {
        // Nothing sent after the failed read, and the tool says so.
        QCOMPARE(sim.count("start"), 0);
        QCOMPARE(sim.count("frame "), 0);
        QVERIFY2(r.err.last().contains("programming not started"), qPrintable(dump(r)));
        return;
    }
    // The backup read must come before the start of programming in the simulator's log.
    QVERIFY(events.indexOf("read") < events.indexOf("start"));
    // The frame count is the same in every successful row, whatever the number of reads before it.
    QCOMPARE(sim.count("frame "), 27);
    if (!kept) {
        QVERIFY2(r.out.contains("no backup kept"), qPrintable(dump(r)));
        return;
    }
#ifndef Q_OS_WIN
    // 0x0077 covers the group and other bits of QFile::Permissions, so the backup must be readable
    // and writable only by its owner.
    QCOMPARE(QFile(QDir(backups).filePath(files.first())).permissions() & 0x0077,
             QFile::Permissions());
#endif
    const QString file = QDir(backups).filePath(files.first());
    // The first line of standard output names the backup, with the platform's own separators.
    QVERIFY2(r.out.startsWith("backup: " + QDir::toNativeSeparators(file) + "\n"),
             qPrintable(dump(r)));
    // The backup's name ends with the port's folder and file name; for a port /dev/pts/5 it ends
    // with "_pts-5.orvik".
    QVERIFY(file.endsWith("_" + QFileInfo(sim.path()).dir().dirName() + "-" +
                          QFileInfo(sim.path()).fileName() + ".orvik"));
    // What the simulator held, as a read over the tool's defaults gives it.
    Settings expected = windowDefaults(editionPl());
    DecodeImage(image, expected.record);
    const Settings backup = load(file);
    QVERIFY(backup.record == expected.record);
    // Spot checks of the two values set before, which the defaults in new.orvik do not hold.
    QCOMPARE(int(backup.record.callTimer()), 77);
    QCOMPARE(QString::fromStdString(backup.record.userNumber(4)), QString("+48600400500"));
}

void TestCliSafety::traceHoldsBothDirections_data() {
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QStringList>("simOptions");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("expected"); // patterns, one per line of the log
    const QString sent = " ms ->  ", received = " ms <-  ";
    // The program row checks lines of the first exchange, the outcome line, and a second exchange
    // header, which --verify causes.
    QTest::newRow("program") << QStringList{"program", "new.orvik", "--verify"} << QStringList{}
                             << 0 << QStringList{sent + "2A 32 2A 31 +\\*2\\*1$",
                                                 received + "4F 4B 2A 31 +OK\\*1$",
                                                 sent + "2A 30 FF FF ",
                                                 sent + "2A 33 2A 31 +\\*3\\*1$",
                                                 "^Outcome: Programming completed\\.",
                                                 "^== Exchange 2 ==$"};
    // The read row fills the simulator's memory with a pattern, so --accept-damaged is needed for
    // the read to count. Bytes that cannot be printed show as dots in the text column.
    QTest::newRow("read") << QStringList{"read", "-o", "read.orvik", "--accept-damaged"}
                          << QStringList{"--fill", "pattern"} << 0
                          << QStringList{sent + "2A 33 2A 31 +\\*3\\*1$",
                                         received + "33 00 01 02 03 04 05 06 07 08 09 0A 0B 0C "
                                                    "0D 0E  3\\.{15}$",
                                         "^Outcome: settings loaded from memory"};
    // A silent module ends with status 4, and the outcome line names the 500 ms given by
    // --watch-ms.
    QTest::newRow("silent module")
        << QStringList{"read", "-o", "read.orvik"} << QStringList{"--silent"} << 4
        << QStringList{sent + "2A 33 2A 31", "^Outcome: .*did not answer within 500 ms$"};
}

void TestCliSafety::traceHoldsBothDirections() {
    QFETCH(QStringList, command);
    QFETCH(QStringList, simOptions);
    QFETCH(int, status);
    QFETCH(QStringList, expected);
    ModSim sim(simOptions);
    save(path("new.orvik"), windowDefaults(editionEn()));
    QStringList args = command;
    // Relative .orvik names in the row become files in dir_; other arguments stay as written.
    for (QString& a : args)
        if (a.endsWith(".orvik"))
            a = path(a);
    const QString trace = path("trace.txt");
    args << "--port" << sim.path() << "--trace" << trace << "--edition"
         << "en"
         << "--watch-ms"
         << "500";

    const Result r = run(args);
    QVERIFY2(r.status == status, qPrintable(dump(r)));
    const QString log = fileText(trace);
    QVERIFY(log.startsWith("Zentaro exchange log\nProgram: zentaro_en\nVersion: 2.0.0.0\n"));
    QVERIFY(log.contains("\nPort: " + sim.path() + "\n"));
    // With MultilineOption, ^ and $ match at each line of the log. A failure prints the pattern
    // and the first 3000 characters of the log.
    for (const QString& pattern : expected)
        QVERIFY2(log.contains(QRegularExpression(pattern, QRegularExpression::MultilineOption)),
                 qPrintable(pattern + "\n" + log.left(3000)));
}

void TestCliSafety::traceKeepsTheCodes_data() {
    QTest::addColumn<bool>("traceCodes");
    QTest::newRow("masked") << false;
    QTest::newRow("asked for") << true;
}

void TestCliSafety::traceKeepsTheCodes() {
    QFETCH(bool, traceCodes);
    Settings s = windowDefaults(editionPl());
    s.record.setSimPin("9876");
    s.record.setSmsAccessCode("5432");
    save(path("codes.orvik"), s);
    ModSim sim;
    const QString trace = path("codes.txt");
    QStringList args{"program",  "--port",  sim.path(), path("codes.orvik"),
                     "--verify", "--trace", trace};
    // --trace-codes writes the PIN and access code in clear, so no masked characters are expected.
    if (traceCodes)
        args << "--trace-codes";
    const Result r = run(args);
    QVERIFY2(r.status == 0, qPrintable(dump(r)));
    const QString log = fileText(trace);
    // Each code's four characters, in the frames sent and in the reply read back.
    QCOMPARE(log.count("** "), traceCodes ? 0 : 16);
#ifndef Q_OS_WIN
    // Like a backup, the trace log must have no group or other permission bits.
    QCOMPARE(QFile(trace).permissions() & 0x0077, QFile::Permissions());
#endif
}

void TestCliSafety::traceTargetRefused_data() {
    QTest::addColumn<QString>("kind");
#ifndef Q_OS_WIN
    // Only POSIX systems get the named pipe row, because mkfifo is not called elsewhere.
    QTest::newRow("named pipe nobody reads") << "fifo";
#endif
    QTest::newRow("link to nothing") << "dangling";
    QTest::newRow("folder") << "folder";
}

void TestCliSafety::traceTargetRefused() {
    QFETCH(QString, kind);
    const QString trace = path("trace-" + kind);
    // Each kind makes the trace path unusable in a different way: a pipe made with 0600 and no
    // reader, a link into a folder that does not exist, or a folder.
    if (kind == "fifo") {
#ifndef Q_OS_WIN
        QCOMPARE(::mkfifo(QFile::encodeName(trace).constData(), 0600), 0);
#endif
    } else if (kind == "dangling")
        QVERIFY(QFile::link(path("nowhere/trace.txt"), trace));
    else
        QVERIFY(QDir().mkpath(trace));
    save(path("new.orvik"), windowDefaults(editionPl()));
    ModSim sim;
    // Written only when the command ends: a pipe whose reader never reads would hold the tool.
    const Result r = run({"program", "--port", sim.path(), path("new.orvik"), "--trace", trace});
    // Status 3, with an error naming --trace and the path it was given.
    QCOMPARE(r.status, 3);
    QVERIFY2(r.err.join('\n').contains("--trace: " + trace), qPrintable(dump(r)));
    sim.stop();
    QCOMPARE(sim.count("start"), 0); // refused before anything is sent
    // The dangling link is still a link afterwards: the tool has not replaced it with a file of
    // its own.
    QCOMPARE(QFileInfo(trace).isSymLink(), kind == "dangling");
}

void TestCliSafety::unsavedReadSaysNothingLoaded_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("read -o") << "read";
    QTest::newRow("backup") << "program";
}

void TestCliSafety::unsavedReadSaysNothingLoaded() {
    QFETCH(QString, command);
    QTemporaryDir here;
    // The simulator's memory holds the same settings as new.orvik, so the read itself succeeds and
    // only the save fails.
    Settings module = windowDefaults(editionPl());
    EpromImage image;
    EncodeImage(module.record, image);
    QFile memory(here.filePath("memory.bin"));
    QVERIFY(memory.open(QIODevice::WriteOnly));
    memory.write(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()));
    memory.close();
    ModSim sim({"--memory", memory.fileName()});
    save(path("new.orvik"), module);
    // A file stands where the folder would go: nothing can be saved.
    writeText(path("blocker"), "x");
    // The read command saves its result below the blocking file; the program command puts its
    // backup folder there.
    const Result r = command == "read"
                         ? run({"read", "--port", sim.path(), "-o", path("blocker/read.orvik")})
                         : run({"program", "--port", sim.path(), path("new.orvik"), "--backup",
                                path("blocker/kopie")});
    QVERIFY2(r.status != 0, qPrintable(dump(r)));
    // A read that could not be saved must not print the line saying the reading was completed.
    QVERIFY2(!r.out.contains(QString::fromUtf8(editionPl().texts.readingCompleted)),
             qPrintable(dump(r)));
    sim.stop();
    // Programming never starts when the backup cannot be saved.
    QCOMPARE(sim.count("start"), 0);
}

QTEST_GUILESS_MAIN(TestCliSafety)
#include "tst_cli_safety.moc"
