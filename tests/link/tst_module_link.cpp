// The two exchanges driven with byte strings through a fake port and a watch run by hand.
#include "link/backup_read.h"
#include "link/module_link.h"
#include "link_fakes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using namespace zentaro::link;
using namespace zentaro::link::testing;
using zentaro::EpromImage;

namespace {

EpromImage testImage() {
    EpromImage image{};
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = std::uint8_t(i * 7 + 3);
    image[100] = '*';
    image[101] = '1';
    return image;
}

// A memory of 1700 bytes without the pair "*1", unless put there on purpose.
QByteArray memoryBytes() {
    QByteArray m(1700, 0);
    for (int i = 0; i < m.size(); ++i)
        m[i] = char(i % 251);
    return m;
}

struct Rig {
    FakePort port;
    ManualWatch watch;
    ManualQuiet quiet;
    EpromImage image = testImage();
    ModuleLink link{port, watch, texts(), image};
    LinkObserver seen{link};

    // Without `waitsForQuiet` every step follows at once, as the dialogue goes.
    explicit Rig(bool waitsForQuiet = false) {
        link.setLineQuiet(waitsForQuiet ? &quiet : nullptr);
    }

    void startProgramming() { QVERIFY(link.startProgramming(QStringLiteral("COM3"))); }

    // Accepts the start and acknowledges frames until frame 27 has gone out.
    void runToLastFrame() {
        startProgramming();
        port.deliver("OK*1");
        for (int k = 2; k <= 27; ++k)
            port.deliver("OK*1");
    }
    // The watch runs exactly while an exchange waits for the module.
    bool watchMatchesExchanges() const {
        return watch.isEnabled() == (link.programState() != ProgramState::psIdle ||
                                     link.readState() == ReadState::rsReading);
    }
    QList<QByteArray> frames() const {
        QList<QByteArray> f;
        for (const QByteArray& w : port.writes)
            if (w.startsWith("*0"))
                f.append(w);
        return f;
    }
};

} // namespace

class TestModuleLink : public QObject {
    Q_OBJECT
private slots:
    void programmingRun();
    void framesCarryTheImageOfTheStart();
    void startReplyInTwoBlocks();
    void startReplyWithoutAcceptance();
    void acknowledgements_data();
    void acknowledgements();
    void finishQueries_data();
    void finishQueries();
    void timeOutDuringProgramming();
    void programmingOpenFailure();
    void portReuse();
    void read_data();
    void read();
    void readDropsLeftovers();
    void shortReadIsNeverDecoded();
    void readOpenFailure();
    void bytesWithoutReadAreIgnored();
    void portFailure_data();
    void portFailure();
    void idlePortFailureIsQuiet();
    void readEndingLeavesProgrammingWatched();
    void programmingEndingLeavesReadWatched();
    void failureInsideAWrite_data();
    void failureInsideAWrite();
    void staleRepliesAreDropped_data();
    void staleRepliesAreDropped();
    void endlessReadReply_data();
    void endlessReadReply();
    void startWaitsForAQuietLine();
    void repliesBeyondTheLastAreAFault_data();
    void repliesBeyondTheLastAreAFault();
    void timeOutSaysWhetherFramesWentOut_data();
    void timeOutSaysWhetherFramesWentOut();
    void replyWatchNeverEndsEarly_data();
    void replyWatchNeverEndsEarly();
    void backupReadsAgain_data();
    void backupReadsAgain();
};

