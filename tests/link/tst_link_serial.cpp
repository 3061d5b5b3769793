// Both exchanges end to end: the real serial port against the module simulator on a
// pseudo-terminal.
#include "link/backup_read.h"
#include "link/module_link.h"
#include "link/port_messages.h"
#include "link/serial_link_port.h"
#include "link_fakes.h"
#include "modsim_process.h"
#include "settings/eprom_image.h"
#include "settings/settings_file.h"
#include "settings/settings_record.h"

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cerrno>
#include <chrono>
#include <filesystem>

using namespace zentaro::link;
using namespace zentaro::link::testing;
using zentaro::testing::fileBytes;
using zentaro::testing::kWait;
using zentaro::testing::ModSim;
using namespace std::chrono_literals;
using zentaro::EpromImage;

namespace {

// Byte i gets 255 - i % 253, so the values step down from 255 and wrap after 253 bytes: byte 0
// would be 255, byte 252 would be 3, and byte 253 is 255 again. Bytes 0 and 1 are then set to
// 0xFF, and the pair "*1" is placed at 500–501. That pair is the stop string that ends every reply
// and frame, so the frames must carry it as data without the run treating it as an end.
EpromImage testImage() {
    EpromImage image{};
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = std::uint8_t(255 - i % 253);
    image[0] = image[1] = 0xFF;
    image[500] = '*';
    image[501] = '1';
    return image;
}

// The simulator's memory with "--fill pattern".
QByteArray patternMemory() {
    // There are 2048 bytes, and byte i is i % 251 (byte 251 is 0, byte 300 is 49). The programming
    // test uses this to check that memory past the programmed part is left as the simulator filled
    // it.
    QByteArray m(2048, 0);
    for (int i = 0; i < m.size(); ++i)
        m[i] = char(i % 251);
    return m;
}

// Wires the real serial port, a timer-driven reply watch, the link and a recorder of the link's
// signals. Members are built in declaration order, so port, watch and image must stay declared
// above `link`, which takes references to them.
struct Rig {
    explicit Rig(std::chrono::milliseconds watchInterval = kReplyWatchInterval)
        : watch(watchInterval) {
        // Keeps each block exactly as the driver handed it over. This lets a test see whether a
        // reply came in one piece or in several.
        QObject::connect(&port, &LinkPort::received,
                         [this](const QByteArray& b) { blocks.append(b); });
        QObject::connect(port.device(), &QSerialPort::errorOccurred,
                         [this](QSerialPort::SerialPortError e) {
                             // Only real errors are counted, since the device also reports
                             // NoError. The count is what shows whether a closed port keeps
                             // raising errors.
                             if (e != QSerialPort::NoError)
                                 ++deviceErrors;
                         });
    }
    // The edition's texts are stored here so the port can word its failures, for example the
    // message for a lost port.
    EditionPortMessages messages{zentaro::editionPl().messages};
    SerialLinkPort port{messages};
    TimerWatch watch;
    // Each rig starts from the same image, and the link sends frames from it and writes read data
    // into it.
    EpromImage image = testImage();
    ModuleLink link{port, watch, texts(), image};
    LinkObserver seen{link};
    QList<QByteArray> blocks;
    int deviceErrors = 0;
};

} // namespace

class TestLinkSerial : public QObject {
    Q_OBJECT
private slots:
    void programming_data();
    void programming();
    void splitStartReply();
    void silentModule_data();
    void silentModule();
    void read_data();
    void read();
    void shortRead();
    void programThenReadBack_data();
    void programThenReadBack();
    void deviceClosesMidExchange_data();
    void deviceClosesMidExchange();
    void portHeldByAnotherProgram();
    void readFailingTheImageChecks_data();
    void readFailingTheImageChecks();
    void deviceGoneBeforeAWrite();
    void lateReplyOfAnEndedRun_data();
    void lateReplyOfAnEndedRun();
    void doubledAcknowledgements();
    void backupReadsAgain_data();
    void backupReadsAgain();
};

