/*
 * A non-modal dialog that programs a series of units from a table, using the window's stored
 * settings as the base. It loads the table, keeps a folder whose summary marks units done, failed
 * or skipped, and starts each unit through a SeriesRun on the chosen port. current_ is the row to
 * program next, and running_ is the row in progress, or -1 when none is. Both decide the state
 * column and which buttons are enabled. The run reports back through signals for step lines,
 * progress, busy state and each unit's outcome. An optional PortWatch starts the current unit when
 * a new port appears.
 */
#include "editor/series_window.h"

#include "edition/edition.h"
#include "editor/main_window.h"
#include "editor/port_list.h"
#include "editor/services.h"
#include "editor/settings_baseline.h"
#include "editor/widgets.h"
#include "link/port_messages.h"
#include "link/port_tools.h"
#include "link/port_watch.h"
#include "report/report_pdf.h"
#include "report/settings_report.h"
#include "settings/file_save.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>
#include <filesystem>
#include <span>

namespace zentaro {

namespace {

// Where the series' folder and the last table are kept in the program's options.
constexpr char kFolderKey[] = "seriesWindow/folder";
constexpr char kTableKey[] = "seriesWindow/table";

// Paths in messages use the platform's separators, so C:/a/b shows as C:\a\b on Windows.
QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The unit's report, as "Plik" -> "Raport PDF..." writes one, the codes masked.
QString writeUnitReport(const Edition& ed, const fields::Settings& settings,
                        const QString& settingsFile, const QString& pdfPath) {
    // Only the file name and the date are set here; includeCodes is never asked for, unlike in
    // writeReport. The function returns an empty string on success and the write's reason on
    // failure.
    report::ReportOptions options;
    options.fileName = QFileInfo(settingsFile).fileName().toStdString();
    options.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    const QByteArray pdf = report::reportPdf(report::buildReport(settings, ed, options));
    const auto bytes = std::span(reinterpret_cast<const unsigned char*>(pdf.constData()),
                                 static_cast<std::size_t>(pdf.size()));
    if (const auto reason =
            writeFileAtomically(std::filesystem::path(pdfPath.toStdU16String()), bytes))
        return QString::fromStdString(*reason);
    return {};
}

} // namespace

// Runs f and turns any std::exception into an error box over this dialog, so a throwing handler
// never escapes the slot. Other exception types pass through.
template <typename F> void SeriesWindow::guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        window_.services().error(this, QString::fromUtf8(e.what()));
    }
}

// base_ comes from the window's stored settings. It is the base for every table read and every
// unit's settings built in this dialog.
SeriesWindow::SeriesWindow(TGlownaF& window)
    : QDialog(&window), window_(window), base_(StoredSettings(window)),
      messages_(std::make_unique<link::EditionPortMessages>(window.edition().messages)) {
    setObjectName(QStringLiteral("SeriaF"));
    setWindowTitle(text(window.edition().seriesWindow.title));
    setModal(false);
    // The run's pace follows the main window's Timer1 interval.
    run_ = new link::SeriesRun(window.edition(), *messages_,
                               std::chrono::milliseconds(window.Timer1->interval()), this);
    Services& services = window.services();
    // The watch reads the same source as the port box: the services' list of serial ports.
    watch_ = new link::PortWatch([&services] { return services.serialPorts(); }, this);
    build();

    connect(run_, &link::SeriesRun::lineAppended, this, &SeriesWindow::line);
    // A progress line is added as an ordinary line and its row is kept. Later replacements then
    // rewrite that row instead of adding new rows.
    connect(run_, &link::SeriesRun::progressLineAppended, this, [this](const QString& t) {
        line(t);
        progressLine_ = steps_->model()->index(steps_->count() - 1, 0);
    });
    connect(run_, &link::SeriesRun::progressLineReplaced, this, [this](const QString& t) {
        // A replacement that comes before any progress line is dropped.
        if (progressLine_.isValid())
            steps_->item(progressLine_.row())->setText(t);
    });
    // The busy state also goes to the main window, and this dialog's buttons follow it.
    connect(run_, &link::SeriesRun::busyChanged, this, [this](bool busy) {
        window_.SetSeriesBusy(busy);
        updateButtons();
    });
    connect(run_, &link::SeriesRun::unitFinished, this, &SeriesWindow::unitFinished);
    // Asked once the port's notification has returned, so that no modal box runs inside it.
    run_->setUnreadableBackup(link::UnreadableBackup::Ask);
    // The answer returns to the run through acceptUnreadableBackup or refuseUnreadableBackup,
    // called from askUnreadableBackup.
    connect(
        run_, &link::SeriesRun::backupUnreadable, this,
        [this] { guarded([this] { askUnreadableBackup(); }); }, Qt::QueuedConnection);
    // A port that appears may start a unit, and that can throw; guarded turns the exception into
    // an error box.
    connect(watch_, &link::PortWatch::portAppeared, this,
            [this](const QString& port) { guarded([&] { portAppeared(port); }); });
    connect(watch_, &link::PortWatch::portGone, this, &SeriesWindow::portGone);

    // The folder chosen last time, when it is still there.
    const QString folder = services.options().value(QLatin1String(kFolderKey)).toString();
    // A stored folder that is no longer a directory is ignored. The dialog then has no folder
    // until one is chosen.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        setFolder(folder);
    updateButtons();
}