void TestModuleLink::programmingRun() {
    Rig r;
    r.startProgramming();
    QCOMPARE(r.port.writes, QList<QByteArray>{"*2*1"});
    QCOMPARE(r.link.programState(), ProgramState::psStarted);
    QCOMPARE(r.seen.busy, QList<bool>{true});
    QVERIFY(r.watch.isEnabled());

    // The first frame is on its way before the start is told: the module need not wait for
    // the window to show it.
    qsizetype writesWhenTold = -1;
    QObject::connect(&r.link, &ModuleLink::progressLineAppended,
                     [&] { writesWhenTold = r.port.writes.size(); });
    r.port.deliver("OK*1");
    QCOMPARE(r.seen.events, (QStringList{QStringLiteral("line ") + t(texts().programmingStarted),
                                         QStringLiteral("progress ") + t(texts().firstProgress)}));
    QCOMPARE(writesWhenTold, 2);
    QCOMPARE(r.link.programState(), ProgramState::psSending);
    // The first frame does not restart the watch the click started.
    QCOMPARE(r.watch.starts, 1);

    for (int k = 2; k <= 27; ++k) {
        r.port.deliver("OK*1");
        QCOMPARE(r.watch.starts, k); // every later frame gives the module the full time
    }
    QCOMPARE(r.link.programState(), ProgramState::psFinishing);
    QCOMPARE(r.link.imagePos(), 1195);
    QCOMPARE(r.link.frameCount(), 26);

    const QList<QByteArray> frames = r.frames();
    QCOMPARE(frames.size(), 27);
    QByteArray payloads;
    for (int k = 0; k < frames.size(); ++k) {
        QCOMPARE(frames[k].size(), k == 0 ? 29 : 49);
        QVERIFY(frames[k].endsWith("*1"));
        payloads += frames[k].mid(2, frames[k].size() - 4);
    }
    QCOMPARE(payloads, bytes(r.image, 0, 1195));

    const QList<int> percents{3,  7,  11, 15, 19, 23, 26, 30, 34, 38, 42, 46, 50,
                              53, 57, 61, 65, 69, 73, 76, 80, 84, 88, 92, 96, 100};
    QStringList expected;
    for (int k = 1; k <= 26; ++k)
        expected.append(t(texts().progress) + QString::number(percents[k - 1]) + "% " +
                        QString(2 * k, u'#'));
    QCOMPARE(r.seen.replacements, expected);

    r.port.deliver("OK*1");
    QCOMPARE(r.seen.completed, 1);
    QCOMPARE(r.link.programState(), ProgramState::psIdle);
    QCOMPARE(r.seen.lines, (QStringList{t(texts().programmingStarted), expected.last(),
                                        t(texts().programmingCompleted)}));
    QCOMPARE(r.seen.busy, (QList<bool>{true, false}));
    QVERIFY(!r.watch.isEnabled());
    QVERIFY(!r.port.writes.contains(kFinishQuery));
    QVERIFY(r.port.isOpen()); // kept open for the next exchange
}

void TestModuleLink::framesCarryTheImageOfTheStart() {
    Rig r;
    const EpromImage atStart = r.image;
    r.startProgramming();
    r.image[30] = std::uint8_t(~r.image[30]); // e.g. a read completing meanwhile
    r.port.deliver("OK*1");
    r.port.deliver("OK*1");
    QCOMPARE(r.frames().at(1).mid(2, 45), bytes(atStart, 25, 45));
}

void TestModuleLink::startReplyInTwoBlocks() {
    Rig r;
    r.startProgramming();
    r.port.deliver("OK");
    QCOMPARE(r.frames().size(), 0);
    r.port.deliver("*1");
    QCOMPARE(r.frames().size(), 1);
    const QString started = QStringLiteral("line ") + t(texts().programmingStarted);
    const QString progress = QStringLiteral("progress ") + t(texts().firstProgress);
    QCOMPARE(r.seen.events, (QStringList{started, progress, started, progress}));

    // The progress shows on the second of the two lines.
    r.port.deliver("OK*1");
    QCOMPARE(r.seen.progressIndex, 3);
    QCOMPARE(r.seen.lines.at(3), t(texts().progress) + "3% ##");
    QCOMPARE(r.seen.lines.at(1), t(texts().firstProgress));
}

void TestModuleLink::startReplyWithoutAcceptance() {
    Rig r;
    r.startProgramming();
    r.port.deliver("ER*1");
    // Once for the reply and once for the empty rest after the cut; nothing is sent.
    QCOMPARE(r.seen.events.size(), 4);
    QCOMPARE(r.port.writes, QList<QByteArray>{"*2*1"});
    QCOMPARE(r.link.programState(), ProgramState::psStarted);

    r.watch.runOut();
    QCOMPARE(r.seen.lines.last(), t(texts().moduleSilent));
    QCOMPARE(r.link.programState(), ProgramState::psIdle);
    QCOMPARE(r.seen.busy, (QList<bool>{true, false}));
    QCOMPARE(r.port.writes, QList<QByteArray>{"*2*1"});
}

void TestModuleLink::acknowledgements_data() {
    QTest::addColumn<QList<QByteArray>>("blocks");
    QTest::addColumn<int>("frames"); // frames on the line afterwards, the first included

    using Blocks = QList<QByteArray>;
    QTest::newRow("one acknowledgement") << Blocks{"K*1"} << 2;
    QTest::newRow("acknowledgement and the start of the next reply") << Blocks{"K*1O"} << 2;
    QTest::newRow("... whose end follows") << Blocks{"K*1O", "K*1"} << 3;
    QTest::newRow("a bare stop string is no acknowledgement") << Blocks{"*1"} << 1;
    QTest::newRow("an unfinished reply") << Blocks{"OK*"} << 1;
    QTest::newRow("two acknowledgements in one block") << Blocks{"A*1B*1"} << 3;
    QTest::newRow("acknowledgement split before its end") << Blocks{"O", "K", "*1"} << 2;
}