// `queries` is how many finish queries the simulator must log, which equals the number of waiting
// replies it gives after the last frame.
void TestLinkSerial::programming_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("queries");
    QTest::newRow("plain") << QStringList{} << 0;
    QTest::newRow("line speed and latency") << QStringList{"--paced", "--latency", "3"} << 0;
    QTest::newRow("one finish query") << QStringList{"--finish-queries", "1"} << 1;
    QTest::newRow("three finish queries") << QStringList{"--finish-queries", "3"} << 3;
    QTest::newRow("replies byte by byte")
        << QStringList{"--block-size", "1", "--block-gap", "1"} << 0;
    QTest::newRow("noise before replies") << QStringList{"--garbage", "7"} << 0;
}

// A full programming run against the simulator. The first frame carries 25 bytes and frames 2 to
// 27 carry 45 each: 25 + 26 × 45 = 1195 bytes, which is why the stored memory splits at 1195.
void TestLinkSerial::programming() {
    QFETCH(QStringList, options);
    QFETCH(int, queries);
    QTemporaryDir dir;
    const QString memory = dir.filePath("memory.bin");
    ModSim sim(options + QStringList{"--fill", "pattern", "--memory", memory});
    QVERIFY(!sim.path().isEmpty());

    Rig r;
    // The image is copied before the run so the comparison does not depend on what the run does to
    // `r.image`.
    const EpromImage image = r.image;
    QVERIFY2(r.link.startProgramming(sim.path()), qPrintable(r.port.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(r.seen.completed, 1, kWait);

    // Each row, whatever its pacing, noise or byte-by-byte delivery, must lead to one start, 27
    // frames and no rejected input.
    QCOMPARE(sim.count("start"), 1);
    QCOMPARE(sim.count("frame "), 27);
    QCOMPARE(sim.count("frame 1 25"), 1);
    QCOMPARE(sim.count("frame 27 45"), 1);
    QCOMPARE(sim.count("query"), queries);
    QCOMPARE(sim.count("bad"), 0);
    QVERIFY(sim.waitFor("stored"));
    const QByteArray stored = fileBytes(memory);
    QCOMPARE(stored.size(), 2048);
    QCOMPARE(stored.left(1195), bytes(image, 0, 1195));
    QCOMPARE(stored.mid(1195), patternMemory().mid(1195));

    // There is one progress replacement per frame after the first. Each adds two '#', so the 26th
    // shows 100% and 52 '#'.
    QCOMPARE(r.seen.replacements.size(), 26);
    QCOMPARE(r.seen.replacements.last(), t(texts().progress) + "100% " + QString(52, u'#'));
    QCOMPARE(r.seen.lines.last(), t(texts().programmingCompleted));
    // The line at `progressIndex` is the one being replaced. After the run it must hold the final
    // progress text.
    QCOMPARE(r.seen.lines.at(r.seen.progressIndex), r.seen.replacements.last());
    QCOMPARE(r.seen.busy, (QList<bool>{true, false}));
    QVERIFY(r.seen.errors.isEmpty());
    // After success the watch is stopped but the port stays open for the next exchange.
    QVERIFY(!r.watch.isEnabled());
    QVERIFY(r.port.isOpen());
}

// The simulator cuts the start reply two bytes before its end and waits 60 ms. Whether the driver
// then delivers "OK" and "*1" apart depends on timing, so the expected counts are taken from the
// first block actually received.
void TestLinkSerial::splitStartReply() {
    ModSim sim({"--split-at-end", "2", "--block-gap", "60"});
    Rig r;
    QVERIFY(r.link.startProgramming(sim.path()));
    QTRY_COMPARE_WITH_TIMEOUT(r.seen.completed, 1, kWait);
    // How the driver hands over the blocks is up to it: announced once per block.
    const int announcements = r.blocks.first() == "OK" ? 2 : 1;
    QCOMPARE(r.seen.lines.count(t(texts().programmingStarted)), announcements);
    // Each announcement adds a first-progress line, and the last one is then replaced by frame
    // progress. So one fewer stays than there were announcements.
    QCOMPARE(r.seen.lines.count(t(texts().firstProgress)), announcements - 1);
    QCOMPARE(r.seen.replacements.size(), 26);
    QCOMPARE(sim.count("frame "), 27);
}

void TestLinkSerial::silentModule_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("frames");
    QTest::newRow("never answers") << QStringList{"--silent"} << 0;
    QTest::newRow("silent from frame 5") << QStringList{"--silent-from-frame", "5"} << 5;
}

// The watch is cut to 1.5 s so the silence is noticed quickly. With the module silent from frame
// 5, five frames went out and four progress replacements were shown; `max` keeps the "never
// answers" row (0 − 1) at zero.
void TestLinkSerial::silentModule() {
    QFETCH(QStringList, options);
    QFETCH(int, frames);
    ModSim sim(options);
    Rig r(1500ms);
    QVERIFY(r.link.startProgramming(sim.path()));
    QTRY_COMPARE_WITH_TIMEOUT(r.seen.timeOuts, 1, kWait);

    QCOMPARE(r.seen.lines.last(), t(texts().moduleSilent));
    QCOMPARE(r.seen.busy, (QList<bool>{true, false}));
    QCOMPARE(r.link.programState(), ProgramState::psIdle);
    QCOMPARE(r.seen.replacements.size(), std::max(frames - 1, 0));
    QVERIFY(r.port.isOpen());
    // The test gives the link 100 ms in which a stray frame or query could still appear.
    QTest::qWait(100);
    QCOMPARE(sim.count("frame "), frames); // nothing more is sent after the time-out
    QCOMPARE(sim.count("query"), 0);
    QCOMPARE(r.seen.timeOuts, 1);
}

void TestLinkSerial::read_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QList<int>>("starOneAt");
    QTest::newRow("plain") << QStringList{} << QList<int>{};
    QTest::newRow("end split across two blocks")
        << QStringList{"--split-at-end", "1", "--block-gap", "60"} << QList<int>{};
    QTest::newRow("memory holding '*1'") << QStringList{} << QList<int>{0, 777, 1698};
    QTest::newRow("line speed in driver-sized blocks")
        << QStringList{"--paced", "--block-size", "64", "--block-gap", "1"} << QList<int>{1000};
}

