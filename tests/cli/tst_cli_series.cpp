// zentaro-cli series end to end: the command in-process with its answers scripted, the real
// serial port, and a module simulator for each module of the series.
#include "cli/cli_app.h"
#include "edition/edition.h"
#include "fields/field_assignment.h"
#include "fields/record_fields.h"
#include "fields/series_summary.h"
#include "settings/eprom_image.h"
#include "settings/settings_file.h"
#include "tests/cli/cli_fixture.h"
#include "tests/link/modsim_process.h"

#include <QDir>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <deque>
#include <memory>

using namespace zentaro;
using namespace cli_fixture;
using zentaro::fields::Settings;
using zentaro::testing::ModSim;

namespace {

// Every memory and backup check below compares only the first kSentBytes of the 2048-byte image.
constexpr int kSentBytes = 1195;

// Only the record is encoded, so values held in the notes, such as user names, never affect the
// bytes compared.
QByteArray imageOf(const Settings& s) {
    EpromImage image;
    EncodeImage(s.record, image);
    return QByteArray(reinterpret_cast<const char*>(image.data()), 2048);
}

// What module k held before the series: programmed once with numbers of its own.
Settings moduleBefore(int k) {
    // For example, k = 2 gives user number "700000002" and PIN "0002", so each module's earlier
    // contents differ from every unit's.
    Settings s = fields::windowDefaults(editionPl());
    s.record.setUserNumber(1, "70000000" + std::to_string(k));
    s.record.setSimPin("000" + std::to_string(k));
    return s;
}

// The base file holds the settings that every unit of the series shares.
Settings base() {
    Settings s = fields::windowDefaults(editionPl());
    s.record.setUserNumber(2, "+48600200300");
    s.record.setSmsCentre("+48601000310");
    s.record.setInputSmsText(1, 1, "Alarm");
    return s;
}

// Three units with different numbers, names and PINs, one with a text that needs quotes.
const char kTable[] = "Jednostka;userNumber.1;userName.1;simPin;inputSmsText.1.1\r\n"
                      "Brama A;600100201;Jan;1111;\r\n"
                      "Brama B;600100202;Ala;;\"Alarm; brama \"\"B\"\"\"\r\n"
                      "Pompa 3;+48600100203;Zenon;3333;\r\n";

// Unit numbers run from 1 to 3, in table order. Unit 2's PIN cell is empty, so the base PIN stays,
// and its quoted cell reads back with doubled quotes made single.
Settings expected(int unit) {
    Settings s = base();
    static const char* numbers[] = {"600100201", "600100202", "+48600100203"};
    static const char* pins[] = {"1111", "", "3333"};
    s.record.setUserNumber(1, numbers[unit - 1]);
    if (*pins[unit - 1])
        s.record.setSimPin(pins[unit - 1]);
    if (unit == 2)
        s.record.setInputSmsText(1, 1, "Alarm; brama \"B\"");
    static const char* names[] = {"Jan", "Ala", "Zenon"};
    std::vector<std::string> w;
    // The name goes through the same assignment path that the tool uses for table columns; its
    // warnings are ignored.
    fields::applyAssignment(std::string("userName.1=") + names[unit - 1], s, editionPl(), w);
    return s;
}

// A simulator with a memory file that holds `before`.
struct Module {
    Module(const QString& dir, int k, const Settings& before) {
        memory = QDir(dir).filePath(QStringLiteral("module%1.bin").arg(k));
        writeText(memory, imageOf(before));
        sim = std::make_unique<ModSim>(QStringList{"--memory", memory});
    }
    // The simulator is stopped before its memory file is read, so the bytes read are its final
    // state.
    QByteArray memoryNow() {
        sim->stop();
        return fileBytes(memory);
    }
    QString memory;
    std::unique_ptr<ModSim> sim;
};

// The tool in-process with scripted answers; every line it prints goes to `onLine` too.
struct Series {
    // Answers are handed out from the front; once they run out, the reader returns nullopt, which
    // stands for input that has ended.
    std::deque<std::string> answers;
    QStringList asked;
    std::function<void(const QString&)> onLine;

