// "Plik" -> "Raport PDF ...": the options, the name offered, the settings as the window shows
// them, and a failed save.
#include "editor/services.h"
#include "editor/widgets.h"
#include "settings/settings_file.h"
#include "tests/editor/window_fixture.h"
#include "tests/report/report_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>

using namespace zentaro;
using namespace report_fixture;

// Drives the main window's PDF report command from the "Plik" menu and checks the options offered,
// the file name proposed, the report's contents and the error shown on a failed save. Most tests
// build a WindowFixture, script its RecordingServices through answerModal and fileAnswers, and
// trigger the menu action found by object name. They then read back what the services recorded
// (modal dialogs run, file dialogs asked, errors) and the text pdfText extracts from the written
// file. init gives every test its own QTemporaryDir. realDialogs alone uses the real Services and
// answers the live modal dialogs from a polling timer.
Q_DECLARE_METATYPE(const zentaro::Edition*)

namespace {

// Copies the span's bytes into a QByteArray so two snapshots can be compared with QCOMPARE.
QByteArray bytesOf(std::span<const std::uint8_t> b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}
// A snapshot of the process-wide settings record followed by the notes block, taken before and
// after a report to show that making the report stored nothing into them.
QByteArray programSettings() {
    return bytesOf(settingsRecord().bytes()) + bytesOf(userNotes().bytes());
}

// Types into a line edit by its object name, clearing it first; it stops the whole run when the
// edit is missing.
void type(QWidget* window, const QString& edit, const QString& text) {
    auto* e = findControl<QLineEdit>(window, edit);
    if (!e)
        qFatal("no edit %s", qPrintable(edit));
    e->clear();
    // Key by key, with the letter each key gives: Polish letters too.
    for (const QChar c : text) {
        // Qt::Key_unknown with the character as the event text makes QLineEdit insert exactly that
        // text, so letters with no key code of their own, such as "ź", are typed too.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(e, &press);
        QApplication::sendEvent(e, &release);
    }
    // Catches any character the edit refused or changed, so later checks never run on text other
    // than the intended one.
    if (e->text() != text)
        qFatal("typed %s, the edit shows %s", qPrintable(text), qPrintable(e->text()));
}

// Answers the options dialog as the installer would: the box ticked or not, then OK or Anuluj.
int answerOptions(QDialog& dialog, bool tick, bool ok) {
    // The dialog must be shown for QTest's mouse clicks to reach its widgets.
    dialog.show();
    auto* codes = dialog.findChild<QCheckBox*>(QStringLiteral("ChBReportCodes"));
    if (tick)
        QTest::mouseClick(codes, Qt::LeftButton, {}, QPoint(6, codes->height() / 2));
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    // If the button click does not close the dialog, -1 stays as the result, which is neither
    // Accepted (1) nor Rejected (0), so the caller sees the failure.
    dialog.setResult(-1);
    QTest::mouseClick(buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                      Qt::LeftButton);
    dialog.hide();
    // This value becomes what runModal returns to the window.
    return dialog.result();
}

QAction* reportEntry(TGlownaF& w) {
    return findControl<QAction>(&w, QStringLiteral("RaportPdf1"));
}

} // namespace

class TestReportCommand : public QObject {
    Q_OBJECT
private slots:
    // Each test in a folder of its own.
    void init() {
        // Replacing the previous QTemporaryDir deletes it, and its folder with it, so no file
        // carries over between tests.
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }

    // One row per edition with the menu text that edition must show.
    void entry_data() {
        QTest::addColumn<const Edition*>("edition");
        QTest::addColumn<QString>("text");
        QTest::newRow("pl") << &editionPl() << "Raport PDF ...";
        QTest::newRow("en") << &editionEn() << "PDF report ...";
    }

    // In "Plik", right after "Zapisz jako ...".
    void entry() {
        QFETCH(const Edition*, edition);
        QFETCH(QString, text);
        WindowFixture f(*edition);
        auto* plik = findControl<QMenu>(f.window.get(), QStringLiteral("Plik1"));
        QVERIFY(plik);
        QStringList names;
        // Object names rather than texts, so the expected order holds for every edition.
        for (QAction* a : plik->actions())
            names << a->objectName();
        // The report entry must sit directly between "Zapiszjako2" and "N1".
        QCOMPARE(names, QStringList({"Odczytaj3", "Zapiszjako2", "RaportPdf1", "N1", "Wyjscie1"}));
        QCOMPARE(reportEntry(*f.window)->text(), text);
    }

    // What the fields show, stored into a copy: typed values that no store has reached yet
    // are in the report, and the program's record and notes are left as they were.
    void reportOfTheWindow() {
        // Writes a fully set settings file, opens it the way the command line does, then types
        // into three fields without storing them.
        WindowFixture f;
        const QString settings = dir_->filePath("klient.orvik");
        const fields::Settings full = fullySet();
        SaveSettingsFile(std::filesystem::path(settings.toStdU16String()), full.record, full.notes);
        f.window->OpenCommandLineFile(settings);
        type(f.window.get(), "Enruser2", "+48600999888");
        type(f.window.get(), "Eosoba2", "Zdzisław Źrebię");
        type(f.window.get(), "ETSMS_We5_Re2", "Ruch w kuchni");
        const QByteArray before = programSettings();

        f.services.answerModal = [](QDialog& d) { return answerOptions(d, false, true); };
        f.services.fileAnswers = {dir_->filePath("raport")};
        reportEntry(*f.window)->trigger();

        QCOMPARE(f.services.errors, QStringList());
        QCOMPARE(f.services.modalRuns, QStringList{"RaportPdfDialog"});
        QCOMPARE(f.services.fileAsks.size(), 1);
        QVERIFY(f.services.fileAsks[0].save);
        // The proposed name is the opened settings file's name with its suffix replaced:
        // "klient.orvik" becomes "klient.pdf" in the same folder.
        QCOMPARE(f.services.fileAsks[0].proposed, dir_->filePath("klient.pdf"));
        QCOMPARE(f.services.fileAsks[0].filters, QStringList{"Dokument PDF (*.pdf)"});
        bool ok = false;
        const QString text = pdfText(dir_->filePath("raport.pdf"), ok);
        QVERIFY2(ok, qPrintable(text));
        QVERIFY(text.contains("Plik ustawień: klient.orvik"));
        QVERIFY(text.contains("Użytkownik 2 +48600999888 Zdzisław Źrebię"));
        QVERIFY(text.contains("Ruch w kuchni"));
        // With codes unticked, neither inputText(5, 2) nor kPin may appear, and the PIN field
        // shows four stars.
        QVERIFY(!text.contains(inputText(5, 2)));
        QVERIFY(text.contains("Pin karty ****"));
        QVERIFY(!text.contains(kPin));
        // Byte for byte, the record and the notes must match the snapshot from before the report.
        QCOMPARE(programSettings(), before);
    }

