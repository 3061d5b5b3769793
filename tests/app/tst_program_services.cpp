// The program's services: the serial ports read on a thread of their own while the main window
// is built, and handed to the window before its first drawing or as soon as they are there.
#include "app/program_services.h"
#include "edition/edition.h"
#include "editor/main_window.h"
#include "editor/widgets.h"

#include <QPushButton>
#include <QTest>

#include <atomic>
#include <future>

using namespace zentaro;

namespace {

// A port list that comes when the test lets it, each time with one more port.
struct SlowPorts {
    std::promise<void> go;
    std::shared_future<void> released = go.get_future().share();
    std::atomic<int> lists{0};

    QStringList operator()() {
        released.wait();
        const int n = ++lists;
        QStringList ports;
        for (int i = 0; i < n; ++i)
            ports << QStringLiteral("/dev/ttyUSB%1").arg(i);
        return ports;
    }
};

} // namespace

class TestProgramServices : public QObject {
    Q_OBJECT
private slots:
    void portsReadyBeforeTheWindowAsks();
    void portsComingLateFillTheListWhenThere_data();
    void portsComingLateFillTheListWhenThere();
};

void TestProgramServices::portsReadyBeforeTheWindowAsks() {
    SlowPorts system;
    system.go.set_value();
    ProgramServices services([&] { return system(); });
    int late = 0;
    services.startListingPorts([&] { ++late; });
    QTRY_VERIFY(services.portsWaiting());

    TGlownaF w(editionG3(), services);
    QCOMPARE(w.CBcom->count(), 1);
    QCOMPARE(w.CBcom->currentText(), QStringLiteral("/dev/ttyUSB0"));
    QTest::qWait(50);
    QCOMPARE(late, 0);

    // The refresh button reads the system anew.
    QTest::mouseClick(w.Bodswierz, Qt::LeftButton);
    QCOMPARE(system.lists.load(), 2);
    QCOMPARE(w.CBcom->count(), 2);
}

void TestProgramServices::portsComingLateFillTheListWhenThere_data() {
    QTest::addColumn<bool>("readAfterWindow");
    // With a processor to spare, read while the window is built; on one, once it is drawn.
    QTest::newRow("read while the window is built") << false;
    QTest::newRow("read after, at idle priority") << true;
}

void TestProgramServices::portsComingLateFillTheListWhenThere() {
    QFETCH(bool, readAfterWindow);
    SlowPorts system;
    ProgramServices services([&] { return system(); });
    TGlownaF* window = nullptr;
    int late = 0;
    services.expectPorts([&] {
        ++late;
        window->FillPortList();
    });
    if (!readAfterWindow)
        services.readPorts();

    TGlownaF w(editionPl(), services);
    window = &w;
    // Not there yet: the field keeps its designed text, as on a machine without ports.
    QCOMPARE(w.CBcom->count(), 0);
    QCOMPARE(w.CBcom->currentText(), QStringLiteral("CBcom"));
    QCOMPARE(system.lists.load(), 0);

    if (readAfterWindow)
        services.readPorts(QThread::IdlePriority);
    services.readPorts(); // begun already: nothing more
    system.go.set_value();
    QTRY_COMPARE(late, 1);
    QCOMPARE(w.CBcom->count(), 1);
    QCOMPARE(w.CBcom->currentText(), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(system.lists.load(), 1);
}

QTEST_MAIN(TestProgramServices)
#include "tst_program_services.moc"
