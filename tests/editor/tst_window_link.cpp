// The window's link end to end: its buttons, list, cursor and error box against the module
// simulator on a pseudo-terminal, through the real serial port.
#include "edition/edition.h"
#include "editor/main_window.h"
#include "editor/paced_text.h"
#include "editor/widgets.h"
#include "link/module_link.h"
#include "link/serial_link_port.h"
#include "settings/eprom_image.h"
#include "settings/settings_record.h"
#include "tests/editor/window_fixture.h"
#include "tests/link/modsim_process.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(const zentaro::Edition*)

using namespace zentaro;
using namespace zentaro::testing;
using namespace window_fixture;

namespace {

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
    void linesWaitForTheFrames();
    void userNumbersTooShort();
    void portList_data();
    void portList();
    void portListFromTheServices();
    void portListReadWhenOpened_data();
    void portListReadWhenOpened();
    void refreshClosesThePort();
    void refreshWaitsForProgramming();
    void portInUse();
    void readFailingTheImageChecks_data();
    void readFailingTheImageChecks();
    void programmingStartedDuringARead();
};

void TestWindowLink::init() {
    LoadFactoryDefaults(settingsRecord());
    ClearImage(epromImage());
}

// What the window adds to the link's exchanges (tests/link/tst_link_serial.cpp): its buttons,
// cursor and lines while it programs, and what a read loads into the window.
void TestWindowLink::programThenReadBack() {
    const ProgramTexts& texts = editionPl().texts;
    ModSim sim({"--fill", "pattern"});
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
    const EpromImage sent = epromImage();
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

    QVERIFY(settingsRecord() == expected);
    QVERIFY(userNotes() == notes);
    QCOMPARE(number->text(), QStringLiteral("600100200"));
    QCOMPARE(name->text(), QStringLiteral("Ewa"));
    QCOMPARE(notesMemo->toPlainText(), QStringLiteral("klucz u sąsiada"));
    QVERIFY(services.errors.isEmpty());
}

void TestWindowLink::portList_data() {
    QTest::addColumn<QStringList>("reported");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("two ports") << QStringList{"/dev/ttyACM0", "/dev/ttyS0"} << "/dev/ttyACM0";
    QTest::newRow("one port") << QStringList{"COM3"} << "COM3";
    // Without ports the field keeps its designed text.
    QTest::newRow("none") << QStringList{} << "CBcom";
}