// Each `starOneAt` position is passed to the simulator and also patched into the expected memory.
// This checks that a "*1" inside the memory does not end the reply early.
void TestLinkSerial::read() {
    QFETCH(QStringList, options);
    QFETCH(QList<int>, starOneAt);
    QByteArray memory = patternMemory();
    for (const int at : starOneAt) {
        options << "--star-one-at" << QString::number(at);
        memory.replace(at, 2, "*1");
    }
    ModSim sim(options + QStringList{"--fill", "pattern"});
    Rig r;
    QVERIFY(r.link.startReading(sim.path()));
    QTRY_COMPARE_WITH_TIMEOUT(r.seen.images.size(), 1, kWait);

    const EpromImage& image = r.seen.images.first();
    QCOMPARE(bytes(image, 0, 1700), memory.left(1700));
    // Only 1700 bytes come from the module, and the remaining 348 of the 2048-byte image are zero.
    QCOMPARE(bytes(image, 1700, 348), QByteArray(348, 0));
    QCOMPARE(r.seen.lines, QStringList{t(texts().readingCompleted)});
    QCOMPARE(r.link.readState(), ReadState::rsIdle);
    QVERIFY(!r.watch.isEnabled());
    // A read never toggles the busy state, so nothing is recorded there.
    QVERIFY(r.seen.busy.isEmpty());
    QCOMPARE(sim.count("read"), 1);
}

// The simulator returns only 1000 bytes. The reply is never decoded, and the run ends through the
// 1.5 s watch with the silent-module line.
void TestLinkSerial::shortRead() {
    ModSim sim({"--fill", "pattern", "--short-read", "1000"});
    Rig r(1500ms);
    QVERIFY(r.link.startReading(sim.path()));
    QTRY_COMPARE_WITH_TIMEOUT(r.seen.timeOuts, 1, kWait);
    QVERIFY(r.seen.images.isEmpty());
    QCOMPARE(r.seen.lines, QStringList{t(texts().moduleSilent)});
    QCOMPARE(r.link.readState(), ReadState::rsIdle);
}

