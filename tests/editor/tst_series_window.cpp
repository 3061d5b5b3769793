// The series window for real, headless: its table, its errors, a unit run end to end through
// the real serial port against the module simulator, the wait for a module's port, and the
// question before a unit done is programmed again, with real message boxes answered as a
// person would.
#include "edition/edition.h"
#include "editor/main_window.h"
#include "editor/module_menu.h"
#include "editor/series_window.h"
#include "editor/widgets.h"
#include "fields/series_summary.h"
#include "link/link_frames.h"
#include "link/port_watch.h"
#include "settings/eprom_image.h"
#include "settings/settings_record.h"
#include "tests/editor/window_fixture.h"
#include "tests/link/modsim_process.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace zentaro;
using namespace zentaro::testing;
using namespace window_fixture;

namespace {

// Answers the yes/no questions with real message boxes, noting what they asked.
struct AnsweringServices : RecordingServices {
    bool yes = false;
    QStringList asked;
    bool question(QWidget* parent, const QString& caption, const QString& text) override {
        asked << text;
        return answerMessageBox(yes ? QMessageBox::Yes : QMessageBox::No,
                                [&] { return Services::question(parent, caption, text); });
    }
};

const SeriesWindowTexts& texts() {
    return editionPl().seriesWindow;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return f.fileName();
}

QStringList column(const QTableWidget& t, int c) {
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << (t.item(r, c) ? t.item(r, c)->text() : QString());
    return out;
}

QStringList items(const QListWidget& l) {
    QStringList out;
    for (int i = 0; i < l.count(); ++i)
        out << l.item(i)->text();
    return out;
}

bool waitUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(kWait);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

fields::SummaryEntry entry(const char* unit, fields::UnitResult result, const char* reason = "") {
    fields::SummaryEntry e;
    e.unit = unit;
    e.result = result;
    e.reason = reason;
    return e;
}

// The main window with the series window open from its menu.
struct SeriesFixture {
    AnsweringServices services;
    std::unique_ptr<TGlownaF> window;
    QTemporaryDir folder;
    SeriesWindow* series = nullptr;

    explicit SeriesFixture(const std::optional<QStringList>& ports = std::nullopt) {
        settingsRecord() = SettingsRecord();
        userNotes() = UserNotesBlock();
        services.ports = ports;
        window = std::make_unique<TGlownaF>(editionPl(), services);
        findControl<QLineEdit>(window.get(), "Enruser1")->setText("600100200");
        window->moduleMenu->seriesAction()->trigger();
        series = window->moduleMenu->seriesWindow();
        services.folderAnswers << folder.filePath("seria");
        series->folderButton()->click();
    }
};

} // namespace

class TestSeriesWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void tableShownWithStates();
    void tableErrorsStopEverything_data();
    void tableErrorsStopEverything();
    void unitEndToEnd();
    void unreadableBackupAsks_data();
    void unreadableBackupAsks();
    void unitDoneAsksFirst_data();
    void unitDoneAsksFirst();
    void portThatAppearsIsProgrammed();
};

void TestSeriesWindow::init() {
    ClearImage(epromImage());
}

