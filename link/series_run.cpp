/*
 * Takes one unit through four steps: reading the backup, programming, reading back and comparing.
 * A Step value advances as ModuleLink's signals arrive, and each handler checks step_, so a signal
 * that comes in another step is ignored. Each next stage is queued on the event loop rather than
 * called inline, so the link first finishes reporting its current exchange. Doubtful reads are
 * tried again up to kReadAttempts times. A unit's end goes through finish(), which closes the
 * port, fills in the summary entry, saves the folder's summary through record() and emits
 * unitFinished().
 */
#include "link/series_run.h"

#include "link/link_frames.h"
#include "settings/settings_file.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>

namespace zentaro::link {

namespace {

// Hands the UTF-16 text to std::filesystem, which converts it to the platform's native path
// encoding.
std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

// A free path in `folder` for `stem` + `suffix` + "." + `extension`; " (2)", " (3)" ... is
// added before the extension when the name is taken.
QString freePath(const QString& folder, const QString& name, const QString& extension) {
    const QDir dir(folder);
    QString path = dir.filePath(name + QLatin1Char('.') + extension);
    // With "a.ext" and "a (2).ext" both taken, the loop returns "a (3).ext".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1 (%2).%3").arg(name).arg(n).arg(extension));
    return path;
}

// True when any of the kUserCount user numbers has exactly 1 or 2 characters; an empty number, or
// one of 3 or more characters, passes.
bool userNumbersTooShort(const SettingsRecord& record) {
    for (int n = 1; n <= kUserCount; ++n) {
        const std::size_t length = record.userNumber(n).size();
        if (length == 1 || length == 2)
            return true;
    }
    return false;
}

} // namespace

// The port records into log_ and the link is built on port_, watch_ and image_; all of these are
// declared before link_, so they exist when it is made.
SeriesRun::SeriesRun(const Edition& edition, const PortMessages& messages,
                     std::chrono::milliseconds watchInterval, QObject* parent)
    : QObject(parent), edition_(edition), port_(messages, log_), watch_(watchInterval),
      link_(std::make_unique<ModuleLink>(port_, watch_, edition.texts, image_)) {
    // Lets unitFinished() carry a UnitOutcome through queued connections.
    qRegisterMetaType<UnitOutcome>();
    recordOutcomes(*link_, log_, text(edition.moduleMenu.doubtfulData));
    connect(link_.get(), &ModuleLink::lineAppended, this, &SeriesRun::lineAppended);
    connect(link_.get(), &ModuleLink::progressLineAppended, this, &SeriesRun::progressLineAppended);
    connect(link_.get(), &ModuleLink::progressLineReplaced, this, &SeriesRun::progressLineReplaced);
    connect(link_.get(), &ModuleLink::imageRead, this, &SeriesRun::onImageRead);
    connect(link_.get(), &ModuleLink::imageReadDoubtful, this, &SeriesRun::onImageDoubtful);
    connect(link_.get(), &ModuleLink::programmingCompleted, this, &SeriesRun::onProgrammed);
    connect(link_.get(), &ModuleLink::failed, this, &SeriesRun::onFailed);
    // A silent module fails with the edition's timed-out text, so it takes the same step-dependent
    // path as any other failure.
    connect(link_.get(), &ModuleLink::timedOut, this,
            [this] { onFailed(text(edition_.series.timedOut)); });
}

SeriesRun::~SeriesRun() = default;

bool SeriesRun::setFolder(const QString& folder, QString& error,
                          std::vector<std::string>& problems) {
    // An empty name is refused without calling mkpath. On failure the folder, in native
    // separators, is the whole error text, and the previous folder_ and summary_ stay as they
    // were.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        error = QDir::toNativeSeparators(folder);
        return false;
    }
    folder_ = folder;
    // record() adds to the summary loaded here; summary lines it cannot read only go into
    // problems.
    summary_ = fields::loadSeriesSummary(fsPath(folder), problems);
    return true;
}