void TestLinkSerial::programThenReadBack_data() {
    QTest::addColumn<bool>("keepOpen");
    QTest::addColumn<int>("closes");
    QTest::newRow("opened afresh") << false << 1;
    QTest::newRow("kept open") << true << 0;
}

// `keepOpen` picks between continuing on the open port and starting a read afresh. The
// aboutToClose counter shows that only the fresh start closes and reopens the device.
void TestLinkSerial::programThenReadBack() {
    QFETCH(bool, keepOpen);
    QTemporaryDir dir;
    const QString memory = dir.filePath("memory.bin");
    const EpromImage image = testImage();
    {
        ModSim sim({"--fill", "pattern", "--memory", memory});
        Rig r;
        int closes = 0;
        QObject::connect(r.port.device(), &QIODevice::aboutToClose, [&] { ++closes; });
        QVERIFY(r.link.startProgramming(sim.path()));
        QTRY_COMPARE_WITH_TIMEOUT(r.seen.completed, 1, kWait);
        // The same port, the same objects: a read right after programming.
        QVERIFY(keepOpen ? r.link.continueWithReading(sim.path())
                         : r.link.startReading(sim.path()));
        QTRY_COMPARE_WITH_TIMEOUT(r.seen.images.size(), 1, kWait);
        QTEST(closes, "closes");
        QCOMPARE(bytes(r.seen.images.first(), 0, 1195), bytes(image, 0, 1195));
        // Bytes 1195 to 1699 (505 bytes) were not programmed, so they still hold the pattern fill.
        QCOMPARE(bytes(r.seen.images.first(), 1195, 505), patternMemory().mid(1195, 505));
    }
    // The module keeps its memory between runs.
    ModSim again({"--memory", memory});
    Rig r;
    QVERIFY(r.link.startReading(again.path()));
    QTRY_COMPARE_WITH_TIMEOUT(r.seen.images.size(), 1, kWait);
    QCOMPARE(bytes(r.seen.images.first(), 0, 1195), bytes(image, 0, 1195));
}

void TestLinkSerial::deviceClosesMidExchange_data() {
    QTest::addColumn<bool>("reading");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("programming") << false << QStringList{"--hangup-after-frame", "3"};
    QTest::newRow("reading") << true << QStringList{"--hangup-during-read", "--paced"};
}

// The simulator hangs up either after frame 3 or during a paced read. The link must then report
// the lost port once and return to idle.
void TestLinkSerial::deviceClosesMidExchange() {
    QFETCH(bool, reading);
    QFETCH(QStringList, options);
    ModSim sim(options);
    Rig r;
    const QString path = sim.path();
    QVERIFY(reading ? r.link.startReading(path) : r.link.startProgramming(path));
    r.deviceErrors = 0; // a pseudo-terminal refuses the modem lines while the port opens
    QTRY_COMPARE_WITH_TIMEOUT(r.seen.errors.size(), 1, kWait);

    // Said as what happened; the system's words for a device that went away are leftovers
    // ("Inappropriate ioctl for device", "Unknown error") and are not given.
    QCOMPARE(r.seen.errors.first(), t(zentaro::editionPl().messages.portLost).arg(path));
    // A programming run that broke off says so before the error.
    QCOMPARE(r.seen.brokeOff, reading ? 0 : 1);
    // Only programming reports a broken-off run, and that report is the last event before the
    // error.
    if (!reading)
        QCOMPARE(r.seen.events.last(), QStringLiteral("broke off"));
    QVERIFY(!r.port.isOpen());
    QCOMPARE(r.link.programState(), ProgramState::psIdle);
    QCOMPARE(r.link.readState(), ReadState::rsIdle);
    QVERIFY(!r.watch.isEnabled());
    // A failed read may have recorded no busy change at all, so an empty list counts as not busy.
    QCOMPARE(r.seen.busy.isEmpty() ? false : r.seen.busy.last(), false);
    QVERIFY(r.seen.images.isEmpty());
    QCOMPARE(r.seen.completed, 0);

    // A closed port raises nothing more: the program sits idle instead of spinning on errors.
    const int errorsAtFailure = r.deviceErrors;
    // The test waits 300 ms and then requires no new device errors. It also allows at most three
    // errors at the moment of failure.
    QTest::qWait(300);
    QCOMPARE(r.deviceErrors, errorsAtFailure);
    QVERIFY2(errorsAtFailure <= 3, qPrintable(QString::number(errorsAtFailure)));
    QCOMPARE(r.seen.errors.size(), 1);
    QCOMPARE(r.seen.timeOuts, 0);

    // A module attached again works with the same objects.
    ModSim next({"--fill", "pattern"});
    // The same rig must work again against a fresh simulator.
    QVERIFY(r.link.startReading(next.path()));
    QTRY_COMPARE_WITH_TIMEOUT(r.seen.images.size(), 1, kWait);
}

