// The exchange log as text, what it keeps of long and many exchanges, and the names and
// contents of module backups.
#include "edition/edition.h"
#include "link/exchange_log.h"
#include "link/link_frames.h"
#include "link/module_backup.h"
#include "settings/settings_file.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <thread>
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace zentaro;
using namespace zentaro::link;

namespace {

// Pins the program name, version and written time, so the header lines of the English text can be
// compared exactly.
QString logText(const ExchangeLog& log) {
    return log.text(editionEn().exchangeLog, "zentaro_en", "2.0.0.0",
                    QDateTime(QDate(2025, 1, 31), QTime(14, 5, 9)));
}

} // namespace

class TestExchangeLog : public QObject {
    Q_OBJECT
private slots:
    void emptyLog();
    void bytesAndLines();
    void keepsTheLastExchanges();
    void leavesOutBytesBeyondItsShare();
    void backupNames_data();
    void backupNames();
    void backupHoldsTheModulesSettings();
    void codesAreMasked_data();
    void codesAreMasked();
    void backupsAtOnceNeverOverwrite();
    void staleTemporariesAreRemoved();
    void backupFolderFailureIsTheFolders();
};

void TestExchangeLog::emptyLog() {
    const ExchangeLog log;
    // Comparing the whole string pins every header line, the blank line after them and the final
    // newline. With no exchange begun, the body is the single sentence.
    QCOMPARE(logText(log), QString("Zentaro exchange log\n"
                                   "Program: zentaro_en\n"
                                   "Version: 2.0.0.0\n"
                                   "Written: 2025-01-31 14:05:09\n"
                                   "-> sent to the module, <- received from the module, == the "
                                   "program's line\n"
                                   "\n"
                                   "No exchanges with a module since the program started.\n"));
}

void TestExchangeLog::bytesAndLines() {
    ExchangeLog log;
    // Bytes sent before any begin() belong to no exchange, and the last check of this test shows
    // they are not in the text.
    log.sent("noise before any exchange");
    log.begin("COM3");
    log.sent("*2*1");
    QByteArray reply("OK*1");
    // The reply gets a zero byte in front, then CR LF, 0xFF, a space and ten digits. The rows
    // below hold 16 bytes each, so the last three digits spill onto a second row. Bytes that
    // cannot be printed show as '.' in the text column.
    reply.prepend('\x00').append("\r\n\xff 0123456789");
    log.received(reply);
    log.note("Programming started.");
    log.note("Programming completed.");
    log.begin("COM4");
    const QStringList text = logText(log).split('\n');

    // The header lines come before the first exchange, so its heading is found at an index above
    // zero. An index of -1 would mean it is missing.
    const int first = int(text.indexOf("== Exchange 1 =="));
    QVERIFY(first > 0);
    QCOMPARE(text[first + 1], QString("Port: COM3"));
    QVERIFY(text[first + 2].startsWith("Started: "));
    // The outcome is the exchange's last note, "Programming completed.", not the first.
    QCOMPARE(text[first + 3], QString("Outcome: Programming completed."));
    // Each entry starts with leading spaces and the time in milliseconds with three decimals.
    // section(time, 1) keeps only what follows that time.
    const QRegularExpression time("^ +\\d+\\.\\d{3} ms ");
    QVERIFY(text[first + 4].contains(time));
    QCOMPARE(text[first + 4].section(time, 1),
             QString("->  2A 32 2A 31                                      *2*1"));
    // 20 bytes: two rows of hexadecimal, the second under the first.
    QCOMPARE(text[first + 5].section(time, 1),
             QString("<-  00 4F 4B 2A 31 0D 0A FF 20 30 31 32 33 34 35 36  .OK*1... 0123456"));
    // The second row has no time. Its hex starts under the first row's, four characters after
    // "<-". 13 missing columns of three characters plus the two-space gap come before "789", which
    // lines it up under "0123456": 8 + 39 + 2 = 47 + 2.
    QCOMPARE(text[first + 6], QString(text[first + 5].indexOf("<-") + 4, ' ') + "37 38 39" +
                                  QString(3 * 13 + 2, ' ') + "789");
    QCOMPARE(text[first + 7].section(time, 1), QString("==  Programming started."));
    QCOMPARE(text[first + 8].section(time, 1), QString("==  Programming completed."));
    // A blank line closes each exchange.
    QCOMPARE(text[first + 9], QString());
    QCOMPARE(text[first + 10], QString("== Exchange 2 =="));
    // The second exchange has a heading, Port, Started and then Outcome. Since it has no note, its
    // outcome is "unfinished".
    QCOMPARE(text[first + 13], QString("Outcome: unfinished"));
    QVERIFY(!logText(log).contains("noise"));
}