    void codesTicked() {
        WindowFixture f;
        // With the codes box ticked, the typed PIN must appear in clear.
        type(f.window.get(), "EPin", kPin);
        f.services.answerModal = [](QDialog& d) { return answerOptions(d, true, true); };
        f.services.fileAnswers = {dir_->filePath("kody.pdf")};
        reportEntry(*f.window)->trigger();
        bool ok = false;
        const QString text = pdfText(dir_->filePath("kody.pdf"), ok);
        QVERIFY2(ok, qPrintable(text));
        QVERIFY(text.contains("Pin karty " + kPin));
        // Without a settings file, none is proposed and none is named.
        QCOMPARE(f.services.fileAsks[0].proposed, QString());
        QVERIFY(!text.contains("Plik ustawień"));
    }

    // "options": Anuluj in the options dialog means no file dialog at all; "file name": OK, then
    // no answer queued, so saveFileName returns an empty name, which counts as a cancel after one
    // ask.
    void cancelled_data() {
        QTest::addColumn<bool>("optionsOk");
        QTest::addColumn<int>("fileAsks");
        QTest::newRow("options") << false << 0;
        QTest::newRow("file name") << true << 1;
    }

    void cancelled() {
        QFETCH(bool, optionsOk);
        QFETCH(int, fileAsks);
        WindowFixture f;
        // Captures optionsOk by reference; the lambda runs only inside trigger(), while the
        // variable still exists.
        f.services.answerModal = [&](QDialog& d) { return answerOptions(d, false, optionsOk); };
        reportEntry(*f.window)->trigger();
        QCOMPARE(f.services.fileAsks.size(), fileAsks);
        // Either cancel leaves the test's folder without any file and shows no error.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList());
        QCOMPARE(f.services.errors, QStringList());
    }

    // A report that cannot be written is said in the error box; an earlier file stays.
    void failedSave() {
        WindowFixture f;
        f.services.answerModal = [](QDialog& d) { return answerOptions(d, false, true); };
        // The folder "brak" is never created, so writing the report there fails.
        const QString path = dir_->filePath("brak/raport.pdf");
        f.services.fileAnswers = {path};
        reportEntry(*f.window)->trigger();
        QCOMPARE(f.services.errors.size(), 1);
        // The message must begin with the quoted path and carry a reason after the colon, hence
        // the size check.
        const QString start = QStringLiteral("Nie można zapisać raportu \"%1\": ").arg(path);
        QVERIFY2(f.services.errors[0].startsWith(start) &&
                     f.services.errors[0].size() > start.size(),
                 qPrintable(f.services.errors[0]));
        QVERIFY(!QFileInfo::exists(path));
    }

    // The real dialogs, one after the other: the options, then the file dialog offering the
    // settings file's name with ".pdf".
    void realDialogs() {
        // Resets the process-wide record and notes as WindowFixture does, because this test builds
        // its window by hand with the real Services.
        settingsRecord() = SettingsRecord();
        userNotes() = UserNotesBlock();
        Services services;
        TGlownaF window(editionPl(), services);
        // Stands in for an opened settings file, so the file dialog should propose "obiekt.pdf".
        window.OpenDialog1FileName = dir_->filePath("obiekt.orvik");
        QStringList seen;
        QTimer look;
        // runModal blocks inside a nested event loop, so a 20 ms timer polls for the active modal
        // widget. QFileDialog is tested first because it is a QDialog too. The "options" guard
        // answers the options dialog only once.
        connect(&look, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                look.stop();
                seen << files->selectedFiles().value(0) << files->nameFilters().join('|');
                static_cast<QDialog*>(files)->accept();
            } else if (auto* options = qobject_cast<QDialog*>(modal);
                       options && options->objectName() == "RaportPdfDialog" &&
                       !seen.contains("options")) {
                seen << "options" << options->windowTitle();
                options->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            }
        });
        look.start(20);
        reportEntry(window)->trigger();
        look.stop();
        QCOMPARE(seen, QStringList({"options", "Raport PDF", dir_->filePath("obiekt.pdf"),
                                    "Dokument PDF (*.pdf)"}));
        // More than 1000 bytes shows that a real PDF was written, not an empty file.
        QVERIFY(QFileInfo(dir_->filePath("obiekt.pdf")).size() > 1000);
    }

private:
    // Replaced in init for each test.
    std::unique_ptr<QTemporaryDir> dir_;
};

// A full QApplication, because the tests create widgets.
QTEST_MAIN(TestReportCommand)
#include "tst_report_command.moc"
