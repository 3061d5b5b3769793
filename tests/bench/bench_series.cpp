// Times a series of modules: 20 units, each on a module simulator of its own behind a line as
// fast as the module's (zentaro-paced-line), run unit after unit as the series window and
// "zentaro-cli series" run them: backup read, programming, read-back and comparison, the
// unit's files and the summary. Prints, per unit, the time from its start to its end over the
// wire time of its three exchanges, and how much of it lies between the exchanges (files,
// reopening the port). Fails only when a unit does not end as done.
//
//   bench_series [--units N]
#include "figures.h"
#include "line_processes.h"

#include "edition/edition.h"
#include "fields/record_fields.h"
#include "fields/series_table.h"
#include "link/port_messages.h"
#include "link/series_run.h"
#include "settings/eprom_image.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using zentaro::bench::runAheadOfOthers;
using zentaro::bench::spread;

using zentaro::bench::Exchange;
using zentaro::bench::report;
using zentaro::bench::startWithPath;

namespace {

// Gives the plain texts SeriesRun needs for port errors: the port name, then a colon and the
// reason where there is one.
class Messages : public zentaro::link::PortMessages {
public:
    QString openFailed(const zentaro::link::OpenFailure& f) const override {
        return f.port + ": " + f.reason;
    }
    QString deviceLost(const QString& port, const QString& reason) const override {
        return port + ": " + reason;
    }
    QString writeFailed(const QString& port, const QString& reason) const override {
        return port + ": " + reason;
    }
    QString notOpen(const QString& port) const override { return port; }
};

// One module: its simulator, the paced line in front of it, and the port the line reports for a
// unit to open. QProcess cannot be copied or moved, so modules are held through unique_ptr.
struct Module {
    QProcess sim;
    QProcess relay;
    QString port;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int units = 20;
    const QStringList args = QCoreApplication::arguments();
    // Only the exact form "--units N" is read; any other arguments keep 20. A count that is not a
    // number reads as 0 and becomes 1.
    if (args.size() == 3 && args[1] == "--units")
        units = std::max(1, args[2].toInt());

    const char* scheduling = runAheadOfOthers();
    const zentaro::bench::KeepProcessorsAwake awake;
    const zentaro::Edition& edition = zentaro::editionPl();
    QTemporaryDir dir;

    // Each module holds settings of its own, so that its backup reads intact.
    std::vector<std::unique_ptr<Module>> modules;
    for (int k = 0; k < units; ++k) {
        auto m = std::make_unique<Module>();
        // User number 1 differs per module: for k = 0 it is "7000000" + "10", that is "700000010".
        // The record is encoded into an image that becomes the simulator's memory file.
        zentaro::fields::Settings before = zentaro::fields::windowDefaults(edition);
        before.record.setUserNumber(1, "7000000" + std::to_string(10 + k));
        zentaro::EpromImage image;
        zentaro::EncodeImage(before.record, image);
        const QString memory = dir.filePath(QStringLiteral("module%1.bin").arg(k));
        QFile f(memory);
        if (!f.open(QIODevice::WriteOnly) || f.write(reinterpret_cast<const char*>(image.data()),
                                                     qint64(image.size())) != qint64(image.size()))
            return 1;
        f.close();
        QString simPath;
        // The simulator starts first because the path it reports is the line's --module argument;
        // the line then reports the port that is stored in m->port.
        if (!startWithPath(m->sim, ZENTARO_MODSIM_PATH, {"--memory", memory}, simPath) ||
            !startWithPath(m->relay, ZENTARO_PACED_LINE_PATH, {"--module", simPath}, m->port)) {
            std::fprintf(stderr, "bench_series: cannot start the module simulators and lines\n");
            return 1;
        }
        modules.push_back(std::move(m));
    }

