// zentaro-cli series: a series of modules programmed from a table of units, each backed up,
// programmed and verified in turn, with the units' files and the summary in one folder.
#include "cli/commands.h"
#include "cli/input_file.h"
#include "cli/link_console.h"
#include "cli/report_program.h"

#include "fields/series_summary.h"
#include "fields/series_table.h"
#include "link/port_tools.h"
#include "link/port_watch.h"
#include "link/series_run.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>

#include <optional>

namespace zentaro::cli {

const char kSeriesHelp[] =
    "Usage: zentaro-cli series TABLE.csv --base BASE.orvik --out DIR\n"
    "                          (--port PORT | --wait-port) [--report]\n"
    "                          [--no-backup-if-unreadable] [--edition pl|en|g3]\n\n"
    "Programs one module per row of the table: the base's settings with the row's\n"
    "cells. The first column names the unit (and its files); every other column is\n"
    "a field as --set names it, e.g. userNumber.1, userName.1, simPin,\n"
    "inputSmsText.2.1; an empty cell keeps the base's value. The table may be UTF-8\n"
    "(with or without BOM) or Windows-1250, with \";\" or \",\" between cells and\n"
    "quoted cells. Every cell is checked as the window checks it; when any cell is\n"
    "wrong, all errors are listed by row and column and nothing is sent (exit\n"
    "status 2).\n\n"
    "Before each unit the tool asks to connect it and reads the answer from\n"
    "standard input (a script may answer): Enter programs it, \"s\" skips it (any\n"
    "text after the s is the reason), \"q\" stops. Each unit's module is read and\n"
    "kept as a backup, programmed, read back and compared byte for byte; DIR\n"
    "receives <unit>-backup-<date>.orvik, <unit>.orvik, with --report <unit>.pdf,\n"
    "and series.csv, the summary, saved after every unit. Started again with the\n"
    "same table and folder, the series goes on with the first unit not done; a\n"
    "unit already done is programmed again only when the answer to the question is\n"
    "\"y\". A unit that fails stays the current one: Enter tries again.\n\n"
    "Exit status 0 when every unit of the table is done, 4 when one failed or was\n"
    "skipped or the series was stopped, 2 for a table with errors.\n\n"
    "  --base FILE          the settings every unit starts from\n"
    "  --out DIR            the series' folder (made when missing)\n"
    "  --port PORT          the serial port the modules are connected to in turn\n"
    "  --wait-port          instead of asking, wait for a new serial port to appear\n"
    "                       (modules with their own USB adapter) and program the\n"
    "                       next unit on it; ports present when the wait begins are\n"
    "                       never touched\n"
    "  --report             write each unit's settings report as a PDF\n"
    "  --no-backup-if-unreadable\n"
    "                       program a module whose data fail the image's checks on\n"
    "                       every read (a module never programmed) without a\n"
    "                       backup; otherwise such a unit fails, its module\n"
    "                       unchanged\n"
    "  --edition pl|en|g3   the edition whose texts and limits are used\n"
    "                       (default pl)\n";

namespace {

// A table of units takes a few kilobytes; a thousand rows of every field stay far below this.
constexpr qint64 kMaxTableBytes = qint64{16} << 20;

// For example, unit number 3 named "A7" reads "unit 3 (A7)".
QString unitLabel(const fields::SeriesUnit& unit) {
    return QStringLiteral("unit %1 (%2)").arg(unit.number).arg(QString::fromStdString(unit.name));
}

// The ports a --port-list file names, one a line.
QStringList listedPorts(const QString& file) {
    // A file that cannot be opened gives an empty list, so no port ever appears from it. Lines are
    // trimmed and blank ones skipped, which lets "\r\n" line ends through as clean names.
    QFile f(file);
    QStringList ports;
    if (!f.open(QIODevice::ReadOnly))
        return ports;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            ports << QString::fromUtf8(line.trimmed());
    return ports;
}

// Bridges a SeriesRun to the console. It shows the run's lines and progress through one InfoLines,
// and blocks in nested event loops while waiting for an answer, a port or a unit's end. It keeps
// references to the arguments, the console and the run, which must outlive it.
class SeriesConsole {
public:
    SeriesConsole(const Args& args, const Console& console, link::SeriesRun& run)
        : args_(args), console_(console), run_(run), lines_(console) {
        QObject::connect(&run_, &link::SeriesRun::lineAppended, &run_,
                         [this](const QString& t) { lines_.line(t); });
        QObject::connect(&run_, &link::SeriesRun::progressLineAppended, &run_,
                         [this](const QString& t) { lines_.progressStarted(t); });
        QObject::connect(&run_, &link::SeriesRun::progressLineReplaced, &run_,
                         [this](const QString& t) { lines_.progress(t); });
    }