void TestExchangeLog::keepsTheLastExchanges() {
    ExchangeLog log;
    // Five more exchanges than are kept, so the oldest five are dropped. The rest keep the numbers
    // they had by order of start, from 6 to runs.
    const int runs = int(ExchangeLog::kKeptExchanges) + 5;
    for (int n = 1; n <= runs; ++n) {
        log.begin(QString("port %1").arg(n));
        log.sent("*3*1");
    }
    QCOMPARE(log.size(), ExchangeLog::kKeptExchanges);
    // Makes sure a tiny limit cannot let the checks below pass trivially.
    QVERIFY(ExchangeLog::kKeptExchanges >= 10);
    const QString text = logText(log);
    QVERIFY(!text.contains("== Exchange 5 =="));
    QVERIFY(text.contains("== Exchange 6 ==\nPort: port 6\n"));
    QVERIFY(text.contains(QString("== Exchange %1 ==").arg(runs)));
}

void TestExchangeLog::leavesOutBytesBeyondItsShare() {
    ExchangeLog log;
    log.begin("COM1");
    const QByteArray block(4096, 'x');
    // Three blocks beyond what the share holds in whole 4096-byte blocks. With these blocks, the
    // count left out should be 3 × 4096 = 12288.
    const qsizetype blocks = ExchangeLog::kKeptBytes / block.size() + 3;
    for (qsizetype n = 0; n < blocks; ++n)
        log.received(block);
    log.note("No answer from module");
    const QString text = logText(log);
    // The count of bytes left out comes last, after the note, even though the note was logged
    // after the bytes.
    QVERIFY(text.endsWith(QString("further bytes left out: %1\n").arg(3 * block.size())));
    QVERIFY(text.contains("==  No answer from module\n"));
    // The next exchange has its own share.
    log.begin("COM1");
    log.sent("*3*1");
    // The new exchange's bytes appear in full at the end, so its share is not taken up by the
    // previous flood.
    QVERIFY(logText(log).contains(QRegularExpression("->  2A 33 2A 31 +\\*3\\*1\n$")));
}

void TestExchangeLog::backupNames_data() {
    QTest::addColumn<QString>("port");
    // These rows expect the name to be date_time_port.extension. The port keeps only what follows
    // the leading device prefix, and "/" inside it and characters such as ':', '*' and 'ć' each
    // become '-'. Later saves in the same second get " (2)", " (3)".
    QTest::addColumn<int>("taken"); // files of the same second already there
    QTest::addColumn<QString>("name");
    QTest::newRow("Windows port") << "COM3" << 0 << "2025-01-31_14-05-09_COM3.orvik";
    QTest::newRow("device path") << "\\\\.\\COM12" << 0 << "2025-01-31_14-05-09_COM12.orvik";
    QTest::newRow("USB adapter") << "/dev/ttyUSB0" << 0 << "2025-01-31_14-05-09_ttyUSB0.orvik";
    QTest::newRow("pseudo-terminal") << "/dev/pts/3" << 0 << "2025-01-31_14-05-09_pts-3.orvik";
    QTest::newRow("odd characters") << "a:b*ć" << 0 << "2025-01-31_14-05-09_a-b--.orvik";
    QTest::newRow("second in the same second")
        << "COM3" << 1 << "2025-01-31_14-05-09_COM3 (2).orvik";
    QTest::newRow("third") << "COM3" << 2 << "2025-01-31_14-05-09_COM3 (3).orvik";
}