SeriesWindow::~SeriesWindow() = default;

// Lays out the table and folder rows with the port box, the unit table, the hidden error list, the
// program and skip buttons with their options, the step list and Close. Every button but Program
// has auto-default off, so Enter reaches only Program.
void SeriesWindow::build() {
    const SeriesWindowTexts& t = window_.edition().seriesWindow;
    auto* layout = new QVBoxLayout(this);

    auto* top = new QGridLayout;
    load_ = new QPushButton(text(window_.edition().series.loadTable), this);
    load_->setObjectName(QStringLiteral("BWczytajTabele"));
    load_->setAutoDefault(false);
    tableLabel_ = new QLabel(text(t.noTable), this);
    tableLabel_->setObjectName(QStringLiteral("LTabela"));
    top->addWidget(load_, 0, 0);
    top->addWidget(tableLabel_, 0, 1, 1, 2);
    chooseFolder_ = new QPushButton(text(t.chooseFolder), this);
    chooseFolder_->setObjectName(QStringLiteral("BFolderSerii"));
    chooseFolder_->setAutoDefault(false);
    // The label shows the noFolder text until setFolder succeeds.
    folder_ = new QLabel(text(t.folderLabel) + QLatin1Char(' ') + text(t.noFolder), this);
    folder_->setObjectName(QStringLiteral("LFolderSerii"));
    folder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(chooseFolder_, 1, 0);
    top->addWidget(folder_, 1, 1, 1, 2);
    auto* portLabel = new QLabel(text(t.portLabel), this);
    port_ = new ComboBox(this);
    port_->setObjectName(QStringLiteral("CBcomSerii"));
    port_->setMinimumWidth(180);
    portLabel->setBuddy(port_);
    // The port chosen in the main window, and the same list, read again whenever it is opened.
    for (int i = 0; i < window_.CBcom->count(); ++i)
        port_->addItem(window_.CBcom->itemText(i), window_.CBcom->itemData(i, Qt::ToolTipRole));
    // The port is set as edit text, not as a selection, so the main window's port shows even when
    // it is not in the copied list.
    port_->setEditText(window_.CBcom->currentText());
    refreshPortListWhenOpened(*port_, window_.services());
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(portLabel);
    portRow->addWidget(port_);
    portRow->addStretch();
    top->addLayout(portRow, 2, 0, 1, 3);
    top->setColumnStretch(2, 1);
    layout->addLayout(top);

    units_ = new QTableWidget(this);
    units_->setObjectName(QStringLiteral("TJednostki"));
    units_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    units_->setSelectionBehavior(QAbstractItemView::SelectRows);
    units_->setSelectionMode(QAbstractItemView::SingleSelection);
    units_->verticalHeader()->setVisible(false);
    units_->horizontalHeader()->setStretchLastSection(true);
    // Choosing a row makes its unit the next one; a unit done asks before it is programmed
    // again.
    connect(units_, &QTableWidget::currentCellChanged, this, [this](int row) {
        // Rows outside the table and changes made while a unit runs are ignored. showStates moves
        // the current cell under a signal blocker, so only the installer's own choice reaches this
        // handler.
        if (row >= 0 && row < int(table_.units.size()) && !unitRunning()) {
            current_ = row;
            updateButtons();
        }
    });
    // The unit table takes three parts of the spare height, the error list one and the step list
    // two.
    layout->addWidget(units_, 3);

    errorsHeading_ = new QLabel(text(t.errorsHeading), this);
    errors_ = new QListWidget(this);
    errors_->setObjectName(QStringLiteral("LBBledyTabeli"));
    errorsHeading_->setBuddy(errors_);
    layout->addWidget(errorsHeading_);
    layout->addWidget(errors_, 1);
    // The error heading and list stay hidden until a loaded table has errors.
    errorsHeading_->hide();
    errors_->hide();

    auto* actions = new QHBoxLayout;
    program_ = new QPushButton(text(t.programUnit), this);
    program_->setObjectName(QStringLiteral("BProgramujJednostke"));
    program_->setDefault(true); // Enter programs the next unit
    skip_ = new QPushButton(text(t.skipUnit), this);
    skip_->setObjectName(QStringLiteral("BPominJednostke"));
    skip_->setAutoDefault(false);
    actions->addWidget(program_);
    actions->addWidget(skip_);
    actions->addSpacing(12);
    auto* options = new QVBoxLayout;
    startOnConnect_ = new QCheckBox(text(t.startOnConnect), this);
    startOnConnect_->setObjectName(QStringLiteral("ChBStartPoPodlaczeniu"));
    pdfReport_ = new QCheckBox(text(t.pdfReport), this);
    pdfReport_->setObjectName(QStringLiteral("ChBRaportPdf"));
    options->addWidget(startOnConnect_);
    options->addWidget(pdfReport_);
    actions->addLayout(options);
    actions->addStretch();
    layout->addLayout(actions);

    auto* stepsHeading = new QLabel(text(t.steps), this);
    steps_ = new QListWidget(this);
    steps_->setObjectName(QStringLiteral("LBPrzebieg"));
    stepsHeading->setBuddy(steps_);
    layout->addWidget(stepsHeading);
    layout->addWidget(steps_, 2);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    close_ = new QPushButton(text(t.close), this);
    close_->setObjectName(QStringLiteral("BZamknijSerie"));
    close_->setAutoDefault(false);
    bottom->addWidget(close_);
    layout->addLayout(bottom);

    connect(load_, &QPushButton::clicked, this, [this] { guarded([this] { LoadTableClick(); }); });
    connect(chooseFolder_, &QPushButton::clicked, this,
            [this] { guarded([this] { ChooseFolderClick(); }); });
    connect(program_, &QPushButton::clicked, this,
            [this] { guarded([this] { ProgramUnitClick(); }); });
    connect(skip_, &QPushButton::clicked, this, [this] { guarded([this] { SkipUnitClick(); }); });
    // Close goes through reject, which refuses while a unit runs. Escape takes the same path.
    connect(close_, &QPushButton::clicked, this, &SeriesWindow::reject);
    // Ticking starts the watch; unticking stops it and forgets the port that was taken over.
    connect(startOnConnect_, &QCheckBox::toggled, this, &SeriesWindow::watchPorts);
    // The run gets a report writer only while this box is ticked.
    connect(pdfReport_, &QCheckBox::toggled, this, &SeriesWindow::setReportWriter);
    resize(720, 560);
}