    Result run(const QStringList& args) {
        Result r;
        std::string out;
        cli::Console console{[&](const std::string& t) {
                                 out += t;
                                 if (onLine)
                                     for (const QString& l : QString::fromStdString(t).split('\n'))
                                         if (!l.isEmpty())
                                             onLine(l);
                             },
                             [&](const std::string& l) { r.err << QString::fromStdString(l); },
                             false,
                             [&]() -> std::optional<std::string> {
                                 // asked gets the second-to-last piece of the output split at
                                 // newlines. For "x\nconnect unit 1 ...\n" this is "connect unit 1
                                 // ...", the last full line before the question.
                                 const QStringList lines = QString::fromStdString(out).split('\n');
                                 asked << (lines.size() > 1 ? lines[lines.size() - 2] : QString());
                                 if (answers.empty())
                                     return std::nullopt;
                                 std::string a = answers.front();
                                 answers.pop_front();
                                 return a;
                             }};
        r.status = cli::runCli(args, console);
        r.out = QString::fromStdString(out);
        return r;
    }
};

// Problems found while loading the summary are dropped; callers check only the entries.
fields::SeriesSummary summaryIn(const QString& folder) {
    std::vector<std::string> problems;
    return fields::loadSeriesSummary(fsPath(folder), problems);
}

} // namespace

class TestCliSeries : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(temp_.renew()); }
    void threeUnitsOnPortsThatAppear();
    void tableWithErrorsSendsNothing();
    void failureKeepsTheSummaryTrueAndTheSeriesResumes();
    void unitDoneAsksBeforeProgrammingAgain_data();
    void unitDoneAsksBeforeProgrammingAgain();
    void programDrivenThroughAPipeWritesReports();

private:
    QString path(const QString& name) const { return temp_.filePath(name); }
    void writeInputs() {
        save(path("base.orvik"), base());
        writeText(path("units.csv"), kTable);
    }
    // Every series run uses the same table, base, output folder and a 3000 ms watch time, followed
    // by the test's own options.
    QStringList args(const QStringList& more) const {
        return QStringList{"series", path("units.csv"), "--base",     path("base.orvik"),
                           "--out",  path("out"),       "--watch-ms", "3000"} +
               more;
    }
    TempFolder temp_;
};

void TestCliSeries::threeUnitsOnPortsThatAppear() {
    writeInputs();
    std::vector<std::unique_ptr<Module>> modules;
    for (int k = 1; k <= 3; ++k)
        modules.push_back(std::make_unique<Module>(temp_.path(), k, moduleBefore(k)));
    // A port that is there before the series starts, and stays.
    Module present(temp_.path(), 9, moduleBefore(9));
    for (auto& m : modules)
        QVERIFY(!m->sim->path().isEmpty());
    const QString list = path("ports.txt");
    // The port list starts with only the port that was there before, so the tool must not choose
    // it.
    writeText(list, present.sim->path().toUtf8() + "\n");

    // Each module is plugged in once the wait for it has begun.
    Series series;
    int plugged = 0;
    // Each "waiting for a new serial port" line schedules a rewrite of the list 300 ms later,
    // adding the next module's port. k is copied, so each timer adds its own module.
    series.onLine = [&](const QString& line) {
        if (!line.contains("waiting for a new serial port"))
            return;
        const int k = plugged++;
        QTimer::singleShot(300, [&, k] {
            writeText(list, (present.sim->path() + "\n" + modules[k]->sim->path() + "\n").toUtf8());
        });
    };
    const Result r = series.run(args({"--wait-port", "--port-list", list}));
    QVERIFY2(r.status == 0, qPrintable(dump(r)));
    // One wait per unit, so three modules were plugged in.
    QCOMPARE(plugged, 3);

    QVERIFY(present.sim->events().isEmpty()); // not a byte for the port that was there
    const QDir out(path("out"));
    for (int k = 1; k <= 3; ++k) {
        const QByteArray memory = modules[k - 1]->memoryNow();
        // Each module now holds its own unit's settings in the part the tool sends.
        QCOMPARE(memory.first(kSentBytes), imageOf(expected(k)).first(kSentBytes));
        // The unit's settings file holds its settings, user names included.
        static const char* stems[] = {"Brama A", "Brama B", "Pompa 3"};
        QVERIFY(load(out.filePath(QStringLiteral("%1.orvik").arg(stems[k - 1]))) == expected(k));
        // Its backup holds what the module held before.
        const QStringList backups =
            out.entryList({QStringLiteral("%1-backup-*.orvik").arg(stems[k - 1])});
        // Exactly one backup per unit, named "<unit>-backup-*.orvik".
        QCOMPARE(backups.size(), 1);
        QCOMPARE(imageOf(load(out.filePath(backups[0]))).first(kSentBytes),
                 imageOf(moduleBefore(k)).first(kSentBytes));
    }
    const fields::SeriesSummary summary = summaryIn(path("out"));
    QCOMPARE(summary.entries().size(), std::size_t(3));
    for (const fields::SummaryEntry& e : summary.entries()) {
        QVERIFY(e.result == fields::UnitResult::Done);
        QVERIFY(e.module == fields::ModuleState::Verified);
        QVERIFY(!e.backupFile.empty());
    }
    // Entries follow the order of the units, so the second entry names module 2's port.
    QCOMPARE(summary.entries()[1].port, modules[1]->sim->path().toStdString());
}