void TestModuleLink::acknowledgements() {
    QFETCH(QList<QByteArray>, blocks);
    QFETCH(int, frames);
    Rig r;
    r.startProgramming();
    r.port.deliver("OK*1");
    for (const QByteArray& b : blocks)
        r.port.deliver(b);
    QCOMPARE(r.frames().size(), frames);
    QCOMPARE(r.link.frameCount(), frames - 1);
    QCOMPARE(r.seen.replacements.size(), frames - 1);
}

void TestModuleLink::finishQueries_data() {
    QTest::addColumn<QList<QByteArray>>("replies");
    QTest::addColumn<int>("queries");
    QTest::addColumn<int>("completed");

    using Blocks = QList<QByteArray>;
    QTest::newRow("accepted at once") << Blocks{"OK*1"} << 0 << 1;
    QTest::newRow("one query") << Blocks{"WAIT*1", "OK*1"} << 1 << 1;
    QTest::newRow("three queries") << Blocks{"W*1", "*1", "W*1", "OK*1"} << 3 << 1;
    QTest::newRow("two replies in one block") << Blocks{"W*1X*1"} << 2 << 0;
    QTest::newRow("no stop string, no query") << Blocks{"WAIT"} << 0 << 0;
}

void TestModuleLink::finishQueries() {
    QFETCH(QList<QByteArray>, replies);
    QFETCH(int, queries);
    QFETCH(int, completed);
    Rig r;
    r.runToLastFrame();
    const int startsAfterLastFrame = r.watch.starts;
    for (const QByteArray& reply : replies)
        r.port.deliver(reply);
    QCOMPARE(r.port.writes.count(kFinishQuery), queries);
    QCOMPARE(r.seen.completed, completed);
    QCOMPARE(r.frames().size(), 27);
    // Queries do not give the module more time: the watch runs from the last frame.
    QCOMPARE(r.watch.starts, startsAfterLastFrame);
    QCOMPARE(r.watch.isEnabled(), completed == 0);
}

void TestModuleLink::timeOutDuringProgramming() {
    Rig r;
    r.startProgramming();
    r.port.deliver("OK*1");
    r.port.deliver("OK*1");
    r.port.deliver("OK"); // an unfinished reply stays collected
    const qsizetype written = r.port.writes.size();
    r.watch.runOut();

    QCOMPARE(r.seen.timeOuts, 1);
    QCOMPARE(r.seen.lines.last(), t(texts().moduleSilent));
    QCOMPARE(r.link.programState(), ProgramState::psIdle);
    QCOMPARE(r.link.readState(), ReadState::rsIdle);
    QCOMPARE(r.seen.busy, (QList<bool>{true, false}));
    QVERIFY(!r.watch.isEnabled());
    QCOMPARE(r.port.writes.size(), written);
    QVERIFY(r.port.isOpen());
    QCOMPARE(r.link.imagePos(), 70);
    QCOMPARE(r.link.frameCount(), 1);
    QCOMPARE(r.link.splitter().collected(), QByteArray("OK"));

    // A late answer changes nothing.
    r.port.deliver("*1");
    QCOMPARE(r.port.writes.size(), written);
}

void TestModuleLink::programmingOpenFailure() {
    Rig r;
    r.port.openError = QStringLiteral("Unable to open com port COM3: No such file or directory.");
    QVERIFY(!r.link.startProgramming(QStringLiteral("COM3")));
    QCOMPARE(r.seen.errors, QStringList{r.port.openError});
    // Buttons and cursor come back even though neither completion nor time-out will follow.
    QCOMPARE(r.seen.busy, (QList<bool>{true, false}));
    QCOMPARE(r.link.programState(), ProgramState::psIdle);
    QVERIFY(r.port.writes.isEmpty());
    QVERIFY(!r.watch.isEnabled());
    QVERIFY(r.seen.lines.isEmpty());
}

void TestModuleLink::portReuse() {
    Rig r;
    r.startProgramming();
    r.watch.runOut();
    r.startProgramming(); // same name: the open port is used as it is
    QCOMPARE(r.port.opens, 1);
    QCOMPARE(r.port.closes, 0);
    r.watch.runOut();
    QVERIFY(r.link.startProgramming(QStringLiteral("COM4")));
    QCOMPARE(r.port.opens, 2);
    QCOMPARE(r.port.name(), QStringLiteral("COM4"));
    r.watch.runOut();
    QVERIFY(r.link.startReading(QStringLiteral("COM4"))); // a read always opens afresh
    QCOMPARE(r.port.opens, 3);
    QCOMPARE(r.port.closes, 2);
}

