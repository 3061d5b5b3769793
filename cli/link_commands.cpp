// ports, program and read: the window's exchanges with the module, driven from the command
// line through the same link classes.
#include "cli/commands.h"
#include "cli/link_console.h"

#include "edition/edition.h"
#include "link/exchange_log.h"
#include "link/module_backup.h"
#include "link/module_link.h"
#include "link/port_messages.h"
#include "link/port_tools.h"
#include "link/reply_watch.h"
#include "link/serial_link_port.h"
#include "settings/eprom_image.h"
#include "settings/settings_file.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// One module link on the named port, its lines going to the console; with --trace, the
// exchange log is written when the command ends, however it ends.
class Session {
public:
    Session(const Args& args, const Console& console)
        : port_name_(link::portNameToOpen(args.value("port"))), port_(messages_, log_),
          watch_(watchInterval(args)), link_(port_, watch_, editionOf(args).texts, image_),
          lines_(console), console_(console), edition_(editionOf(args)),
          trace_(args.value("trace")) {
        link::recordOutcomes(link_, log_, QString::fromUtf8(edition_.moduleMenu.doubtfulData));
        QObject::connect(&link_, &ModuleLink::lineAppended, &loop_,
                         [this](const QString& t) { lines_.line(t); });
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
    }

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
        int status = status_.value_or(kExitModule);
        if (!trace_.isEmpty()) {
            try {
                writeFileBytes(trace_, log_.text(edition_.exchangeLog,
                                                 QString::fromUtf8(edition_.programName),
                                                 QString::fromUtf8(edition_.version.fileVersion),
                                                 QDateTime::currentDateTime())
                                           .toUtf8());
            } catch (const CliError& e) {
                console_.err(std::string("zentaro-cli: --trace: ") + e.what());
                if (status == kExitOk)
                    status = e.status();
            }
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
    const auto startProgramming = [&] {
        session.image() = sent;
        link.startProgramming(session.portName());
    };
    QObject::connect(&link, &ModuleLink::programmingCompleted, &link, [&] {
        if (!verify) {
            session.finish(kExitOk);
            return;
        }
        // The read starts once the completion has been handled, as a click would.
        QMetaObject::invokeMethod(
            &link, [&] { link.continueWithReading(session.portName()); }, Qt::QueuedConnection);
    });
    // The comparison below judges what was read back, whatever the image's own checks say.
    QObject::connect(&link, &ModuleLink::imageReadDoubtful, &link, [&] {
        if (!backingUp) {
            link.acceptReadImage();
            return;
        }
        // A module never programmed holds nothing worth keeping.
        backingUp = false;
        session.lines().line(QStringLiteral(
            "backup: the module's data fail the memory image's checks (never programmed?): "
            "no backup kept, programming goes on"));
        QMetaObject::invokeMethod(&link, startProgramming, Qt::QueuedConnection);
    });
    QObject::connect(&link, &ModuleLink::imageRead, &link, [&](const EpromImage& read) {
        if (backingUp) {
            try {
                const QString path = link::saveModuleBackup(
                    read, windowDefaults(edition).record, args.value("backup"), session.portName(),
                    QDateTime::currentDateTime(), QString::fromUtf8(edition.fileExtension));
                session.lines().line(QStringLiteral("backup: ") + QDir::toNativeSeparators(path));
            } catch (const SettingsFileError& e) {
                session.fail(kExitModule, std::string("--backup: ") + e.what());
                return;
            }
            backingUp = false;
            // Programming starts once the read has been handled, as in the window.
            QMetaObject::invokeMethod(&link, startProgramming, Qt::QueuedConnection);
            return;
        }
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
        link.startReading(session.portName()); // failed() sets the message of a port that fails
    else
        link.startProgramming(session.portName());
    const int status = session.run();
    if (status != kExitOk && backingUp)
        console.err("zentaro-cli: programming not started: the module could not be backed up "
                    "(nothing was sent to it)");
    if (status == kExitOk && verify)
        console.out("verified: the module holds all " + std::to_string(link::kSentImageBytes) +
                    " bytes sent\n");
    return status;
}

int commandRead(const Args& args, const Console& console) {
    const Edition& edition = editionOf(args);
    Settings s = args.has("base") ? readSettingsFile(args.value("base")) : windowDefaults(edition);
    const QString output = args.value("output");

    Session session(args, console);
    ModuleLink& link = session.link();
    QObject::connect(&link, &ModuleLink::imageRead, &link, [&](const EpromImage& read) {
        DecodeImage(read, s.record);
        try {
            writeSettingsFile(output, s);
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
    return session.run();
}

} // namespace zentaro::cli
