// The "Moduł" menu end to end: comparison, the check after programming, the backup before
// programming and the exchange log, through the real serial port against the module simulator
// on a pseudo-terminal, with the real differences dialog and question box.
#include "dialogs/differences_dialog.h"
#include "edition/edition.h"
#include "editor/main_window.h"
#include "editor/module_menu.h"
#include "editor/settings_baseline.h"
#include "editor/widgets.h"
#include "fields/record_fields.h"
#include "settings/cp1250.h"
#include "settings/eprom_image.h"
#include "settings/settings_file.h"
#include "settings/settings_record.h"
#include "tests/editor/window_fixture.h"
#include "tests/link/modsim_process.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace zentaro;
using namespace zentaro::testing;
using namespace window_fixture;

namespace {

// Polls the window's info lines every 5 ms until the line appears or kWait runs out; qWait keeps
// the event loop running, so serial-port and timer events go on being handled while it waits, and
// false lets the caller's QVERIFY fail.
bool waitForLine(const TGlownaF& w, const QString& line) {
    QDeadlineTimer deadline(kWait);
    while (!lines(w).contains(line)) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

// Every value the installer can set in the window, and whether it is enabled.
QStringList controls(const TGlownaF& w) {
    // Only line edits, spin boxes and check boxes are captured, and all other widgets are skipped;
    // the order follows findChildren, so two snapshots of the same window line up entry by entry.
    QStringList out;
    for (QWidget* c : w.findChildren<QWidget*>()) {
        QString value;
        if (auto* e = qobject_cast<QLineEdit*>(c))
            value = e->text();
        else if (auto* s = qobject_cast<QAbstractSpinBox*>(c))
            value = s->text();
        else if (auto* b = qobject_cast<QCheckBox*>(c))
            value = b->isChecked() ? "[x]" : "[ ]";
        else
            continue;
        // Disabled controls get " (off)", so a control that changes only in whether it is enabled
        // still shows up as a difference.
        out << c->objectName() + '=' + value + (c->isEnabled() ? "" : " (off)");
    }
    return out;
}

// "field=value" as zentaro-cli's --set names them: a number for a byte, text otherwise.
void change(fields::Settings& s, const QString& assignment) {
    std::string error;
    // The element name is the text before the first '='; the value is everything after it, so a
    // value may itself contain '='.
    const auto e = fields::parseElementName(assignment.section('=', 0, 0).toStdString(), error);
    // A failing QVERIFY2 in this void helper returns from change only; the test records the
    // failure but does not stop there.
    QVERIFY2(e, error.c_str());
    const QString value = assignment.section('=', 1);
    const auto bytes = e->bytes(s);
    if (e->field->kind == fields::FieldKind::Byte) {
        // Base 0 accepts decimal, 0x hex and leading-zero octal, so "77" gives 77 and "0x08" gives
        // 8.
        bytes[0] = std::uint8_t(value.toInt(nullptr, 0));
        return;
    }
    // Text fields are length-prefixed CP1250: the bytes are zeroed, byte 0 gets the length, and
    // the characters follow; for example, "600700800" gives 9 followed by the nine digits.
    const std::string chars = cp1250FromUtf8(value.toStdString());
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    bytes[0] = std::uint8_t(chars.size());
    std::copy(chars.begin(), chars.end(), bytes.begin() + 1);
}

// Runs the differences dialog for real and answers it once it is up, as a person would, after
// noting what it shows; answers the question box the same way.
struct ModalServices : RecordingServices {
    // load picks the Load button rather than Close; yes is the answer given to every question box.
    bool load = false;
    bool yes = false;
    // title, rows and saysNone are filled from the differences dialog at the moment it is
    // answered, so they stay empty if it never ran.
    QString title;
    QStringList rows; // "tab | setting | window | module"
    bool saysNone = false;
    // Captions of every question asked, in order.
    QStringList asked;

    // Records each dialog's object name; dialogs other than the differences dialog get
    // RecordingServices' handling, while the differences dialog really runs modally through the
    // base Services.
    int runModal(QDialog& dialog) override {
        modalRuns.append(dialog.objectName());
        auto* d = qobject_cast<DifferencesDialog*>(&dialog);
        if (d == nullptr)
            return RecordingServices::runModal(dialog);
        // The timer has to be started before the blocking modal call, since that call returns only
        // once a button is clicked; a 5 ms poll does the answering from inside the dialog's event
        // loop.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            // The timer can fire before the dialog is up, so it keeps polling until the dialog is
            // the active modal widget.
            if (QApplication::activeModalWidget() != d)
                return;
            // Stopping first ensures the snapshot and the click happen exactly once.
            answer.stop();
            title = d->windowTitle();
            saysNone = d->noDifferences()->isVisibleTo(d);
            for (int r = 0; r < d->table()->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < d->table()->columnCount(); ++c)
                    cells << d->table()->item(r, c)->text();
                // Cells are joined with " | " to match the row strings in the test data: tab,
                // setting, window value, module value.
                rows << cells.join(" | ");
            }
            (load ? d->loadButton() : d->closeButton())->click();
        });
        answer.start(5);
        return Services::runModal(dialog);
    }

    // Records the caption, then has answerMessageBox answer the real question box with Yes or No
    // according to yes.
    bool question(QWidget* parent, const QString& caption, const QString& text) override {
        asked << caption;
        return answerMessageBox(yes ? QMessageBox::Yes : QMessageBox::No,
                                [&] { return Services::question(parent, caption, text); });
    }
};

} // namespace