// The holder's lock file names its process. The expected error shows EBUSY, the port, the holder's
// pid and advice, as four lines.
void TestLinkSerial::portHeldByAnotherProgram() {
    // Another program has the port: its lock file names it. This holds as root, too, whom the
    // system lets open any device.
    ModSim holder({"--lock-port"});
    QVERIFY(!holder.path().isEmpty());
    Rig r;
    // Opening fails synchronously, so `startProgramming` returns false and reports one error.
    QVERIFY(!r.link.startProgramming(holder.path()));
    QCOMPARE(r.seen.errors.size(), 1);
    const zentaro::MessageTexts& m = zentaro::editionPl().messages;
    QCOMPARE(r.seen.errors.first().split(u'\n'),
             (QStringList{QStringLiteral("Unable to open com port (win error code: %1)").arg(EBUSY),
                          "Port: " + holder.path(), t(m.portInUseBy).arg(holder.pid()),
                          t(m.portInUseAdvice)}));
    QCOMPARE(r.seen.brokeOff, 0); // nothing was sent
    holder.stop();
    // The holder logged no start, which shows no byte reached the module.
    QCOMPARE(holder.count("start"), 0);

    // Once the other program has let go, the port opens.
    ModSim free;
    QVERIFY(r.link.startProgramming(free.path()));
    QTRY_COMPARE_WITH_TIMEOUT(r.seen.completed, 1, kWait);
}

void TestLinkSerial::readFailingTheImageChecks_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("passes");
    QTest::newRow("programmed module") << QStringList{} << true;
    QTest::newRow("noise before the reply") << QStringList{"--garbage", "3"} << false;
    QTest::newRow("module never programmed") << QStringList{"--fill", "pattern"} << false;
}