void TestCliSeries::tableWithErrorsSendsNothing() {
    writeInputs();
    // Row b has a two-digit PIN and row c a number containing a letter. Rows are counted with the
    // header as row 1, and columns by letter.
    writeText(path("units.csv"), "unit,userNumber.1,simPin\n"
                                 "a,600100201,1234\n"
                                 "b,600100202,12\n"
                                 "c,60010020x,\n");
    Module module(temp_.path(), 1, moduleBefore(1));
    Series series;
    // Answers are ready in case they are asked for, but checking the table must fail before any
    // question.
    series.answers = {"", "", ""};
    const Result r = series.run(args({"--port", module.sim->path()}));
    QCOMPARE(r.status, 2);
    const QString err = r.err.join('\n');
    QVERIFY2(err.contains("row 3, column C (simPin)"), qPrintable(err));
    QVERIFY2(err.contains("row 4, column B (userNumber.1)"), qPrintable(err));
    QVERIFY(series.asked.isEmpty());
    // The short wait gives any late byte to the simulator time to show up in its events.
    QTest::qWait(200);
    QVERIFY(module.sim->events().isEmpty());
    QVERIFY(!QFile::exists(path("out/series.csv")));
}

void TestCliSeries::failureKeepsTheSummaryTrueAndTheSeriesResumes() {
    writeInputs();
    auto first = std::make_unique<Module>(temp_.path(), 1, moduleBefore(1));
    const QString port = path("port");
    // The port is a link, so the second run can use the same path pointing at a new simulator.
    QVERIFY(QFile::link(first->sim->path(), port));

    // Unit 1 is programmed; the module for unit 2 is gone (the simulator ended) when Enter is
    // pressed; then the input ends.
    Series series;
    // One Enter for unit 1 and one for unit 2; then input ends, and the run finishes with status
    // 4.
    series.answers = {"", ""};
    // The simulator is stopped as soon as unit 2 is asked for, so pressing Enter for unit 2 finds
    // no module.
    series.onLine = [&](const QString& line) {
        if (line.startsWith("connect unit 2"))
            first->sim->stop();
    };
    Result r = series.run(args({"--port", port}));
    QVERIFY2(r.status == 4, qPrintable(dump(r)));
    QVERIFY2(series.asked.last().startsWith("unit 2 (Brama B) failed"), qPrintable(dump(r)));
    fields::SeriesSummary summary = summaryIn(path("out"));
    QCOMPARE(summary.entries().size(), std::size_t(2));
    QVERIFY(summary.isDone("Brama A"));
    const fields::SummaryEntry* failed = summary.find("Brama B");
    QVERIFY(failed && failed->result == fields::UnitResult::Failed);
    // The failed unit's module is recorded as unchanged, with a reason given.
    QVERIFY(failed->module == fields::ModuleState::Unchanged);
    QVERIFY(!failed->reason.empty());
    // The failure of unit 2 left unit 1's programming in module 1's memory.
    QCOMPARE(fileBytes(first->memory).first(kSentBytes), imageOf(expected(1)).first(kSentBytes));

    // Started again: it goes on with unit 2 on the next module.
    Module second(temp_.path(), 2, moduleBefore(2));
    QVERIFY(QFile::remove(port));
    QVERIFY(QFile::link(second.sim->path(), port));
    Series again;
    // Enter programs unit 2; "s module missing" skips unit 3 and gives the reason the summary
    // records.
    again.answers = {"", "s module missing"};
    r = again.run(args({"--port", port}));
    QVERIFY2(r.status == 4, qPrintable(dump(r))); // unit 3 skipped
    QVERIFY2(r.out.contains("going on with unit 2 (Brama B)"), qPrintable(r.out));
    QCOMPARE(again.asked.size(), 2);
    QVERIFY(again.asked[0].startsWith("connect unit 2"));
    QVERIFY(again.asked[1].startsWith("connect unit 3"));
    QCOMPARE(second.sim->count("start"), 1);
    QCOMPARE(second.memoryNow().first(kSentBytes), imageOf(expected(2)).first(kSentBytes));
    summary = summaryIn(path("out"));
    QVERIFY(summary.isDone("Brama A") && summary.isDone("Brama B"));
    QVERIFY(summary.find("Pompa 3")->result == fields::UnitResult::Skipped);
    QCOMPARE(summary.find("Pompa 3")->reason, std::string("module missing"));
}

