// program and read end to end: the zentaro-cli program, the real serial port and the module
// simulator on a pseudo-terminal.
#include "cli/cli_app.h"
#include "edition/edition.h"
#include "fields/record_fields.h"
#include "settings/eprom_image.h"
#include "settings/settings_file.h"
#include "tests/cli/cli_fixture.h"
#include "tests/link/modsim_process.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#ifndef ZENTARO_CLI_PATH
#error "ZENTARO_CLI_PATH must name the zentaro-cli program"
#endif

using namespace zentaro;
using namespace zentaro::cli;
using namespace cli_fixture;
using zentaro::testing::ModSim;

namespace {

// The tool as in "zentaro-cli ... | head -1": its standard output closes after one line.
// `statusFile` takes its exit status, which the shell does not pass on.
ToolRun runToolIntoShortPipe(const QStringList& args, const QString& statusFile) {
    // The shell takes the status file as $1 and shifts it off, then runs the tool ($0) with the
    // other arguments inside a subshell piped into head -1. The subshell writes the tool's own
    // exit code into the file, because the pipeline's status would be that of head.
    QProcess p;
    p.start(QStringLiteral("/bin/sh"),
            QStringList{"-c", R"sh(status=$1; shift; ("$0" "$@"; echo $? > "$status") | head -1)sh",
                        QStringLiteral(ZENTARO_CLI_PATH), statusFile} +
                args);
    // finished collects the output of the shell run. Its status is then replaced by the one from
    // the file, since the shell's own status belongs to head.
    ToolRun r = finished(p);
    QFile status(statusFile);
    // If the subshell never wrote the file, the status becomes -1, which no test expects, so the
    // comparison fails instead of passing on a default 0.
    r.status = status.open(QIODevice::ReadOnly) ? status.readAll().trimmed().toInt() : -1;
    return r;
}

// Encodes a record and returns 2048 bytes from the image's start, in the form tests compare
// against the simulator's memory file and the output of the "image" command.
QByteArray imageOf(const Settings& s) {
    EpromImage image;
    EncodeImage(s.record, image);
    // The tests that compare this with programmed memory take only the first 1195 bytes of it; the
    // read round-trip compares all 2048.
    return QByteArray(reinterpret_cast<const char*>(image.data()), 2048);
}

// Settings with something in every kind of field, as an installer's template might hold.
Settings templateSettings() {
    // Starts from the Polish edition's window defaults, so runs using this template print Polish
    // texts unless --edition says otherwise.
    Settings s = cli::windowDefaults(editionPl());
    s.record.setSimPin("1234");
    s.record.setSmsCentre("+48601000310");
    s.record.setUserNumber(2, "+48600200300");
    s.record.setCallingTimer(30);
    s.record.setOptionFlags(0x23);
    s.record.setOutputOnCode(1, "Z1");
    s.record.setInputReaction(1, 1, 0x0A);
    s.record.setInputNotify(1, 1, 0x05);
    s.record.setInputSmsText(1, 1, "Wlamanie strefa 1");
    s.record.setSpecialSmsText(3, 2, "Sabotaz");
    s.record.setExitTime(30);
    s.notes.setUserName(2, "Serwis");
    return s;
}

} // namespace

// Each slot either starts the zentaro-cli program through runTool or calls runCli in process
// against a ModSim on a pseudo-terminal. It then checks the exit status, the exact stdout and
// stderr, and the simulator's event counts. The statuses expected here are 0 for success, 2 for a
// rejected argument, 3 when stdout or the trace could not be written, 4 for a failed link or read,
// and 5 for a verification mismatch.
class TestCliLink : public QObject {
    Q_OBJECT

private slots:
    void init();
    void programVerifyWritesTheImage();
    void programInEnglish();
    void programShowsAProgressBarOnATerminal();
    void readWritesTheModulesSettings();
    void silentModule_data();
    void silentModule();
    void memoryDiffersAfterWriting();
    void portCannotBeOpened_data();
    void portCannotBeOpened();
    void shortUserNumberLeavesThePortAlone();
    void portInUse();
    void deviceLostMidProgramming();
    void readFailingTheImageChecks_data();
    void readFailingTheImageChecks();
    void standardOutputFails_data();
    void standardOutputFails();
    void outputGoneDuringProgramming_data();
    void outputGoneDuringProgramming();
    void staleReplyOfAnEndedRun_data();
    void staleReplyOfAnEndedRun();
    void endlessReadReply();
    void argumentNotUtf8();
    void repliesOutOfStep_data();
    void repliesOutOfStep();
    void verifiedThoughTraceFails();
    void verifyOnANoisyLine_data();
    void verifyOnANoisyLine();

private:
    // Every file a test creates goes into the per-test temporary folder.
    QString path(const QString& name) const { return dir_.filePath(name); }
    TempFolder dir_;
};