bool SeriesRun::start(const fields::SeriesUnit& unit, const fields::Settings& settings,
                      const QString& portName) {
    // A second start while a unit runs is refused, and the running unit's state is left alone.
    if (running_)
        return false;
    running_ = true;
    unit_ = unit;
    settings_ = settings;
    portName_ = portName;
    started_ = QDateTime::currentDateTime();
    // Cleared so that no file paths or verification text from the previous unit carry over.
    outcome_ = UnitOutcome{};
    emit busyChanged(true);
    emit lineAppended(text(edition_.series.unitStarted)
                          .arg(unit.number)
                          .arg(QString::fromStdString(unit.name), portName));
    // The unit fails at once with the module unchanged. finish() has already sent unitFinished()
    // and cleared running_ before start() returns false.
    if (userNumbersTooShort(settings.record)) {
        finish(fields::UnitResult::Failed, fields::ModuleState::Unchanged,
               text(edition_.series.numbersTooShort));
        return false;
    }
    // Encoded once: startProgramming() copies it into image_, and compare() checks the read-back
    // against it.
    EncodeImage(settings.record, sent_);
    // attempt_ counts reads in the current stage. It is set to 1 here and again before the
    // read-back.
    attempt_ = 1;
    emit lineAppended(text(edition_.series.backupReading));
    startBackupRead();
    return true;
}

void SeriesRun::startBackupRead() {
    step_ = Step::Backup;
    link_->startReading(portName_); // a port that will not open reports through failed()
}

void SeriesRun::startVerifyRead() {
    step_ = Step::Verify;
    link_->startReading(portName_);
}

void SeriesRun::startProgramming() {
    step_ = Step::Programming;
    emit lineAppended(text(edition_.series.programming));
    // image_ is the image the link was given when it was built; it is set to the encoded settings
    // before each programming run.
    image_ = sent_;
    // A port that will not open fails inside, before the link has counted anything sent.
    programmingStarted_ = false;
    programmingStarted_ = link_->startProgramming(portName_);
}

// The image is captured by value, so the queued call still has it after the signal returns. Reads
// that come in any other step are dropped.
void SeriesRun::onImageRead(const EpromImage& read) {
    // Handled once the link has said the read is complete, so that the lines keep their order.
    if (step_ == Step::Backup)
        QMetaObject::invokeMethod(
            this, [this, read] { saveBackup(read); }, Qt::QueuedConnection);
    else if (step_ == Step::Verify)
        QMetaObject::invokeMethod(
            this, [this, read] { compare(read); }, Qt::QueuedConnection);
}

void SeriesRun::onImageDoubtful() {
    if (step_ != Step::Backup && step_ != Step::Verify)
        return;
    const auto next =
        step_ == Step::Backup ? &SeriesRun::startBackupRead : &SeriesRun::startVerifyRead;
    // With attempt_ at 1, the second read is announced as 2 of kReadAttempts and queued. Once
    // attempt_ reaches kReadAttempts, the branches below end or divert the unit.
    if (attempt_ < kReadAttempts) {
        ++attempt_;
        emit lineAppended(text(edition_.series.readAgain).arg(attempt_).arg(kReadAttempts));
        QMetaObject::invokeMethod(this, next, Qt::QueuedConnection);
        return;
    }
    // A read-back that never passes the checks leaves the module written but not verified.
    if (step_ == Step::Verify) {
        outcome_.entry.verification = edition_.series.verifyUnreadable;
        finish(fields::UnitResult::Failed, fields::ModuleState::WrittenNotVerified,
               text(edition_.series.verifyUnreadable));
        return;
    }
    emit lineAppended(text(edition_.series.backupUnreadable));
    // Only a failed backup depends on the unreadable_ policy, which is Fail unless
    // setUnreadableBackup() changed it.
    switch (unreadable_) {
    case UnreadableBackup::Fail:
        finish(fields::UnitResult::Failed, fields::ModuleState::Unchanged,
               text(edition_.series.backupUnreadable));
        return;
    case UnreadableBackup::Accept:
        acceptUnreadableBackup();
        return;
    case UnreadableBackup::Ask:
        // While AskingBackup, onFailed() and onImageRead() ignore the link, and the unit waits for
        // acceptUnreadableBackup() or refuseUnreadableBackup().
        step_ = Step::AskingBackup;
        emit backupUnreadable();
        return;
    }
}

void SeriesRun::acceptUnreadableBackup() {
    // Accepted from AskingBackup (the caller's answer) or from Backup (the Accept policy); a call
    // at any other time does nothing.
    if (!running_ || (step_ != Step::AskingBackup && step_ != Step::Backup))
        return;
    emit lineAppended(text(edition_.series.withoutBackup));
    // Set before the queued start, so that nothing arriving in between is treated as part of the
    // backup read.
    step_ = Step::Programming;
    QMetaObject::invokeMethod(this, &SeriesRun::startProgramming, Qt::QueuedConnection);
}

void SeriesRun::refuseUnreadableBackup() {
    // Only an answer to a pending question ends the unit.
    if (!running_ || step_ != Step::AskingBackup)
        return;
    finish(fields::UnitResult::Failed, fields::ModuleState::Unchanged,
           text(edition_.series.backupUnreadable));
}