void TestModuleLink::read_data() {
    QTest::addColumn<QByteArray>("memory");
    QTest::addColumn<QList<int>>("blockSizes"); // the reply cut into blocks of these sizes
    QTest::addColumn<QByteArray>("after");      // bytes following the reply's "*1"

    const QByteArray plain = memoryBytes();
    QByteArray starOne = plain;
    starOne.replace(0, 2, "*1");
    starOne.replace(900, 2, "*1");
    starOne.replace(1698, 2, "*1");
    QByteArray lastStar = plain;
    lastStar[1699] = '*';

    QTest::newRow("one block") << plain << QList<int>{} << QByteArray();
    QTest::newRow("blocks, the last holding the end")
        << plain << QList<int>{1, 500, 1000} << QByteArray();
    QTest::newRow("end split across two blocks") << plain << QList<int>{1702} << QByteArray();
    QTest::newRow("driver-sized blocks") << plain << QList<int>{32, 32, 32, 32, 32} << QByteArray();
    QTest::newRow("memory holding '*1'") << starOne << QList<int>{700, 700} << QByteArray();
    QTest::newRow("'*1' split inside the memory") << starOne << QList<int>{902} << QByteArray();
    QTest::newRow("memory ending in '*'") << lastStar << QList<int>{1701} << QByteArray();
    QTest::newRow("bytes after the end") << plain << QList<int>{} << QByteArray("OK*1xyz");
}

void TestModuleLink::read() {
    QFETCH(QByteArray, memory);
    QFETCH(QList<int>, blockSizes);
    QFETCH(QByteArray, after);

    Rig r;
    QVERIFY(r.link.startReading(QStringLiteral("/dev/pts/7")));
    QCOMPARE(r.port.writes, QList<QByteArray>{"*3*1"});
    QCOMPARE(r.link.readState(), ReadState::rsReading);
    QVERIFY(r.watch.isEnabled());

    const QByteArray reply = "L" + memory + "*1" + after;
    qsizetype at = 0;
    for (const int size : blockSizes) {
        r.port.deliver(reply.mid(at, size));
        at += size;
        QVERIFY(r.seen.images.isEmpty());
    }
    r.port.deliver(reply.mid(at));

    QCOMPARE(r.seen.images.size(), 1);
    const EpromImage& image = r.seen.images.first();
    QCOMPARE(bytes(image, 0, 1700), memory);
    QCOMPARE(bytes(image, 1700, 348), QByteArray(348, 0));
    // The line follows the refresh the image brings.
    QVERIFY(r.seen.linesWhenImageCame.isEmpty());
    QCOMPARE(r.seen.lines, QStringList{t(texts().readingCompleted)});
    QCOMPARE(r.link.readState(), ReadState::rsIdle);
    QVERIFY(!r.watch.isEnabled());
    QVERIFY(r.link.receivedBytes().isEmpty());
    // A read leaves the cursor and the buttons alone.
    QVERIFY(r.seen.busy.isEmpty());
}

void TestModuleLink::readDropsLeftovers() {
    Rig r;
    QVERIFY(r.link.startReading(QStringLiteral("COM3")));
    r.port.deliver("Lpartial reply"); // then the module falls silent
    r.watch.runOut();
    QCOMPARE(r.link.receivedBytes(), QByteArray("Lpartial reply"));
    r.link.splitter().feed("stray"); // and something arrives afterwards

    QVERIFY(r.link.startReading(QStringLiteral("COM3")));
    QVERIFY(r.link.receivedBytes().isEmpty());
    QVERIFY(r.link.splitter().collected().isEmpty());
    const QByteArray memory = memoryBytes();
    r.port.deliver("L" + memory + "*1");
    QCOMPARE(r.seen.images.size(), 1);
    QCOMPARE(bytes(r.seen.images.first(), 0, 1700), memory);
}

void TestModuleLink::shortReadIsNeverDecoded() {
    Rig r;
    QVERIFY(r.link.startReading(QStringLiteral("COM3")));
    r.port.deliver("L" + memoryBytes().left(1000) + "*1");
    r.port.deliver("*1");
    QVERIFY(r.seen.images.isEmpty());
    QCOMPARE(r.link.readState(), ReadState::rsReading);
    r.watch.runOut();
    QVERIFY(r.seen.images.isEmpty());
    QCOMPARE(r.seen.lines, QStringList{t(texts().moduleSilent)});
    QCOMPARE(r.link.readState(), ReadState::rsIdle);
    QCOMPARE(r.link.receivedBytes().size(), 1 + 1000 + 2 + 2);

    // Copying what a short reply brought never reads past it.
    Rig fresh;
    for (const char b : QByteArray("Labc"))
        fresh.link.addReceivedByte(std::uint8_t(b));
    std::ranges::fill(fresh.image.bytes(), 0xEE);
    fresh.link.copyReceivedToImage();
    const EpromImage& image = fresh.image;
    QCOMPARE(bytes(image, 0, 4), QByteArray("abc\0", 4));
    QCOMPARE(bytes(image, 3, 2045), QByteArray(2045, 0));
    QVERIFY(fresh.link.receivedBytes().isEmpty());
}