// init runs before each test function and each data row, so every case starts from reset shared
// state.
class TestModuleMenu : public QObject {
    Q_OBJECT
private slots:
    void init();
    void menuBesidePlik();
    void compareWithModule_data();
    void compareWithModule();
    void compareWithModuleNeverProgrammed();
    void compareFails_data();
    void compareFails();
    void verifyAfterProgramming_data();
    void verifyAfterProgramming();
    void backupBeforeProgramming_data();
    void backupBeforeProgramming();
    void exchangeLogHoldsBothDirections();
    void exchangeLogKeepsTheCodes_data();
    void exchangeLogKeepsTheCodes();
    void compareIsOffWhileProgramming();
    void repliesOutOfStepAreSaid();
};

// Clears the shared record, user notes and EEPROM image, so settings loaded or programmed by one
// case do not carry over into the next.
void TestModuleMenu::init() {
    settingsRecord() = SettingsRecord();
    userNotes() = UserNotesBlock();
    ClearImage(epromImage());
}

// The English edition is used so the menu texts can be checked; separators are flattened to "-",
// and checkable entries get " [ ]".
void TestModuleMenu::menuBesidePlik() {
    RecordingServices services;
    TGlownaF w(editionEn(), services);
    QStringList menus;
    for (QAction* a : w.menuBar()->actions())
        menus << a->text();
    QCOMPARE(menus, (QStringList{"File", "Module", "Help"}));
    QStringList entries;
    for (QAction* a : w.moduleMenu->menu()->actions())
        entries << (a->isSeparator() ? "-" : a->text() + (a->isCheckable() ? " [ ]" : ""));
    QCOMPARE(entries, (QStringList{"Compare with the module", "-", "Verify after programming [ ]",
                                   "Back up the module before programming [ ]",
                                   "Open backups folder", "-", "Save exchange log ...",
                                   "SIM PIN and SMS access code in the exchange log [ ]", "-",
                                   "Program a series ..."}));
    QVERIFY(!w.moduleMenu->verifyAction()->isChecked());
    QVERIFY(!w.moduleMenu->backupAction()->isChecked());
}

void TestModuleMenu::compareWithModule_data() {
    // The module column lists the element changes the simulator's memory holds beyond the window's
    // settings; an empty list means the module matches the window.
    QTest::addColumn<QStringList>("module"); // how the module differs from the window
    QTest::addColumn<bool>("load");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("identical module") << QStringList{} << false << QStringList{};
    const QStringList three{"callTimer=77", "inputReaction.3.1=0x08", "userNumber.2=600700800"};
    const QStringList threeRows{
        "Podstawowe | Ustawienia clipa / Odrzuć po | 1 [s] | 77 [s]",
        "numery telefonów | Użytkownik 2 / tel. | \"\" | \"600700800\"",
        "Wejścia | Wejscie 3 / Reakcja wyjść / na załączenie | Opcje nieaktywne | Załącz "
        "wyjście 1",
    };
    // The same three changes yield the same three rows whether the dialog is closed or loaded;
    // only what happens afterwards differs.
    QTest::newRow("three settings, closed") << three << false << threeRows;
    QTest::newRow("three settings, loaded") << three << true << threeRows;
}