void SeriesRun::saveBackup(const EpromImage& read) {
    // The name is the unit's stem, "-backup-" and the unit's start time in yyyy-MM-dd_HH-mm-ss
    // form, with the edition's extension. freePath() numbers it if the name is taken.
    const QString path = freePath(folder_,
                                  QString::fromStdString(unit_.stem) + QStringLiteral("-backup-") +
                                      started_.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")),
                                  text(edition_.fileExtension));
    try {
        // The record starts from the edition's window defaults, and the read image is decoded over
        // it.
        SettingsRecord record = fields::windowDefaults(edition_).record;
        DecodeImage(read, record);
        SaveSettingsFile(fsPath(path), record, UserNotesBlock{});
    } catch (const SettingsFileError& e) {
        // A backup that cannot be saved stops the unit before programming, so the module is
        // reported unchanged.
        finish(fields::UnitResult::Failed, fields::ModuleState::Unchanged,
               text(edition_.series.saveFailed)
                   .arg(QDir::toNativeSeparators(path), QString::fromStdString(e.reason())));
        return;
    }
    outcome_.backupFile = path;
    outcome_.entry.backupFile = QFileInfo(path).fileName().toStdString();
    emit lineAppended(text(edition_.series.backupSaved).arg(QDir::toNativeSeparators(path)));
    // Programming starts once the read has been handled, as in the window.
    step_ = Step::Programming;
    QMetaObject::invokeMethod(this, &SeriesRun::startProgramming, Qt::QueuedConnection);
}

void SeriesRun::onProgrammed() {
    // A completion reported outside programming is ignored.
    if (step_ != Step::Programming)
        return;
    // The read-back gets its own full count of attempts.
    attempt_ = 1;
    step_ = Step::Verify;
    emit lineAppended(text(edition_.series.verifyReading));
    QMetaObject::invokeMethod(this, &SeriesRun::startVerifyRead, Qt::QueuedConnection);
}

void SeriesRun::compare(const EpromImage& read) {
    // Only the first kSentImageBytes bytes of each image take part; the rest of the read image is
    // not checked.
    const auto sentBytes = sent_.bytes().first(kSentImageBytes);
    const auto readBytes = read.bytes().first(kSentImageBytes);
    // If mismatch reaches sentBytes.end(), every compared byte matches.
    const auto first = std::ranges::mismatch(sentBytes, readBytes).in1;
    if (first == sentBytes.end()) {
        const QString line = text(edition_.series.verified).arg(kSentImageBytes);
        outcome_.entry.verification = line.toStdString();
        emit lineAppended(line);
        writeUnitFiles();
        return;
    }
    // If bytes differ at offsets 10 and 40, differing is 2 and the line names 10 as the first
    // differing offset.
    long differing = 0;
    for (std::size_t k = 0; k < sentBytes.size(); ++k)
        differing += sentBytes[k] != readBytes[k] ? 1 : 0;
    const QString line = text(edition_.series.verifyDiffers)
                             .arg(differing)
                             .arg(kSentImageBytes)
                             .arg(long(first - sentBytes.begin()));
    outcome_.entry.verification = line.toStdString();
    finish(fields::UnitResult::Failed, fields::ModuleState::WrittenNotVerified, line);
}

void SeriesRun::writeUnitFiles() {
    const QDir dir(folder_);
    const QString stem = QString::fromStdString(unit_.stem);
    // Unlike the backup, this path is not made unique with freePath().
    const QString settingsPath =
        dir.filePath(stem + QLatin1Char('.') + text(edition_.fileExtension));
    try {
        SaveSettingsFile(fsPath(settingsPath), settings_.record, settings_.notes);
    } catch (const SettingsFileError& e) {
        // Verification has already passed here, so a file that cannot be saved fails the unit with
        // the module still recorded as Verified.
        finish(
            fields::UnitResult::Failed, fields::ModuleState::Verified,
            text(edition_.series.saveFailed)
                .arg(QDir::toNativeSeparators(settingsPath), QString::fromStdString(e.reason())));
        return;
    }
    outcome_.settingsFile = settingsPath;
    emit lineAppended(
        text(edition_.series.settingsSaved).arg(QDir::toNativeSeparators(settingsPath)));
    // Without a report writer the unit can be Done with only the settings file written.
    if (reportWriter_) {
        const QString reportPath = dir.filePath(stem + QStringLiteral(".pdf"));
        // The writer returns an empty text when it succeeds.
        const QString error = reportWriter_(settings_, settingsPath, reportPath);
        if (!error.isEmpty()) {
            finish(
                fields::UnitResult::Failed, fields::ModuleState::Verified,
                text(edition_.series.saveFailed).arg(QDir::toNativeSeparators(reportPath), error));
            return;
        }
        outcome_.reportFile = reportPath;
        emit lineAppended(
            text(edition_.series.reportSaved).arg(QDir::toNativeSeparators(reportPath)));
    }
    finish(fields::UnitResult::Done, fields::ModuleState::Verified, QString());
}