// Unless the row fills memory itself, a factory-default settings record is encoded and written as
// the module's memory.
void TestLinkSerial::readFailingTheImageChecks() {
    QFETCH(QStringList, options);
    QFETCH(bool, passes);
    QTemporaryDir dir;
    const QString memory = dir.filePath("memory.bin");
    EpromImage programmed;
    zentaro::SettingsRecord record;
    zentaro::LoadFactoryDefaults(record);
    zentaro::EncodeImage(record, programmed);
    if (!options.contains("--fill")) {
        QFile f(memory);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes(programmed, 0, 2048));
        options << "--memory" << memory;
    }
    ModSim sim(options);
    Rig r;
    // With `acceptDoubtful` off, the recorder does not accept data that fails the image checks, so
    // the read waits for an explicit acceptance.
    r.seen.acceptDoubtful = false;
    QVERIFY(r.link.startReading(sim.path()));
    // The wait is for either outcome: an image loaded, or a doubtful read reported.
    QTRY_VERIFY_WITH_TIMEOUT(r.seen.images.size() + r.seen.doubtful == 1, kWait);
    QCOMPARE(r.link.readState(), ReadState::rsIdle);
    QVERIFY(!r.watch.isEnabled());
    if (passes) {
        QCOMPARE(r.seen.doubtful, 0);
        QCOMPARE(bytes(r.seen.images.first(), 0, 1193), bytes(programmed, 0, 1193));
        QCOMPARE(r.seen.lines, QStringList{t(texts().readingCompleted)});
        return;
    }
    // Nothing is loaded nor said until the receiver accepts the data.
    QVERIFY(r.seen.images.isEmpty());
    QVERIFY(r.seen.lines.isEmpty());
    // The read data is already in `r.image` before acceptance, and it fails the checks.
    QVERIFY(!zentaro::ImageChecksPass(r.image));
    QTest::qWait(100);
    QVERIFY(r.seen.images.isEmpty());
    // Accepting the data loads the image and announces completion at once.
    r.link.acceptReadImage();
    QCOMPARE(r.seen.images.size(), 1);
    QVERIFY(r.seen.images.first() == r.image);
    QCOMPARE(r.seen.lines, QStringList{t(texts().readingCompleted)});
}

// The 300 ms watch makes a later stray time-out show up within the 800 ms wait below.
void TestLinkSerial::deviceGoneBeforeAWrite() {
    // The module goes away while a read waits, and programming starts before the port has
    // noticed: the start command fails inside the port's write.
    ModSim sim({"--hangup-during-read"});
    Rig r(300ms);
    QVERIFY(r.link.startReading(sim.path()));
    // The test waits without running the event loop, so the port does not learn of the hang-up
    // before the next write.
    QVERIFY(sim.waitForWithoutEvents("hangup"));
    const bool started = r.link.startProgramming(sim.path());
    QVERIFY(!started);

    QCOMPARE(r.seen.errors.size(), 1);
    QVERIFY2(r.seen.errors.first().contains(sim.path()), qPrintable(r.seen.errors.first()));
    QCOMPARE(r.link.programState(), ProgramState::psIdle);
    QCOMPARE(r.link.readState(), ReadState::rsIdle);
    QVERIFY(!r.watch.isEnabled());
    // Programming set busy and then cleared it, even though it never started.
    QCOMPARE(r.seen.busy, (QList<bool>{true, false}));
    // Nothing follows: no time-out once the watch would have run out.
    QTest::qWait(800);
    QCOMPARE(r.seen.errors.size(), 1);
    QCOMPARE(r.seen.timeOuts, 0);
    QVERIFY(!r.seen.lines.contains(t(texts().moduleSilent)));
}

void TestLinkSerial::lateReplyOfAnEndedRun_data() {
    QTest::addColumn<int>("latency"); // of the module's acceptance of "*2*1"
    QTest::addColumn<bool>("completes");
    // The late acceptance arrives while the next run waits for a quiet line: drained.
    QTest::newRow("before the next start") << 100 << true;
    // It arrives after the next run's "*2*1": one reply too many at the end.
    QTest::newRow("after the next start") << 700 << false;
}

// The first rig is destroyed while the simulator holds back its acceptance for `latency` ms. A
// second run then starts on the same simulator after 100 ms.
void TestLinkSerial::lateReplyOfAnEndedRun() {
    QFETCH(int, latency);
    QFETCH(bool, completes);
    QTemporaryDir dir;
    const QString memory = dir.filePath("memory.bin");
    ModSim sim({"--start-latency", QString::number(latency), "--memory", memory});
    {
        // A run that ends (killed, unplugged) while the module's acceptance is on its way.
        Rig ended;
        QVERIFY(ended.link.startProgramming(sim.path()));
        QVERIFY(sim.waitFor("start"));
    }
    // `msleep` blocks without processing events, so the ended run's acceptance stays in the line.
    QThread::msleep(100);
    Rig r;
    QVERIFY(r.link.startProgramming(sim.path()));
    // The test waits for any of three endings, then gives the module 300 ms more to send extra
    // replies.
    QTRY_VERIFY_WITH_TIMEOUT(r.seen.completed + r.seen.unconfirmed + r.seen.timeOuts > 0, kWait);
    QTest::qWait(300); // whatever else the module sends
    QCOMPARE(r.seen.completed, completes ? 1 : 0);
    QCOMPARE(r.seen.unconfirmed, completes ? 0 : 1);
    QCOMPARE(r.seen.lines.contains(t(texts().programmingCompleted)), completes);
    // An unconfirmed run also reports that it broke off.
    QCOMPARE(r.seen.brokeOff, completes ? 0 : 1);
    QCOMPARE(r.seen.busy, (QList<bool>{true, false}));
    if (completes) {
        QVERIFY(sim.waitFor("stored"));
        QCOMPARE(fileBytes(memory).left(1195), bytes(r.image, 0, 1195));
    }
}

