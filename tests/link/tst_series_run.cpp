// One unit of a series against the module simulator through the real serial port: how it
// ends, what it says the module holds, and what it asked the module for.
#include "edition/edition.h"
#include "fields/series_table.h"
#include "link/series_run.h"
#include "tests/link/modsim_process.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace zentaro;
using zentaro::testing::ModSim;

namespace {

// Gives SeriesRun the PortMessages it needs, with short texts made of one word and the port name;
// the second argument of deviceLost and writeFailed is ignored.
class Messages : public link::PortMessages {
public:
    QString openFailed(const link::OpenFailure& f) const override { return "open " + f.port; }
    QString deviceLost(const QString& port, const QString&) const override {
        return "lost " + port;
    }
    QString writeFailed(const QString& port, const QString&) const override {
        return "write " + port;
    }
    QString notOpen(const QString& port) const override { return "closed " + port; }
};

// How the backupUnreadable handler in outcomes() answers. None marks rows where the signal must
// not come at all, which asked.size() checks; if it did come, the handler would refuse, since it
// accepts only on Accept.
enum class Answer { None, Accept, Refuse };

} // namespace

// Registering these types lets addColumn and QFETCH carry them through the data table, and lets
// QSignalSpy arguments be read back with value<>().
Q_DECLARE_METATYPE(fields::UnitResult)
Q_DECLARE_METATYPE(fields::ModuleState)
Q_DECLARE_METATYPE(link::UnreadableBackup)
Q_DECLARE_METATYPE(Answer)

class TestSeriesRun : public QObject {
    Q_OBJECT
private slots:
    void outcomes_data();
    void outcomes();
};

void TestSeriesRun::outcomes_data() {
    // outcomes() replaces the word with the path of a memory file that programmedMemory writes
    // from the default record, so the simulator starts out holding programmed settings.
    QTest::addColumn<QStringList>("simArgs"); // "MEMORY" stands for a programmed memory file
    QTest::addColumn<link::UnreadableBackup>("unreadable");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<fields::UnitResult>("result");
    QTest::addColumn<fields::ModuleState>("module");
    QTest::addColumn<int>("reads");
    QTest::addColumn<bool>("backupKept");
    using R = fields::UnitResult;
    using M = fields::ModuleState;
    using U = link::UnreadableBackup;
    // reads is how many "read" requests the simulator logged. backupKept means the outcome names a
    // backup file and that file exists.
    QTest::newRow("done") << QStringList{"--memory", "MEMORY"} << U::Fail << Answer::None << R::Done
                          << M::Verified << 2 << true;
    // With no memory file, the backup cannot be read. Refusing it, or the Fail policy, leaves the
    // module Unchanged after 3 reads. Accepting it, by policy or by answer, goes on to write and
    // verify with a fourth read.
    QTest::newRow("never programmed: three reads, then nothing sent")
        << QStringList{} << U::Fail << Answer::None << R::Failed << M::Unchanged << 3 << false;
    QTest::newRow("never programmed, accepted")
        << QStringList{} << U::Accept << Answer::None << R::Done << M::Verified << 4 << false;
    QTest::newRow("never programmed, asked and accepted")
        << QStringList{} << U::Ask << Answer::Accept << R::Done << M::Verified << 4 << false;
    QTest::newRow("never programmed, asked and refused")
        << QStringList{} << U::Ask << Answer::Refuse << R::Failed << M::Unchanged << 3 << false;
    // A module that never answers stops the unit after its first read, with nothing kept and
    // nothing written.
    QTest::newRow("silent") << QStringList{"--silent"} << U::Fail << Answer::None << R::Failed
                            << M::Unchanged << 1 << false;
    // Both rows cut off the link partway through the frames that program the module, after the
    // backup was read and kept, so the module is left PartiallyWritten.
    QTest::newRow("unplugged while programming")
        << QStringList{"--memory", "MEMORY", "--hangup-after-frame", "3"} << U::Fail << Answer::None
        << R::Failed << M::PartiallyWritten << 1 << true;
    QTest::newRow("silent while programming")
        << QStringList{"--memory", "MEMORY", "--silent-from-frame", "5"} << U::Fail << Answer::None
        << R::Failed << M::PartiallyWritten << 1 << true;
    // With the fill and the stuck byte, the write completes but does not verify. Accept keeps the
    // unreadable backup from stopping the unit first.
    QTest::newRow("a byte the memory does not take")
        << QStringList{"--fill", "ff", "--stuck-at", "300"} << U::Accept << Answer::None
        << R::Failed << M::WrittenNotVerified << 4 << false;
}