// The table's units with the states of the folder's summary, resuming at the first unit not
// done; the folder is remembered for the next window.
void TestSeriesWindow::tableShownWithStates() {
    SeriesFixture f;
    fields::SeriesSummary summary;
    summary.record(entry("Brama A", fields::UnitResult::Done));
    summary.record(entry("Brama B", fields::UnitResult::Failed, "moduł nie odpowiada"));
    QVERIFY(!fields::saveSeriesSummary(
        std::filesystem::path(f.folder.filePath("seria").toStdU16String()), summary));
    f.series->setFolder(f.folder.filePath("seria"));
    const QString table = writeFile(f.folder, "jednostki.csv",
                                    "jednostka;userNumber.2;userName.2\r\n"
                                    "Brama A;600111222;Ala\r\n"
                                    "Brama B;600333444;\r\n"
                                    "Brama C;;Ola\r\n");
    f.services.fileAnswers << table;
    f.series->loadButton()->click();

    QTableWidget& units = *f.series->units();
    QCOMPARE(column(units, 0), (QStringList{"Brama A", "Brama B", "Brama C"}));
    QCOMPARE(column(units, 1),
             (QStringList{t(texts().stateDone), t(texts().stateFailed).arg("moduł nie odpowiada"),
                          t(texts().stateWaiting)}));
    QCOMPARE(column(units, 2), (QStringList{"600111222", "600333444", ""}));
    QCOMPARE(units.horizontalHeaderItem(3)->text(), QStringLiteral("userName.2"));
    QCOMPARE(f.series->currentUnit(), 1); // the failed unit is next
    QCOMPARE(units.currentRow(), 1);
    QVERIFY(f.series->errors()->isHidden());
    QVERIFY(f.series->programButton()->isEnabled());
    QVERIFY(f.series->programButton()->isDefault());
    QVERIFY(items(*f.series->steps()).contains(t(texts().resumed).arg(1).arg("Brama B")));

    // Skipped with the reason given, in the summary too; the next unit follows.
    f.services.answerModal = [](QDialog& d) {
        auto* ask = qobject_cast<QInputDialog*>(&d);
        if (ask == nullptr)
            return int(QDialog::Rejected);
        ask->setTextValue("brak karty SIM");
        return int(QDialog::Accepted);
    };
    f.series->skipButton()->click();
    QCOMPARE(f.services.modalRuns, QStringList{"PowodPominieciaDialog"});
    QCOMPARE(units.item(1, 1)->text(), t(texts().stateSkipped).arg("brak karty SIM"));
    QCOMPARE(f.series->currentUnit(), 2);
    std::vector<std::string> problems;
    const fields::SeriesSummary kept = fields::loadSeriesSummary(
        std::filesystem::path(f.folder.filePath("seria").toStdU16String()), problems);
    QVERIFY(kept.find("Brama B") && kept.find("Brama B")->result == fields::UnitResult::Skipped);

    // A new series window starts in the same folder.
    f.series->closeButton()->click();
    f.window->moduleMenu->seriesAction()->trigger();
    SeriesWindow* again = f.window->moduleMenu->seriesWindow();
    QVERIFY(again != nullptr && again->isVisible());
    QCOMPARE(again->run().folder(), f.folder.filePath("seria"));
}

void TestSeriesWindow::tableErrorsStopEverything_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("errors"); // leading words of each listed error
    QTest::newRow("PIN not four digits") << QByteArray("unit,simPin\nA,1234\nB,12a4\n")
                                         << QStringList{"Wiersz 3, kolumna B (simPin)"};
    QTest::newRow("number too long, unknown field")
        << QByteArray("unit;userNumber.1;colour\nA;60010020030040050;x\n")
        << QStringList{"Wiersz 1, kolumna C (colour)", "Wiersz 2, kolumna B (userNumber.1)"};
}

// Every error named by row and column; nothing can be programmed or skipped while any remains.
void TestSeriesWindow::tableErrorsStopEverything() {
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, errors);
    SeriesFixture f;
    f.series->loadTable(writeFile(f.folder, "bledy.csv", csv));
    QStringList listed = items(*f.series->errors());
    QCOMPARE(listed.size(), errors.size());
    listed.sort();
    for (int i = 0; i < errors.size(); ++i)
        QVERIFY2(listed[i].startsWith(errors[i]), qPrintable(listed[i]));
    QVERIFY(f.series->errors()->isVisibleTo(f.series));
    QVERIFY(!f.series->programButton()->isEnabled());
    QVERIFY(!f.series->skipButton()->isEnabled());
    QVERIFY(items(*f.series->steps()).contains(t(texts().tableHasErrors).arg(errors.size())));
}