    // The answer to a question; nothing at the end of the input.
    std::optional<std::string> ask(const QString& question) {
        lines_.line(question);
        // A console without an input function is treated as the end of input, which callers take
        // as stop.
        if (!console_.in)
            return std::nullopt;
        std::optional<std::string> answer = console_.in();
        if (answer) {
            // Only the trimmed answer is given, so " q \n" arrives as "q" and an empty Enter as
            // "".
            const QString trimmed = QString::fromStdString(*answer).trimmed();
            answer = trimmed.toStdString();
        }
        return answer;
    }

    // Waits for a serial port that was not there when the wait began.
    QString waitForPort(const fields::SeriesUnit& unit) {
        lines_.line(
            QStringLiteral("connect %1: waiting for a new serial port").arg(unitLabel(unit)));
        // An empty lister is left for PortWatch to use its own listing. With --port-list, every
        // call reads the file afresh.
        link::PortWatch::Lister lister;
        if (args_.has("port-list"))
            lister = [file = args_.value("port-list")] { return listedPorts(file); };
        link::PortWatch watch(lister);
        QEventLoop loop;
        QString port;
        // The first new port ends the wait. The watch is stopped before the loop quits, so it
        // reports no further port.
        QObject::connect(&watch, &link::PortWatch::portAppeared, &loop, [&](const QString& p) {
            port = p;
            watch.stop();
            loop.quit();
        });
        watch.start();
        // There is no time limit: the command waits until some port appears.
        loop.exec();
        return port;
    }