void TestCliLink::init() {
    // Qt Test calls init before each test function and each data row, so every row starts with a
    // renewed folder; the test fails if renew returns false.
    QVERIFY(dir_.renew());
}

void TestCliLink::programVerifyWritesTheImage() {
    save(path("template.orvik"), templateSettings());
    // The simulator keeps its memory in memory.bin, which the test reads back after stop().
    ModSim sim({"--memory", path("memory.bin"), "--fill", "ff"});
    // An empty path means the simulator did not come up; stopping here avoids running the tool
    // with an empty --port.
    QVERIFY(!sim.path().isEmpty());

    const ToolRun r =
        runTool({"program", "--port", sim.path(), path("template.orvik"), "--set",
                 "userNumber.1=+48600100200", "--set", "reportInterval=12", "--verify"});
    QVERIFY2(r.status == 0, qPrintable(dump(r)));

    // The window's lines, in order; off a terminal each progress step is a line of its own.
    QStringList expected{"Rozpoczęcie programowania.", "postęp: "};
    // Each of the 26 percentages is paired with a bar of 2*(k+1) '#'. So k = 0 gives "Postęp: 3%
    // ##" and k = 25 gives "Postęp: 100%" with 52 '#'.
    const int percents[] = {3,  7,  11, 15, 19, 23, 26, 30, 34, 38, 42, 46, 50,
                            53, 57, 61, 65, 69, 73, 76, 80, 84, 88, 92, 96, 100};
    for (int k = 0; k < 26; ++k)
        expected << QString("Postęp: %1% %2").arg(percents[k]).arg(QString(2 * (k + 1), '#'));
    expected << "Programowanie zakończone pomyślnie."
             << "zaladowane ustawienia z eprom"
             << "verified: the module holds all 1195 bytes sent";
    // SkipEmptyParts drops the empty piece after the final newline, so the list holds only the
    // printed lines.
    QCOMPARE(r.out.split('\n', Qt::SkipEmptyParts), expected);
    QVERIFY(r.err.isEmpty());

    // The module holds the template with this module's changes; the file is unchanged.
    sim.stop();
    Settings changed = templateSettings();
    changed.record.setUserNumber(1, "+48600100200");
    changed.record.setReportInterval(12);
    // The expected memory is the template plus the two --set values. Only the 1195 bytes the
    // verify line reports as sent are compared.
    QCOMPARE(fileBytes(path("memory.bin")).left(1195).toHex(), imageOf(changed).left(1195).toHex());
    QVERIFY(load(path("template.orvik")) == templateSettings());
    // One start, 27 frames and one read; the single read is the --verify read-back.
    QCOMPARE(sim.count("start"), 1);
    QCOMPARE(sim.count("frame"), 27);
    QCOMPARE(sim.count("read"), 1);
}

void TestCliLink::programInEnglish() {
    QCOMPARE(runTool({"new", "-o", path("a.orvik"), "--edition", "en"}).status, 0);
    // With --finish-queries 2, the test expects exactly two "query" events at the end.
    ModSim sim({"--finish-queries", "2"});
    const ToolRun r =
        runTool({"program", "--port", sim.path(), path("a.orvik"), "--edition", "en"});
    QVERIFY2(r.status == 0, qPrintable(dump(r)));
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    // The English texts carry trailing spaces and are compared exactly, so any change of padding
    // in the edition fails here.
    QCOMPARE(lines.first(), QString("Programming started.      "));
    QCOMPARE(lines.at(1), QString("progr.: "));
    QCOMPARE(lines.last(), QString("Programming completed.             "));
    sim.stop();
    QCOMPARE(sim.count("query"), 2);
}