void TestModuleMenu::compareWithModule() {
    QFETCH(QStringList, module);
    QFETCH(bool, load);
    QFETCH(QStringList, rows);
    const ModuleMenuTexts& m = editionPl().moduleMenu;

    ModalServices services;
    services.load = load;
    TGlownaF w(editionPl(), services);
    // The module starts from the window's own stored settings, so only the listed changes can show
    // up as rows.
    fields::Settings held = StoredSettings(w);
    for (const QString& c : module)
        change(held, c);
    QTemporaryDir dir;
    // dir is declared before sim, so the memory file written by programmedMemory exists for the
    // whole life of the simulator.
    ModSim sim({"--memory", programmedMemory(dir, held.record)});
    w.CBcom->setEditText(sim.path());
    // Snapshots of the record and of every control, used to prove that closing the dialog leaves
    // the window untouched.
    const SettingsRecord record = settingsRecord();
    const QStringList before = controls(w);

    w.moduleMenu->compareAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(services.modalRuns.contains("DifferencesDialog"), kWait);
    // The buttons are disabled while the comparison runs and must come back afterwards.
    QTRY_VERIFY(w.Bprogramuj->isEnabled() && w.BBload->isEnabled());

    QCOMPARE(services.title, t(m.compareTitle));
    QCOMPARE(services.rows, rows);
    QCOMPARE(services.saysNone, rows.isEmpty());
    // A comparison reads the module once and never starts programming.
    QCOMPARE(sim.count("read"), 1);
    QCOMPARE(sim.count("start"), 0);
    // The result line carries the row count, so three rows give compareSome with 3.
    const QString result = rows.isEmpty() ? t(m.compareNone) : t(m.compareSome).arg(rows.size());
    if (!load) {
        // The window is as it was: record, controls, and one line with the result.
        QCOMPARE(lines(w), QStringList{result});
        QVERIFY(settingsRecord() == record);
        QCOMPARE(controls(w), before);
        return;
    }
    // Loaded exactly as a completed read loads.
    QCOMPARE(lines(w), (QStringList{result, t(editionPl().texts.readingCompleted)}));
    QCOMPARE(int(settingsRecord().callTimer()), 77);
    QCOMPARE(findControl<QAbstractSpinBox>(&w, "SECALL_TIMER")->text(), QString("77"));
    QCOMPARE(findControl<QLineEdit>(&w, "Enruser2")->text(), QString("600700800"));
    // Loaded values count as kept, so the baseline reports no change.
    QVERIFY(!w.settingsBaseline().changed());
}

void TestModuleMenu::compareWithModuleNeverProgrammed() {
    const ModuleMenuTexts& m = editionPl().moduleMenu;
    const MessageTexts& messages = editionPl().messages;
    ModSim sim; // all memory zero
    ModalServices services;
    // Load is clicked, but the question is answered No, so the window's record must stay as it
    // was.
    services.load = true;
    services.yes = false;
    TGlownaF w(editionPl(), services);
    w.CBcom->setEditText(sim.path());
    const SettingsRecord record = settingsRecord();

    w.moduleMenu->compareAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(lines(w).contains(t(messages.readNotLoaded)), kWait);
    // Listed, but loaded only when the installer says so to the usual question.
    QVERIFY(!services.rows.isEmpty());
    QCOMPARE(services.asked, QStringList{t(messages.readCheckCaption)});
    // Expected order: the doubtful-data warning, the count of differences, then the line saying
    // nothing was loaded.
    QCOMPARE(lines(w), (QStringList{t(m.doubtfulData), t(m.compareSome).arg(services.rows.size()),
                                    t(messages.readNotLoaded)}));
    QVERIFY(settingsRecord() == record);
}

void TestModuleMenu::compareFails_data() {
    QTest::addColumn<bool>("silent"); // otherwise the port does not open
    QTest::newRow("port that does not open") << false;
    QTest::newRow("silent module") << true;
}

