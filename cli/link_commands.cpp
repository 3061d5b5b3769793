// ports, program and read: the window's exchanges with the module, driven from the command
// line through the same link classes.
#include "cli/commands.h"
#include "cli/link_console.h"

#include "edition/edition.h"
#include "link/backup_read.h"
#include "link/exchange_log.h"
#include "link/module_backup.h"
#include "link/module_link.h"
#include "link/port_messages.h"
#include "link/port_tools.h"
#include "link/reply_watch.h"
#include "link/serial_link_port.h"
#include "settings/eprom_image.h"
#include "settings/file_save.h"
#include "settings/settings_file.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <optional>

namespace zentaro::cli {

using link::ModuleLink;

// --watch-ms, or the module's usual reply watch.
std::chrono::milliseconds watchInterval(const Args& args) {
    if (!args.has("watch-ms"))
        return link::kReplyWatchInterval;
    bool ok = false;
    const int ms = args.value("watch-ms").toInt(&ok);
    if (!ok || ms < 1)
        throw CliError(kExitUsage, args.command + ": --watch-ms needs a number of milliseconds");
    return std::chrono::milliseconds(ms);
}

namespace {

// The trace is written when the command ends, into a regular file: a named pipe whose reader
// never reads, or a device, would hold the tool for good, and a symbolic link that leads
// nowhere would be replaced by a file of its own. Refused before anything is sent.
void checkTraceTarget(const QString& trace) {
    if (trace.isEmpty())
        return;
    const std::filesystem::path path(trace.toStdU16String());
    std::error_code error;
    const auto link = std::filesystem::symlink_status(path, error);
    if (std::filesystem::is_symlink(link) && !std::filesystem::exists(path, error))
        throw CliError(kExitFile, "--trace: " + str(trace) +
                                      ": a symbolic link to a file that does not exist");
    const auto target = std::filesystem::status(path, error);
    if (std::filesystem::is_directory(target))
        throw CliError(kExitFile, "--trace: " + str(trace) + ": a folder");
    if (std::filesystem::exists(target) && !std::filesystem::is_regular_file(target))
        throw CliError(kExitFile, "--trace: " + str(trace) +
                                      ": not a regular file (a named pipe, a device or a socket)");
}

// One module link on the named port, its lines going to the console; with --trace, the
// exchange log is written by writeTrace() when the command ends, however it ends.
class Session {
public:
    Session(const Args& args, const Console& console)
        : port_name_(link::portNameToOpen(args.value("port"))), port_(messages_, log_),
          watch_(watchInterval(args)), link_(port_, watch_, editionOf(args).texts, image_),
          lines_(console), console_(console), edition_(editionOf(args)),
          trace_(args.value("trace")), traceCodes_(args.has("trace-codes")) {
        checkTraceTarget(trace_);
        link::recordOutcomes(link_, log_, QString::fromUtf8(edition_.moduleMenu.doubtfulData));
        QObject::connect(&link_, &ModuleLink::lineAppended, &loop_, [this](const QString& t) {
            // Said by the command itself once what was read has been saved.
            if (holdReadLine_ && t == QString::fromUtf8(edition_.texts.readingCompleted))
                return;
            lines_.line(t);
        });
        QObject::connect(&link_, &ModuleLink::progressLineAppended, &loop_,
                         [this](const QString& t) { lines_.progressStarted(t); });
        QObject::connect(&link_, &ModuleLink::progressLineReplaced, &loop_,
                         [this](const QString& t) { lines_.progress(t); });
        QObject::connect(&link_, &ModuleLink::timedOut, &loop_, [this] {
            const auto ms = watch_.interval().count();
            fail(kExitModule,
                 str(port_name_) + ": the module did not answer within " +
                     (ms % 1000 ? std::to_string(ms) + " ms" : std::to_string(ms / 1000) + " s"));
        });
        QObject::connect(&link_, &ModuleLink::failed, &loop_,
                         [this](const QString& message) { fail(kExitModule, str(message)); });
        const Edition& edition = editionOf(args);
        QObject::connect(&link_, &ModuleLink::programmingBrokeOff, &loop_, [this, &edition] {
            lines_.line(QString::fromUtf8(edition.messages.programmingBrokeOff));
        });
        QObject::connect(&link_, &ModuleLink::programmingUnconfirmed, &loop_, [this] {
            fail(kExitModule, str(port_name_) +
                                  ": the module sent more replies than frames were sent (a late "
                                  "reply to an earlier run, or an acknowledgement given twice): "
                                  "programming was not confirmed");
        });
    }

    // The line saying the settings were loaded is the command's to print, after its save.
    void holdReadLine(bool hold = true) { holdReadLine_ = hold; }
    void readLine() { lines_.line(QString::fromUtf8(edition_.texts.readingCompleted)); }