void TestCliSeries::unitDoneAsksBeforeProgrammingAgain_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("programmed");
    // programmed counts starts on the single module: units 1 and 3 always, and unit 2 only when
    // the answer is y.
    QTest::newRow("Enter keeps it") << "" << 2;
    QTest::newRow("n keeps it") << "n" << 2;
    QTest::newRow("y programs it again") << "y" << 3;
}

void TestCliSeries::unitDoneAsksBeforeProgrammingAgain() {
    QFETCH(QString, answer);
    QFETCH(int, programmed);
    writeInputs();
    // Unit 2 was done in an earlier run; unit 1 was not.
    QVERIFY(QDir().mkpath(path("out")));
    fields::SeriesSummary summary;
    // The summary as an earlier run would leave it: unit 2 done and verified, unit 1 absent.
    summary.record({"Brama B", "2026-01-01 10:00:00", "COM3", fields::UnitResult::Done, "",
                    fields::ModuleState::Verified, "", ""});
    // The save must report no error.
    QVERIFY(!fields::saveSeriesSummary(fsPath(path("out")), summary));

    Module module(temp_.path(), 1, moduleBefore(1));
    Series series;
    // Enter for unit 1, then the row's answer to the question about unit 2, then Enter for each
    // remaining prompt.
    series.answers = {"", answer.toStdString(), "", ""};
    const Result r = series.run(args({"--port", module.sim->path()}));
    QVERIFY2(r.status == 0, qPrintable(dump(r)));
    QVERIFY2(series.asked.size() >= 2 &&
                 series.asked[1].startsWith("unit 2 (Brama B) was done on 2026-01-01 10:00:00"),
             qPrintable(series.asked.join(" | ")));
    QCOMPARE(module.sim->count("start"), programmed);
    const fields::SeriesSummary after = summaryIn(path("out"));
    const fields::SummaryEntry* b = after.find("Brama B");
    // The recorded time of unit 2 stays only when it was not programmed again.
    QCOMPARE(b->when == "2026-01-01 10:00:00", programmed == 2);
}

// The program itself, its answers written into a pipe by a script, with a report per unit.
void TestCliSeries::programDrivenThroughAPipeWritesReports() {
    writeInputs();
    writeText(path("units.csv"), "unit,userNumber.1\r\nBrama A,600100201\r\n");
    Module module(temp_.path(), 1, moduleBefore(1));
    QProcess p;
    // The real program runs with a one-unit table and --report, so a PDF is written per unit.
    p.start(QStringLiteral(ZENTARO_CLI_PATH), args({"--port", module.sim->path(), "--report"}));
    QVERIFY(p.waitForStarted());
    // One Enter for the single unit; closing the channel ends the program's input.
    p.write("\n");
    p.closeWriteChannel();
    const ToolRun r = finished(p);
    QVERIFY2(r.status == 0, qPrintable(dump(r)));
    QVERIFY(r.out.contains("connect unit 1 (Brama A) and press Enter; s skips, q stops"));
    // The report file begins with the PDF signature.
    QVERIFY(fileBytes(path("out/Brama A.pdf")).startsWith("%PDF"));
    // The module holds what the saved unit file holds.
    QCOMPARE(module.memoryNow().first(kSentBytes),
             imageOf(load(path("out/Brama A.orvik"))).first(kSentBytes));
}

QTEST_GUILESS_MAIN(TestCliSeries)
#include "tst_cli_series.moc"
