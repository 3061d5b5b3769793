// The window's link end to end: its buttons, list, cursor and error box against the module
// simulator on a pseudo-terminal, through the real serial port.
#include "app/edition.h"
#include "editor/main_window.h"
#include "editor/paced_text.h"
#include "editor/widgets.h"
#include "link/port_tools.h"
#include "link/serial_link_port.h"
#include "recording_services.h"
#include "settings/eprom_image.h"
#include "settings/settings_record.h"
#include "tests/link/modsim_process.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace zentaro;
using zentaro::testing::ModSim;

namespace {

constexpr int kWait = 30000;

QString t(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QStringList lines(const TGlownaF& w) {
    QStringList l;
    for (int i = 0; i < w.ListBox1->count(); ++i)
        l.append(w.ListBox1->item(i)->text());
    return l;
}

QByteArray imageBytes(const EpromImage& image, int from, int count) {
    return QByteArray(reinterpret_cast<const char*>(image.data()) + from, count);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool busyCursor() {
    return QApplication::overrideCursor() &&
           QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

bool buttonsEnabled(const TGlownaF& w) {
    return w.Bprogramuj->isEnabled() && w.BBload->isEnabled();
}

// Waits until the newest line of the list is `line`.
bool waitForLine(const TGlownaF& w, const QString& line) {
    QDeadlineTimer deadline(kWait);
    while (w.ListBox1->count() == 0 || w.ListBox1->item(w.ListBox1->count() - 1)->text() != line) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

} // namespace

class TestWindowLink : public QObject {
    Q_OBJECT
private slots:
    void init();
    void programThenReadBack();
    void timeOutLeavesWindowUsable_data();
    void timeOutLeavesWindowUsable();
    void openFailure_data();
    void openFailure();
    void deviceLostMidProgramming();
    void progressWrittenOncePerFrame();
    void userNumbersTooShort();
    void portList();
    void portListFromTheServices();
    void refreshClosesThePort();
};

void TestWindowLink::init() {
    LoadFactoryDefaults(settingsRecord());
    ClearImage(epromImage());
}

void TestWindowLink::programThenReadBack() {
    const ProgramTexts& texts = editionPl().texts;
    QTemporaryDir dir;
    const QString memory = dir.filePath("memory.bin");
    ModSim sim({"--fill", "pattern", "--memory", memory});
    RecordingServices services;
    TGlownaF w(editionPl(), services);
    w.CBcom->setEditText(sim.path());
    auto* number = findControl<QLineEdit>(&w, "Enruser1");
    auto* name = findControl<QLineEdit>(&w, "Eosoba1");
    auto* notesMemo = findControl<QPlainTextEdit>(&w, "Muser1");
    QVERIFY(number && name && notesMemo);
    number->setText("600100200");

    QTest::mouseClick(w.Bprogramuj, Qt::LeftButton);
    QVERIFY(!w.Bprogramuj->isEnabled());
    QVERIFY(!w.BBload->isEnabled());
    QVERIFY(busyCursor());
    QVERIFY(waitForLine(w, t(texts.programmingCompleted)));

    QVERIFY(buttonsEnabled(w));
    QVERIFY(!busyCursor());
    QCOMPARE(lines(w), (QStringList{t(texts.programmingStarted),
                                    t(texts.progress) + "100% " + QString(52, u'#'),
                                    t(texts.programmingCompleted)}));
    QVERIFY(sim.waitFor("stored"));
    const EpromImage sent = epromImage();
    QCOMPARE(readFile(memory).left(1195), imageBytes(sent, 0, 1195));
    QCOMPARE(sim.count("frame "), 27);
    QVERIFY(services.errors.isEmpty());

    // Whatever the window holds now, a read brings back what the module has, except the
    // names and notes, which the module does not keep.
    number->setText("999");
    name->setText("Ewa");
    notesMemo->setPlainText("klucz u sąsiada");
    settingsRecord().setByteAt(0, std::uint8_t(settingsRecord().byteAt(0) + 1));
    SettingsRecord expected = settingsRecord();
    DecodeImage(sent, expected);
    QVERIFY(!(expected == settingsRecord()));
    const UserNotesBlock notes = userNotes();
    QTest::mouseClick(w.BBload, Qt::LeftButton);
    QVERIFY(buttonsEnabled(w)); // a read leaves the buttons and the cursor alone
    QVERIFY(!busyCursor());
    QVERIFY(waitForLine(w, t(texts.readingCompleted)));

    QCOMPARE(imageBytes(epromImage(), 0, 1195), imageBytes(sent, 0, 1195));
    QCOMPARE(imageBytes(epromImage(), 1700, 348), QByteArray(348, 0));
    QVERIFY(settingsRecord() == expected);
    QVERIFY(userNotes() == notes);
    QCOMPARE(number->text(), QStringLiteral("600100200"));
    QCOMPARE(name->text(), QStringLiteral("Ewa"));
    QCOMPARE(notesMemo->toPlainText(), QStringLiteral("klucz u sąsiada"));
    QVERIFY(services.errors.isEmpty());
}

void TestWindowLink::portList() {
    QStringList ports;
    link::ListSerialPorts(ports);
    RecordingServices services;
    TGlownaF w(editionPl(), services);
    QStringList items;
    for (int i = 0; i < w.CBcom->count(); ++i)
        items.append(w.CBcom->itemText(i));
    QCOMPARE(items, ports);
    // The first port is chosen; without ports the field keeps its designed text.
    QCOMPARE(w.CBcom->currentText(), ports.isEmpty() ? QStringLiteral("CBcom") : ports.first());
}

// The window lists what the desktop's services report, at start-up and on each refresh.
void TestWindowLink::portListFromTheServices() {
    RecordingServices services;
    services.ports = QStringList{"/dev/ttyUSB1", "/dev/ttyS0"};
    TGlownaF w(editionG3(), services);
    QCOMPARE(services.portLists, 1);
    QCOMPARE(w.CBcom->count(), 2);
    QCOMPARE(w.CBcom->itemText(1), QStringLiteral("/dev/ttyS0"));
    QCOMPARE(w.CBcom->currentText(), QStringLiteral("/dev/ttyUSB1"));

    services.ports = QStringList{"/dev/ttyACM0"};
    QTest::mouseClick(w.Bodswierz, Qt::LeftButton);
    QCOMPARE(services.portLists, 2);
    QCOMPARE(w.CBcom->count(), 1);
    QCOMPARE(w.CBcom->currentText(), QStringLiteral("/dev/ttyACM0"));
}

void TestWindowLink::refreshClosesThePort() {
    ModSim sim;
    RecordingServices services;
    TGlownaF w(editionG3(), services);
    QVERIFY(w.Bodswierz);
    w.CBcom->setEditText(sim.path());
    QTest::mouseClick(w.Bprogramuj, Qt::LeftButton);
    QVERIFY(waitForLine(w, t(editionG3().texts.programmingCompleted)));
    QVERIFY(w.ComPort2->isOpen());

    QTest::mouseClick(w.Bodswierz, Qt::LeftButton);
    QVERIFY(!w.ComPort2->isOpen()); // the next exchange opens the chosen port afresh
    QStringList ports;
    link::ListSerialPorts(ports);
    QCOMPARE(w.CBcom->count(), ports.size());
    QCOMPARE(w.CBcom->currentText(), ports.isEmpty() ? sim.path() : ports.first());

    w.CBcom->setEditText(sim.path());
    QTest::mouseClick(w.BBload, Qt::LeftButton);
    QVERIFY(waitForLine(w, t(editionG3().texts.readingCompleted)));
}

void TestWindowLink::timeOutLeavesWindowUsable_data() {
    QTest::addColumn<bool>("reading");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("silent module, programming") << false << QStringList{"--silent"};
    QTest::newRow("silent from frame 3") << false << QStringList{"--silent-from-frame", "3"};
    QTest::newRow("short read reply") << true << QStringList{"--short-read", "900"};
}

void TestWindowLink::timeOutLeavesWindowUsable() {
    QFETCH(bool, reading);
    QFETCH(QStringList, options);
    const ProgramTexts& texts = editionPl().texts;
    ModSim silent(options);
    RecordingServices services;
    TGlownaF w(editionPl(), services);
    w.Timer1->setInterval(1500); // the watch shortened for the test
    w.CBcom->setEditText(silent.path());
    const SettingsRecord before = settingsRecord();
    const EpromImage imageBefore = epromImage();

    QTest::mouseClick(reading ? w.BBload : w.Bprogramuj, Qt::LeftButton);
    QVERIFY(waitForLine(w, t(texts.moduleSilent)));
    QVERIFY(buttonsEnabled(w));
    QVERIFY(!busyCursor());
    QVERIFY(!w.Timer1->enabled());
    QVERIFY(services.errors.isEmpty());
    if (reading) {
        QVERIFY(settingsRecord() == before);
        QVERIFY(epromImage() == imageBefore);
    }

    // The next exchange, with a module that answers, goes through.
    ModSim good;
    w.CBcom->setEditText(good.path());
    QTest::mouseClick(w.Bprogramuj, Qt::LeftButton);
    QVERIFY(waitForLine(w, t(texts.programmingCompleted)));
    QVERIFY(buttonsEnabled(w));
    QVERIFY(!busyCursor());
}

void TestWindowLink::openFailure_data() {
    QTest::addColumn<bool>("reading");
    QTest::newRow("programming") << false;
    QTest::newRow("reading") << true;
}

void TestWindowLink::openFailure() {
    QFETCH(bool, reading);
    RecordingServices services;
    TGlownaF w(editionPl(), services);
    const QString name = QStringLiteral("/dev/zentaro-no-such-port");
    w.CBcom->setEditText(name);
    QTest::mouseClick(reading ? w.BBload : w.Bprogramuj, Qt::LeftButton);
    QTRY_COMPARE(services.errors.size(), 1);
    QVERIFY2(services.errors.first().startsWith(QStringLiteral("Unable to open com port ") + name),
             qPrintable(services.errors.first()));
    QVERIFY(buttonsEnabled(w));
    QVERIFY(!busyCursor());
    QVERIFY(!w.Timer1->enabled());
    QCOMPARE(w.ListBox1->count(), 0);
}

void TestWindowLink::deviceLostMidProgramming() {
    ModSim sim({"--hangup-after-frame", "3"});
    RecordingServices services;
    TGlownaF w(editionPl(), services);
    w.CBcom->setEditText(sim.path());
    // However fast the frames went, the line shows the last progress made.
    w.ProgressText->setFrameInterval(std::chrono::hours(1));
    QTest::mouseClick(w.Bprogramuj, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(services.errors.size(), 1, kWait);
    QVERIFY2(services.errors.first().contains(sim.path()), qPrintable(services.errors.first()));
    QVERIFY(buttonsEnabled(w));
    QVERIFY(!busyCursor());
    QVERIFY(!w.Timer1->enabled());
    QVERIFY(!w.ComPort2->isOpen());
    // Shown once; nothing follows, not even the time-out.
    QTest::qWait(300);
    QCOMPARE(services.errors.size(), 1);
    QVERIFY(!lines(w).contains(t(editionPl().texts.moduleSilent)));
    // Frames 2 and 3 went out before the line was lost.
    QCOMPARE(lines(w).last(), t(editionPl().texts.progress) + "7% ####");
}

void TestWindowLink::progressWrittenOncePerFrame() {
    const ProgramTexts& texts = editionPl().texts;
    ModSim sim;
    RecordingServices services;
    TGlownaF w(editionPl(), services);
    w.CBcom->setEditText(sim.path());
    // Frames acknowledged faster than the list can be drawn: with a frame longer than the
    // exchange, the progress is written once, before the last line.
    w.ProgressText->setFrameInterval(std::chrono::hours(1));
    QSignalSpy writes(w.ListBox1->model(), &QAbstractItemModel::dataChanged);
    QTest::mouseClick(w.Bprogramuj, Qt::LeftButton);
    QVERIFY(waitForLine(w, t(texts.programmingCompleted)));
    QCOMPARE(writes.size(), 1);
    QCOMPARE(lines(w), (QStringList{t(texts.programmingStarted),
                                    t(texts.progress) + "100% " + QString(52, u'#'),
                                    t(texts.programmingCompleted)}));
}

void TestWindowLink::userNumbersTooShort() {
    RecordingServices services;
    TGlownaF w(editionPl(), services);
    auto* number = findControl<QLineEdit>(&w, "Enruser2");
    QVERIFY(number);
    number->setText("12");
    w.CBcom->setEditText(QStringLiteral("/dev/zentaro-no-such-port"));
    QTest::mouseClick(w.Bprogramuj, Qt::LeftButton);
    QCOMPARE(lines(w), QStringList{t(editionPl().texts.userNumbersTooShort)});
    QVERIFY(buttonsEnabled(w));
    QVERIFY(!busyCursor());
    QTest::qWait(20);
    QVERIFY(services.errors.isEmpty()); // the port was not touched
}

QTEST_MAIN(TestWindowLink)
#include "tst_window_link.moc"