void TestModuleLink::readOpenFailure() {
    Rig r;
    r.startProgramming();
    r.watch.runOut();
    r.port.openError = QStringLiteral("Unable to open com port COM9: Permission denied.");
    QVERIFY(!r.link.startReading(QStringLiteral("COM9")));
    QCOMPARE(r.seen.errors, QStringList{r.port.openError});
    QVERIFY(!r.port.isOpen());
    QCOMPARE(r.link.readState(), ReadState::rsIdle);
    QCOMPARE(r.port.writes, QList<QByteArray>{"*2*1"});
    QVERIFY(!r.watch.isEnabled());
}

void TestModuleLink::bytesWithoutReadAreIgnored() {
    Rig r;
    r.port.deliver("L" + memoryBytes() + "*1");
    QVERIFY(r.seen.images.isEmpty());
    QVERIFY(r.link.receivedBytes().isEmpty());
    QVERIFY(r.seen.lines.isEmpty());
}

void TestModuleLink::portFailure_data() {
    QTest::addColumn<bool>("reading");
    QTest::addColumn<int>("writesBeforeFailure"); // -1: the device breaks down instead
    QTest::newRow("device gone while programming") << false << -1;
    QTest::newRow("frame write fails") << false << 2;
    QTest::newRow("device gone while reading") << true << -1;
}

void TestModuleLink::portFailure() {
    QFETCH(bool, reading);
    QFETCH(int, writesBeforeFailure);
    Rig r;
    if (reading) {
        QVERIFY(r.link.startReading(QStringLiteral("COM3")));
        r.port.deliver("L123");
    } else {
        r.startProgramming();
        r.port.writesBeforeFailure = writesBeforeFailure;
        r.port.deliver("OK*1");
        r.port.deliver("OK*1");
    }
    if (writesBeforeFailure < 0)
        r.port.breakDown(QStringLiteral("Com port COM3 stopped working"));
    else
        r.port.deliver("OK*1");

    QCOMPARE(r.seen.errors.size(), 1);
    QVERIFY(!r.port.isOpen());
    QCOMPARE(r.link.programState(), ProgramState::psIdle);
    QCOMPARE(r.link.readState(), ReadState::rsIdle);
    QVERIFY(!r.watch.isEnabled());
    QVERIFY(!r.seen.busy.isEmpty());
    QCOMPARE(r.seen.busy.last(), false);
    QCOMPARE(r.seen.timeOuts, 0);
    QVERIFY(r.seen.images.isEmpty());
}

void TestModuleLink::idlePortFailureIsQuiet() {
    Rig r;
    r.runToLastFrame();
    r.port.deliver("OK*1");
    QCOMPARE(r.seen.completed, 1);
    r.port.breakDown(QStringLiteral("gone"));
    QVERIFY(r.seen.errors.isEmpty());
    // The next exchange opens the port afresh.
    r.startProgramming();
    QCOMPARE(r.port.opens, 2);
}

void TestModuleLink::readEndingLeavesProgrammingWatched() {
    // Both buttons stay usable during a read, so programming may start while it waits.
    Rig r;
    QVERIFY(r.link.startReading(QStringLiteral("COM3")));
    r.startProgramming();
    r.port.deliver("L" + memoryBytes() + "*1"); // the read's reply; the start is not answered
    QCOMPARE(r.seen.images.size(), 1);
    QCOMPARE(r.link.programState(), ProgramState::psStarted);
    QVERIFY(r.watch.isEnabled());
    QVERIFY(r.watchMatchesExchanges());

    r.watch.runOut();
    QCOMPARE(r.seen.timeOuts, 1);
    QCOMPARE(r.seen.busy, (QList<bool>{true, false}));
    QVERIFY(r.watchMatchesExchanges());
}