void SeriesWindow::line(const QString& text) {
    steps_->addItem(text);
    steps_->scrollToBottom();
}

void SeriesWindow::LoadTableClick() {
    Services& services = window_.services();
    // The table file last loaded in this dialog is proposed first; otherwise the one kept in the
    // program's options.
    const QString proposed = tableFile_.isEmpty()
                                 ? services.options().value(QLatin1String(kTableKey)).toString()
                                 : tableFile_;
    const QString path =
        services.openFileName(this, proposed, {text(window_.edition().seriesWindow.tableFileType)});
    // Cancelling leaves the loaded table as it was.
    if (path.isEmpty())
        return;
    loadTable(path);
}

void SeriesWindow::loadTable(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The table shown stays as it was.
        window_.services().error(this, text(window_.edition().messages.fileOpenFailed)
                                           .arg(nativePath(path), file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    // Errors found in the table are listed in table_.errors. The new table replaces the old one
    // even when it has errors, and the path is remembered either way.
    table_ = fields::readSeriesTable(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                                     base_, window_.edition());
    tableFile_ = path;
    QSettings& options = window_.services().options();
    options.setValue(QLatin1String(kTableKey), path);
    // sync writes the option to storage now rather than at some later point.
    options.sync();

    const SeriesWindowTexts& t = window_.edition().seriesWindow;
    // An edition without a tableLabel text shows the bare path.
    tableLabel_->setText(t.tableLabel ? text(t.tableLabel).arg(nativePath(path)) : path);
    errors_->clear();
    for (const fields::SeriesError& e : table_.errors) {
        const QString message = QString::fromStdString(e.message);
        // Row 0 means an error about the whole table, and column 0 one about a whole row. Any
        // other error names a cell by its row, its column letter and its header.
        if (e.row == 0)
            errors_->addItem(message);
        else if (e.column == 0)
            errors_->addItem(text(t.rowErrorLine).arg(e.row).arg(message));
        else
            errors_->addItem(text(t.errorLine)
                                 .arg(e.row)
                                 .arg(QString::fromStdString(fields::columnLetter(e.column)),
                                      QString::fromStdString(e.header), message));
    }
    errorsHeading_->setVisible(!table_.errors.empty());
    errors_->setVisible(!table_.errors.empty());
    // The folder's summary picks the next unit, so loading a table again resumes where the series
    // stopped.
    current_ = int(run_->summary().firstNotDone(table_));
    showTable();
    if (table_.errors.empty())
        line(text(t.tableLoaded).arg(table_.units.size()).arg(QFileInfo(path).fileName()));
    else
        line(text(t.tableHasErrors).arg(table_.errors.size()));
    // The resumed line shows only for a table without errors whose next unit is not the first one.
    // For example, current_ 3 names the fourth row.
    if (table_.ok() && current_ > 0 && current_ < int(table_.units.size()))
        line(text(t.resumed).arg(current_).arg(
            QString::fromStdString(table_.units[std::size_t(current_)].name)));
    updateButtons();
}

// Column 0 holds the unit name and column 1 its state. Table headers from index 1 on become
// columns 2 onward, so a cell keeps its table column, and cells outside that range are dropped.
void SeriesWindow::showTable() {
    const SeriesWindowTexts& t = window_.edition().seriesWindow;
    units_->clear();
    QStringList headers{text(t.columnUnit), text(t.columnState)};
    for (std::size_t c = 1; c < table_.headers.size(); ++c)
        headers << QString::fromStdString(table_.headers[c]);
    units_->setColumnCount(int(headers.size()));
    units_->setHorizontalHeaderLabels(headers);
    units_->setRowCount(int(table_.units.size()));
    for (int r = 0; r < int(table_.units.size()); ++r) {
        const fields::SeriesUnit& unit = table_.units[std::size_t(r)];
        units_->setItem(r, 0, new QTableWidgetItem(QString::fromStdString(unit.name)));
        // An empty state item is created so that showStates has an item to write into.
        units_->setItem(r, 1, new QTableWidgetItem);
        for (const fields::SeriesCell& cell : unit.cells)
            if (cell.column >= 2 && cell.column <= int(headers.size()) - 1)
                units_->setItem(r, cell.column,
                                new QTableWidgetItem(QString::fromStdString(cell.value)));
    }
    showStates();
    units_->resizeColumnsToContents();
    // The last column takes what is left over once the others fit their contents.
    units_->horizontalHeader()->setStretchLastSection(false);
    units_->horizontalHeader()->setStretchLastSection(true);
}

// A running unit shows as running whatever the summary says. A unit with no summary entry is
// waiting, and failed or skipped entries show their reason.
QString SeriesWindow::stateText(int unit) const {
    const SeriesWindowTexts& t = window_.edition().seriesWindow;
    if (unit == running_)
        return text(t.stateRunning);
    const fields::SummaryEntry* e = run_->summary().find(table_.units[std::size_t(unit)].name);
    if (e == nullptr)
        return text(t.stateWaiting);
    const QString reason = QString::fromStdString(e->reason);
    switch (e->result) {
    case fields::UnitResult::Done:
        return text(t.stateDone);
    case fields::UnitResult::Failed:
        return text(t.stateFailed).arg(reason);
    case fields::UnitResult::Skipped:
        return text(t.stateSkipped).arg(reason);
    }
    // Reached only for a result value outside the three cases above.
    return {};
}

void SeriesWindow::showStates() {
    for (int r = 0; r < units_->rowCount(); ++r)
        if (QTableWidgetItem* item = units_->item(r, 1))
            item->setText(stateText(r));
    // The unit the next programming is for stands selected.
    const QSignalBlocker quiet(units_);
    // The blocker keeps setCurrentCell from reaching the currentCellChanged handler. When current_
    // equals the row count, no unit is left and nothing stays selected.
    if (current_ < units_->rowCount()) {
        units_->setCurrentCell(current_, 0);
        units_->scrollToItem(units_->item(current_, 0));
    } else {
        units_->clearSelection();
    }
}

// The buttons, the table, the port box and the report box are all disabled while a unit runs;
// Close and the start-on-connect box stay enabled throughout. Program and Skip also need a table
// without errors and a unit left.
void SeriesWindow::updateButtons() {
    const bool idle = !unitRunning();
    const bool unitLeft = table_.ok() && current_ < int(table_.units.size());
    program_->setEnabled(idle && unitLeft);
    skip_->setEnabled(idle && unitLeft);
    load_->setEnabled(idle);
    chooseFolder_->setEnabled(idle);
    port_->setEnabled(idle);
    units_->setEnabled(idle);
    pdfReport_->setEnabled(idle);
}

bool SeriesWindow::unitRunning() const {
    return run_->isRunning();
}

void SeriesWindow::ChooseFolderClick() {
    Services& services = window_.services();
    // The run's folder is proposed. Cancelling gives an empty name and changes nothing.
    const QString chosen = services.folderName(this, run_->folder());
    if (!chosen.isEmpty())
        setFolder(chosen);
}

// When the run refuses the folder, only the edition's folderFailed message is shown and nothing
// here changes. Problems reported on success become step lines.
bool SeriesWindow::setFolder(const QString& folder) {
    QString error;
    std::vector<std::string> problems;
    if (!run_->setFolder(folder, error, problems)) {
        window_.services().error(
            this, text(window_.edition().seriesWindow.folderFailed).arg(nativePath(folder)));
        return false;
    }
    for (const std::string& p : problems)
        line(QString::fromStdString(p));
    QSettings& options = window_.services().options();
    options.setValue(QLatin1String(kFolderKey), folder);
    options.sync();
    const SeriesWindowTexts& t = window_.edition().seriesWindow;
    folder_->setText(text(t.folderLabel) + QLatin1Char(' ') + nativePath(folder));
    // The states and the next unit are those of this folder's summary.
    if (!table_.units.empty()) {
        current_ = int(run_->summary().firstNotDone(table_));
        showStates();
    }
    updateButtons();
    return true;
}

// Returns the first unit from `from` on that has no summary entry or a failed one; done and
// skipped units are passed over. It returns the unit count when none is left, so with 5 units all
// done from index 2 on, nextNotDone(2) is 5.
int SeriesWindow::nextNotDone(int from) const {
    for (int k = from; k < int(table_.units.size()); ++k) {
        const fields::SummaryEntry* e = run_->summary().find(table_.units[std::size_t(k)].name);
        if (e == nullptr || e->result == fields::UnitResult::Failed)
            return k;
    }
    return int(table_.units.size());
}

void SeriesWindow::ProgramUnitClick() {
    if (!table_.ok() || current_ >= int(table_.units.size()))
        return;
    // The port comes from the box's text, passed through portNameToOpen.
    programUnit(current_, link::portNameToOpen(port_->currentText()));
}

void SeriesWindow::programUnit(int unit, const QString& port) {
    const SeriesWindowTexts& t = window_.edition().seriesWindow;
    if (unitRunning())
        return;
    // The main window's own exchange is using the link, so nothing starts and a line says why.
    if (window_.LinkBusy()) {
        line(text(t.windowBusy));
        return;
    }
    // Without a folder, the installer is asked for one at once; cancelling that ends the attempt
    // here.
    if (run_->folder().isEmpty()) {
        line(text(t.noFolderChosen));
        ChooseFolderClick();
        if (run_->folder().isEmpty())
            return;
    }
    const fields::SeriesUnit& u = table_.units[std::size_t(unit)];
    const QString name = QString::fromStdString(u.name);
    Services& services = window_.services();
    // A unit already done is programmed again only after the installer says yes.
    if (run_->summary().isDone(u.name) &&
        !services.question(this, text(t.againCaption), text(t.againQuestion).arg(name)))
        return;
    // The unit's settings are built from base_ and the table row.
    const fields::Settings settings = fields::unitSettings(base_, u, window_.edition());
    // The main window keeps its port open after its exchanges; the series opens it afresh.
    window_.ComPort2->close();
    // running_ is set before start, so the state column shows the unit as running. start may
    // finish at once and call unitFinished, which sets running_ to -1. So the check after a
    // refusal undoes running_ only while it still names this unit.
    running_ = unit;
    showStates();
    if (!run_->start(u, settings, port) && running_ == unit) {
        // Refused before anything was sent, with no outcome of its own.
        running_ = -1;
        showStates();
    }
    updateButtons();
}

// On success, the next unit is the first not done after this one, wrapping to the start. With 4
// units where 0 and 3 are done and 1 failed, finishing 2 gives nextNotDone(3) = 4, so
// nextNotDone(0) = 1 is chosen.
void SeriesWindow::unitFinished(const link::UnitOutcome& outcome) {
    const int unit = running_;
    running_ = -1;
    if (unit >= 0 && outcome.entry.result == fields::UnitResult::Done)
        current_ = nextNotDone(unit + 1) < int(table_.units.size()) ? nextNotDone(unit + 1)
                                                                    : nextNotDone(0);
    // A unit that failed stays the next one: retried, or skipped with a reason.
    showStates();
    updateButtons();
    if (current_ >= int(table_.units.size()))
        line(text(window_.edition().seriesWindow.allDone));
    // A summary error is shown from the event loop, after this slot and the run's signal have
    // returned. The message is copied into the lambda.
    if (!outcome.summaryError.isEmpty())
        QMetaObject::invokeMethod(
            this, [this, e = outcome.summaryError] { window_.services().error(this, e); },
            Qt::QueuedConnection);
}

void SeriesWindow::askUnreadableBackup() {
    const SeriesWindowTexts& t = window_.edition().seriesWindow;
    // The name is empty when no unit is marked running. kReadAttempts fills the count in the
    // question.
    const QString name = running_ >= 0
                             ? QString::fromStdString(table_.units[std::size_t(running_)].name)
                             : QString();
    if (window_.services().question(
            this, text(t.noBackupCaption),
            text(t.noBackupQuestion).arg(name).arg(link::SeriesRun::kReadAttempts)))
        run_->acceptUnreadableBackup();
    else
        run_->refuseUnreadableBackup();
}

void SeriesWindow::SkipUnitClick() {
    if (unitRunning() || !table_.ok() || current_ >= int(table_.units.size()))
        return;
    const SeriesWindowTexts& t = window_.edition().seriesWindow;
    const fields::SeriesUnit& u = table_.units[std::size_t(current_)];
    // A local input dialog run through the services. Only a reason that is not empty after
    // trimming lets the skip go ahead.
    QInputDialog ask(this);
    ask.setObjectName(QStringLiteral("PowodPominieciaDialog"));
    ask.setWindowTitle(text(t.skipCaption));
    ask.setLabelText(text(t.skipPrompt).arg(QString::fromStdString(u.name)));
    ask.setOkButtonText(text(window_.edition().texts.dialogOk));
    ask.setCancelButtonText(text(window_.edition().texts.dialogCancel));
    if (window_.services().runModal(ask) != QDialog::Accepted)
        return;
    const QString reason = ask.textValue().trimmed();
    if (reason.isEmpty())
        return; // a unit is never skipped without a word why
    // A skip needs a folder; unlike programming, no folder is asked for here.
    if (run_->folder().isEmpty()) {
        line(text(t.noFolderChosen));
        return;
    }
    // The next unit moves past the skipped one even when skip returns an error. The error is shown
    // after the table and buttons are updated.
    const QString error = run_->skip(u, reason);
    // Unlike in unitFinished, this search does not wrap, so earlier failed units are not come back
    // to.
    current_ = nextNotDone(current_ + 1);
    showStates();
    updateButtons();
    if (current_ >= int(table_.units.size()))
        line(text(t.allDone));
    if (!error.isEmpty())
        window_.services().error(this, error);
}

// An empty function turns reports off. The writer captures the edition by reference.
void SeriesWindow::setReportWriter(bool on) {
    if (!on) {
        run_->setReportWriter({});
        return;
    }
    const Edition& ed = window_.edition();
    run_->setReportWriter([&ed](const fields::Settings& settings, const QString& settingsFile,
                                const QString& pdfPath) {
        return writeUnitReport(ed, settings, settingsFile, pdfPath);
    });
}

void SeriesWindow::watchPorts(bool on) {
    // A port taken over automatically is forgotten both when the watch starts and when it stops.
    autoPort_.clear();
    if (!on) {
        watch_->stop();
        return;
    }
    // The ports there now are never written to while they stay.
    watch_->start();
    // The line tells which unit the next plugged-in module will get.
    if (table_.ok() && current_ < int(table_.units.size()))
        line(text(window_.edition().seriesWindow.waitingForPort)
                 .arg(QString::fromStdString(table_.units[std::size_t(current_)].name)));
}

void SeriesWindow::portAppeared(const QString& port) {
    // One module at a time: the next waits until the last one's port has gone.
    if (unitRunning() || !autoPort_.isEmpty() || !table_.ok() ||
        current_ >= int(table_.units.size()))
        return;
    const QString name = QString::fromStdString(table_.units[std::size_t(current_)].name);
    line(text(window_.edition().seriesWindow.portAppeared).arg(port, name));
    // autoPort_ blocks further appearances until this port is gone. It is set before programUnit,
    // so even a start that is refused waits for the unplug.
    autoPort_ = port;
    // The box shows the port in use.
    port_->setEditText(port);
    programUnit(current_, port);
}

// Only the port taken over automatically matters here. Its removal opens the way for the next
// module.
void SeriesWindow::portGone(const QString& port) {
    if (port != autoPort_)
        return;
    autoPort_.clear();
    const SeriesWindowTexts& t = window_.edition().seriesWindow;
    line(text(t.portGone).arg(port));
    if (table_.ok() && current_ < int(table_.units.size()))
        line(text(t.waitingForPort)
                 .arg(QString::fromStdString(table_.units[std::size_t(current_)].name)));
}

// Closing is refused while a unit runs; otherwise the watch stops before the dialog is hidden.
void SeriesWindow::reject() {
    if (unitRunning()) {
        const SeriesWindowTexts& t = window_.edition().seriesWindow;
        window_.services().warning(this, text(t.busyCaption), text(t.busyText));
        return;
    }
    watch_->stop();
    QDialog::reject();
}

} // namespace zentaro