void TestModuleMenu::compareFails() {
    QFETCH(bool, silent);
    QTemporaryDir dir;
    // In the port-failure row this silent simulator is left unused, and the port path points at a
    // missing file in the temporary directory so opening fails.
    ModSim sim({"--silent"});
    ModalServices services;
    TGlownaF w(editionPl(), services);
    w.CBcom->setEditText(silent ? sim.path() : dir.filePath("missing"));
    const SettingsRecord record = settingsRecord();

    w.moduleMenu->compareAction()->trigger();
    // Only for the silent module is the program button required to be disabled straight after the
    // trigger.
    QVERIFY(!w.Bprogramuj->isEnabled() || !silent);
    QTRY_VERIFY_WITH_TIMEOUT(!lines(w).isEmpty() || !services.errors.isEmpty(), kWait);
    // A short extra wait lets any late line or error arrive, so the counts below are final.
    QTest::qWait(50);
    // A silent module gives one moduleSilent line and no error box; a port that does not open
    // gives one error and no line.
    QCOMPARE(lines(w), silent ? QStringList{t(editionPl().texts.moduleSilent)} : QStringList{});
    QCOMPARE(services.errors.size(), silent ? 0 : 1);
    QVERIFY(!services.modalRuns.contains("DifferencesDialog"));
    QVERIFY(w.Bprogramuj->isEnabled() && w.BBload->isEnabled());
    QVERIFY(settingsRecord() == record);
    // The link is free again: a second comparison runs.
    services.errors.clear();
    w.moduleMenu->compareAction()->trigger();
    // The errors were cleared, so the port case again expects exactly one error, while the silent
    // case now expects two lines in total.
    QTRY_VERIFY_WITH_TIMEOUT(
        lines(w).size() == (silent ? 2 : 0) && services.errors.size() == (silent ? 0 : 1), kWait);
}

void TestModuleMenu::verifyAfterProgramming_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("rows");
    // reads counts the read commands the simulator received, the read-backs after programming
    // included.
    QTest::addColumn<int>("reads");
    const ModuleMenuTexts& m = editionPl().moduleMenu;

    QTest::newRow("every byte taken") << QStringList{} << t(m.verifyPassed) << QStringList{} << 1;
    // Image byte 13 holds the call time; the module keeps its 0.
    QTest::newRow("call time not taken")
        << QStringList{"--stuck-at", "13"} << t(m.verifySettingsDiffer).arg(1)
        << QStringList{"Podstawowe | Ustawienia clipa / Odrzuć po | 30 [s] | 0 [s]"} << 2;
    // Byte 41 is the checksum, which no setting shows.
    QTest::newRow("checksum not taken")
        << QStringList{"--stuck-at", "41"} << t(m.verifyBytesDiffer).arg(1) << QStringList{} << 2;
    // A stuck byte fails the checksum: read again, and as two reads agree, compared.
    // A noisy line: damaged read-backs are read again, never listed as differences.
    QTest::newRow("noise on two read-backs")
        << QStringList{"--damage-reads", "2"} << t(m.verifyPassed) << QStringList{} << 3;
    // Even with nine damaged reads only three reads happen, and the result is the unreadable-line
    // message rather than a list of differences.
    QTest::newRow("noise on every read-back")
        << QStringList{"--damage-reads", "9"} << t(editionPl().linkTrust.verifyUnreadableLine)
        << QStringList{} << 3;
}

void TestModuleMenu::verifyAfterProgramming() {
    QFETCH(QStringList, options);
    QFETCH(QString, line);
    QFETCH(QStringList, rows);
    QFETCH(int, reads);
    ModalServices services;
    TGlownaF w(editionPl(), services);
    ModSim sim(options);
    w.CBcom->setEditText(sim.path());
    // The call time is set to 30, so the stuck-at row shows 30 in the window against the module's
    // 0.
    findControl<SpinEdit>(&w, "SECALL_TIMER")->setValue(30);
    // Verification has to be checked before programming starts for the read-back to happen.
    w.moduleMenu->verifyAction()->setChecked(true);

    QTest::mouseClick(w.Bprogramuj, Qt::LeftButton);
    QVERIFY(waitForLine(w, line));
    QVERIFY(lines(w).contains(t(editionPl().texts.programmingCompleted)));
    QCOMPARE(sim.count("read"), reads);
    // The dialog runs only when some setting differs; a checksum-only difference gives its line
    // but no dialog.
    QTRY_COMPARE(services.modalRuns.contains("DifferencesDialog"), !rows.isEmpty());
    QCOMPARE(services.rows, rows);
    if (!rows.isEmpty())
        QCOMPARE(services.title, t(editionPl().moduleMenu.verifyTitle));
    QTRY_VERIFY(w.Bprogramuj->isEnabled() && w.BBload->isEnabled());
    QVERIFY(services.errors.isEmpty());
    // What was programmed counts as kept: closing asks nothing.
    QVERIFY(!w.settingsBaseline().changed());
}

