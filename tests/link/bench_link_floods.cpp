// Figures for the exchanges under floods from the module; prints times, and fails only when an
// exchange does not come through a flood as it should, never on a time.
#include "link/module_link.h"
#include "link_fakes.h"

#include <QtTest>

using namespace zentaro::link;
using namespace zentaro::link::testing;

namespace {

struct Rig {
    FakePort port;
    ManualWatch watch;
    zentaro::EpromImage image{};
    ModuleLink link{port, watch, zentaro::editionPl().texts, image};
    Rig() { link.setLineQuiet(nullptr); }
};

} // namespace

class BenchLink : public QObject {
    Q_OBJECT
private slots:
    void endlessReadReply_data();
    void endlessReadReply();
    void stopStringsInOneBlock();
};

void BenchLink::endlessReadReply_data() {
    QTest::addColumn<int>("blockSize");
    QTest::newRow("4 MB in blocks of 64 bytes") << 64;
    QTest::newRow("4 MB in blocks of 4 kB") << 4096;
}

void BenchLink::endlessReadReply() {
    // A read reply that never ends: every block is searched for the end and kept.
    QFETCH(int, blockSize);
    const QByteArray block(blockSize, 'x');
    const int blocks = (4 << 20) / blockSize;
    Rig r;
    QVERIFY(r.link.startReading(QStringLiteral("COM1")));
    QBENCHMARK_ONCE {
        for (int k = 0; k < blocks; ++k)
            r.port.deliver(block);
    }
    // Still waiting for the end, holding no more than a reply's bytes; the end then completes
    // the read with the first memory bytes.
    QCOMPARE(r.link.readState(), ReadState::rsReading);
    QVERIFY(r.link.receivedBytes().size() <= 1702);
    QCOMPARE(r.port.writes.size(), 1);
    QSignalSpy read(&r.link, &ModuleLink::imageReadDoubtful);
    r.port.deliver("*1");
    QCOMPARE(r.link.readState(), ReadState::rsIdle);
    QCOMPARE(read.size(), 1);
    QCOMPARE(r.image[0], std::uint8_t('x'));
    QCOMPARE(r.image[1699], std::uint8_t('x'));
}

void BenchLink::stopStringsInOneBlock() {
    // One block of 1 MB holding nothing but "*1", as from a port that fell behind, while
    // programming waits for its start to be accepted: each stop string is a cut and a call
    // that looks for the acceptance in what is left.
    QByteArray block;
    for (int k = 0; k < (1 << 19); ++k)
        block += "*1";
    Rig r;
    QVERIFY(r.link.startProgramming(QStringLiteral("COM1")));
    QBENCHMARK_ONCE {
        r.port.deliver(block);
    }
    // Nothing was taken for the acceptance; the acceptance after the flood sends the first
    // frame.
    QCOMPARE(r.link.programState(), ProgramState::psStarted);
    QCOMPARE(r.port.writes.size(), 1);
    r.port.deliver("OK*1");
    QCOMPARE(r.link.programState(), ProgramState::psSending);
    QCOMPARE(r.port.writes.size(), 2);
}

QTEST_GUILESS_MAIN(BenchLink)
#include "bench_link_floods.moc"
