// One unit of a series on one port: the module's backup is read (always) and kept in the
// series' folder, the unit's settings are programmed, read back and compared byte for byte
// (always), and the unit's settings file (and, on request, its report) is written beside the
// backup. Each unit's outcome goes into the folder's summary (series.csv) as soon as it is
// known. The window's series dialog and "zentaro-cli series" both drive this class.
//
// Qt Core only: the report needs Qt Gui, so the caller hands in the function that writes it.
#pragma once

#include "edition/edition.h"
#include "fields/series_summary.h"
#include "fields/series_table.h"
#include "link/backup_read.h"
#include "link/exchange_log.h"
#include "link/module_link.h"
#include "link/port_messages.h"
#include "link/reply_watch.h"
#include "link/serial_link_port.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace zentaro::link {

// How one unit ended.
struct UnitOutcome {
    fields::SummaryEntry entry; // as recorded in the summary
    QString settingsFile;       // full paths; empty when not written
    QString backupFile;
    QString reportFile;
    QString summaryError; // why series.csv could not be saved; empty when it was
};

// What to do when the module's backup cannot be read intact (the data fail the image's
// checks on every attempt): a module never programmed gives such data.
enum class UnreadableBackup {
    Fail,   // the unit fails, the module unchanged
    Accept, // programming goes on without a backup
    Ask,    // backupUnreadable() is sent; the caller answers with acceptUnreadableBackup() or
            // refuseUnreadableBackup()
};

class SeriesRun : public QObject {
    Q_OBJECT
public:
    // Writes the report of a unit's settings to `pdfPath`; gives the reason when it failed,
    // an empty text when it succeeded. `settingsFile` is the unit's settings file.
    using ReportWriter = std::function<QString(
        const fields::Settings& settings, const QString& settingsFile, const QString& pdfPath)>;

    // Reads of the backup and of the read-back tried at most, when the data fail the image's
    // checks: as many as for the window's and the tool's backups.
    static constexpr int kReadAttempts = BackupRead::kReads;

    // `messages` words the port's failures; both must outlive the run. `watchInterval` is how
    // long the module may stay silent.
    SeriesRun(const Edition& edition, const PortMessages& messages,
              std::chrono::milliseconds watchInterval = kReplyWatchInterval,
              QObject* parent = nullptr);
    ~SeriesRun() override;

    // The series' folder, made when missing, and its summary read back. False with `error`
    // when the folder cannot be made; problems with the summary's lines are only listed in
    // `problems`.
    bool setFolder(const QString& folder, QString& error, std::vector<std::string>& problems);
    const QString& folder() const { return folder_; }
    const fields::SeriesSummary& summary() const { return summary_; }

    void setUnreadableBackup(UnreadableBackup u) { unreadable_ = u; }
    // No writer: no report.
    void setReportWriter(ReportWriter writer) { reportWriter_ = std::move(writer); }

    // Starts a unit: `settings` are the unit's (base and cells). False when a unit is already
    // running or the settings cannot be programmed (user numbers of 1 or 2 characters); in the
    // latter case unitFinished() has been sent.
    bool start(const fields::SeriesUnit& unit, const fields::Settings& settings,
               const QString& portName);
    bool isRunning() const { return running_; }

    // Answers backupUnreadable().
    void acceptUnreadableBackup();
    void refuseUnreadableBackup();

    // Records a unit as skipped, with the reason, in the summary. Gives the reason the summary
    // could not be saved, or an empty text.
    QString skip(const fields::SeriesUnit& unit, const QString& reason);

    // The exchanges of the units run so far (the last ones), for the exchange log window.
    const ExchangeLog& exchangeLog() const { return log_; }

signals:
    // A line for the series' list, in the edition's language; the exchanges' own lines too.
    void lineAppended(const QString& text);
    void progressLineAppended(const QString& text);
    void progressLineReplaced(const QString& text);
    void busyChanged(bool busy);
    // With UnreadableBackup::Ask: the backup failed its checks on every attempt.
    void backupUnreadable();
    void unitFinished(const zentaro::link::UnitOutcome& outcome);

private:
    enum class Step { Idle, Backup, Programming, Verify, AskingBackup };

    void startBackupRead();
    void startProgramming();
    void startVerifyRead();
    void onImageRead(const EpromImage& read);
    void onImageDoubtful();
    void onProgrammed();
    void onFailed(const QString& message);
    void saveBackup(const EpromImage& read);
    void compare(const EpromImage& read);
    void writeUnitFiles();
    fields::ModuleState stateAfterProgramming() const;
    void finish(fields::UnitResult result, fields::ModuleState module, const QString& reason);
    QString record(const fields::SummaryEntry& entry);
    QString text(const char* utf8) const { return QString::fromUtf8(utf8); }

    const Edition& edition_;
    ExchangeLog log_;
    RecordingSerialPort port_;
    TimerWatch watch_;
    EpromImage image_;
    std::unique_ptr<ModuleLink> link_;

    QString folder_;
    fields::SeriesSummary summary_;
    UnreadableBackup unreadable_ = UnreadableBackup::Fail;
    ReportWriter reportWriter_;

    bool running_ = false;
    Step step_ = Step::Idle;
    int attempt_ = 0;
    bool programmingStarted_ = false;
    fields::SeriesUnit unit_;
    fields::Settings settings_;
    EpromImage sent_;
    QString portName_;
    QDateTime started_;
    UnitOutcome outcome_;
};

} // namespace zentaro::link

Q_DECLARE_METATYPE(zentaro::link::UnitOutcome)