void TestCliLink::programShowsAProgressBarOnATerminal() {
    save(path("a.orvik"), templateSettings());
    ModSim sim;
    // out gathers text fragments as written, while err appends a newline to each line it is given.
    std::string out, err;
    // The third member is true here. The expectations below show the output redrawn with \r and
    // ESC[K instead of one line per step.
    const Console console{[&](const std::string& t) { out += t; },
                          [&](const std::string& l) { err += l + "\n"; },
                          true,
                          {}};
    const int status = runCli({"program", "--port", sim.path(), path("a.orvik")}, console);
    QVERIFY2(status == 0, err.c_str());
    // One progress line, redrawn in place, then the completion on a line of its own.
    const QString text = QString::fromStdString(out);
    // Each redraw starts with a carriage return and ends with ESC[K, which erases to the end of
    // the line, so a shorter line leaves nothing behind.
    QVERIFY2(text.startsWith("Rozpoczęcie programowania.\npostęp: \rPostęp: 3% ##\x1b[K\r"),
             qPrintable(text.left(80)));
    QVERIFY(text.endsWith("\rPostęp: 100% " + QString(52, '#') +
                          "\x1b[K\nProgramowanie zakończone pomyślnie.\n"));
    // The three newlines come after the start message, after the last progress line and after the
    // completion message. "postęp: " is followed directly by \r.
    QCOMPARE(text.count('\n'), 3);
}

void TestCliLink::readWritesTheModulesSettings() {
    // A module that holds the template; a base whose names and notes must stay.
    Settings base = cli::windowDefaults(editionPl());
    base.notes.setUserName(1, "Kowalski");
    base.notes.setUserNotes(3, "klucz u sasiada");
    base.record.setByteAt(13, 9);                 // reserved: stays
    base.record.setUserNumber(4, "+48999888777"); // the module's empty number replaces it
    save(path("base.orvik"), base);
    {
        QFile memory(path("memory.bin"));
        QVERIFY(memory.open(QIODevice::WriteOnly));
        // memory.bin holds the encoded template as the module's stored settings.
        memory.write(imageOf(templateSettings()));
    }
    ModSim sim({"--memory", path("memory.bin"), "--block-size", "100", "--block-gap", "1"});

    ToolRun r = runTool(
        {"read", "--port", sim.path(), "-o", path("read.orvik"), "--base", path("base.orvik")});
    QVERIFY2(r.status == 0, qPrintable(dump(r)));
    QCOMPARE(r.out, QString("zaladowane ustawienia z eprom\n"));

    // The record is expected to be decoded from the first 1700 bytes of the template image. User
    // names and notes come from the base unchanged.
    Settings expected = base;
    EpromImage image;
    const QByteArray bytes = imageOf(templateSettings());
    std::copy(bytes.begin(), bytes.begin() + 1700, image.data());
    DecodeImage(image, expected.record);
    QVERIFY(load(path("read.orvik")) == expected);

    // Without a base, over the settings of "new"; what was read is what was programmed.
    r = runTool({"read", "--port", sim.path(), "-o", path("plain.orvik")});
    QVERIFY2(r.status == 0, qPrintable(dump(r)));
    // Round trip: the file read without --base, turned back into an image, must equal all 2048
    // bytes of the template image.
    QCOMPARE(runTool({"image", path("plain.orvik"), "-o", path("plain.bin")}).status, 0);
    QCOMPARE(fileBytes(path("plain.bin")).toHex(), bytes.toHex());
}

void TestCliLink::silentModule_data() {
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("partial"); // frames went out: the module may hold part of them
    QTest::newRow("program, never answers") << QStringList{"--silent"} << "program" << false;
    QTest::newRow("program, falls silent")
        << QStringList{"--silent-from-frame", "5"} << "program" << true;
    QTest::newRow("read, never answers") << QStringList{"--silent"} << "read" << false;
    QTest::newRow("read, reply cut short") << QStringList{"--short-read", "100"} << "read" << false;
}

