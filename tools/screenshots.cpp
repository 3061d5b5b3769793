// Builds the main window of one edition, shows each tab page in turn and saves a picture of
// the whole window per page and one with the SMS-centre list opened, then opens the reaction
// and notification dialogs from their buttons and saves a picture of each, and last the
// "Moduł" menu opened, the differences dialog of a comparison with a module, and the series
// window with a small table. Used by
// scripts/screenshots.sh to check the layout by eye.
//
//   zentaro-screenshots <output folder> [pl|en|g3]
#include "dialogs/differences_dialog.h"
#include "dialogs/notification_dialog.h"
#include "dialogs/reaction_dialog.h"
#include "edition/edition.h"
#include "editor/main_window.h"
#include "editor/module_menu.h"
#include "editor/series_window.h"
#include "editor/services.h"
#include "editor/settings_baseline.h"
#include "editor/widgets.h"
#include "fields/series_summary.h"
#include "fields/settings_view.h"
#include "settings/cp1250.h"
#include "settings/settings_record.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace {

// Instead of waiting for a person, shows each modal dialog, saves a picture of it under the
// name given before the run, and cancels it.
class PictureServices : public zentaro::Services {
public:
    QString file;
    bool saved = false;
    int runModal(QDialog& dialog) override {
        dialog.show();
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
        saved = dialog.grab().save(file);
        QTextStream(stdout) << file << " " << dialog.width() << "x" << dialog.height() << " \""
                            << dialog.windowTitle() << "\"\n";
        dialog.reject();
        return QDialog::Rejected;
    }
    // A warning box as the window shows it, saved like the dialogs.
    void warning(QWidget* parent, const QString& caption, const QString& text) override {
        QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, parent);
        box.show();
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
        saved = box.grab().save(file);
        QTextStream(stdout) << file << " " << box.width() << "x" << box.height() << "\n";
    }
    // The pictures show the menu's check items as set here, not as the user's options are.
    QTemporaryDir folder;
    QSettings store{folder.filePath("options.ini"), QSettings::IniFormat};
    QSettings& options() override { return store; }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: zentaro-screenshots <output folder> [pl|en|g3]\n");
        return 2;
    }
    const QString id = args.size() > 2 ? args.at(2) : QStringLiteral("pl");
    const zentaro::Edition* edition = nullptr;
#ifdef ZENTARO_HAS_EDITION_PL
    if (id == "pl")
        edition = &zentaro::editionPl();
#endif
#ifdef ZENTARO_HAS_EDITION_EN
    if (id == "en")
        edition = &zentaro::editionEn();
#endif
#ifdef ZENTARO_HAS_EDITION_G3
    if (id == "g3")
        edition = &zentaro::editionG3();
