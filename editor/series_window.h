// The series window ("Moduł" -> "Programowanie serii ..."): the main window's settings as the
// base, a table of units, and each unit backed up, programmed and verified in turn on the
// chosen port (link::SeriesRun), by a press of "Programuj jednostkę" or as soon as a module's
// port appears. The main window's settings are never changed by a series.
#pragma once

#include "fields/record_fields.h"
#include "fields/series_table.h"
#include "link/series_run.h"

#include <QDialog>
#include <QPersistentModelIndex>
#include <QString>

#include <memory>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace zentaro {

namespace link {
class EditionPortMessages;
class PortWatch;
} // namespace link

class ComboBox;
class TGlownaF;

class SeriesWindow : public QDialog {
    Q_OBJECT
public:
    // The base is the window's settings as a store would take them now, kept in a copy.
    explicit SeriesWindow(TGlownaF& window);
    ~SeriesWindow() override;

    // "Wczytaj tabelę...", and what it does with the file chosen: reads and checks the table,
    // shows its units with their states and its errors.
    void LoadTableClick();
    void loadTable(const QString& path);
    // Chooses the series' folder, remembered for the next time; its summary gives the units'
    // states.
    void ChooseFolderClick();
    bool setFolder(const QString& folder);
    // "Programuj jednostkę": the current unit on the chosen port.
    void ProgramUnitClick();
    // "Pomiń jednostkę...": the current unit skipped, with the reason asked for.
    void SkipUnitClick();

    bool unitRunning() const;
    const fields::Settings& base() const { return base_; }
    const fields::SeriesTable& table() const { return table_; }
    // The unit the next programming is for; the table's size when every unit is done.
    int currentUnit() const { return current_; }
    link::SeriesRun& run() { return *run_; }
    link::PortWatch& portWatch() { return *watch_; }

    QPushButton* loadButton() const { return load_; }
    QPushButton* folderButton() const { return chooseFolder_; }
    QPushButton* programButton() const { return program_; }
    QPushButton* skipButton() const { return skip_; }
    QPushButton* closeButton() const { return close_; }
    QLabel* folderLabel() const { return folder_; }
    ComboBox* portList() const { return port_; }
    QTableWidget* units() const { return units_; }
    QListWidget* errors() const { return errors_; }
    QListWidget* steps() const { return steps_; }
    QCheckBox* startOnConnect() const { return startOnConnect_; }
    QCheckBox* pdfReport() const { return pdfReport_; }

public slots:
    // Escape and the close box: refused while a unit runs.
    void reject() override;

private:
    template <typename F> void guarded(F&& f);
    QString text(const char* utf8) const { return QString::fromUtf8(utf8); }
    void build();
    void line(const QString& text);
    void showTable();
    void showStates();
    QString stateText(int unit) const;
    void updateButtons();
    // Programs unit `unit` on `port`, asking first for a unit done already.
    void programUnit(int unit, const QString& port);
    void unitFinished(const link::UnitOutcome& outcome);
    void askUnreadableBackup();
    void setReportWriter(bool on);
    // Waiting for the next module's port, or not.
    void watchPorts(bool on);
    void portAppeared(const QString& port);
    void portGone(const QString& port);
    int nextNotDone(int from) const;

    TGlownaF& window_;
    fields::Settings base_;
    std::unique_ptr<link::EditionPortMessages> messages_;
    link::SeriesRun* run_ = nullptr;
    link::PortWatch* watch_ = nullptr;
    fields::SeriesTable table_;
    QString tableFile_;
    int current_ = 0;
    int running_ = -1; // the unit being programmed
    QString autoPort_; // the port the last unit started on its own was programmed on
    QPersistentModelIndex progressLine_;

    QPushButton* load_ = nullptr;
    QLabel* tableLabel_ = nullptr;
    QLabel* folder_ = nullptr;
    QPushButton* chooseFolder_ = nullptr;
    ComboBox* port_ = nullptr;
    QTableWidget* units_ = nullptr;
    QLabel* errorsHeading_ = nullptr;
    QListWidget* errors_ = nullptr;
    QPushButton* program_ = nullptr;
    QPushButton* skip_ = nullptr;
    QCheckBox* startOnConnect_ = nullptr;
    QCheckBox* pdfReport_ = nullptr;
    QListWidget* steps_ = nullptr;
    QPushButton* close_ = nullptr;
};

} // namespace zentaro
