// A text whose changes are written at most once per display frame.
#include "editor/paced_text.h"

#include <QEvent>
#include <QLabel>
#include <QTest>

#include <chrono>

using namespace zentaro;
using namespace std::chrono_literals;

namespace {

constexpr int kLongFrameMs = 3600 * 1000;

// The texts written, in order.
struct Written {
    QStringList texts;
    PacedText paced{[this](const QString& t) { texts << t; }};
};

} // namespace

class TestPacedText : public QObject {
    Q_OBJECT
private slots:
    void writesAtMostOncePerFrame_data();
    void writesAtMostOncePerFrame();
    void lastChangeWrittenWhenChangesStop();
    void displayFrame_data();
    void displayFrame();
    void paintingHeldToOncePerFrame();
};

// Steps: "c<text>" changes the text, "f" flushes, "s" starts a frame, "l" asks for a write
// later (something else the writer shows has changed).
void TestPacedText::writesAtMostOncePerFrame_data() {
    QTest::addColumn<int>("frameMs");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<bool>("waiting");
    QTest::newRow("first change at once")
        << kLongFrameMs << QStringList{"ca"} << QStringList{"a"} << false;
    QTest::newRow("later ones wait")
        << kLongFrameMs << QStringList{"ca", "cb", "cc"} << QStringList{"a"} << true;
    QTest::newRow("flush writes the newest")
        << kLongFrameMs << QStringList{"ca", "cb", "cc", "f"} << QStringList{"a", "c"} << false;
    QTest::newRow("flush with nothing waiting")
        << kLongFrameMs << QStringList{"f", "ca", "f", "f"} << QStringList{"a"} << false;
    QTest::newRow("a flush starts a frame")
        << kLongFrameMs << QStringList{"ca", "cb", "f", "cc"} << QStringList{"a", "b"} << true;
    QTest::newRow("frame started otherwise")
        << kLongFrameMs << QStringList{"s", "ca", "cb", "f"} << QStringList{"b"} << false;
    QTest::newRow("later: not at once")
        << kLongFrameMs << QStringList{"l"} << QStringList{} << true;
    QTest::newRow("later, then a change waits too")
        << kLongFrameMs << QStringList{"l", "ca"} << QStringList{} << true;
    QTest::newRow("later, written by a flush")
        << kLongFrameMs << QStringList{"ca", "l", "f"} << QStringList{"a", "a"} << false;
    QTest::newRow("later while a change waits")
        << kLongFrameMs << QStringList{"ca", "cb", "l", "f"} << QStringList{"a", "b"} << false;
    QTest::newRow("no frame: every change")
        << 0 << QStringList{"ca", "cb", "cc"} << QStringList{"a", "b", "c"} << false;
}

void TestPacedText::writesAtMostOncePerFrame() {
    QFETCH(int, frameMs);
    QFETCH(QStringList, steps);
    Written w;
    w.paced.setFrameInterval(std::chrono::milliseconds(frameMs));
    for (const QString& step : steps) {
        if (step == "f")
            w.paced.flush();
        else if (step == "s")
            w.paced.startFrame();
        else if (step == "l")
            w.paced.writeLater();
        else
            w.paced.change(step.mid(1));
    }
    QTEST(w.texts, "written");
    QTEST(w.paced.waiting(), "waiting");
}

void TestPacedText::lastChangeWrittenWhenChangesStop() {
    Written w;
    w.paced.setFrameInterval(30ms);
    w.paced.change("a");
    w.paced.change("b");
    w.paced.change("c");
    QCOMPARE(w.texts, QStringList{"a"});
    QTRY_COMPARE(w.texts, (QStringList{"a", "c"}));
    QVERIFY(!w.paced.waiting());
}

void TestPacedText::displayFrame_data() {
    QTest::addColumn<double>("hertz");
    QTest::addColumn<int>("ms");
    QTest::newRow("60 Hz") << 60.0 << 17;
    QTest::newRow("144 Hz") << 144.0 << 7;
    QTest::newRow("unknown") << 0.0 << 17;
    QTest::newRow("not a number") << qQNaN() << 17;
}

void TestPacedText::displayFrame() {
    QFETCH(double, hertz);
    QTEST(int(PacedText::frameOf(hertz).count()), "ms");
}

namespace {

// Counts the paint events a widget receives.
struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        paints += e->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

} // namespace

// A window whose drawing is held draws nothing before a frame has passed, then what changed
// all at once: with the first change after the frame, or three frames on when nothing changes
// any more; turned off, it draws at once.
void TestPacedText::paintingHeldToOncePerFrame() {
    QWidget window;
    auto* label = new QLabel(QStringLiteral("0"), &window);
    PaintCount count;
    label->installEventFilter(&count);
    PacedPainting painting(&window);
    painting.setFrameInterval(200ms);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(count.paints > 0);

    painting.setHolding(true);
    count.paints = 0;
    for (int i = 1; i <= 3; ++i) {
        label->setText(QString::number(i));
        QTest::qWait(10);
    }
    QCOMPARE(count.paints, 0);
    QVERIFY(painting.held());
    QTRY_COMPARE(count.paints, 1); // nothing changes any more
    QVERIFY(!painting.held());

    // A frame long enough for the steps below on a slow machine: the first moment said to be
    // safe after it has the drawing, well before the three frames are over.
    painting.setFrameInterval(1000ms);
    painting.startFrame();
    label->setText(QStringLiteral("a"));
    QTest::qWait(10);
    painting.releaseIfDue(); // too early
    QTest::qWait(10);
    QCOMPARE(count.paints, 1);
    QTest::qWait(1100);
    QCOMPARE(count.paints, 1);
    QVERIFY(painting.held());
    painting.releaseIfDue();
    QTRY_COMPARE_WITH_TIMEOUT(count.paints, 2, 1000);
    QCOMPARE(label->text(), QStringLiteral("a"));
    QVERIFY(!painting.held());
    count.paints = 1;
    painting.setFrameInterval(200ms);

    label->setText(QStringLiteral("4"));
    QTest::qWait(10);
    QCOMPARE(count.paints, 1);
    painting.setHolding(false);
    QTRY_COMPARE(count.paints, 2);
    QCOMPARE(label->text(), QStringLiteral("4"));
}

QTEST_MAIN(TestPacedText)
#include "tst_paced_text.moc"