void TestExchangeLog::backupNames() {
    QFETCH(QString, port);
    QFETCH(int, taken);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QDateTime when(QDate(2025, 1, 31), QTime(14, 5, 9));
    SettingsRecord base;
    EpromImage image{};
    // Earlier saves with the same port and second take the plain name, forcing the numbered one.
    for (int n = 0; n < taken; ++n)
        saveModuleBackup(image, base, dir.path(), port, when, "orvik");
    const QString path = saveModuleBackup(image, base, dir.path(), port, when, "orvik");
    QCOMPARE(QFileInfo(path).fileName(), name);
    // Nothing was overwritten: one file per save.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), taken + 1);
#ifndef Q_OS_WIN
    // The codes are in it: for its user's eyes only.
    QCOMPARE(QFile(path).permissions() &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
#endif
}

void TestExchangeLog::backupHoldsTheModulesSettings() {
    QTemporaryDir dir;
    SettingsRecord module;
    LoadFactoryDefaults(module);
    module.setCallTimer(77);
    module.setUserNumber(1, "+48600100200");
    EpromImage image;
    EncodeImage(module, image);
    SettingsRecord base;
    // The image does not carry byte 13, so the backup must keep the base's value for it.
    base.setByteAt(13, 5); // a reserved byte the module does not hold

    // Neither level of this folder exists yet, so the save has to make both.
    const QString folder = dir.filePath("kopie/nowe");
    const QString path = saveModuleBackup(image, base, folder, "COM3",
                                          QDateTime(QDate(2025, 1, 31), QTime(14, 5, 9)), "orvik");
    QCOMPARE(path, QDir(folder).filePath("2025-01-31_14-05-09_COM3.orvik"));
    SettingsRecord saved;
    UserNotesBlock notes;
    // A name is put into the notes before loading, so the comparison with an empty block shows the
    // backup's notes are empty and replace it.
    notes.setUserName(1, "x");
    LoadSettingsFile(std::filesystem::path(path.toStdU16String()), saved, notes);
    SettingsRecord expected = base;
    DecodeImage(image, expected);
    QVERIFY(saved == expected);
    QCOMPARE(int(saved.byteAt(13)), 5);
    QVERIFY(notes == UserNotesBlock());

    // A folder that cannot be made is the file's failure.
    QFile blocker(dir.filePath("plik"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    QVERIFY_THROWS_EXCEPTION(SettingsFileError,
                             saveModuleBackup(image, base, blocker.fileName() + "/kopie", "COM3",
                                              QDateTime::currentDateTime(), "orvik"));
}

void TestExchangeLog::codesAreMasked_data() {
    QTest::addColumn<bool>("includeCodes");
    QTest::addColumn<int>("chunk"); // size of the read reply's blocks
    // In blocks of 7, a code is split across received blocks and must still be masked.
    QTest::newRow("masked, reply in one block") << false << 2000;
    QTest::newRow("masked, reply in blocks of 7") << false << 7;
    QTest::newRow("asked for") << true << 7;
}

void TestExchangeLog::codesAreMasked() {
    QFETCH(bool, includeCodes);
    QFETCH(int, chunk);
    SettingsRecord record;
    LoadFactoryDefaults(record);
    record.setSimPin("9876");
    record.setSmsAccessCode("5432");
    EpromImage image;
    EncodeImage(record, image);
    ExchangeLog log;
    log.begin("COM3");
    log.sent(kStartProgramming);
    log.received("OK*1");
    // The programming exchange is logged as the link sends it: a first frame of kFirstPayload
    // bytes, then kNextPayload each, every frame answered "OK*1".
    for (int pos = 0, k = 0; k < kFramesSent; ++k) {
        const int payload = k == 0 ? kFirstPayload : kNextPayload;
        log.sent(linkFrame(image, pos, payload));
        pos += payload;
        log.received("OK*1");
    }
    log.begin("COM3");
    log.sent(kReadMemory);
    // The read reply is "L", the first kReadImageBytes of the image, then "*1".
    const QByteArray reply =
        "L" + QByteArray(reinterpret_cast<const char*>(image.data()), kReadImageBytes) + "*1";
    for (qsizetype at = 0; at < reply.size(); at += chunk)
        log.received(reply.mid(at, chunk));

    const QString note = QString::fromUtf8(editionEn().linkTrust.logCodesMasked);
    const QString text = log.text(editionEn().exchangeLog, "zentaro_en", "2.0.0.0",
                                  QDateTime::currentDateTime(), includeCodes, note);
    // Four characters of each code, in the frames sent and in the reply.
    QCOMPARE(text.count("** "), includeCodes ? 0 : 16);
    QCOMPARE(text.contains(note), !includeCodes);
    // Nothing else is hidden: the bytes around the codes are there.
    QCOMPARE(text.count("->  2A 32 2A 31"), 1);
}

void TestExchangeLog::backupsAtOnceNeverOverwrite() {
    // Ports whose names give the same file name, backed up in the same second.
    QTemporaryDir dir;
    const QDateTime when(QDate(2025, 1, 31), QTime(14, 5, 9));
    SettingsRecord base;
    EpromImage image{};
    constexpr int kEach = 30;
    // Per the naming rows, "/dev/pts-1" and "/dev/pts/1" both give "pts-1". Two threads saving
    // them in the same second race for the same names.
    QStringList paths[2];
    std::thread other([&] {
        for (int n = 0; n < kEach; ++n)
            paths[1] << saveModuleBackup(image, base, dir.path(), "/dev/pts-1", when, "orvik");
    });
    for (int n = 0; n < kEach; ++n)
        paths[0] << saveModuleBackup(image, base, dir.path(), "/dev/pts/1", when, "orvik");
    other.join();
    QStringList all = paths[0] + paths[1];
    all.removeDuplicates();
    // 60 distinct paths and 60 files: no save took another's name.
    QCOMPARE(all.size(), 2 * kEach);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2 * kEach);
}

void TestExchangeLog::staleTemporariesAreRemoved() {
    QTemporaryDir dir;
    // Writes a one-byte file and backdates its modification time. Returns false when either step
    // fails.
    const auto file = [&](const QString& name, int ageSeconds) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write("x");
        f.flush();
        return f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                             QFileDevice::FileModificationTime);
    };
    // Only names with ".zentaro-", eight hex digits and ".tmp", old enough, are removed.
    QVERIFY(file("2025-01-31_14-05-09_COM3.orvik.zentaro-0a1b2c3d.tmp", 120)); // stale
    QVERIFY(file("notes.txt.zentaro-00000000.tmp", 3600));                     // stale
    // Five seconds old: taken as a save still running, so it is kept.
    QVERIFY(file("2025-01-31_14-05-10_COM3.orvik.zentaro-0a1b2c3e.tmp", 5));   // a save running
    QVERIFY(file("2025-01-31_14-05-09_COM3.orvik", 3600));                     // a backup
    QVERIFY(file("mine.tmp", 3600));                                           // not ours
    // 'g' is not a hex digit, so the name is not one of the backup temporaries.
    QVERIFY(file("x.zentaro-0a1b2c3g.tmp", 3600));                             // not ours

    removeStaleBackupTemporaries(dir.path());
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.sort();
    QCOMPARE(left, (QStringList{"2025-01-31_14-05-09_COM3.orvik",
                                "2025-01-31_14-05-10_COM3.orvik.zentaro-0a1b2c3e.tmp", "mine.tmp",
                                "x.zentaro-0a1b2c3g.tmp"}));
}

void TestExchangeLog::backupFolderFailureIsTheFolders() {
#ifdef Q_OS_WIN
    QSKIP("folder rights are set differently on Windows");
#else
    // Root may write into the locked folder, so the failure could not happen.
    if (::geteuid() == 0)
        QSKIP("root writes into any folder");
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("locked"));
    // The owner may list and enter the folder but not write, so making "kopie" inside fails with
    // EACCES.
    QVERIFY(QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner));
    try {
        saveModuleBackup(EpromImage{}, SettingsRecord(), dir.filePath("locked/kopie"), "COM3",
                         QDateTime::currentDateTime(), "orvik");
        QFAIL("saved into a folder that may not be written to");
    } catch (const SettingsFileError& e) {
        // The folder's own reason, not that some file is missing.
        QCOMPARE(QString::fromStdString(e.reason()), QString::fromLocal8Bit(std::strerror(EACCES)));
    }
    // Gives back the write right so the temporary folder can be removed.
    QFile::setPermissions(dir.filePath("locked"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif
}

QTEST_GUILESS_MAIN(TestExchangeLog)
#include "tst_exchange_log.moc"