    // Connects before start() and only runs the loop when no outcome has arrived yet. This covers
    // a unit that start() has already finished, for example on a port that fails to open, which
    // would otherwise leave the loop waiting forever.
    link::UnitOutcome runUnit(const fields::SeriesUnit& unit, const Settings& settings,
                              const QString& port) {
        QEventLoop loop;
        std::optional<link::UnitOutcome> outcome;
        const QMetaObject::Connection c = QObject::connect(&run_, &link::SeriesRun::unitFinished,
                                                           &loop, [&](const link::UnitOutcome& o) {
                                                               outcome = o;
                                                               loop.quit();
                                                           });
        run_.start(unit, settings, port);
        if (!outcome)
            loop.exec();
        // The run outlives this call and the lambda holds this call's locals, so the connection
        // must not survive it.
        QObject::disconnect(c);
        // Closes a progress line still open, so the next question starts on its own line.
        lines_.endProgress();
        return *outcome;
    }

private:
    const Args& args_;
    const Console& console_;
    link::SeriesRun& run_;
    InfoLines lines_;
};

} // namespace

// Checks the arguments and the whole table first, then prepares the run and its folder. After that
// it goes through the units from the first not done, asking or waiting for each one's module. It
// returns from the summary whether every unit is done.
int commandSeries(const Args& args, const Console& console) {
    const Edition& edition = editionOf(args);
    const bool waitPort = args.has("wait-port");
    // Exactly one of the two is accepted: both, or neither, is a usage error.
    if (waitPort == args.has("port"))
        throw CliError(kExitUsage, "series: give either --port or --wait-port");
    // The reports are written by zentaro-cli-report, which runs the whole command.
    if (args.has("report") && !reportPdfWriter)
        return runReportProgram(args, "series: --report");
    const Settings base = readSettingsFile(args.value("base"));
    const QString tablePath = args.positional[0];
    const QByteArray bytes =
        readInputFile(tablePath, kMaxTableBytes, ", too large for a table of units (16 MiB)");
    const fields::SeriesTable table = fields::readSeriesTable(
        std::string_view(bytes.constData(), std::size_t(bytes.size())), base, edition);
    // Every error in the table is listed before any port is opened, and the command ends with
    // kExitUsage.
    if (!table.errors.empty()) {
        for (const fields::SeriesError& e : table.errors)
            console.err("zentaro-cli: " + str(tablePath) + ": " + e.text());
        console.err("zentaro-cli: series: nothing was sent; correct the table and start again");
        return kExitUsage;
    }

    CliPortMessages messages;
    link::SeriesRun run(edition, messages, watchInterval(args));
    QString folderError;
    std::vector<std::string> problems;
    // The problems found while setting up the folder are not fatal: they are printed as warnings
    // naming the summary file.
    if (!run.setFolder(args.value("out"), folderError, problems))
        throw CliError(kExitFile, "--out " + str(folderError) + ": the folder cannot be made");
    printWarnings(
        console,
        str(QDir(args.value("out")).filePath(QString::fromLatin1(fields::kSeriesSummaryFile))),
        problems);
    run.setUnreadableBackup(args.has("no-backup-if-unreadable") ? link::UnreadableBackup::Accept
                                                                : link::UnreadableBackup::Fail);
    // The writer captures edition by reference, which stays valid because it outlives run.
    if (args.has("report"))
        run.setReportWriter(
            [&edition](const Settings& s, const QString& settingsFile, const QString& pdf) {
                return reportPdfWriter(s, edition, settingsFile, pdf);
            });
    SeriesConsole io(args, console, run);

    // Resumes from the folder's summary. For example, first = 3 prints "units 1 to 3 are done" and
    // goes on with table.units[3], the fourth unit.
    const std::size_t first = run.summary().firstNotDone(table);
    if (first > 0 && first < table.units.size())
        console.out("units 1 to " + std::to_string(first) +
                    " are done (series.csv); going on with " + str(unitLabel(table.units[first])) +
                    "\n");

    const QString fixedPort = link::portNameToOpen(args.value("port"));
    bool stopped = false;
    for (std::size_t k = first; k < table.units.size() && !stopped; ++k) {
        const fields::SeriesUnit& unit = table.units[k];
        // A unit the summary marks as done, even one after first, is asked about again. End of
        // input ends the series without the "series stopped" line. Only "y", "Y" or "yes"
        // reprograms the unit; anything else, Enter included, skips to the next unit.
        if (const fields::SummaryEntry* done = run.summary().find(unit.name);
            done && done->result == fields::UnitResult::Done) {
            const std::optional<std::string> again =
                io.ask(QStringLiteral("%1 was done on %2; program it again? y/N")
                           .arg(unitLabel(unit), QString::fromStdString(done->when)));
            if (!again)
                break;
            if (*again != "y" && *again != "Y" && *again != "yes")
                continue;
        }
        // Built once per unit and reused on every retry.
        const Settings settings = fields::unitSettings(base, unit, edition);
        bool failedBefore = false;
        // Retries the same unit until it is done, skipped or stopped; a failure only changes the
        // prompt. With --wait-port there is no prompt, so a failed unit waits for another new
        // port.
        for (;;) {
            QString port = fixedPort;
            if (waitPort) {
                port = io.waitForPort(unit);
            } else {
                const std::optional<std::string> answer = io.ask(
                    failedBefore
                        ? QStringLiteral("%1 failed: press Enter to try again; s skips, q stops")
                              .arg(unitLabel(unit))
                        : QStringLiteral("connect %1 and press Enter; s skips, q stops")
                              .arg(unitLabel(unit)));
                // End of input, or an answer starting with q or Q, stops the whole series after
                // this unit.
                if (!answer || answer->starts_with('q') || answer->starts_with('Q')) {
                    stopped = true;
                    break;
                }
                // For example, "s cable broken" records the reason "cable broken", and "s" alone
                // gives the default reason.
                if (answer->starts_with('s') || answer->starts_with('S')) {
                    QString reason = QString::fromStdString(answer->substr(1)).trimmed();
                    if (reason.isEmpty())
                        reason = QStringLiteral("skipped at the prompt");
                    // The skip is recorded in the summary; a non-empty result is a failure to save
                    // it, which ends the command with kExitFile.
                    const QString error = run.skip(unit, reason);
                    if (!error.isEmpty())
                        throw CliError(kExitFile, str(error));
                    break;
                }
            }
            const link::UnitOutcome outcome = io.runUnit(unit, settings, port);
            // A summary that cannot be saved ends the command even when the unit itself succeeded.
            if (!outcome.summaryError.isEmpty())
                throw CliError(kExitFile, str(outcome.summaryError));
            if (outcome.entry.result == fields::UnitResult::Done)
                break;
            failedBefore = true;
        }
    }
    if (stopped)
        console.out("series stopped\n");
    // Counts over the whole table from the summary, so units done in earlier runs count too. Any
    // unit that was skipped, failed or not reached gives kExitModule.
    std::size_t done = 0;
    for (const fields::SeriesUnit& unit : table.units)
        done += run.summary().isDone(unit.name) ? 1 : 0;
    console.out(std::to_string(done) + " of " + std::to_string(table.units.size()) +
                " units done\n");
    return done == table.units.size() ? kExitOk : kExitModule;
}

} // namespace zentaro::cli