    ModuleLink& link() { return link_; }
    // What programming sends and what a read fills.
    EpromImage& image() { return image_; }
    const QString& portName() const { return port_name_; }
    InfoLines& lines() { return lines_; }

    // Runs until finish() or fail(); gives the exit status.
    int run() {
        if (!status_)
            loop_.exec();
        lines_.endProgress();
        if (!error_.empty())
            console_.err("zentaro-cli: " + error_);
        return status_.value_or(kExitModule);
    }

    // With --trace, writes the exchange log, readable by the user alone; the codes are masked
    // unless --trace-codes. Gives `status`, or the file's failure when all went well before.
    int writeTrace(int status) {
        if (trace_.isEmpty())
            return status;
        try {
            writeFileBytes(trace_,
                           log_.text(edition_.exchangeLog, QString::fromUtf8(edition_.programName),
                                     QString::fromUtf8(edition_.version.fileVersion),
                                     QDateTime::currentDateTime(), traceCodes_,
                                     QString::fromUtf8(edition_.linkTrust.logCodesMasked))
                               .toUtf8(),
                           FileAccess::OwnerOnly);
        } catch (const CliError& e) {
            console_.err(std::string("zentaro-cli: --trace: ") + e.what());
            if (status == kExitOk)
                status = e.status();
        }
        return status;
    }

