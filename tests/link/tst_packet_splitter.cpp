// The order and content of the handler calls is what both exchanges are built on.
#include "link/packet_splitter.h"

#include <QtTest>

using zentaro::link::PacketSplitter;

using Blocks = QList<QByteArray>;

// How the handler treats the collected text: leaves it, or takes away a text without "*1"
// as a reader gathering a long reply would, or always takes it away.
enum class Handler { Leaves, TakesUnfinished, TakesAll };
Q_DECLARE_METATYPE(Handler)

class TestPacketSplitter : public QObject {
    Q_OBJECT
private slots:
    void handlerCalls_data();
    void handlerCalls();
    void longTextWithoutStopIsDropped();
    void clearStartsAfresh();
};

void TestPacketSplitter::handlerCalls_data() {
    QTest::addColumn<Handler>("handler");
    QTest::addColumn<Blocks>("blocks");
    QTest::addColumn<Blocks>("calls");
    QTest::addColumn<QByteArray>("left");

    QTest::newRow("reply in two blocks")
        << Handler::Leaves << Blocks{"OK", "*1"} << Blocks{"OK", "OK*1", ""} << QByteArray();
    QTest::newRow("two replies in one block")
        << Handler::Leaves << Blocks{"A*1B*1"} << Blocks{"A*1B*1", "B*1", ""} << QByteArray();
    QTest::newRow("reply and the start of the next")
        << Handler::Leaves << Blocks{"OK*1B", "C*1"} << Blocks{"OK*1B", "B", "BC*1", ""}
        << QByteArray();
    QTest::newRow("bare stop string")
        << Handler::Leaves << Blocks{"*1"} << Blocks{"*1", ""} << QByteArray();
    QTest::newRow("stop string split across blocks")
        << Handler::Leaves << Blocks{"OK*", "1x"} << Blocks{"OK*", "OK*1x", "x"} << QByteArray("x");
    QTest::newRow("no stop string waits")
        << Handler::Leaves << Blocks{"ab", "cd"} << Blocks{"ab", "abcd"} << QByteArray("abcd");
    QTest::newRow("bytes of any value")
        << Handler::Leaves << Blocks{QByteArray("\0\xff*", 3), QByteArray("1\0", 2)}
        << Blocks{QByteArray("\0\xff*", 3), QByteArray("\0\xff*1\0", 5), QByteArray("\0", 1)}
        << QByteArray("\0", 1);

    // A handler that empties the text is called once more with nothing, and no cut follows.
    QTest::newRow("taken away, then told of a new packet")
        << Handler::TakesUnfinished << Blocks{"xyz", "ab*1c"} << Blocks{"xyz", "", "ab*1c", "c", ""}
        << QByteArray();
    QTest::newRow("taken away with its stop string")
        << Handler::TakesAll << Blocks{"a*1b*1"} << Blocks{"a*1b*1", ""} << QByteArray();
}

void TestPacketSplitter::handlerCalls() {
    QFETCH(Handler, handler);
    QFETCH(Blocks, blocks);
    QFETCH(Blocks, calls);
    QFETCH(QByteArray, left);

    PacketSplitter splitter;
    Blocks seen;
    splitter.setHandler([&](const QByteArray& text) {
        seen.append(text);
        if (handler == Handler::TakesAll ||
            (handler == Handler::TakesUnfinished && !text.contains("*1")))
            splitter.clear();
    });
    for (const QByteArray& block : blocks)
        splitter.feed(block);
    QCOMPARE(seen, calls);
    QCOMPARE(splitter.collected(), left);
}

void TestPacketSplitter::longTextWithoutStopIsDropped() {
    PacketSplitter splitter;
    Blocks seen;
    splitter.setHandler([&](const QByteArray& text) { seen.append(text); });

    // 1023 bytes stay; the handler still sees the 1025 that a stop string completes.
    splitter.feed(QByteArray(1023, 'a'));
    QCOMPARE(splitter.collected().size(), 1023);
    splitter.feed("*1");
    QCOMPARE(seen, (Blocks{QByteArray(1023, 'a'), QByteArray(1023, 'a') + "*1", ""}));

    // What is left after a cut counts too: 1024 bytes after handling a block are dropped.
    seen.clear();
    splitter.feed("A*1" + QByteArray(1024, 'b'));
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen.last(), QByteArray(1024, 'b'));
    QVERIFY(splitter.collected().isEmpty());

    // Only after the block: the handler saw all of a long block first.
    seen.clear();
    splitter.feed(QByteArray(2000, 'c'));
    QCOMPARE(seen, Blocks{QByteArray(2000, 'c')});
    QVERIFY(splitter.collected().isEmpty());
    splitter.feed("Z*1");
    QCOMPARE(seen.mid(1), (Blocks{"Z*1", ""}));
}

void TestPacketSplitter::clearStartsAfresh() {
    PacketSplitter splitter;
    Blocks seen;
    splitter.setHandler([&](const QByteArray& text) { seen.append(text); });
    splitter.feed("OK*");
    splitter.clear();
    splitter.feed("1");
    QCOMPARE(seen, (Blocks{"OK*", "1"}));
    QCOMPARE(splitter.collected(), QByteArray("1"));
}

QTEST_APPLESS_MAIN(TestPacketSplitter)
#include "tst_packet_splitter.moc"