// The list shows the ports in the order reported, and the first is chosen.
void TestWindowLink::portList() {
    QFETCH(QStringList, reported);
    QFETCH(QString, chosen);
    RecordingServices services;
    services.ports = reported;
    TGlownaF w(editionPl(), services);
    QStringList items;
    for (int i = 0; i < w.CBcom->count(); ++i)
        items.append(w.CBcom->itemText(i));
    QCOMPARE(items, reported);
    QCOMPARE(w.CBcom->currentText(), chosen);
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

// Adapters come and go: opening the list reads the ports again, each with what its adapter
// says it is, and the port chosen or typed stays, in every edition.
void TestWindowLink::portListReadWhenOpened_data() {
    QTest::addColumn<const Edition*>("edition");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("shown"); // after opening the list
    QTest::newRow("chosen port still there") << &editionPl() << "/dev/ttyS0"
                                             << "/dev/ttyS0";
    QTest::newRow("chosen port unplugged") << &editionEn() << "/dev/ttyUSB1"
                                           << "/dev/ttyUSB1";
    QTest::newRow("typed port not listed") << &editionG3() << "/dev/pts/7"
                                           << "/dev/pts/7";
}

void TestWindowLink::portListReadWhenOpened() {
    QFETCH(const Edition*, edition);
    QFETCH(QString, chosen);
    QFETCH(QString, shown);
    RecordingServices services;
    services.ports = QStringList{"/dev/ttyS0", "/dev/ttyUSB1"};
    TGlownaF w(*edition, services);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const int i = w.CBcom->findText(chosen);
    if (i >= 0)
        w.CBcom->setCurrentIndex(i);
    else
        w.CBcom->setEditText(chosen);

    services.ports = QStringList{"/dev/ttyACM0", "/dev/ttyS0"};
    services.portDescriptions = {{"/dev/ttyACM0", "USB-Serial Controller, Prolific"}};
    const int before = services.portLists;
    w.CBcom->showPopup();
    w.CBcom->hidePopup();
    QCOMPARE(services.portLists, before + 1);
    QCOMPARE(w.CBcom->count(), 2);
    QCOMPARE(w.CBcom->itemText(0), QStringLiteral("/dev/ttyACM0"));
    QCOMPARE(w.CBcom->itemData(0, Qt::ToolTipRole).toString(),
             QStringLiteral("USB-Serial Controller, Prolific"));
    QVERIFY(!w.CBcom->itemData(1, Qt::ToolTipRole).isValid());
    QCOMPARE(w.CBcom->currentText(), shown);
}

void TestWindowLink::refreshClosesThePort() {
    ModSim sim;
    RecordingServices services;
    services.ports = QStringList{"/dev/ttyS0"};
    TGlownaF w(editionG3(), services);
    QVERIFY(w.Bodswierz);
    w.CBcom->setEditText(sim.path());
    QTest::mouseClick(w.Bprogramuj, Qt::LeftButton);
    QVERIFY(waitForLine(w, t(editionG3().texts.programmingCompleted)));
    QVERIFY(w.ComPort2->isOpen());

    QTest::mouseClick(w.Bodswierz, Qt::LeftButton);
    QVERIFY(!w.ComPort2->isOpen()); // the next exchange opens the chosen port afresh
    QCOMPARE(w.CBcom->count(), 1);
    QCOMPARE(w.CBcom->currentText(), QStringLiteral("/dev/ttyS0"));

    w.CBcom->setEditText(sim.path());
    QTest::mouseClick(w.BBload, Qt::LeftButton);
    QVERIFY(waitForLine(w, t(editionG3().texts.readingCompleted)));
}

// With a module that stops answering, the lines of a programming run held back for the
// progress (progressWrittenOncePerFrame) come a frame later, long before the watch runs out.
void TestWindowLink::linesWaitForTheFrames() {
    const ProgramTexts& texts = editionPl().texts;
    RecordingServices services;
    ModSim stalling({"--silent-from-frame", "3"});
    TGlownaF w(editionPl(), services);
    w.Timer1->setInterval(2000); // the watch shortened for the test
    w.CBcom->setEditText(stalling.path());
    QTest::mouseClick(w.Bprogramuj, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(lines(w).contains(t(texts.programmingStarted)), 1500);
    QCOMPARE(w.Link->programState(), link::ProgramState::psSending); // the watch still waits
    QCOMPARE(lines(w).size(), 2); // the start, and the progress line
    QVERIFY(waitForLine(w, t(editionPl().messages.programmingBrokeOff)));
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
    // After frames went out the module may hold part of them, and the window says so.
    const bool partial = options.contains("--silent-from-frame");
    QVERIFY(waitForLine(w, partial ? t(editionPl().messages.programmingBrokeOff)
                                   : t(texts.moduleSilent)));
    QVERIFY(lines(w).contains(t(texts.moduleSilent)));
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
    const QStringList message = services.errors.first().split(u'\n');
    QCOMPARE(message.value(0), QStringLiteral("Unable to open com port (win error code: 2)"));
    QCOMPARE(message.value(1), "Port: " + name);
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
    // The box says the device went away; the list, once the box is closed, says that the
    // module did not get all of its settings.
    QCOMPARE(services.errors.first().section(u'\n', 0, 0),
             t(editionPl().messages.portLost).arg(sim.path()));
    QCOMPARE(lines(w).last(), t(editionPl().messages.programmingBrokeOff));
    QVERIFY(buttonsEnabled(w));
    QVERIFY(!busyCursor());
    QVERIFY(!w.Timer1->enabled());
    QVERIFY(!w.ComPort2->isOpen());
    // Shown once; nothing follows, not even the time-out.
    QTest::qWait(300);
    QCOMPARE(services.errors.size(), 1);
    QVERIFY(!lines(w).contains(t(editionPl().texts.moduleSilent)));
    // Frames 2 and 3 went out before the line was lost: their progress is shown just before
    // the line that says programming did not complete.
    const QStringList shown = lines(w);
    QCOMPARE(shown.at(shown.size() - 2), t(editionPl().texts.progress) + "7% ####");
}

void TestWindowLink::progressWrittenOncePerFrame() {
    const ProgramTexts& texts = editionPl().texts;
    ModSim sim;
    RecordingServices services;
    TGlownaF w(editionPl(), services);
    w.CBcom->setEditText(sim.path());
    // Frames acknowledged faster than the list can be drawn: with a frame longer than the
    // exchange, the progress is written once, before the last line. The run's lines wait for
    // it too, as the list's layout after a new line takes longer than a module to answer a
    // frame: none comes before the run's end.
    w.ProgressText->setFrameInterval(std::chrono::hours(1));
    QSignalSpy writes(w.ListBox1->model(), &QAbstractItemModel::dataChanged);
    int insertedDuringRun = 0;
    connect(w.ListBox1->model(), &QAbstractItemModel::rowsInserted, &w, [&] {
        if (w.Link->programState() != link::ProgramState::psIdle)
            ++insertedDuringRun;
    });
    QTest::mouseClick(w.Bprogramuj, Qt::LeftButton);
    QVERIFY(waitForLine(w, t(texts.programmingCompleted)));
    QCOMPARE(writes.size(), 1);
    QCOMPARE(insertedDuringRun, 0);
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

void TestWindowLink::refreshWaitsForProgramming() {
    ModSim sim({"--latency", "20"});
    RecordingServices services;
    TGlownaF w(editionG3(), services);
    w.CBcom->setEditText(sim.path());
    QVERIFY(w.Bodswierz->isEnabled());
    QTest::mouseClick(w.Bprogramuj, Qt::LeftButton);
    // Off with the exchange buttons: a refresh would close the port under the run.
    QVERIFY(!w.Bodswierz->isEnabled());
    QTest::mouseClick(w.Bodswierz, Qt::LeftButton);
    QVERIFY(w.ComPort2->isOpen());
    QVERIFY(waitForLine(w, t(editionG3().texts.programmingCompleted)));
    QVERIFY(w.Bodswierz->isEnabled());
    QCOMPARE(sim.count("frame "), 27);

    // Back on with them after a failure too.
    w.CBcom->setEditText(QStringLiteral("/dev/zentaro-no-such-port"));
    QTest::mouseClick(w.Bprogramuj, Qt::LeftButton);
    QTRY_COMPARE(services.errors.size(), 1);
    QVERIFY(w.Bodswierz->isEnabled());
}

void TestWindowLink::portInUse() {
    // Another program holds the port: the link's words for it (tested with the link) come up
    // in the window's error box, and the window stays usable with nothing in its list.
    ModSim holder({"--lock-port"});
    RecordingServices services;
    TGlownaF w(editionPl(), services);
    w.CBcom->setEditText(holder.path());
    QTest::mouseClick(w.BBload, Qt::LeftButton);
    QTRY_COMPARE(services.errors.size(), 1);
    QVERIFY(
        services.errors.first().contains(t(editionPl().messages.portInUseBy).arg(holder.pid())));
    QVERIFY(buttonsEnabled(w));
    QCOMPARE(w.ListBox1->count(), 0);
}

namespace {

// Answers the question box as a person would, once it has come up: Yes or No.
struct AnsweringServices : RecordingServices {
    bool yes = false;
    QStringList asked;
    QList<QMessageBox::StandardButton> defaults; // each box's default button

    bool question(QWidget* parent, const QString& caption, const QString& text) override {
        asked << caption + QLatin1Char('|') + text;
        return answerMessageBox(
            yes ? QMessageBox::Yes : QMessageBox::No,
            [&] { return Services::question(parent, caption, text); },
            [this](const QMessageBox& box) {
                defaults << box.standardButton(box.defaultButton());
            });
    }
};

} // namespace

// Which reads fail the image's checks is the link's matter (tests/link/tst_link_serial.cpp);
// here one that does, as from a module never programmed, and what the window asks and does.
void TestWindowLink::readFailingTheImageChecks_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("asked");
    QTest::newRow("passes, loaded unasked") << QStringList{} << false << false;
    QTest::newRow("fails, answered No") << QStringList{"--fill", "pattern"} << false << true;
    QTest::newRow("fails, answered Yes") << QStringList{"--fill", "pattern"} << true << true;
}

void TestWindowLink::readFailingTheImageChecks() {
    QFETCH(QStringList, options);
    QFETCH(bool, yes);
    QFETCH(bool, asked);
    const ProgramTexts& texts = editionPl().texts;
    const MessageTexts& m = editionPl().messages;
    // The module holds settings the window does not show.
    QTemporaryDir dir;
    if (!options.contains("--fill")) {
        SettingsRecord module;
        LoadFactoryDefaults(module);
        module.setCallTimer(77);
        options << "--memory" << programmedMemory(dir, module);
    }
    ModSim sim(options);
    AnsweringServices services;
    services.yes = yes;
    TGlownaF w(editionPl(), services);
    w.CBcom->setEditText(sim.path());
    const SettingsRecord before = settingsRecord();
    const QStringList controlsBefore = [&] {
        QStringList c;
        for (auto* spin : w.findChildren<SpinEdit*>())
            c << spin->objectName() + '=' + spin->text();
        return c;
    }();

    QTest::mouseClick(w.BBload, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!lines(w).isEmpty(), kWait);
    QTest::qWait(50);
    QVERIFY(services.errors.isEmpty());
    if (!asked) {
        QVERIFY(services.asked.isEmpty());
        QCOMPARE(lines(w), QStringList{t(texts.readingCompleted)});
        QCOMPARE(settingsRecord().callTimer(), 77);
        return;
    }
    QCOMPARE(services.asked, QStringList{t(m.readCheckCaption) + '|' + t(m.readCheckQuestion)});
    QCOMPARE(services.defaults, QList<QMessageBox::StandardButton>{QMessageBox::No});
    if (yes) {
        QCOMPARE(lines(w), QStringList{t(texts.readingCompleted)});
        QVERIFY(!(settingsRecord() == before));
        return;
    }
    // Left as it was: record, controls, and the list says why nothing changed.
    QCOMPARE(lines(w), QStringList{t(m.readNotLoaded)});
    QVERIFY(settingsRecord() == before);
    QStringList controlsAfter;
    for (auto* spin : w.findChildren<SpinEdit*>())
        controlsAfter << spin->objectName() + '=' + spin->text();
    QCOMPARE(controlsAfter, controlsBefore);
}

void TestWindowLink::programmingStartedDuringARead() {
    // Both buttons stay usable during a read. The module sends its memory late and never
    // answers the start of programming: the read completes, and programming still ends with
    // the time-out instead of keeping the window busy for good.
    const ProgramTexts& texts = editionPl().texts;
    QTemporaryDir dir;
    SettingsRecord module;
    LoadFactoryDefaults(module);
    ModSim sim({"--latency", "300", "--ignore-start", "--memory", programmedMemory(dir, module)});
    RecordingServices services;
    TGlownaF w(editionPl(), services);
    w.Timer1->setInterval(1500); // the watch shortened for the test
    w.CBcom->setEditText(sim.path());
    QTest::mouseClick(w.BBload, Qt::LeftButton);
    QVERIFY(buttonsEnabled(w));
    QTest::mouseClick(w.Bprogramuj, Qt::LeftButton);
    QVERIFY(busyCursor());

    QVERIFY(waitForLine(w, t(texts.moduleSilent)));
    QVERIFY(lines(w).contains(t(texts.readingCompleted)));
    QVERIFY(buttonsEnabled(w));
    QVERIFY(!busyCursor());
    QVERIFY(!w.Timer1->enabled());
    QVERIFY(services.errors.isEmpty());
}

QTEST_MAIN(TestWindowLink)
#include "tst_window_link.moc"