void TestCliLink::silentModule() {
    QFETCH(QStringList, simArgs);
    QFETCH(QString, command);
    QFETCH(bool, partial);
    QCOMPARE(runTool({"new", "-o", path("a.orvik")}).status, 0);
    ModSim sim(simArgs);
    const QStringList args =
        command == "program"
            ? QStringList{"program", "--port", sim.path(), path("a.orvik"), "--watch-ms", "400"}
            : QStringList{"read", "--port", sim.path(), "-o", path("b.orvik"), "--watch-ms", "400"};
    const ToolRun r = runTool(args);
    // Every row ends with status 4, the status for a module that does not answer.
    QCOMPARE(r.status, 4);
    // stdout ends with the "no answer" line. Only where frames already went out does the broke-off
    // message follow it.
    QVERIFY2(
        r.out.endsWith("Brak oprowiedzi z modułu.\n" +
                       (partial ? QString::fromUtf8(editionPl().messages.programmingBrokeOff) + "\n"
                                : QString())),
        qPrintable(dump(r)));
    QCOMPARE(r.err,
             QString("zentaro-cli: %1: the module did not answer within 400 ms\n").arg(sim.path()));
    // A failed read leaves no output file behind.
    QVERIFY(!QFile::exists(path("b.orvik")));
}

void TestCliLink::memoryDiffersAfterWriting() {
    save(path("a.orvik"), templateSettings());
    // Memory byte 300 does not take what is written; it keeps 0xFF where 0 is sent.
    ModSim sim({"--fill", "ff", "--stuck-at", "300"});
    const ToolRun r = runTool({"program", "--port", sim.path(), path("a.orvik"), "--verify"});
    QCOMPARE(r.status, 5);
    QVERIFY(r.out.contains("Programowanie zakończone pomyślnie.\n"));
    // The message gives the count of differing bytes out of those sent, the first differing
    // offset, and the sent and read values. Here that is 1 of 1195 at byte 300, sent 0x00 and read
    // 0xFF.
    QCOMPARE(r.err, QString("zentaro-cli: %1: verification failed: 1 of 1195 bytes sent differ "
                            "in the module, the first at image byte 300: sent 0x00, read 0xFF\n")
                        .arg(sim.path()));
}

void TestCliLink::portCannotBeOpened_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("program") << "program";
    QTest::newRow("read") << "read";
}

void TestCliLink::portCannotBeOpened() {
    QFETCH(QString, command);
    QCOMPARE(runTool({"new", "-o", path("a.orvik")}).status, 0);
    // Nothing creates this path in the temporary folder, so opening the port fails.
    const QString port = path("no-such-port");
    const ToolRun r =
        runTool(command == "program" ? QStringList{"program", "--port", port, path("a.orvik")}
                                     : QStringList{"read", "--port", port, "-o", path("b.orvik")});
    QCOMPARE(r.status, 4);
    // stdout stays empty because the failure comes before any progress text.
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.startsWith("zentaro-cli: ") && r.err.contains(port) && r.err.count('\n') == 1,
             qPrintable(r.err));
    // A failed open leaves no output file either.
    QVERIFY(!QFile::exists(path("b.orvik")));
}

void TestCliLink::shortUserNumberLeavesThePortAlone() {
    QCOMPARE(runTool({"new", "-o", path("a.orvik")}).status, 0);
    ModSim sim;
    const ToolRun r =
        runTool({"program", "--port", sim.path(), path("a.orvik"), "--set", "userNumber.3=12"});
    QCOMPARE(r.status, 2);
    QCOMPARE(r.err, QString("zentaro-cli: numery użytkowników muszą mieć przynajmniej 3 znaki "
                            "(userNumber.3)\n"));
    sim.stop();
    // No simulator events together with status 2 show that the number is rejected before the port
    // is opened or written.
    QCOMPARE(sim.events().size(), 0);
}

void TestCliLink::portInUse() {
    QCOMPARE(runTool({"new", "-o", path("a.orvik")}).status, 0);
    // The simulator holds its own port with --lock-port. The error must name that process's pid.
    ModSim holder({"--lock-port"});
    const ToolRun r = runTool({"program", "--port", holder.path(), path("a.orvik")});
    QCOMPARE(r.status, 4);
    QCOMPARE(r.err, QString("zentaro-cli: Unable to open com port %1: it is in use by another "
                            "program (process %2). Close that program or choose another port.\n")
                        .arg(holder.path())
                        .arg(holder.pid()));
    holder.stop();
    // No "start" event: the tool sent nothing to the locked port.
    QCOMPARE(holder.count("start"), 0);
}