    // Each row gives the unit its own user number, name and PIN, different from what its module
    // holds. For k = 1 the row is "Unit 1;600100211;User 1;1001".
    std::string table = "unit;userNumber.1;userName.1;simPin\n";
    for (int k = 1; k <= units; ++k)
        table += "Unit " + std::to_string(k) + ";6001002" + std::to_string(10 + k) + ";User " +
                 std::to_string(k) + ";" + std::to_string(1000 + k) + "\n";
    const zentaro::fields::Settings base = zentaro::fields::windowDefaults(edition);
    // The table is read against the same defaults and edition that unitSettings uses below; a
    // table that does not read ends the benchmark with 1.
    const zentaro::fields::SeriesTable t = zentaro::fields::readSeriesTable(table, base, edition);
    if (!t.ok())
        return 1;

    Messages messages;
    zentaro::link::SeriesRun run(edition, messages);
    QString error;
    std::vector<std::string> problems;
    // The folder must be set before any unit starts, because each unit writes its files there.
    if (!run.setFolder(dir.filePath("series"), error, problems))
        return 1;

    std::vector<double> ratio;
    std::vector<double> between; // outside the exchanges, over the wire time
    std::vector<double> unitMs;
    double wireMs = 0;
    bool allDone = true;
    for (int k = 0; k < units; ++k) {
        Module& m = *modules[std::size_t(k)];
        report(m.relay); // forget whatever came before
        QEventLoop loop;
        bool done = false;
        // A new connection for each unit, removed after it ends, so that a finished unit reaches
        // only this iteration's lambda and its `done`, `k` and `loop`.
        const QMetaObject::Connection c =
            QObject::connect(&run, &zentaro::link::SeriesRun::unitFinished, &loop,
                             [&](const zentaro::link::UnitOutcome& o) {
                                 done = o.entry.result == zentaro::fields::UnitResult::Done;
                                 if (!done)
                                     std::fprintf(stderr, "bench_series: unit %d: %s\n", k + 1,
                                                  o.entry.reason.c_str());
                                 loop.quit();
                             });
        QElapsedTimer clock;
        clock.start();
        // When start refuses, the loop never runs and `done` stays false, so the unit counts as
        // not done.
        if (run.start(t.units[std::size_t(k)],
                      zentaro::fields::unitSettings(base, t.units[std::size_t(k)], edition),
                      m.port))
            loop.exec();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        QObject::disconnect(c);
        allDone = allDone && done;
        double wire = 0;
        double spans = 0;
        // Sums the wire times and spans of the exchanges the line reported for this unit, which
        // are its backup read, programming and read-back.
        for (const Exchange& e : report(m.relay)) {
            wire += e.wireMs();
            spans += e.spanMs;
        }
        // Discards what the simulator has printed, so that its output does not pile up over the
        // units.
        m.sim.readAllStandardOutput();
        // Failed units, and units with no exchange, add no figures, which also keeps the ratios
        // from dividing by zero.
        if (!done || wire <= 0)
            continue;
        // Keeps the last counted unit's wire time for the heading.
        wireMs = wire;
        unitMs.push_back(ms);
        ratio.push_back(ms / wire);
        // This is the time outside the exchanges. For example, 1500 ms in all, 1200 ms in
        // exchanges and 1000 ms on the wire give 0.3.
        between.push_back((ms - spans) / wire);
    }
    for (auto& m : modules) {
        // Closing the line's input lets it end on its own; the simulators are then told to
        // terminate.
        m->relay.closeWriteChannel();
        m->relay.waitForFinished(5000);
        m->sim.terminate();
        m->sim.waitForFinished(5000);
    }

    std::printf("A series of %d units, each on a module simulator of its own behind a paced line\n"
                "(115 200 bit/s, 10 bits a byte); medians [lowest-highest]; the series and the\n"
                "modules ran %s, %s\n\n",
                units, scheduling, awake.report());
    std::printf(
        "Wire time of a unit's exchanges (backup read, programming, read-back): %.1f ms\n\n",
        wireMs);
    std::printf("  %-46s %s\n", "time per unit, ms", spread(unitMs, 1).c_str());
    std::printf("  %-46s %s\n", "time per unit over its wire time", spread(ratio, 3).c_str());
    std::printf("  %-46s %s\n", "of which between the exchanges (files, port)",
                spread(between, 3).c_str());
    std::fflush(stdout);
    // The exit code is 1 if any unit did not end as done, whatever the figures.
    return allDone ? 0 : 1;
}