#endif
    if (edition == nullptr) {
        std::fprintf(stderr, "unknown edition: %s\n", qPrintable(id));
        return 2;
    }
    QDir out(args.at(1));
    if (!out.mkpath("."))
        return 1;

    PictureServices services;
    zentaro::TGlownaF window(*edition, services);
    window.attachForms(new TFconfigNumberWeRe(*edition, &window),
                       new TFConfigWorkWeRe(*edition, &window), nullptr);
    // A full information list, from the program's own lines, to show how many lines fit.
    const zentaro::ProgramTexts& t = edition->texts;
    for (const char* line :
         {t.userNumbersTooShort, t.programmingStarted, t.firstProgress, t.programmingCompleted,
          t.moduleSilent, t.readingCompleted, t.programmingStarted})
        window.AddInfoLine(QString::fromUtf8(line));
    window.show();
    QTextStream log(stdout);
    for (int i = 0; i < window.PageControl2->count(); ++i) {
        window.PageControl2->setCurrentIndex(i);
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
        const QString file =
            out.filePath(QString("%1-tab%2.png").arg(edition->programName).arg(i + 1));
        if (!window.grab().save(file))
            return 1;
        log << file << " " << window.width() << "x" << window.height() << "\n";
    }

    // A drop-down or menu is a window of its own: drawn over the picture of the main window
    // where it stands on the screen.
    const auto saveWithPopup = [&](QWidget* popup, const char* name) {
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
        QPixmap picture = window.grab();
        {
            QPainter painter(&picture);
            painter.drawPixmap(window.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))),
                               popup->grab());
        }
        const QString file = out.filePath(QString("%1-%2.png").arg(edition->programName, name));
        log << file << " " << window.width() << "x" << window.height() << "\n";
        log.flush();
        return picture.save(file);
    };

    // The SMS-centre list opened on the first page.
    window.PageControl2->setCurrentIndex(0);
    auto* centre = zentaro::findControl<QComboBox>(&window, "CBcentrum");
    centre->showPopup();
    const bool centreSaved = saveWithPopup(centre->view()->window(), "centre-list");
    centre->hidePopup();
    if (!centreSaved)
        return 1;

    // The dialogs, each dressed by its own button, with some boxes ticked and some users set.
    const char* names[] = {"Anna Kowalska", "", "Władysław Żółkiewski-Kowalczyk", "Ewa"};
    const char* numbers[] = {"+48601100200", "602300400", "", "+48603500600"};
    for (int n = 1; n <= 4; ++n) {
        zentaro::findControl<QLineEdit>(&window, QString("Eosoba%1").arg(n))
            ->setText(QString::fromUtf8(names[n - 1]));
        zentaro::findControl<QLineEdit>(&window, QString("Enruser%1").arg(n))
            ->setText(QString::fromUtf8(numbers[n - 1]));
    }
    zentaro::SettingsRecord& record = zentaro::settingsRecord();
    record.setInputReaction(3, 1, 0x0B);
    record.setSpecialReaction(5, 2, 0x10);
    record.setInputNotify(3, 1, 0x6D);
    record.setSpecialNotify(5, 1, 0x03);
    record.setSpecialNotify(1, 2, 0x41);
    const struct {
        const char* button;
        const char* picture;
    } shots[] = {
        {"BB_ConfigNumerWe3Re1", "reaction-input"},
        {"BB_ConfigNumerSpecWe5Re2", "reaction-blocking"},
        {"BB_ConfigNumerSpecWe3Re1", "reaction-sabotage"},
        {"BBConfigWorkWe3Re1", "notify-input"},
        {"BBConfigWorkSpecWe5Re1", "notify-blocking"},
        {"BBConfigWorkSpecWe1Re2", "notify-output"},
    };
    for (const auto& shot : shots) {
        services.file = out.filePath(QString("%1-%2.png").arg(edition->programName, shot.picture));
        services.saved = false;
        zentaro::findControl<QPushButton>(&window, shot.button)->click();
        if (!services.saved)
            return 1;
    }

    // The "Moduł" menu opened under its title, with the check after programming ticked.
    zentaro::ModuleMenu& module = *window.moduleMenu;
    module.verifyAction()->setChecked(true);
    QMenuBar* bar = window.menuBar();
    module.menu()->popup(
        bar->mapToGlobal(bar->actionGeometry(module.menu()->menuAction()).bottomLeft()));
    const bool moduleMenuSaved = saveWithPopup(module.menu(), "module-menu");
    module.menu()->hide();
    if (!moduleMenuSaved)
        return 1;

    // A comparison with a module that holds a few other settings than the window.
    const zentaro::fields::Settings shown = zentaro::StoredSettings(window);
    zentaro::fields::Settings held = shown;
    held.record.setCallTimer(45);
    held.record.setUserNumber(4, "+48603500699");
    held.record.setInputReaction(3, 1, 0x28);
    held.record.setInputNotify(3, 1, 0x41);
    held.record.setInputSmsText(2, 2, zentaro::cp1250FromUtf8("Otwarte drzwi garażu"));
    held.record.setOptionFlags(held.record.optionFlags() ^ 0x20);
    DifferencesDialog differences(
        *edition, DifferencesDialog::Kind::Compared,
        zentaro::fields::viewDifferences(shown, held, *edition, zentaro::fields::ValueStyle::Words),
        &window);
    services.file = out.filePath(QString("%1-differences.png").arg(edition->programName));
    services.saved = false;
    services.runModal(differences);
    if (!services.saved)
        return 1;

    // The box that keeps the window open while the module is being programmed.
    services.file = out.filePath(QString("%1-close-refused.png").arg(edition->programName));
    services.saved = false;
    services.warning(&window, QString::fromUtf8(edition->window.closeRefusedCaption),
                     QString::fromUtf8(edition->window.closeWhileProgramming));
    if (!services.saved)
        return 1;

    // The "Plik" menu opened under its title, and the options its report entry asks for.
    auto* plik = zentaro::findControl<QMenu>(&window, "Plik1");
    plik->popup(window.menuBar()->mapToGlobal(
        window.menuBar()->actionGeometry(plik->menuAction()).bottomLeft()));
    const bool menuSaved = saveWithPopup(plik, "file-menu");
    plik->hide();
    if (!menuSaved)
        return 1;
    services.file = out.filePath(QString("%1-report-options.png").arg(edition->programName));
    services.saved = false;
    zentaro::findControl<QAction>(&window, "RaportPdf1")->trigger();
    if (!services.saved)
        return 1;

    // The series window with a small table: a unit done, one that failed, one skipped and two
    // waiting, and the lines of the last unit's run.
    QDir seriesFolder(services.folder.filePath("series"));
    seriesFolder.mkpath(".");
    zentaro::fields::SeriesSummary summary;
    const auto entry = [](const char* unit, zentaro::fields::UnitResult result,
                          const char* reason) {
        zentaro::fields::SummaryEntry e;
        e.unit = unit;
        e.result = result;
        e.reason = reason;
        return e;
    };
    const bool polish = edition->id != std::string_view("en");
    summary.record(entry("Brama 1", zentaro::fields::UnitResult::Done, ""));
    summary.record(entry("Brama 2", zentaro::fields::UnitResult::Failed,
                         polish ? "moduł nie odpowiada" : "the module did not answer"));
    summary.record(entry("Brama 3", zentaro::fields::UnitResult::Skipped,
                         polish ? "brak karty SIM" : "no SIM card"));
    if (zentaro::fields::saveSeriesSummary(
            std::filesystem::path(seriesFolder.path().toStdU16String()), summary))
        return 1;
    QFile table(services.folder.filePath("bramy.csv"));
    if (!table.open(QIODevice::WriteOnly) ||
        table.write("jednostka;userNumber.2;userName.2;simPin;inputSmsText.1.1\r\n"
                    "Brama 1;+48601200301;Jan Nowak;1234;Brama 1 otwarta\r\n"
                    "Brama 2;+48601200302;Ewa Lis;;Brama 2 otwarta\r\n"
                    "Brama 3;+48601200303;;4321;Brama 3 otwarta\r\n"
                    "Brama 4;+48601200304;Piotr Zych;;\"Brama 4; wjazd\"\r\n"
                    "Brama 5;+48601200305;Anna Kos;;Brama 5 otwarta\r\n") < 0)
        return 1;
    table.close();
    module.OpenSeriesWindow();
    zentaro::SeriesWindow& series = *module.seriesWindow();
    series.setFolder(seriesFolder.path());
    series.loadTable(table.fileName());
    series.portList()->setEditText(QStringLiteral("/dev/ttyUSB0"));
    series.pdfReport()->setChecked(true);
    const zentaro::SeriesTexts& st = edition->series;
    const auto say = [&](const QString& line) { emit series.run().lineAppended(line); };
    const auto tr = [](const char* utf8) { return QString::fromUtf8(utf8); };
    say(tr(st.unitStarted).arg(2).arg("Brama 2", "/dev/ttyUSB0"));
    say(tr(st.backupReading));
    say(tr(st.timedOut));
    say(tr(st.unitFailed).arg(2).arg("Brama 2", tr(st.timedOut), tr(st.moduleUnchanged)));
    say(tr(st.unitSkipped).arg(3).arg("Brama 3", polish ? "brak karty SIM" : "no SIM card"));
    for (int round = 0; round < 5; ++round)
        QApplication::processEvents();
    const QString seriesFile = out.filePath(QString("%1-series.png").arg(edition->programName));
    log << seriesFile << " " << series.width() << "x" << series.height() << "\n";
    return series.grab().save(seriesFile) ? 0 : 1;
}