void TestModuleLink::programmingEndingLeavesReadWatched() {
    Rig r;
    r.runToLastFrame();
    QVERIFY(r.link.startReading(QStringLiteral("COM3")));
    r.port.deliver("OK*1"); // the module takes the image
    QCOMPARE(r.seen.completed, 1);
    QCOMPARE(r.link.readState(), ReadState::rsReading);
    QVERIFY(r.watch.isEnabled());
    QVERIFY(r.watchMatchesExchanges());

    r.port.deliver("L" + memoryBytes() + "*1");
    QCOMPARE(r.seen.images.size(), 1);
    QVERIFY(!r.watch.isEnabled());
    QCOMPARE(r.seen.timeOuts, 0);
}

void TestModuleLink::failureInsideAWrite_data() {
    QTest::addColumn<bool>("reading");
    QTest::addColumn<int>("write"); // the write inside which the device breaks down
    QTest::addColumn<QList<QByteArray>>("replies");

    using Blocks = QList<QByteArray>;
    const Blocks acks(27, "OK*1");
    QTest::newRow("the start command") << false << 0 << Blocks{};
    QTest::newRow("the first frame") << false << 1 << acks;
    QTest::newRow("a later frame") << false << 5 << acks;
    QTest::newRow("the last frame") << false << 27 << acks;
    QTest::newRow("the finishing query") << false << 28 << (acks + Blocks{"WAIT*1", "OK*1"});
    QTest::newRow("the read command") << true << 0 << Blocks{};
}

void TestModuleLink::failureInsideAWrite() {
    QFETCH(bool, reading);
    QFETCH(int, write);
    QFETCH(QList<QByteArray>, replies);
    Rig r;
    r.port.writesBeforeBreakdown = write;
    int replacementsAtFailure = -1;
    QStringList linesAtFailure;
    QObject::connect(&r.link, &ModuleLink::failed, [&] {
        replacementsAtFailure = int(r.seen.replacements.size());
        linesAtFailure = r.seen.lines;
    });
    if (reading)
        QVERIFY(!r.link.startReading(QStringLiteral("COM3")));
    else
        QVERIFY(r.link.startProgramming(QStringLiteral("COM3")) == (write > 0));
    for (const QByteArray& reply : replies)
        r.port.deliver(reply); // the port is closed after the failure: nothing more arrives

    QCOMPARE(r.seen.errors, QStringList{QStringLiteral("device gone while writing")});
    QCOMPARE(r.port.writes.size(), write + 1);
    QCOMPARE(r.link.programState(), ProgramState::psIdle);
    QCOMPARE(r.link.readState(), ReadState::rsIdle);
    QVERIFY(!r.watch.isEnabled());
    // No progress after the failure, and no second report when the watch would have run out.
    QCOMPARE(r.seen.replacements.size(), replacementsAtFailure);
    // A start the module accepted is told before the failure, even when no frame went out.
    if (!reading && write > 0) {
        QCOMPARE(linesAtFailure.size(), 2); // the start, and the progress line
        QCOMPARE(linesAtFailure.first(), t(texts().programmingStarted));
    }
    QCOMPARE(r.seen.timeOuts, 0);
    QVERIFY(r.seen.busy.isEmpty() || !r.seen.busy.last());

    // The next exchange starts its own watch rather than inheriting one.
    const int starts = r.watch.starts;
    r.startProgramming();
    QCOMPARE(r.watch.starts, starts + 1);
}

void TestModuleLink::staleRepliesAreDropped_data() {
    QTest::addColumn<bool>("reading");
    QTest::addColumn<QByteArray>("waiting");   // arrived before the start, not yet delivered
    QTest::addColumn<QByteArray>("collected"); // left in the splitter by an earlier exchange
    QTest::newRow("programming, a reply waiting in the port")
        << false << QByteArray("OK*1") << QByteArray();
    QTest::newRow("programming, half a reply collected")
        << false << QByteArray() << QByteArray("OK");
    QTest::newRow("reading, a reply waiting in the port")
        << true << QByteArray("OK*1") << QByteArray();
}

void TestModuleLink::staleRepliesAreDropped() {
    QFETCH(bool, reading);
    QFETCH(QByteArray, waiting);
    QFETCH(QByteArray, collected);
    Rig r;
    if (!collected.isEmpty()) {
        // A run that timed out with an unfinished reply.
        r.startProgramming();
        r.port.deliver("OK*1");
        r.port.deliver(collected);
        r.watch.runOut();
        QCOMPARE(r.link.splitter().collected(), collected);
        r.port.writes.clear();
    }
    r.port.queue(waiting);
    const QByteArray memory = memoryBytes();
    if (reading) {
        QVERIFY(r.link.startReading(QStringLiteral("COM3")));
        r.port.deliverPending();
        r.port.deliver("L" + memory + "*1");
        QCOMPARE(r.seen.images.size(), 1);
        QCOMPARE(bytes(r.seen.images.first(), 0, 1700), memory);
        return;
    }
    r.startProgramming();
    r.port.deliverPending();
    r.port.deliver("*1"); // a stray end, or the end of the half reply
    QCOMPARE(r.frames().size(), 0);
    QCOMPARE(r.link.programState(), ProgramState::psStarted);
    r.port.deliver("OK*1"); // the module's answer to this start
    QCOMPARE(r.frames().size(), 1);
    QCOMPARE(r.frames().first().mid(2, 25), bytes(r.image, 0, 25));
}