void TestCliLink::deviceLostMidProgramming() {
    QCOMPARE(runTool({"new", "-o", path("a.orvik")}).status, 0);
    // The simulator hangs up after frame 3, so progress text is already out when the link is lost.
    ModSim sim({"--hangup-after-frame", "3"});
    const ToolRun r = runTool({"program", "--port", sim.path(), path("a.orvik")});
    QCOMPARE(r.status, 4);
    // Because frames went out, the broke-off message is the last stdout line.
    QVERIFY2(r.out.endsWith(QString::fromUtf8(editionPl().messages.programmingBrokeOff) + "\n"),
             qPrintable(dump(r)));
    // The system's words for a device gone are leftovers that say nothing true: left out.
    QVERIFY2(r.err.startsWith(QString("zentaro-cli: the device on com port %1 was disconnected or "
                                      "stopped answering; the port has been closed.")
                                  .arg(sim.path())),
             qPrintable(dump(r)));
}

void TestCliLink::readFailingTheImageChecks_data() {
    QTest::addColumn<QStringList>("simArgs");
    QTest::newRow("noise before the reply") << QStringList{"--garbage", "3"};
    QTest::newRow("module never programmed") << QStringList{"--fill", "pattern"};
}

void TestCliLink::readFailingTheImageChecks() {
    QFETCH(QStringList, simArgs);
    {
        QFile memory(path("memory.bin"));
        QVERIFY(memory.open(QIODevice::WriteOnly));
        memory.write(imageOf(templateSettings()));
    }
    // Only rows without --fill get the template memory file; the "pattern" row keeps the
    // simulator's own fill.
    if (!simArgs.contains("--fill"))
        simArgs << "--memory" << path("memory.bin");
    ModSim sim(simArgs);
    ToolRun r = runTool({"read", "--port", sim.path(), "-o", path("read.orvik")});
    QCOMPARE(r.status, 4);
    // The checks fail after the read, yet nothing reaches stdout, not even the "loaded" line.
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err, QString("zentaro-cli: %1: the data read fail the memory image's checks "
                            "(markers in bytes 0 and 1, checksum in byte 41): they are damaged or "
                            "come from a module that was never programmed; nothing written "
                            "(--accept-damaged writes them all the same)\n")
                        .arg(sim.path()));
    QVERIFY(!QFile::exists(path("read.orvik")));

    // A second read from the same simulator with --accept-damaged succeeds and writes the file
    // despite the failed checks.
    r = runTool({"read", "--port", sim.path(), "-o", path("read.orvik"), "--accept-damaged"});
    QVERIFY2(r.status == 0, qPrintable(dump(r)));
    QCOMPARE(r.out, QString("zaladowane ustawienia z eprom\n"));
    QVERIFY(QFile::exists(path("read.orvik")));
}

void TestCliLink::standardOutputFails_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("export") << QStringList{"export", "@/a.orvik"};
    QTest::newRow("show") << QStringList{"show", "@/a.orvik"};
    QTest::newRow("diff, the files differing") << QStringList{"diff", "@/a.orvik", "@/en.orvik"};
    QTest::newRow("help") << QStringList{"--help"};
}

void TestCliLink::standardOutputFails() {
    QFETCH(QStringList, args);
    QCOMPARE(runTool({"new", "-o", path("a.orvik")}).status, 0);
    QCOMPARE(runTool({"new", "-o", path("en.orvik"), "--edition", "en"}).status, 0);
    for (QString& a : args)
        a.replace("@", dir_.path());
    // stdout goes to /dev/full, where every write fails with "No space left on device".
    const ToolRun r = runTool(args, QStringLiteral("/dev/full"));
    // Status 3 in every row, including --help and a diff of differing files.
    QCOMPARE(r.status, 3);
    QCOMPARE(r.err,
             QString("zentaro-cli: cannot write to standard output: No space left on device\n"));
}

void TestCliLink::outputGoneDuringProgramming_data() {
    QTest::addColumn<bool>("pipe");
    QTest::addColumn<QString>("reason");
    QTest::newRow("pipe closed after the first line") << true << "Broken pipe";
    QTest::newRow("disk full") << false << "No space left on device";
}