void TestSeriesRun::outcomes() {
    QFETCH(QStringList, simArgs);
    QFETCH(link::UnreadableBackup, unreadable);
    QFETCH(Answer, answer);
    QFETCH(fields::UnitResult, result);
    QFETCH(fields::ModuleState, module);
    QFETCH(int, reads);
    QFETCH(bool, backupKept);
    // The temporary folder holds both the memory file and the series folder, and is removed when
    // the test ends.
    QTemporaryDir dir;
    const fields::Settings before = fields::windowDefaults(editionPl());
    const QString memory = testing::programmedMemory(dir, before.record);
    simArgs.replaceInStrings("MEMORY", memory);
    ModSim sim(simArgs);
    // An empty path means the simulator did not come up, so nothing below could run.
    QVERIFY(!sim.path().isEmpty());

    // The series table holds a single unit, "Brama 1", with one user number and a SIM PIN.
    // unitSettings later lays that row over the defaults.
    const fields::SeriesTable table = fields::readSeriesTable(
        "unit;userNumber.1;simPin\nBrama 1;600100200;1234\n", before, editionPl());
    QVERIFY(table.ok());
    Messages messages;
    link::SeriesRun run(editionPl(), messages, std::chrono::milliseconds(1500));
    QString error;
    std::vector<std::string> problems;
    QVERIFY(run.setFolder(dir.filePath("series"), error, problems));
    run.setUnreadableBackup(unreadable);
    // The answer is given inside the signal's emission, so the run goes on without waiting for the
    // test. The connection is made before start so that the first emission is answered.
    QObject::connect(&run, &link::SeriesRun::backupUnreadable, &run, [&] {
        if (answer == Answer::Accept)
            run.acceptUnreadableBackup();
        else
            run.refuseUnreadableBackup();
    });
    // Both spies exist before start, so an emission during the run cannot be missed.
    QSignalSpy asked(&run, &link::SeriesRun::backupUnreadable);
    QSignalSpy finished(&run, &link::SeriesRun::unitFinished);
    QVERIFY(run.start(table.units[0], fields::unitSettings(before, table.units[0], editionPl()),
                      sim.path()));
    // While a unit runs, a second start must be refused.
    QVERIFY(!run.start(table.units[0], before, sim.path())); // one unit at a time
    // wait spins the event loop, and that loop drives the serial exchange until unitFinished
    // arrives.
    QVERIFY(finished.wait(testing::kWait));
    const auto outcome = finished.first().first().value<link::UnitOutcome>();
    QVERIFY2(outcome.entry.result == result, outcome.entry.reason.c_str());
    QVERIFY(outcome.entry.module == module);
    // A unit that is not Done must always say why.
    QVERIFY(result == fields::UnitResult::Done || !outcome.entry.reason.empty());
    QCOMPARE(asked.size(), answer == Answer::None ? 0 : 1);
    QCOMPARE(sim.count("read"), reads);
    // Each check holds both ways: a kept backup has a file name and a file on disk, and a lost one
    // has neither.
    QCOMPARE(!outcome.backupFile.isEmpty(), backupKept);
    QCOMPARE(QFile::exists(outcome.backupFile), backupKept);
    // Nothing is sent before the backup is kept or given up.
    QCOMPARE(sim.count("start") > 0, module != fields::ModuleState::Unchanged);
    // The unit's settings file is written into the series folder only when the unit is Done.
    QCOMPARE(QFile::exists(QDir(dir.filePath("series")).filePath("Brama 1.orvik")),
             result == fields::UnitResult::Done);
    // The summary says the same.
    const fields::SummaryEntry* e = run.summary().find("Brama 1");
    // The summary is checked both in memory and as loaded back from the folder, so what is on disk
    // has to agree too.
    QVERIFY(e && e->result == result && e->module == module);
    std::vector<std::string> again;
    const fields::SeriesSummary saved = fields::loadSeriesSummary(
        std::filesystem::path(dir.filePath("series").toStdU16String()), again);
    QVERIFY(saved.find("Brama 1") && saved.find("Brama 1")->module == module);
}

// No widgets are needed; a core event loop is enough for the signals and the serial port.
QTEST_GUILESS_MAIN(TestSeriesRun)
#include "tst_series_run.moc"