void TestModuleLink::endlessReadReply_data() {
    QTest::addColumn<char>("fill");       // what the flood is made of
    QTest::addColumn<QByteArray>("last"); // the final blocks, holding the end
    QTest::newRow("ends in a block of its own") << 'x' << QByteArray("*1");
    QTest::newRow("end split across two blocks") << 'x' << QByteArray("*|1");
    QTest::newRow("a flood of stars") << '*' << QByteArray("1");
}

void TestModuleLink::endlessReadReply() {
    QFETCH(char, fill);
    QFETCH(QByteArray, last);
    Rig r;
    QVERIFY(r.link.startReading(QStringLiteral("COM3")));
    const QByteArray memory = memoryBytes();
    const QByteArray start = "L" + memory;
    for (qsizetype at = 0; at < start.size(); at += 64)
        r.port.deliver(start.mid(at, 64));
    const QByteArray flood(64, fill);
    for (int k = 0; k < 4000; ++k) {
        r.port.deliver(flood);
        // What a read keeps stays within the reply's own size.
        QVERIFY(r.link.receivedBytes().size() <= 1 + 1700 + 1);
    }
    QVERIFY(r.seen.images.isEmpty());
    for (const QByteArray& block : last.split('|'))
        r.port.deliver(block);
    QCOMPARE(r.seen.images.size(), 1);
    QCOMPARE(bytes(r.seen.images.first(), 0, 1700), memory);
    QVERIFY(!r.watch.isEnabled());
}

void TestModuleLink::startWaitsForAQuietLine() {
    Rig r(true);
    r.startProgramming();
    // The watch counts from the click; "*2*1" waits until the line is quiet.
    QVERIFY(r.port.writes.isEmpty());
    QVERIFY(r.watch.isEnabled());
    QCOMPARE(r.quiet.begins, 1);
    // A late acceptance meant for an earlier run is drained, not taken for this run's.
    r.port.deliver("OK*1");
    QCOMPARE(r.quiet.activities, 1);
    QVERIFY(r.port.writes.isEmpty());
    QVERIFY(r.seen.lines.isEmpty());
    r.port.queue("OK*1"); // still in the driver when the line counts as quiet
    r.quiet.settle();
    QCOMPARE(r.port.writes, QList<QByteArray>{"*2*1"});
    QVERIFY(r.port.pending.isEmpty());
    QCOMPARE(r.watch.starts, 1);

    for (int k = 1; k <= 27; ++k)
        r.port.deliver("OK*1");
    QCOMPARE(r.frames().size(), 27);
    r.port.deliver("OK*1"); // the module confirms the last frame
    // Success only once no further reply follows.
    QCOMPARE(r.seen.completed, 0);
    QCOMPARE(r.quiet.begins, 2);
    QVERIFY(r.watch.isEnabled());
    r.quiet.settle();
    QCOMPARE(r.seen.completed, 1);
    QCOMPARE(r.seen.lines.last(), t(texts().programmingCompleted));
    QCOMPARE(r.link.programState(), ProgramState::psIdle);
    QVERIFY(!r.watch.isEnabled());
    QCOMPARE(r.seen.busy, (QList<bool>{true, false}));
}

void TestModuleLink::repliesBeyondTheLastAreAFault_data() {
    QTest::addColumn<QList<QByteArray>>("after"); // what arrives after the last frame
    using Blocks = QList<QByteArray>;
    // A run one reply ahead (a late acceptance, or one acknowledgement given twice) takes
    // the module's reply to frame 26 for the final one; the reply to frame 27 then follows.
    QTest::newRow("a late reply") << Blocks{"OK*1", "OK*1"};
    QTest::newRow("two in one block") << Blocks{"OK*1OK*1"};
    QTest::newRow("a late reply in pieces") << Blocks{"OK*1", "O", "K*1"};
    QTest::newRow("after a query") << Blocks{"WAIT*1", "OK*1", "OK*1"};
}