void TestCliLink::outputGoneDuringProgramming() {
    QFETCH(bool, pipe);
    QFETCH(QString, reason);
    save(path("a.orvik"), templateSettings());
    ModSim sim({"--latency", "20", "--memory", path("memory.bin")});
    const QStringList args{"program", "--port", sim.path(), path("a.orvik")};
    // In the pipe row, head -1 exits after the first line, so later writes fail with "Broken
    // pipe". The expected status 3 means the tool is not ended by SIGPIPE and reports the failure
    // itself.
    const ToolRun r = pipe ? runToolIntoShortPipe(args, path("status"))
                           : runTool(args, QStringLiteral("/dev/full"));
    // The module is programmed to the end all the same; the lost lines are reported after.
    QCOMPARE(r.status, 3);
    QCOMPARE(r.err, QString("zentaro-cli: cannot write to standard output: %1\n").arg(reason));
    // The test waits for the simulator's "stored" event before stopping it. It then checks that
    // all 27 frames arrived and that the memory holds the template's first 1195 bytes.
    QVERIFY(sim.waitFor("stored"));
    sim.stop();
    QCOMPARE(sim.count("frame"), 27);
    QCOMPARE(fileBytes(path("memory.bin")).left(1195), imageOf(templateSettings()).left(1195));
}

void TestCliLink::staleReplyOfAnEndedRun_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("program --verify") << "program";
    QTest::newRow("read") << "read";
}

void TestCliLink::staleReplyOfAnEndedRun() {
    QFETCH(QString, command);
    save(path("a.orvik"), templateSettings());
    ModSim sim({"--latency", "150", "--tell-replies"});

    // A run ended while the module was about to acknowledge frame 3: that "OK*1" waits in
    // the port for whoever opens it next.
    QProcess killed;
    killed.start(QStringLiteral(ZENTARO_CLI_PATH),
                 {"program", "--port", sim.path(), path("a.orvik")});
    QVERIFY(sim.waitFor("frame 3"));
    killed.kill();
    QVERIFY(killed.waitForFinished(10000));
    // Polls for up to 20 s until the simulator has sent the four replies: the start and frames 1
    // to 3.
    QDeadlineTimer deadline(20000);
    while (sim.count("replied") < 4 && !deadline.hasExpired())
        QTest::qWait(5);
    QCOMPARE(sim.count("replied"), 4); // the start and frames 1 to 3

    if (command == "program") {
        const ToolRun r = runTool({"program", "--port", sim.path(), path("a.orvik"), "--verify"});
        QVERIFY2(r.status == 0, qPrintable(dump(r)));
        sim.stop();
        // Three frames come from the killed run and 27 from the new full run, which succeeds with
        // --verify despite the stale reply.
        QCOMPARE(sim.count("frame"), 3 + 27);
        return;
    }
    // The memory holds the first three frames of the image.
    const ToolRun r = runTool({"read", "--port", sim.path(), "-o", path("read.orvik")});
    QVERIFY2(r.status == 0, qPrintable(dump(r)));
    // memory{} value-initialises the image, so bytes past those copied are zero in the expected
    // image.
    EpromImage memory{};
    // 25 + 2*45 = 115 bytes, the length of the first three frames, per the comment above.
    const QByteArray sent = imageOf(templateSettings()).left(25 + 2 * 45);
    std::copy(sent.begin(), sent.end(), memory.data());
    // No --base is given, so the expected settings start from the window defaults, with the record
    // decoded from the partial memory.
    Settings expected = cli::windowDefaults(editionPl());
    DecodeImage(memory, expected.record);
    QVERIFY(load(path("read.orvik")) == expected);
}

void TestCliLink::repliesOutOfStep_data() {
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<bool>("endedRunFirst");
    // A run ended while the module's acceptance was on its way; the next starts 0.1 s later.
    QTest::newRow("late acceptance") << QStringList{"--start-latency", "700"} << true;
    QTest::newRow("doubled acknowledgements") << QStringList{"--double-ack"} << false;
}

void TestCliLink::repliesOutOfStep() {
    QFETCH(QStringList, simArgs);
    QFETCH(bool, endedRunFirst);
    save(path("a.orvik"), templateSettings());
    ModSim sim(simArgs);
    if (endedRunFirst) {
        QProcess killed;
        killed.start(QStringLiteral(ZENTARO_CLI_PATH),
                     {"program", "--port", sim.path(), path("a.orvik")});
        QVERIFY(sim.waitFor("start"));
        killed.kill();
        QVERIFY(killed.waitForFinished(10000));
        QTest::qWait(100);
    }
    const ToolRun r = runTool({"program", "--port", sim.path(), path("a.orvik"), "--verify"});
    // No success is claimed for a run whose replies were out of step with its frames.
    QVERIFY2(r.status == 4, qPrintable(dump(r)));
    QVERIFY2(!r.out.contains(QString::fromUtf8(editionPl().texts.programmingCompleted)),
             qPrintable(dump(r)));
    QVERIFY(!r.out.contains("verified"));
    QVERIFY2(r.out.endsWith(QString::fromUtf8(editionPl().messages.programmingBrokeOff) + "\n"),
             qPrintable(dump(r)));
    QVERIFY2(r.err.contains("more replies than frames"), qPrintable(dump(r)));
}

