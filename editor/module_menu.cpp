/*
 * Adds a module menu to the main window's menu bar and runs this menu's own reads of the module.
 * Those reads go through a separate ModuleLink that fills the private image_, so the window's
 * record changes only when the installer loads a result. A single purpose_ field routes every read
 * outcome to the comparison, to the check after programming or to the backup before programming.
 * Each handler sets purpose_ back to None when its exchange ends. StartProgramming may run the
 * BackupRead first and then hands over to the window's Link, whose programmingCompleted signal
 * queues the check read. The two check options are stored in the program's QSettings as soon as
 * they are toggled.
 */
#include "editor/module_menu.h"

#include "edition/edition.h"
#include "editor/file_helpers.h"
#include "editor/main_window.h"
#include "editor/series_window.h"
#include "editor/services.h"
#include "editor/settings_baseline.h"
#include "editor/widgets.h"
#include "fields/settings_view.h"
#include "link/exchange_log.h"
#include "link/link_frames.h"
#include "link/module_backup.h"
#include "link/port_tools.h"
#include "link/serial_link_port.h"
#include "settings/file_save.h"
#include "settings/settings_file.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <span>
#include <utility>

namespace zentaro {

namespace {

// Where the check items are kept in the program's options.
constexpr char kVerifyKey[] = "moduleMenu/verifyAfterProgramming";
constexpr char kBackupKey[] = "moduleMenu/backupBeforeProgramming";

// Every caption from the edition is a UTF-8 char string, so all menu texts pass through here.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

// The initialisers follow the declaration order. watch_ takes Timer1's interval before link_ takes
// watch_ and image_ by reference, and backupRead_ needs both link_ and backupBase_ built first.
// Its folder starts empty and is set in StartProgramming.
ModuleMenu::ModuleMenu(TGlownaF& window)
    : QObject(&window), window_(window),
      watch_(std::chrono::milliseconds(window.Timer1->interval())),
      link_(*window.ComPort2, watch_, window.edition().texts, image_),
      backupBase_(fields::windowDefaults(window.edition()).record),
      backupRead_(link_, backupBase_, QString(), text(window.edition().fileExtension)) {
    const ModuleMenuTexts& t = window.edition().moduleMenu;
    QMenuBar* bar = window.menuBar();
    menu_ = new QMenu(text(t.menu), bar);
    menu_->setObjectName("Modul1");
    menu_->menuAction()->setObjectName("Modul1Action");
    QAction* help = nullptr;
    // Without a "Pomoc1" menu, help stays null and insertMenu puts this menu last on the bar.
    if (auto* pomoc = bar->findChild<QMenu*>("Pomoc1"))
        help = pomoc->menuAction();
    bar->insertMenu(help, menu_);

    // Each entry also gets a fixed object name, so it can be found whatever language its caption
    // is in.
    auto entry = [this](const char* caption, const char* name) {
        QAction* a = menu_->addAction(text(caption));
        a->setObjectName(name);
        return a;
    };
    compare_ = entry(t.compare, "PorownajZModulem1");
    menu_->addSeparator();
    verify_ = entry(t.verifyAfterProgramming, "SprawdzajPoZaprogramowaniu1");
    backup_ = entry(t.backupBeforeProgramming, "KopiaPrzedProgramowaniem1");
    openBackups_ = entry(t.openBackups, "OtworzFolderKopii1");
    menu_->addSeparator();
    saveLog_ = entry(t.saveLog, "ZapiszDziennik1");
    // Off in every run: the log is for support and keeps the codes to itself unless asked.
    logCodes_ = entry(window.edition().linkTrust.logIncludeCodes, "DziennikZKodami1");
    logCodes_->setCheckable(true);
    menu_->addSeparator();
    series_ = entry(window.edition().series.menuEntry, "ProgramowanieSerii1");

    // Off unless the installer turned them on in an earlier run.
    QSettings& options = window.services().options();
    // The toggled handler writes and syncs each change at once, so the choice is on disk even if
    // the program ends abnormally afterwards.
    for (auto [action, key] : {std::pair{verify_, kVerifyKey}, {backup_, kBackupKey}}) {
        action->setCheckable(true);
        action->setChecked(options.value(QLatin1String(key), false).toBool());
        connect(action, &QAction::toggled, this, [this, key](bool on) {
            QSettings& o = window_.services().options();
            o.setValue(QLatin1String(key), on);
            o.sync();
        });
    }
    connect(compare_, &QAction::triggered, this,
            [this] { window_.guarded([this] { Compare(); }); });
    connect(openBackups_, &QAction::triggered, this,
            [this] { window_.guarded([this] { OpenBackupsFolder(); }); });
    connect(saveLog_, &QAction::triggered, this,
            [this] { window_.guarded([this] { SaveExchangeLog(); }); });
    connect(series_, &QAction::triggered, this,
            [this] { window_.guarded([this] { OpenSeriesWindow(); }); });

    // The log notes what both links report.
    link::ExchangeLog& log = window.exchangeLog();
    const QString doubtful = text(t.doubtfulData);
    // Both links write their outcomes into the one exchange log, marked with the same text for
    // doubtful data.
    link::recordOutcomes(*window.Link, log, doubtful);
    link::recordOutcomes(link_, log, doubtful);

    // Like the window's own read, the results are handled once the port's notification has
    // returned, so that no modal box runs inside it.
    connect(
        &link_, &link::ModuleLink::imageRead, this,
        [this] { window_.guarded([this] { readCompleted(false); }); }, Qt::QueuedConnection);
    connect(
        &link_, &link::ModuleLink::imageReadDoubtful, this,
        [this] { window_.guarded([this] { readCompleted(true); }); }, Qt::QueuedConnection);
    // A failure reported by link_ counts as a port failure, so readFailed shows the window's error
    // box.
    connect(
        &link_, &link::ModuleLink::failed, this,
        [this](const QString& message) { window_.guarded([&] { readFailed(message, true); }); },
        Qt::QueuedConnection);
    // The backup read's outcome, handled like the other reads once the port's notification
    // has returned.
    connect(
        &backupRead_, &link::BackupRead::saved, this,
        [this](const QString& path) { window_.guarded([&] { backedUp(path); }); },
        Qt::QueuedConnection);
    connect(
        &backupRead_, &link::BackupRead::unreadable, this,
        [this] { window_.guarded([this] { backupUnreadable(); }); }, Qt::QueuedConnection);
    connect(
        &backupRead_, &link::BackupRead::failed, this,
        [this](const QString& reason) {
            // If the backup failed while saving its file, the save error's text replaces the
            // reported reason. purpose_ is cleared first, so busy() no longer holds the menu.
            window_.guarded([&] {
                purpose_ = Purpose::None;
                const link::BackupRead& b = backupRead_;
                backupFailed(b.saveError() ? failureText(window_.edition().messages, *b.saveError())
                                           : reason);
            });
        },
        Qt::QueuedConnection);
    // A run whose replies were out of step says so before the line that it broke off.
    connect(window.Link, &link::ModuleLink::programmingUnconfirmed, this,
            [this] { line(window_.edition().linkTrust.programmingUnconfirmed); });
    // Comparing is an exchange of its own: not while another holds the port.
    connect(window.Link, &link::ModuleLink::busyChanged, this,
            [this](bool busy) { compare_->setEnabled(!busy && purpose_ == Purpose::None); });

    // This connection is direct, not queued. The silent line is written here, and readFailed gets
    // false so that no error box follows it.
    connect(&link_, &link::ModuleLink::timedOut, this, [this] {
        window_.guarded([this] {
            line(window_.edition().texts.moduleSilent);
            readFailed(text(window_.edition().texts.moduleSilent), false);
        });
    });

    // The check after programming starts once the completion has been handled, as a click
    // would; the buttons stay off in between.
    connect(window.Link, &link::ModuleLink::programmingCompleted, this, [this] {
        // With the check off, nothing happens after programming.
        if (!verify_->isChecked())
            return;
        window_.SetLinkBusy(true);
        compare_->setEnabled(false);
        // purpose_ is set before the read is queued, so busy() is already true in between and a
        // Compare click does nothing. verifyReads_ counts the read about to start.
        purpose_ = Purpose::Verify;
        verifyReads_ = 1;
        QMetaObject::invokeMethod(
            this, [this] { window_.guarded([this] { startRead(Purpose::Verify); }); },
            Qt::QueuedConnection);
    });
}

// True while this menu has an exchange of its own or the window's link is programming or reading.
bool ModuleMenu::busy() const {
    const link::ModuleLink& main = *window_.Link;
    return purpose_ != Purpose::None || main.programState() != link::ProgramState::psIdle ||
           main.readState() != link::ReadState::rsIdle;
}

void ModuleMenu::line(const char* utf8) {
    window_.AddInfoLine(text(utf8));
}

void ModuleMenu::line(const QString& text) {
    window_.AddInfoLine(text);
}

// A click during any exchange is ignored without a message. reference_ is the window's settings at
// the moment of the click.
void ModuleMenu::Compare() {
    if (busy())
        return;
    reference_ = StoredSettings(window_);
    port_ = link::portNameToOpen(window_.CBcom->currentText());
    window_.SetLinkBusy(true);
    compare_->setEnabled(false);
    startRead(Purpose::Compare);
}

void ModuleMenu::StartProgramming(const QString& port) {
    port_ = port;
    // The image and settings about to be sent are kept, so the check after programming compares
    // against exactly these.
    sent_ = epromImage();
    reference_ = StoredSettings(window_);
    compare_->setEnabled(false);
    // With the backup off, purpose_ stays None and programming starts at once. Otherwise backedUp
    // or backupUnreadable decides whether it starts.
    if (!backup_->isChecked()) {
        window_.Link->startProgramming(port);
        return;
    }
    purpose_ = Purpose::Backup;
    backupRead_.setFolder(window_.services().backupsFolder());
    backupRead_.start(port_);
}

void ModuleMenu::startRead(Purpose purpose) {
    // purpose_ must be set before the read starts, because its outcome handlers route on it.
    purpose_ = purpose;
    // A port that cannot be opened is reported through failed().
    link_.startReading(port_);
}

void ModuleMenu::readCompleted(bool doubtful) {
    // The backup's reads are the backup's to judge.
    if (purpose_ == Purpose::Backup)
        return;
    // purpose_ is already None before the case runs. A retry sets it again through startRead.
    const Purpose purpose = std::exchange(purpose_, Purpose::None);
    switch (purpose) {
    case Purpose::Compare:
        setLinkBusy(false);
        compared(doubtful);
        break;
    case Purpose::Verify:
        // Data that fail the image's checks were damaged on the way, unless two reads give
        // the same: then they are what the module holds, and are compared.
        if (doubtful && !(verifyReads_ > 1 && image_ == previousVerifyRead_)) {
            if (verifyReads_ < link::BackupRead::kReads) {
                previousVerifyRead_ = image_;
                ++verifyReads_;
                startRead(Purpose::Verify);
                return;
            }
            // Differences found in damaged data would be invented ones.
            setLinkBusy(false);
            line(window_.edition().moduleMenu.doubtfulData);
            line(window_.edition().linkTrust.verifyUnreadableLine);
            return;
        }
        setLinkBusy(false);
        verified();
        break;
    case Purpose::Backup:
    case Purpose::None:
        break;
    }
}

// While the backup runs, its outcome comes from backupRead_'s own signals, so link_'s failure is
// left to it.
void ModuleMenu::readFailed(const QString& reason, bool portFailed) {
    if (purpose_ == Purpose::Backup)
        return;
    const Purpose purpose = std::exchange(purpose_, Purpose::None);
    switch (purpose) {
    case Purpose::None:
    case Purpose::Backup:
        return;
    case Purpose::Verify:
        setLinkBusy(false);
        // Only a failed check writes a line of its own. A failed comparison just releases the
        // buttons.
        line(window_.edition().moduleMenu.verifyNotDone);
        break;
    case Purpose::Compare:
        setLinkBusy(false);
        break;
    }
    // A silent module has said so in the list; a failed port gets the window's error box.
    if (portFailed)
        window_.showError(reason);
}

void ModuleMenu::setLinkBusy(bool busy) {
    // Compare comes back on together with the window's link buttons.
    window_.SetLinkBusy(busy);
    compare_->setEnabled(!busy);
}

void ModuleMenu::backupFailed(const QString& reason) {
    // Nothing has been sent: the module keeps what it holds.
    setLinkBusy(false);
    const ModuleMenuTexts& t = window_.edition().moduleMenu;
    line(t.backupFailedLine);
    // The reason fills the placeholder in the warning text.
    window_.services().warning(&window_, text(t.backupFailedCaption),
                               text(t.backupFailedText).arg(reason));
}

void ModuleMenu::compared(bool doubtful) {
    const ModuleMenuTexts& t = window_.edition().moduleMenu;
    // The module's image is decoded over a copy of reference_, so fields the image does not hold
    // keep the window's values and show no difference.
    fields::Settings module = reference_;
    DecodeImage(image_, module.record);
    const std::vector<fields::ViewDifference> differences =
        fields::viewDifferences(reference_, module, window_.edition(), fields::ValueStyle::Words);
    if (doubtful)
        line(t.doubtfulData);
    line(differences.empty() ? text(t.compareNone) : text(t.compareSome).arg(differences.size()));
    showDifferences(DifferencesDialog::Kind::Compared, differences, doubtful);
}

void ModuleMenu::verified() {
    const ModuleMenuTexts& t = window_.edition().moduleMenu;
    // Only the first kSentImageBytes bytes are compared, one by one. For example, 3 unequal bytes
    // that no setting shows give the "bytes differ" line with 3 and open no dialog.
    const auto sent = sent_.bytes().first(link::kSentImageBytes);
    const auto read = image_.bytes().first(link::kSentImageBytes);
    qsizetype differingBytes = 0;
    for (std::size_t i = 0; i < sent.size(); ++i)
        differingBytes += sent[i] != read[i] ? 1 : 0;
    if (differingBytes == 0) {
        line(t.verifyPassed);
        return;
    }
    fields::Settings module = reference_;
    DecodeImage(image_, module.record);
    const std::vector<fields::ViewDifference> differences =
        fields::viewDifferences(reference_, module, window_.edition(), fields::ValueStyle::Words);
    if (differences.empty()) {
        // Only bytes that no setting shows, such as the checksum.
        line(text(t.verifyBytesDiffer).arg(differingBytes));
        return;
    }
    line(text(t.verifySettingsDiffer).arg(differences.size()));
    // The doubtful flag is taken from image_'s own checks, because a doubtful read that matched
    // the previous one reaches this point.
    showDifferences(DifferencesDialog::Kind::Verified, differences, !ImageChecksPass(image_));
}

void ModuleMenu::backedUp(const QString& path) {
    // purpose_ is cleared before programming, so from here on busy() follows the window's link
    // alone.
    purpose_ = Purpose::None;
    line(text(window_.edition().moduleMenu.backupSaved).arg(QDir::toNativeSeparators(path)));
    window_.Link->startProgramming(port_);
}

void ModuleMenu::backupUnreadable() {
    purpose_ = Purpose::None;
    const Edition& ed = window_.edition();
    const LinkTrustTexts& lt = ed.linkTrust;
    // Damaged data are no proof of an empty module: its settings would be lost unasked.
    line(ed.moduleMenu.doubtfulData);
    // The question states how many reads were made. Declining releases the buttons and programming
    // never starts.
    if (!window_.services().question(&window_, text(lt.backupUnreadableCaption),
                                     text(lt.backupUnreadableQuestion).arg(backupRead_.reads()))) {
        setLinkBusy(false);
        line(ed.moduleMenu.backupFailedLine);
        return;
    }
    line(lt.backupSkippedLine);
    window_.Link->startProgramming(port_);
}

void ModuleMenu::showDifferences(DifferencesDialog::Kind kind,
                                 const std::vector<fields::ViewDifference>& differences,
                                 bool doubtful) {
    DifferencesDialog dialog(window_.edition(), kind, differences, &window_);
    // Closing the dialog any way other than Accepted leaves the window untouched.
    if (window_.services().runModal(dialog) != QDialog::Accepted)
        return;
    const MessageTexts& m = window_.edition().messages;
    // Doubtful data are loaded only after the installer confirms.
    if (doubtful && !window_.services().question(&window_, text(m.readCheckCaption),
                                                 text(m.readCheckQuestion))) {
        line(m.readNotLoaded);
        return;
    }
    // Exactly what a completed read does: the window's image, record, controls and line.
    epromImage() = image_;
    window_.Link->acceptReadImage();
}

void ModuleMenu::OpenBackupsFolder() {
    const QString folder = window_.services().backupsFolder();
    // mkpath also succeeds when the folder exists already, so only a folder that cannot be made is
    // reported.
    if (!QDir().mkpath(folder)) {
        window_.showError(text(window_.edition().moduleMenu.backupsFolderFailed)
                              .arg(QDir::toNativeSeparators(folder)));
        return;
    }
    window_.services().openUrl(QUrl::fromLocalFile(folder));
}

void ModuleMenu::OpenSeriesWindow() {
    // The QPointer becomes null once the series window is destroyed. A hidden but still living
    // window is deleted here and made again.
    if (seriesWindow_ && seriesWindow_->isVisible()) {
        seriesWindow_->raise();
        seriesWindow_->activateWindow();
        return;
    }
    if (seriesWindow_)
        delete seriesWindow_.data();
    seriesWindow_ = new SeriesWindow(window_);
    seriesWindow_->show();
}

SeriesWindow* ModuleMenu::seriesWindow() const {
    return seriesWindow_;
}

bool ModuleMenu::seriesUnitRunning() const {
    return seriesWindow_ && seriesWindow_->unitRunning();
}

void ModuleMenu::setEntriesEnabled(bool on) {
    // This covers every action in the menu, including the check items and the separators.
    for (QAction* a : menu_->actions())
        a->setEnabled(on);
}

void ModuleMenu::SaveExchangeLog() {
    const Edition& ed = window_.edition();
    const ModuleMenuTexts& t = ed.moduleMenu;
    const QDateTime now = QDateTime::currentDateTime();
    const QString extension = text(t.logFileExtension);
    // The proposed name is the program's name, an underscore, the local time to the second with
    // hyphens, and the log extension.
    const QString proposed = text(ed.programName) + QLatin1Char('_') +
                             now.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) +
                             QLatin1Char('.') + extension;
    QString path =
        window_.services().saveFileName(&window_, proposed, fileTypeEntries(t.logFileFilter));
    if (path.isEmpty())
        return;
    // A name typed without an extension gets the log's extension.
    if (lacksExtension(path))
        path = withExtension(path, extension);
    // The check item decides whether the codes go into the text or are replaced by the masking
    // text.
    const QByteArray bytes =
        window_.exchangeLog()
            .text(ed.exchangeLog, text(ed.programName), text(ed.version.fileVersion), now,
                  logCodes_->isChecked(), text(ed.linkTrust.logCodesMasked))
            .toUtf8();
    // The old file stays as it was unless the whole log has been written; a new one is for
    // its user's eyes only.
    const auto data = std::span(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                std::size_t(bytes.size()));
    // A returned reason means the write failed. The path is built from UTF-16, so non-ASCII
    // characters in the name are kept.
    if (const std::optional<std::string> reason = writeFileAtomically(
            std::filesystem::path(path.toStdU16String()), data, FileAccess::OwnerOnly))
        window_.showError(
            text(t.logSaveFailed)
                .arg(QDir::toNativeSeparators(path), QString::fromStdString(*reason)));
}

} // namespace zentaro