void TestModuleMenu::backupBeforeProgramming_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("programmed"); // the module holds settings of its own
    QTest::addColumn<bool>("yes");        // the answer to programming without a backup
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("kept");     // a backup file is kept
    QTest::addColumn<bool>("programs"); // programming goes on
    QTest::addColumn<int>("reads");
    const ModuleMenuTexts& m = editionPl().moduleMenu;
    const LinkTrustTexts& lt = editionPl().linkTrust;
    const QStringList none;

    // Columns in order: simulator options, whether the module holds settings, the answer to
    // programming without a backup, the expected line, whether a backup file is kept, whether
    // programming goes on, and the number of reads.
    QTest::newRow("programmed module")
        << none << true << false << t(m.backupSaved) << true << true << 1;
    QTest::newRow("noise on two reads") << QStringList{"--damage-reads", "2"} << true << false
                                        << t(m.backupSaved) << true << true << 3;
    // Damaged data are no proof of an empty module: asked, and No is the default.
    QTest::newRow("noise on every read") << QStringList{"--damage-reads", "9"} << true << false
                                         << t(m.backupFailedLine) << false << false << 3;
    QTest::newRow("module never programmed, not without a backup")
        << none << false << false << t(m.backupFailedLine) << false << false << 3;
    QTest::newRow("module never programmed, programmed without a backup")
        << none << false << true << t(lt.backupSkippedLine) << false << true << 3;
    QTest::newRow("silent module")
        << QStringList{"--silent"} << true << false << t(m.backupFailedLine) << false << false << 1;
    QTest::newRow("port that does not open")
        << QStringList{"no port"} << true << false << t(m.backupFailedLine) << false << false << 0;
}