// The simulator acknowledges every frame twice, so the frames run ahead of the module's replies.
void TestLinkSerial::doubledAcknowledgements() {
    ModSim sim({"--double-ack"});
    Rig r;
    QVERIFY(r.link.startProgramming(sim.path()));
    QTRY_VERIFY_WITH_TIMEOUT(r.seen.completed + r.seen.unconfirmed + r.seen.timeOuts > 0, kWait);
    QTest::qWait(300);
    // The frames ran ahead of the module; no success is claimed for it.
    QCOMPARE(r.seen.completed, 0);
    QCOMPARE(r.seen.unconfirmed, 1);
    QVERIFY(!r.seen.lines.contains(t(texts().programmingCompleted)));
}

void TestLinkSerial::backupReadsAgain_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("reads");
    QTest::addColumn<bool>("saved");
    QTest::newRow("noise on two reads") << QStringList{"--damage-reads", "2"} << 3 << true;
    QTest::newRow("noise on every read") << QStringList{"--damage-reads", "9"} << 3 << false;
    QTest::newRow("memory never programmed") << QStringList{"--fill", "zero"} << 3 << false;
}

// In every row three reads happen. Two damaged reads are followed by a good third one that is
// saved; nine damaged reads or zero-filled memory end as unreadable.
void TestLinkSerial::backupReadsAgain() {
    QFETCH(QStringList, options);
    QFETCH(int, reads);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    zentaro::SettingsRecord module;
    zentaro::LoadFactoryDefaults(module);
    // A call timer of 77 differs from the defaults, so the saved file can be checked to hold the
    // module's record.
    module.setCallTimer(77);
    if (!options.contains("--fill"))
        options << "--memory" << zentaro::testing::programmedMemory(dir, module);
    ModSim sim(options);
    Rig r;
    // Doubtful reads are not accepted, so each damaged read makes BackupRead read again.
    r.seen.acceptDoubtful = false;
    const zentaro::SettingsRecord base{};
    // The saved file goes into the temporary dir, under a path built from "kopie".
    BackupRead backup(r.link, base, dir.filePath("kopie"), QStringLiteral("orvik"));
    QString path;
    int unreadable = 0;
    QObject::connect(&backup, &BackupRead::saved, [&](const QString& p) { path = p; });
    QObject::connect(&backup, &BackupRead::unreadable, [&] { ++unreadable; });
    backup.start(sim.path());
    // The test waits until BackupRead has stopped reading, then checks how many read commands the
    // simulator saw.
    QTRY_VERIFY_WITH_TIMEOUT(!backup.isRunning(), kWait);
    QCOMPARE(sim.count("read"), reads);
    QCOMPARE(unreadable, saved ? 0 : 1);
    QCOMPARE(!path.isEmpty(), saved);
    if (saved) {
        zentaro::SettingsRecord kept;
        zentaro::UserNotesBlock notes;
        zentaro::LoadSettingsFile(std::filesystem::path(path.toStdU16String()), kept, notes);
        QCOMPARE(int(kept.callTimer()), 77);
    }
}

// Runs the test class without a GUI application.
QTEST_GUILESS_MAIN(TestLinkSerial)
#include "tst_link_serial.moc"
