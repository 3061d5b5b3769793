// The bytes on the line must match what the module counts on.
#include "link/link_frames.h"

#include <QtTest>

using namespace zentaro::link;
using zentaro::EpromImage;

namespace {

// Each byte holds its index cut to eight bits, so a slice shows where in the image it came from.
EpromImage countingImage() {
    EpromImage image{};
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = std::uint8_t(i);
    // Bytes that look like the markers of the line must go through unchanged.
    image[30] = '*';
    image[31] = '1';
    image[1194] = '*';
    return image;
}

QByteArray slice(const EpromImage& image, int from, int count) {
    return QByteArray(reinterpret_cast<const char*>(image.data()) + from, count);
}

} // namespace

class TestLinkFrames : public QObject {
    Q_OBJECT
private slots:
    void commands_data();
    void commands();
    void frame_data();
    void frame();
    void framesCoverTheSentImage();
    void frameOutsideTheImage();
};

void TestLinkFrames::commands_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("hex");
    QTest::newRow("start programming") << QByteArray(kStartProgramming) << QByteArray("2a322a31");
    QTest::newRow("finish query") << QByteArray(kFinishQuery) << QByteArray("2a352a31");
    QTest::newRow("read memory") << QByteArray(kReadMemory) << QByteArray("2a332a31");
}

void TestLinkFrames::commands() {
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, hex);
    QCOMPARE(command.toHex(), hex);
}

void TestLinkFrames::frame_data() {
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("payload");
    QTest::newRow("first") << 0 << kFirstPayload;
    QTest::newRow("second, with '*1' inside") << 25 << kNextPayload;
    QTest::newRow("last") << 1150 << kNextPayload;
    // The frame ends exactly on the image's last byte.
    QTest::newRow("end of the image") << 2048 - kNextPayload << kNextPayload;
}

void TestLinkFrames::frame() {
    QFETCH(int, pos);
    QFETCH(int, payload);
    const EpromImage image = countingImage();
    const QByteArray frame = linkFrame(image, pos, payload);
    // The payload is wrapped in "*0" and "*1", four bytes more than the payload.
    QCOMPARE(frame.size(), payload + 4);
    QCOMPARE(frame.left(2), QByteArray("*0"));
    QCOMPARE(frame.mid(2, payload), slice(image, pos, payload));
    QCOMPARE(frame.right(2), QByteArray("*1"));
}

void TestLinkFrames::framesCoverTheSentImage() {
    const EpromImage image = countingImage();
    QByteArray sent;
    int pos = 0;
    QList<int> sizes;
    for (int k = 1; k <= kFramesSent; ++k) {
        const int payload = k == 1 ? kFirstPayload : kNextPayload;
        const QByteArray frame = linkFrame(image, pos, payload);
        sizes.append(int(frame.size()));
        sent += frame.mid(2, payload);
        pos += payload;
    }
    // Frame sizes of 29 and 49 mean payloads of 25 and 45, and 25 + 26 × 45 = 1195.
    QCOMPARE(pos, 1195);
    QCOMPARE(kSentImageBytes, 1195);
    QCOMPARE(sizes.first(), 29);
    QCOMPARE(sizes.count(49), 26);
    QCOMPARE(sent, slice(image, 0, 1195));
}

void TestLinkFrames::frameOutsideTheImage() {
    const EpromImage image{};
    // 2048 - 44 + 45 ends one byte past the image. -1 starts one byte before it.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, linkFrame(image, 2048 - 44, kNextPayload));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, linkFrame(image, -1, kFirstPayload));
}

QTEST_APPLESS_MAIN(TestLinkFrames)
#include "tst_link_frames.moc"