void TestModuleMenu::backupBeforeProgramming() {
    QFETCH(QStringList, options);
    QFETCH(bool, programmed);
    QFETCH(bool, yes);
    QFETCH(QString, line);
    QFETCH(bool, kept);
    QFETCH(bool, programs);
    QFETCH(int, reads);
    const ModuleMenuTexts& m = editionPl().moduleMenu;

    QTemporaryDir dir;
    SettingsRecord module;
    LoadFactoryDefaults(module);
    module.setCallTimer(77);
    module.setUserNumber(3, "+48600300400");
    module.setInputSmsText(2, 2, cp1250FromUtf8("Złodziej w garażu"));
    // "no port" is not a simulator option; it is cleared here and turned into an unopenable path
    // further down.
    const bool noPort = options == QStringList{"no port"};
    if (noPort)
        options.clear();
    if (programmed)
        options << "--memory" << programmedMemory(dir, module);
    ModSim sim(options);
    ModalServices services;
    services.yes = yes;
    TGlownaF w(editionPl(), services);
    w.CBcom->setEditText(noPort ? dir.filePath("missing") : sim.path());
    w.moduleMenu->backupAction()->setChecked(true);

    QTest::mouseClick(w.Bprogramuj, Qt::LeftButton);
    QDeadlineTimer deadline(kWait);
    // Expected lines may hold %1, such as the backup path, so only the text before %1 is matched;
    // a line without %1 is matched whole.
    while (!std::ranges::any_of(
        lines(w), [&](const QString& l) { return l.startsWith(line.section("%1", 0, 0)); })) {
        QVERIFY(!deadline.hasExpired());
        QTest::qWait(5);
    }
    if (programs)
        QVERIFY(waitForLine(w, t(editionPl().texts.programmingCompleted)));
    QTRY_VERIFY(w.Bprogramuj->isEnabled() && w.BBload->isEnabled());

    // When kept is true, exactly one file must appear in the services' backups folder.
    const QStringList files = QDir(services.backupsFolder()).entryList(QDir::Files);
    QCOMPARE(files.size(), kept ? 1 : 0);
    if (kept) {
        // The module's settings from before: what it held, over the window's defaults.
        const QString path = QDir(services.backupsFolder()).filePath(files.first());
        QVERIFY(lines(w).contains(t(m.backupSaved).arg(QDir::toNativeSeparators(path))));
        // The file name ends in "_", the port's parent directory name, "-", the port's file name
        // and ".orvik", all taken from the port path.
        QVERIFY(files.first().endsWith("_" + QFileInfo(sim.path()).dir().dirName() + "-" +
                                       QFileInfo(sim.path()).fileName() + ".orvik"));
        SettingsRecord saved;
        UserNotesBlock notes;
        LoadSettingsFile(std::filesystem::path(path.toStdU16String()), saved, notes);
        // The expected backup is the window defaults overwritten by decoding the module's image,
        // which is what the module carries over those defaults.
        SettingsRecord expected = fields::windowDefaults(editionPl()).record;
        DecodeImage(
            [&] {
                EpromImage i;
                EncodeImage(module, i);
                return i;
            }(),
            expected);
        QVERIFY(saved == expected);
        QCOMPARE(int(saved.callTimer()), 77);
    }
    if (!noPort) {
        // The backup read comes first; a failed one sends nothing after it.
        const QStringList events = sim.events();
        QCOMPARE(sim.count("read"), reads);
        QVERIFY(!programs || events.indexOf("read") < events.indexOf("start"));
        QCOMPARE(sim.count("start"), programs ? 1 : 0);
        // A full programming run sends 27 frames; a failed backup sends none.
        QCOMPARE(sim.count("frame "), programs ? 27 : 0);
    }
    // Asked only when every read failed the image's checks.
    const bool unreadable = !kept && reads == 3;
    QCOMPARE(services.asked, unreadable
                                 ? QStringList{t(editionPl().linkTrust.backupUnreadableCaption)}
                                 : QStringList{});
    // Rows that go on programming, and rows ending in the unreadable question, raise no warning;
    // only the silent-module and missing-port rows warn.
    if (programs || unreadable) {
        QVERIFY(services.warnings.isEmpty());
        return;
    }
    // Nothing sent, and the installer told why and what to switch off.
    QCOMPARE(services.warnings.size(), 1);
    QCOMPARE(services.warnings.first().caption, t(m.backupFailedCaption));
    // For the silent module the warning must carry the silence text; with no port, no particular
    // reason is checked.
    const QString reason = noPort ? QString() : t(editionPl().texts.moduleSilent);
    QVERIFY(services.warnings.first().text.startsWith(t(m.backupFailedText).section("%1", 0, 0)));
    QVERIFY(services.warnings.first().text.contains(reason));
    QVERIFY(services.errors.isEmpty());
}

void TestModuleMenu::exchangeLogHoldsBothDirections() {
    QTemporaryDir dir;
    // One programming run and one read make two exchanges, both of which must appear in the log.
    ModSim sim({"--fill", "pattern"});
    ModalServices services;
    TGlownaF w(editionPl(), services);
    w.CBcom->setEditText(sim.path());
    QTest::mouseClick(w.Bprogramuj, Qt::LeftButton);
    QVERIFY(waitForLine(w, t(editionPl().texts.programmingCompleted)));
    QTest::mouseClick(w.BBload, Qt::LeftButton);
    QVERIFY(waitForLine(w, t(editionPl().texts.readingCompleted)));

    const QString path = dir.filePath("log");
    // The answer lacks the extension, and the log is read back from path plus ".txt", so the
    // extension is added when saving.
    services.fileAnswers << path;
    w.moduleMenu->saveLogAction()->trigger();
    const QString log = QString::fromUtf8(fileBytes(path + ".txt"));
    const ExchangeLogTexts& l = editionPl().exchangeLog;
    QVERIFY(log.startsWith(t(l.heading) + "\n" + t(l.program) + ": zentaro_pl\n"));
    // Each exchange has its own heading and names the port once, which gives two of each.
    QCOMPARE(log.count("\n== " + t(l.exchange) + " "), 2);
    QCOMPARE(log.count(t(l.port) + ": " + sim.path() + "\n"), 2);
    // Both directions, in hexadecimal and as characters: the start, its acceptance, a frame,
    // the read command and the start of the module's memory.
    QVERIFY(log.contains(QRegularExpression(" ms ->  2A 32 2A 31 +\\*2\\*1\n")));
    QVERIFY(log.contains(QRegularExpression(" ms <-  4F 4B 2A 31 +OK\\*1\n")));
    QVERIFY(log.contains(QRegularExpression(" ms ->  2A 30 FF FF ")));
    QVERIFY(log.contains(QRegularExpression(" ms ->  2A 33 2A 31 +\\*3\\*1\n")));
    QVERIFY(log.contains(t(l.outcome) + ": " + t(editionPl().texts.programmingCompleted) + "\n"));
    QVERIFY(log.contains(t(l.outcome) + ": " + t(editionPl().texts.readingCompleted) + "\n"));
    const QStringList filters{"Pliki tekstowe (*.txt)", "Wszystkie (*)"};
    // The save dialog must offer the text-file filter first and the catch-all second.
    QCOMPARE(services.fileAsks.last().filters, filters);
}