// Enter programs the unit: its backup, programming and check on the simulator, whose memory
// then holds the base with the unit's cells; the main window's buttons and menu are off
// meanwhile and its settings stay as they were.
void TestSeriesWindow::unitEndToEnd() {
    SeriesFixture f;
    QTemporaryDir dir;
    const QString memory = programmedMemory(dir, SettingsRecord());
    ModSim sim({"--memory", memory});
    const QStringList before = WindowFixture::controlsOf(*f.window);
    const SettingsRecord recordBefore = settingsRecord();
    f.series->loadTable(writeFile(f.folder, "t.csv",
                                  "jednostka,userNumber.2,simPin,inputSmsText.3.1\n"
                                  "Pompa 1,600222333,4321,\"Awaria, pompa 1\"\n"
                                  "Pompa 2,600444555,,\n"));
    f.series->portList()->setEditText(sim.path());

    QTest::keyClick(f.series, Qt::Key_Return);
    QVERIFY(f.series->unitRunning());
    QVERIFY(!f.window->Bprogramuj->isEnabled());
    QVERIFY(!f.window->BBload->isEnabled());
    QVERIFY(!f.window->moduleMenu->compareAction()->isEnabled());
    QVERIFY(!f.window->moduleMenu->seriesAction()->isEnabled());
    QVERIFY(!f.series->programButton()->isEnabled());
    QCOMPARE(f.series->units()->item(0, 1)->text(), t(texts().stateRunning));
    // Neither window closes under a unit.
    f.series->closeButton()->click();
    QVERIFY(f.series->isVisible());
    QVERIFY(!f.window->close());
    QCOMPARE(f.services.warnings.size(), 2);
    QCOMPARE(f.services.warnings[0].text, t(texts().busyText));
    QVERIFY(waitUntil([&] { return !f.series->unitRunning(); }));

    QCOMPARE(f.series->units()->item(0, 1)->text(), t(texts().stateDone));
    QCOMPARE(f.series->currentUnit(), 1);
    QVERIFY(f.window->Bprogramuj->isEnabled());
    QVERIFY(f.window->BBload->isEnabled());
    QVERIFY(f.window->moduleMenu->compareAction()->isEnabled());
    QVERIFY(f.series->programButton()->isEnabled());
    QVERIFY(f.services.errors.isEmpty());

    SettingsRecord expected = f.series->base().record;
    QCOMPARE(QString::fromStdString(expected.userNumber(1)), QStringLiteral("600100200"));
    expected.setUserNumber(2, "600222333");
    expected.setSimPin("4321");
    expected.setInputSmsText(3, 1, "Awaria, pompa 1");
    EpromImage image;
    EncodeImage(expected, image);
    sim.stop();
    QCOMPARE(fileBytes(memory).left(link::kSentImageBytes),
             QByteArray(reinterpret_cast<const char*>(image.data()), link::kSentImageBytes));

    QCOMPARE(WindowFixture::controlsOf(*f.window), before);
    QVERIFY(settingsRecord() == recordBefore);
    const QDir out(f.folder.filePath("seria"));
    QVERIFY(out.exists("Pompa 1.orvik"));
    QVERIFY(out.exists("series.csv"));
}

void TestSeriesWindow::unreadableBackupAsks_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("No: the module keeps what it holds") << false;
    QTest::newRow("Yes: programmed without a backup") << true;
}

// A module never programmed gives no backup worth keeping: the window asks (No being the
// default) before programming it without one.
void TestSeriesWindow::unreadableBackupAsks() {
    QFETCH(bool, yes);
    SeriesFixture f;
    ModSim sim; // all zero bytes: fails the image's checks
    f.series->loadTable(writeFile(f.folder, "t.csv", "unit;userNumber.2\nA;600111222\n"));
    f.series->portList()->setEditText(sim.path());
    f.services.yes = yes;
    f.series->programButton()->click();
    QVERIFY(waitUntil([&] { return !f.series->unitRunning(); }));
    QCOMPARE(f.services.asked, QStringList{t(texts().noBackupQuestion).arg("A").arg(3)});
    QCOMPARE(sim.count("stored"), yes ? 1 : 0);
    QCOMPARE(f.series->currentUnit(), yes ? 1 : 0);
    QVERIFY(f.series->units()->item(0, 1)->text().startsWith(
        yes ? t(texts().stateDone) : t(texts().stateFailed).arg(QString())));
}