fields::ModuleState SeriesRun::stateAfterProgramming() const {
    // The start of programming writes nothing; the first frame does.
    return programmingStarted_ && link_->imagePos() > 0 ? fields::ModuleState::PartiallyWritten
                                                        : fields::ModuleState::Unchanged;
}

void SeriesRun::onFailed(const QString& message) {
    // The step at the time of failure decides the module state reported. Idle and AskingBackup
    // ignore the failure, so one reported after finish(), or while the caller is being asked,
    // changes nothing.
    switch (step_) {
    case Step::Backup:
        finish(fields::UnitResult::Failed, fields::ModuleState::Unchanged, message);
        return;
    case Step::Programming:
        finish(fields::UnitResult::Failed, stateAfterProgramming(), message);
        return;
    case Step::Verify:
        finish(fields::UnitResult::Failed, fields::ModuleState::WrittenNotVerified, message);
        return;
    case Step::Idle:
    case Step::AskingBackup:
        return;
    }
}

void SeriesRun::finish(fields::UnitResult result, fields::ModuleState module,
                       const QString& reason) {
    // Set to Idle before the port is closed, so any link signal after this point finds no step to
    // act on.
    step_ = Step::Idle;
    // The module may be unplugged now, its adapter with it.
    port_.close();
    fields::SummaryEntry& e = outcome_.entry;
    e.unit = unit_.name;
    e.when = started_.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    e.port = portName_.toStdString();
    e.result = result;
    e.reason = reason.toStdString();
    e.module = module;
    const QString name = QString::fromStdString(unit_.name);
    if (result == fields::UnitResult::Done) {
        emit lineAppended(text(edition_.series.unitDone).arg(unit_.number).arg(name));
    } else {
        // The module state selects the edition's wording; any state not named here gets the
        // Verified text.
        const char* state = module == fields::ModuleState::Unchanged
                                ? edition_.series.moduleUnchanged
                            : module == fields::ModuleState::PartiallyWritten
                                ? edition_.series.modulePartiallyWritten
                            : module == fields::ModuleState::WrittenNotVerified
                                ? edition_.series.moduleWrittenNotVerified
                                : edition_.series.moduleVerified;
        emit lineAppended(
            text(edition_.series.unitFailed).arg(unit_.number).arg(name, reason, text(state)));
    }
    // The summary is saved before running_ clears, so a failure to save it is part of the outcome
    // that unitFinished() carries.
    outcome_.summaryError = record(e);
    running_ = false;
    emit busyChanged(false);
    // A copy is emitted, so a slot that starts the next unit (and so resets outcome_) does not
    // change what later slots receive.
    const UnitOutcome outcome = outcome_;
    emit unitFinished(outcome);
}

QString SeriesRun::record(const fields::SummaryEntry& entry) {
    // The entry stays in the summary held in memory even if saving fails, so the next save writes
    // it too.
    summary_.record(entry);
    const std::optional<std::string> error = fields::saveSeriesSummary(fsPath(folder_), summary_);
    if (!error)
        return {};
    // The line gives the summary file's full path in the folder and the reason the save failed.
    const QString message = text(edition_.series.summaryFailed)
                                .arg(QDir::toNativeSeparators(QDir(folder_).filePath(
                                         QString::fromLatin1(fields::kSeriesSummaryFile))),
                                     QString::fromStdString(*error));
    emit lineAppended(message);
    return message;
}

QString SeriesRun::skip(const fields::SeriesUnit& unit, const QString& reason) {
    // The entry has no port and no files, and records the module as unchanged. Neither running_
    // nor the port is touched.
    fields::SummaryEntry e;
    e.unit = unit.name;
    e.when =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    e.result = fields::UnitResult::Skipped;
    e.reason = reason.toStdString();
    e.module = fields::ModuleState::Unchanged;
    emit lineAppended(text(edition_.series.unitSkipped)
                          .arg(unit.number)
                          .arg(QString::fromStdString(unit.name), reason));
    return record(e);
}

} // namespace zentaro::link