void TestModuleMenu::exchangeLogKeepsTheCodes_data() {
    QTest::addColumn<bool>("withCodes");
    QTest::newRow("masked") << false;
    QTest::newRow("asked for") << true;
}

void TestModuleMenu::exchangeLogKeepsTheCodes() {
    QFETCH(bool, withCodes);
    QTemporaryDir dir;
    ModSim sim;
    ModalServices services;
    TGlownaF w(editionPl(), services);
    w.CBcom->setEditText(sim.path());
    // With verification on, the PIN and the access code are sent and then read back, so each
    // appears twice in the log.
    findControl<QLineEdit>(&w, "EPin")->setText("9876");
    w.moduleMenu->verifyAction()->setChecked(true);
    QTest::mouseClick(w.Bprogramuj, Qt::LeftButton);
    QVERIFY(waitForLine(w, t(editionPl().moduleMenu.verifyPassed)));

    w.moduleMenu->logCodesAction()->setChecked(withCodes);
    const QString path = dir.filePath("log.txt");
    services.fileAnswers << path;
    w.moduleMenu->saveLogAction()->trigger();
    const QString log = QString::fromUtf8(fileBytes(path));
    // The PIN's and the access code's four characters, sent and read back.
    QCOMPARE(log.count("** "), withCodes ? 0 : 16);
    QCOMPARE(log.contains(t(editionPl().linkTrust.logCodesMasked)), !withCodes);
#ifndef Q_OS_WIN
    // 0x0077 covers the group and other permission bits, none of which may be set on the saved
    // log.
    QCOMPARE(QFile(path).permissions() & 0x0077, QFile::Permissions());
#endif
}

void TestModuleMenu::compareIsOffWhileProgramming() {
    // A 20 ms latency slows the simulator so programming lasts long enough to check the Compare
    // entry mid-run.
    ModSim sim({"--latency", "20"});
    ModalServices services;
    TGlownaF w(editionPl(), services);
    w.CBcom->setEditText(sim.path());
    QAction* compare = w.moduleMenu->compareAction();
    QVERIFY(compare->isEnabled());
    QTest::mouseClick(w.Bprogramuj, Qt::LeftButton);
    QVERIFY(!compare->isEnabled());
    QVERIFY(sim.waitFor("frame 3"));
    // Compare stays off at frame 3, well into the run, and comes back only after completion, with
    // no read sent in between.
    QVERIFY(!compare->isEnabled());
    QVERIFY(waitForLine(w, t(editionPl().texts.programmingCompleted)));
    QTRY_VERIFY(compare->isEnabled());
    QCOMPARE(sim.count("read"), 0);
}

void TestModuleMenu::repliesOutOfStepAreSaid() {
    // The simulator acknowledges twice; the run must end with the unconfirmed line followed by the
    // broke-off line, never with the completed line.
    ModSim sim({"--double-ack"});
    ModalServices services;
    TGlownaF w(editionPl(), services);
    w.CBcom->setEditText(sim.path());
    QTest::mouseClick(w.Bprogramuj, Qt::LeftButton);
    QVERIFY(waitForLine(w, t(editionPl().messages.programmingBrokeOff)));
    const QStringList shown = lines(w);
    QVERIFY(!shown.contains(t(editionPl().texts.programmingCompleted)));
    QCOMPARE(shown.mid(shown.size() - 2),
             (QStringList{t(editionPl().linkTrust.programmingUnconfirmed),
                          t(editionPl().messages.programmingBrokeOff)}));
    QTRY_VERIFY(w.Bprogramuj->isEnabled() && w.BBload->isEnabled());
}

QTEST_MAIN(TestModuleMenu)
#include "tst_module_menu.moc"