void TestCliLink::verifiedThoughTraceFails() {
    QCOMPARE(runTool({"new", "-o", path("a.orvik")}).status, 0);
    ModSim sim;
    const ToolRun r = runTool({"program", "--port", sim.path(), path("a.orvik"), "--verify",
                               "--trace", path("missing/trace.txt")});
    // Both are true: the module holds what was sent, and the trace could not be written.
    QCOMPARE(r.status, 3);
    QVERIFY2(r.out.endsWith("verified: the module holds all 1195 bytes sent\n"),
             qPrintable(dump(r)));
    // stderr names the --trace option, so the user can tell which output failed.
    QVERIFY2(r.err.contains("--trace"), qPrintable(dump(r)));
}

void TestCliLink::verifyOnANoisyLine_data() {
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("reads");
    QTest::newRow("noise on two read-backs") << QStringList{"--damage-reads", "2"} << 0 << 3;
    // Never a list of differences made up from damaged data.
    QTest::newRow("noise on every read-back") << QStringList{"--damage-reads", "9"} << 4 << 3;
    // A byte the module does not take fails the checksum the same way on every read: two
    // reads agree, and it is what the module holds.
    QTest::newRow("stuck byte") << QStringList{"--stuck-at", "13"} << 5 << 2;
}

void TestCliLink::verifyOnANoisyLine() {
    QFETCH(QStringList, simArgs);
    QFETCH(int, status);
    QFETCH(int, reads);
    save(path("a.orvik"), templateSettings());
    ModSim sim(simArgs);
    const ToolRun r = runTool({"program", "--port", sim.path(), path("a.orvik"), "--verify"});
    QVERIFY2(r.status == status, qPrintable(dump(r)));
    sim.stop();
    // The number of read-backs is part of each row's expectation, not only the outcome.
    QCOMPARE(sim.count("read"), reads);
    QCOMPARE(r.err.contains("not verified"), status == 4);
    QCOMPARE(r.err.contains("verification failed"), status == 5);
}

void TestCliLink::endlessReadReply() {
    // A reply that never ends, as fast as the line takes it: the watch ends the read.
    ModSim sim({"--flood-read", "1000000", "--block-size", "64", "--block-gap", "0"});
    const ToolRun r =
        runTool({"read", "--port", sim.path(), "-o", path("b.orvik"), "--watch-ms", "1000"});
    QCOMPARE(r.status, 4);
    // stdout carries the same "no answer" line as a silent module, with no broke-off message,
    // since no frames were sent.
    QCOMPARE(r.out, QString("Brak oprowiedzi z modułu.\n"));
    QCOMPARE(r.err,
             QString("zentaro-cli: %1: the module did not answer within 1 s\n").arg(sim.path()));
    QVERIFY(!QFile::exists(path("b.orvik")));
}

void TestCliLink::argumentNotUtf8() {
    // Bytes that are not UTF-8 reach the tool only through a shell.
    QCOMPARE(runTool({"new", "-o", path("a.orvik")}).status, 0);
    ModSim sim;
    QProcess p;
    p.start(QStringLiteral("/bin/sh"),
            {"-c", R"sh(exec "$0" "$@" --set "$(printf 'userName.1=Caf\351')")sh",
             QStringLiteral(ZENTARO_CLI_PATH), "program", "--port", sim.path(), path("a.orvik")});
    const ToolRun r = finished(p);
    QCOMPARE(r.status, 2);
    // The invalid byte appears escaped as \xE9 in the message.
    QCOMPARE(r.err, QString("zentaro-cli: the argument \"userName.1=Caf\\xE9\" is not UTF-8 text; "
                            "give texts and file names in UTF-8\n"));
    sim.stop();
    // Status 2 with no simulator events: the argument is rejected before the port is touched.
    QCOMPARE(sim.events().size(), 0);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCliLink)
#include "tst_cli_link.moc"