void TestModuleLink::repliesBeyondTheLastAreAFault() {
    QFETCH(QList<QByteArray>, after);
    Rig r(true);
    r.startProgramming();
    r.quiet.settle();
    for (int k = 1; k <= 27; ++k)
        r.port.deliver("OK*1");
    for (const QByteArray& block : after)
        r.port.deliver(block);
    r.quiet.settle();

    QCOMPARE(r.seen.completed, 0);
    QVERIFY(!r.seen.lines.contains(t(texts().programmingCompleted)));
    QCOMPARE(r.seen.unconfirmed, 1);
    QCOMPARE(r.seen.events.mid(r.seen.events.size() - 2),
             (QStringList{QStringLiteral("unconfirmed"), QStringLiteral("broke off")}));
    QCOMPARE(r.link.programState(), ProgramState::psIdle);
    QVERIFY(!r.watch.isEnabled());
    QCOMPARE(r.seen.busy, (QList<bool>{true, false}));
}

void TestModuleLink::timeOutSaysWhetherFramesWentOut_data() {
    QTest::addColumn<int>("replies"); // replies before the module falls silent
    QTest::addColumn<int>("brokeOff");
    QTest::newRow("start not accepted") << 0 << 0;
    QTest::newRow("after frame 1") << 1 << 1;
    QTest::newRow("after frame 27") << 27 << 1;
}

void TestModuleLink::timeOutSaysWhetherFramesWentOut() {
    QFETCH(int, replies);
    QFETCH(int, brokeOff);
    Rig r;
    r.startProgramming();
    for (int k = 0; k < replies; ++k)
        r.port.deliver("OK*1");
    r.watch.runOut();
    QCOMPARE(r.seen.timeOuts, 1);
    // Frames sent but the last unconfirmed: the module may hold part of the new settings.
    QCOMPARE(r.seen.brokeOff, brokeOff);
}

void TestModuleLink::replyWatchNeverEndsEarly_data() {
    QTest::addColumn<int>("ms");
    QTest::newRow("0.3 s") << 300;
    QTest::newRow("1 s") << 1000;
    QTest::newRow("2 s") << 2000;
}

void TestModuleLink::replyWatchNeverEndsEarly() {
    QFETCH(int, ms);
    TimerWatch watch{std::chrono::milliseconds(ms)};
    QElapsedTimer clock;
    qint64 ranOutAfter = -1;
    QObject::connect(&watch, &ReplyWatch::expired, [&] { ranOutAfter = clock.elapsed(); });
    clock.start();
    watch.enable();
    QTRY_VERIFY_WITH_TIMEOUT(ranOutAfter >= 0, ms + 30000);
    // Late is only slow; early refuses an answer in time.
    QVERIFY2(ranOutAfter >= ms, qPrintable(QString::number(ranOutAfter)));
}

void TestModuleLink::backupReadsAgain_data() {
    QTest::addColumn<int>("damaged"); // reads whose data fail the image's checks, from the first
    QTest::addColumn<int>("reads");
    QTest::addColumn<bool>("saved");
    QTest::newRow("first read good") << 0 << 1 << true;
    QTest::newRow("two damaged") << 2 << 3 << true;
    QTest::newRow("all damaged") << 3 << 3 << false;
}

void TestModuleLink::backupReadsAgain() {
    QFETCH(int, damaged);
    QFETCH(int, reads);
    QFETCH(bool, saved);
    Rig r;
    r.seen.acceptDoubtful = false;
    QTemporaryDir dir;
    const zentaro::SettingsRecord base{};
    BackupRead backup(r.link, base, dir.path(), QStringLiteral("orvik"));
    QStringList paths;
    int unreadable = 0;
    QObject::connect(&backup, &BackupRead::saved, [&](const QString& p) { paths.append(p); });
    QObject::connect(&backup, &BackupRead::unreadable, [&] { ++unreadable; });

    zentaro::SettingsRecord module;
    zentaro::LoadFactoryDefaults(module);
    EpromImage stored;
    zentaro::EncodeImage(module, stored);
    QByteArray good = "L" + bytes(stored, 0, 1700) + "*1";
    QByteArray bad = good;
    bad[1] = char(0x11); // a marker damaged on the line

    backup.start(QStringLiteral("COM3"));
    for (int k = 1; k <= reads; ++k) {
        QTRY_COMPARE(r.port.writes.count(kReadMemory), k);
        r.port.deliver(k <= damaged ? bad : good);
    }
    QTRY_VERIFY(!backup.isRunning());
    QTest::qWait(20); // no further read is started
    QCOMPARE(r.port.writes.count(kReadMemory), reads);
    QCOMPARE(backup.reads(), reads);
    QCOMPARE(paths.size(), saved ? 1 : 0);
    QCOMPARE(unreadable, saved ? 0 : 1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), saved ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestModuleLink)
#include "tst_module_link.moc"