void TestSeriesWindow::unitDoneAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("No: nothing sent") << false;
    QTest::newRow("Yes: programmed again") << true;
}

// Choosing a unit done already and pressing "Programuj jednostkę" asks first (No being the
// default); only Yes sends anything.
void TestSeriesWindow::unitDoneAsksFirst() {
    QFETCH(bool, yes);
    SeriesFixture f;
    fields::SeriesSummary summary;
    summary.record(entry("A", fields::UnitResult::Done));
    QVERIFY(!fields::saveSeriesSummary(
        std::filesystem::path(f.folder.filePath("seria").toStdU16String()), summary));
    f.series->setFolder(f.folder.filePath("seria"));
    f.series->loadTable(writeFile(f.folder, "t.csv", "unit;userNumber.2\nA;600111222\nB;\n"));
    QCOMPARE(f.series->currentUnit(), 1);
    QTemporaryDir dir;
    ModSim sim({"--memory", programmedMemory(dir, SettingsRecord())});
    f.series->portList()->setEditText(sim.path());

    f.series->units()->setCurrentCell(0, 0);
    QCOMPARE(f.series->currentUnit(), 0);
    f.services.yes = yes;
    f.series->programButton()->click();
    QCOMPARE(f.services.asked, QStringList{t(texts().againQuestion).arg("A")});
    if (yes) {
        QVERIFY(waitUntil([&] { return !f.series->unitRunning(); }));
        QVERIFY(sim.count("stored") == 1);
    } else {
        QVERIFY(!f.series->unitRunning());
        QTest::qWait(100);
        QVERIFY(sim.events().isEmpty());
    }
}

// With "start when a module is connected", a port that appears is programmed with the next
// unit; the ports present when the wait began never get a byte; the next unit waits until the
// last module's port has gone and a new one appears.
void TestSeriesWindow::portThatAppearsIsProgrammed() {
    QTemporaryDir dir;
    ModSim present({"--memory", programmedMemory(dir, SettingsRecord())});
    SeriesFixture f(QStringList{present.path()});
    f.series->portWatch().setPollInterval(std::chrono::milliseconds(20));
    f.series->portWatch().setSettleTime(std::chrono::milliseconds(100));
    f.series->loadTable(
        writeFile(f.folder, "t.csv", "unit;userNumber.2\nA;600111222\nB;600333444\n"));
    f.series->portList()->setEditText(present.path());
    f.series->startOnConnect()->setChecked(true);
    QVERIFY(items(*f.series->steps()).contains(t(texts().waitingForPort).arg("A")));

    QTemporaryDir dir2;
    const QString memory = programmedMemory(dir2, SettingsRecord());
    ModSim plugged({"--memory", memory});
    f.services.ports = QStringList{present.path(), plugged.path()};
    QVERIFY(waitUntil([&] { return plugged.count("stored") == 1; }));
    QVERIFY(waitUntil([&] { return !f.series->unitRunning(); }));
    QCOMPARE(f.series->units()->item(0, 1)->text(), t(texts().stateDone));
    QCOMPARE(f.series->units()->item(1, 1)->text(), t(texts().stateWaiting));

    // Unplugged: the series waits for the next module.
    f.services.ports = QStringList{present.path()};
    QVERIFY(waitUntil([&] {
        return items(*f.series->steps()).contains(t(texts().portGone).arg(plugged.path()));
    }));
    QCOMPARE(f.series->units()->item(1, 1)->text(), t(texts().stateWaiting));
    QVERIFY(present.events().isEmpty());
    QVERIFY(f.services.errors.isEmpty());
}

QTEST_MAIN(TestSeriesWindow)
#include "tst_series_window.moc"