    void finish(int status) {
        if (status_)
            return;
        status_ = status;
        loop_.quit();
    }
    void fail(int status, const std::string& message) {
        if (status_)
            return;
        error_ = message;
        log_.note(QString::fromStdString(message));
        finish(status);
    }

private:
    QString port_name_;
    CliPortMessages messages_;
    link::ExchangeLog log_;
    link::RecordingSerialPort port_;
    link::TimerWatch watch_;
    EpromImage image_;
    ModuleLink link_;
    InfoLines lines_;
    const Console& console_;
    QEventLoop loop_;
    std::optional<int> status_;
    std::string error_;
    const Edition& edition_;
    QString trace_;
    bool traceCodes_ = false;
    bool holdReadLine_ = false;
};

} // namespace

int commandPorts(const Args&, const Console& console) {
    QStringList ports;
    link::ListSerialPorts(ports);
    for (const QString& p : ports)
        console.out(str(p) + "\n");
    return kExitOk;
}

int commandProgram(const Args& args, const Console& console) {
    const Edition& edition = editionOf(args);
    Settings s = readSettingsFile(args.positional[0]);
    applySets(args, s, edition, console);

    // The window refuses user numbers of one or two characters before it touches the port.
    for (int n = 1; n <= kUserCount; ++n) {
        const std::size_t length = s.record.userNumber(n).size();
        if (length == 1 || length == 2)
            throw CliError(kExitUsage, std::string(edition.texts.userNumbersTooShort) +
                                           " (userNumber." + std::to_string(n) + ")");
    }

    Session session(args, console);
    ModuleLink& link = session.link();
    EncodeImage(s.record, session.image());
    // Reading back for --verify, and the backup read before, fill the same image.
    const EpromImage sent = session.image();
    const bool verify = args.has("verify");
    bool backingUp = args.has("backup");
    int verifyReads = 0;
    EpromImage previousRead{};
    const auto startProgramming = [&] {
        session.image() = sent;
        link.startProgramming(session.portName());
    };
    const SettingsRecord backupBase = windowDefaults(edition).record;
    link::BackupRead backup(link, backupBase, args.value("backup"),
                            QString::fromUtf8(edition.fileExtension));
    if (backingUp)
        session.holdReadLine();
    QObject::connect(&backup, &link::BackupRead::saved, &link, [&](const QString& path) {
        session.lines().line(QStringLiteral("backup: ") + QDir::toNativeSeparators(path));
        session.readLine();
        session.holdReadLine(false); // a read back after programming says it as ever
        backingUp = false;
        // Programming starts once the read has been handled, as in the window.
        QMetaObject::invokeMethod(&link, startProgramming, Qt::QueuedConnection);
    });
    QObject::connect(&backup, &link::BackupRead::unreadable, &link, [&] {
        const std::string reads = std::to_string(backup.reads());
        if (!args.has("no-backup-if-unreadable")) {
            session.fail(kExitModule,
                         str(session.portName()) +
                             ": backup: the data read failed the memory "
                             "image's checks on all " +
                             reads +
                             " reads: the module was never programmed, or the line damages "
                             "what it sends; no backup could be kept, so nothing was sent to "
                             "it (--no-backup-if-unreadable programs it without a backup)");
            return;
        }
        backingUp = false;
        session.holdReadLine(false);
        session.lines().line(QString::fromStdString(
            "backup: the data read failed the memory image's checks on all " + reads +
            " reads: no backup kept; programming without one (--no-backup-if-unreadable)"));
        QMetaObject::invokeMethod(&link, startProgramming, Qt::QueuedConnection);
    });
    QObject::connect(&backup, &link::BackupRead::failed, &link, [&](const QString& reason) {
        // A silent module or a failed port has ended the session already with its message.
        session.fail(kExitModule, "--backup: " + str(reason));
    });
    QObject::connect(&link, &ModuleLink::programmingCompleted, &link, [&] {
        if (!verify) {
            session.finish(kExitOk);
            return;
        }
        verifyReads = 1;
        // The read starts once the completion has been handled, as a click would.
        QMetaObject::invokeMethod(
            &link, [&] { link.continueWithReading(session.portName()); }, Qt::QueuedConnection);
    });
    // Only the reads back after programming are judged here; the backup judges its own.
    QObject::connect(&link, &ModuleLink::imageReadDoubtful, &link, [&] {
        if (verifyReads == 0)
            return;
        // Data damaged on the way would show invented differences: read again, and if they
        // stay damaged, the check cannot be made. Two reads that give the same are what the
        // module holds: compared.
        if (verifyReads > 1 && session.image() == previousRead) {
            link.acceptReadImage();
            return;
        }
        if (verifyReads < link::BackupRead::kReads) {
            previousRead = session.image();
            ++verifyReads;
            QMetaObject::invokeMethod(
                &link, [&] { link.continueWithReading(session.portName()); }, Qt::QueuedConnection);
            return;
        }
        session.fail(kExitModule,
                     str(session.portName()) +
                         ": not verified: the data read back failed the memory image's checks "
                         "on all " +
                         std::to_string(verifyReads) + " reads");
    });
    QObject::connect(&link, &ModuleLink::imageRead, &link, [&](const EpromImage& read) {
        if (verifyReads == 0)
            return;
        const auto sentBytes = sent.bytes().first(link::kSentImageBytes);
        const auto [s1, r1] = std::ranges::mismatch(sentBytes, read.bytes());
        if (s1 == sentBytes.end()) {
            session.finish(kExitOk);
            return;
        }
        const long differing = std::inner_product(
            sentBytes.begin(), sentBytes.end(), read.bytes().begin(), 0L, std::plus<>(),
            [](std::uint8_t a, std::uint8_t b) { return a != b ? 1L : 0L; });
        char detail[96];
        std::snprintf(detail, sizeof detail, "image byte %ld: sent 0x%02X, read 0x%02X",
                      long(s1 - sentBytes.begin()), *s1, *r1);
        session.fail(kExitVerifyFailed, str(session.portName()) +
                                            ": verification failed: " + std::to_string(differing) +
                                            " of " + std::to_string(link::kSentImageBytes) +
                                            " bytes sent differ in the module, the first at " +
                                            detail);
    });
    if (backingUp)
        backup.start(session.portName()); // failed() sets the message of a port that fails
    else
        startProgramming();
    const int status = session.run();
    if (status != kExitOk && backingUp)
        console.err("zentaro-cli: programming not started: the module could not be backed up "
                    "(nothing was sent to it)");
    if (status == kExitOk && verify)
        console.out("verified: the module holds all " + std::to_string(link::kSentImageBytes) +
                    " bytes sent\n");
    // A trace that cannot be written does not take back what was said above.
    return session.writeTrace(status);
}

int commandRead(const Args& args, const Console& console) {
    const Edition& edition = editionOf(args);
    Settings s = args.has("base") ? readSettingsFile(args.value("base")) : windowDefaults(edition);
    const QString output = args.value("output");

    Session session(args, console);
    ModuleLink& link = session.link();
    session.holdReadLine();
    QObject::connect(&link, &ModuleLink::imageRead, &link, [&](const EpromImage& read) {
        DecodeImage(read, s.record);
        try {
            writeSettingsFile(output, s);
            session.readLine();
            session.finish(kExitOk);
        } catch (const CliError& e) {
            session.fail(e.status(), e.what());
        }
    });
    QObject::connect(&link, &ModuleLink::imageReadDoubtful, &link, [&] {
        if (args.has("accept-damaged")) {
            link.acceptReadImage();
            return;
        }
        session.fail(kExitModule,
                     str(session.portName()) +
                         ": the data read fail the memory image's checks (markers in bytes 0 "
                         "and 1, checksum in byte 41): they are damaged or come from a module "
                         "that was never programmed; nothing written (--accept-damaged writes "
                         "them all the same)");
    });
    link.startReading(session.portName());
    return session.writeTrace(session.run());
}

} // namespace zentaro::cli
