// What lasts beyond one window: the question on closing a window whose settings changed, with
// the real question box, closing while an exchange with the module runs (against the module
// simulator), the "Moduł" menu's check items kept between runs, and the folder its backups are
// kept in.
#include "edition/edition.h"
#include "editor/main_window.h"
#include "editor/module_menu.h"
#include "editor/widgets.h"
#include "fields/record_fields.h"
#include "link/module_link.h"
#include "settings/settings_file.h"
#include "settings/settings_record.h"
#include "tests/editor/window_fixture.h"
#include "tests/link/modsim_process.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace zentaro;
using namespace zentaro::testing;
using namespace window_fixture;

namespace {

// Answers the closing question with a click on the real box's button, once it is up.
struct ClosingServices : RecordingServices {
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    QStringList asked;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;

    Answer questionWithCancel(QWidget* parent, const QString& caption,
                              const QString& text) override {
        asked << caption + '|' + text;
        return answerMessageBox(
            answer, [&] { return Services::questionWithCancel(parent, caption, text); },
            [this](const QMessageBox& box) {
                defaultButton = box.standardButton(box.defaultButton());
            });
    }

    // The box that refuses to close, answered with its only button.
    QStringList warned;
    void warning(QWidget* parent, const QString& caption, const QString& text) override {
        warned << caption + '|' + text;
        answerMessageBox(QMessageBox::Ok, [&] { Services::warning(parent, caption, text); });
    }
};

// No exchange of the window or of its "Moduł" menu waits for the module.
bool linkIdle(TGlownaF& w) {
    return w.Bprogramuj->isEnabled() && w.Link->programState() == link::ProgramState::psIdle &&
           w.Link->readState() == link::ReadState::rsIdle &&
           w.moduleMenu->checkLink().readState() == link::ReadState::rsIdle;
}

// A simulated module that holds the window's starting settings and answers each message
// after `latencyMs`, so that an exchange lasts long enough to act during it.
QStringList moduleHoldingDefaults(const QTemporaryDir& dir, int latencyMs) {
    return {"--memory", programmedMemory(dir, fields::windowDefaults(editionPl()).record),
            "--latency", QString::number(latencyMs)};
}

} // namespace

class TestWindowClosing : public QObject {
    Q_OBJECT
private slots:
    void init();
    void closing_data();
    void closing();
    void closingDuringAnExchange_data();
    void closingDuringAnExchange();
    void namesAndNotesStayChangedAfterAnExchange_data();
    void namesAndNotesStayChangedAfterAnExchange();
    void checkItemsSurviveARestart();
    void openBackupsFolder_data();
    void openBackupsFolder();
};

void TestWindowClosing::init() {
    settingsRecord() = SettingsRecord();
    userNotes() = UserNotesBlock();
}

void TestWindowClosing::closing_data() {
    QTest::addColumn<QStringList>("steps"); // what the installer does before closing
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved"); // the settings file holds the new name

    const int yes = QMessageBox::Yes, no = QMessageBox::No, cancel = QMessageBox::Cancel;
    QTest::newRow("nothing changed") << QStringList{} << cancel << false << true << false;
    QTest::newRow("name typed, cancel") << QStringList{"type"} << cancel << true << false << false;
    QTest::newRow("name typed, no") << QStringList{"type"} << no << true << true << false;
    QTest::newRow("name typed, yes, saved")
        << QStringList{"type", "save answer"} << yes << true << true << true;
    QTest::newRow("name typed, yes, save dialog cancelled")
        << QStringList{"type"} << yes << true << false << false;
    QTest::newRow("name typed, then saved")
        << QStringList{"type", "save answer", "save"} << cancel << false << true << true;
    QTest::newRow("name typed, then a file opened")
        << QStringList{"type", "open"} << cancel << false << true << false;
    QTest::newRow("name typed and typed back")
        << QStringList{"type", "type back"} << cancel << false << true << false;
    QTest::newRow("a dialog's byte changed")
        << QStringList{"reaction"} << cancel << true << false << false;
    QTest::newRow("the close box")
        << QStringList{"type", "close box"} << cancel << true << false << false;
}

void TestWindowClosing::closing() {
    QFETCH(QStringList, steps);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    const QString file = dir.filePath("klient.orvik");
    const QString other = dir.filePath("inny.orvik");
    SaveSettingsFile(std::filesystem::path(other.toStdU16String()), SettingsRecord(),
                     UserNotesBlock());

    ClosingServices services;
    services.answer = QMessageBox::StandardButton(answer);
    TGlownaF w(editionPl(), services);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* name = findControl<QLineEdit>(&w, "Eosoba1");
    for (const QString& step : steps) {
        if (step == "type")
            name->setText("Jan");
        else if (step == "type back")
            name->clear();
        else if (step == "save answer")
            services.fileAnswers << file;
        else if (step == "save")
            w.Button1Click();
        else if (step == "open") {
            services.fileAnswers << other;
            w.Button2Click();
        } else if (step == "reaction")
            settingsRecord().setInputReaction(2, 1, 0x08); // as the dialog's OK writes it
    }
    if (steps.contains("close box"))
        w.close();
    else
        w.Wyjscie1Click();

    const ModuleMenuTexts& m = editionPl().moduleMenu;
    QCOMPARE(services.asked,
             asked ? QStringList{t(m.closeCaption) + '|' + t(m.closeQuestion)} : QStringList{});
    if (asked)
        QCOMPARE(services.defaultButton, QMessageBox::Yes);
    QCOMPARE(w.isVisible(), !closes);
    QCOMPARE(QFileInfo::exists(file), saved);
    if (saved) {
        SettingsRecord record;
        UserNotesBlock notes;
        LoadSettingsFile(std::filesystem::path(file.toStdU16String()), record, notes);
        QCOMPARE(QString::fromStdString(notes.userName(1)), QString("Jan"));
    }
    QVERIFY(services.errors.isEmpty());
}

void TestWindowClosing::closingDuringAnExchange_data() {
    QTest::addColumn<QString>("exchange");
    QTest::addColumn<QString>("why");
    const WindowTexts& texts = editionPl().window;
    QTest::newRow("programming") << "program" << t(texts.closeWhileProgramming);
    QTest::newRow("reading") << "read" << t(texts.closeWhileReading);
    QTest::newRow("comparing with the module") << "compare" << t(texts.closeWhileReading);
    QTest::newRow("backup before programming") << "backup" << t(texts.closeWhileReading);
}

// Closing while the module is programmed or read is refused with a box saying why; the
// exchange goes on to its end and reports it, after which the window closes as usual.
void TestWindowClosing::closingDuringAnExchange() {
    QFETCH(QString, exchange);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const bool programming = exchange == "program" || exchange == "backup";
    ModSim sim(moduleHoldingDefaults(dir, programming ? 150 : 400));
    ClosingServices services;
    TGlownaF w(editionPl(), services);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.CBcom->setEditText(sim.path());
    if (exchange == "program") {
        QTest::mouseClick(w.Bprogramuj, Qt::LeftButton);
        // Part of the image is in the module.
        QTRY_VERIFY_WITH_TIMEOUT(w.Link->frameCount() >= 2, kWait);
    } else if (exchange == "read") {
        QTest::mouseClick(w.BBload, Qt::LeftButton);
    } else if (exchange == "compare") {
        w.moduleMenu->compareAction()->trigger();
    } else {
        w.moduleMenu->backupAction()->setChecked(true);
        QTest::mouseClick(w.Bprogramuj, Qt::LeftButton);
    }
    QVERIFY(!linkIdle(w));

    w.close();
    QCOMPARE(services.warned, QStringList{t(editionPl().window.closeRefusedCaption) + '|' + why});
    QVERIFY(w.isVisible());
    QVERIFY(services.asked.isEmpty());

    QTRY_VERIFY_WITH_TIMEOUT(linkIdle(w), kWait);
    const ProgramTexts& texts = editionPl().texts;
    const QStringList shown = lines(w);
    if (programming) {
        QCOMPARE(shown.last(), t(texts.programmingCompleted));
        QCOMPARE(sim.count("frame "), 27);
    } else if (exchange == "read") {
        QCOMPARE(shown.last(), t(texts.readingCompleted));
    } else {
        QCOMPARE(services.modalRuns, QStringList{"DifferencesDialog"});
    }
    QVERIFY(services.errors.isEmpty());

    w.close();
    QVERIFY(!w.isVisible());
    QCOMPARE(services.warned.size(), 1);
    QVERIFY(services.asked.isEmpty());
}

void TestWindowClosing::namesAndNotesStayChangedAfterAnExchange_data() {
    QTest::addColumn<QStringList>("edits"); // what the installer does before the exchange
    QTest::addColumn<QString>("exchange");
    QTest::addColumn<bool>("asked");
    QTest::newRow("name, then programming") << QStringList{"name"} << "program" << true;
    QTest::newRow("name, then a read") << QStringList{"name"} << "read" << true;
    QTest::newRow("note, then programming") << QStringList{"note"} << "program" << true;
    QTest::newRow("note, then a read") << QStringList{"note"} << "read" << true;
    // What the exchange wrote is kept by it.
    QTest::newRow("SMS text, then programming") << QStringList{"sms"} << "program" << false;
    QTest::newRow("SMS text, then a read") << QStringList{"sms"} << "read" << false;
    QTest::newRow("name saved, then a read") << QStringList{"name", "save"} << "read" << false;
    QTest::newRow("name saved, note, then programming")
        << QStringList{"name", "save", "note"} << "program" << true;
}

// The module holds no names and no notes: neither programming nor a read keeps them, so their
// changes still bring the closing question until a file holds them.
void TestWindowClosing::namesAndNotesStayChangedAfterAnExchange() {
    QFETCH(QStringList, edits);
    QFETCH(QString, exchange);
    QFETCH(bool, asked);
    QTemporaryDir dir;
    ModSim sim(moduleHoldingDefaults(dir, 0));
    ClosingServices services;
    services.answer = QMessageBox::Cancel;
    TGlownaF w(editionPl(), services);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.CBcom->setEditText(sim.path());
    for (const QString& edit : edits) {
        if (edit == "name") {
            findControl<QLineEdit>(&w, "Eosoba3")->setText("Ewa");
        } else if (edit == "note") {
            findControl<QPlainTextEdit>(&w, "Muser1")->setPlainText("klucz u sąsiada");
        } else if (edit == "sms") {
            findControl<QLineEdit>(&w, "ETSMS_We2_Re1")->setText("alarm");
        } else {
            services.fileAnswers << dir.filePath("klient.orvik");
            w.Button1Click();
        }
    }
    const ProgramTexts& texts = editionPl().texts;
    const QString end =
        t(exchange == "program" ? texts.programmingCompleted : texts.readingCompleted);
    QTest::mouseClick(exchange == "program" ? w.Bprogramuj : w.BBload, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(linkIdle(w) && !lines(w).isEmpty() && lines(w).last() == end, kWait);

    w.close();
    const ModuleMenuTexts& m = editionPl().moduleMenu;
    QCOMPARE(services.asked,
             asked ? QStringList{t(m.closeCaption) + '|' + t(m.closeQuestion)} : QStringList{});
    QCOMPARE(w.isVisible(), asked); // Cancel keeps the window
    QVERIFY(services.errors.isEmpty());
}

void TestWindowClosing::checkItemsSurviveARestart() {
    RecordingServices first;
    {
        TGlownaF w(editionPl(), first);
        QVERIFY(!w.moduleMenu->verifyAction()->isChecked());
        QVERIFY(!w.moduleMenu->backupAction()->isChecked());
        w.moduleMenu->verifyAction()->trigger();
        w.moduleMenu->backupAction()->trigger();
    }
    // The next run of the program: a new window over the same settings store.
    RecordingServices second;
    second.optionsFile = first.optionsFile;
    {
        TGlownaF w(editionPl(), second);
        QVERIFY(w.moduleMenu->verifyAction()->isChecked());
        QVERIFY(w.moduleMenu->backupAction()->isChecked());
        w.moduleMenu->verifyAction()->trigger();
    }
    RecordingServices third;
    third.optionsFile = first.optionsFile;
    TGlownaF w(editionPl(), third);
    QVERIFY(!w.moduleMenu->verifyAction()->isChecked());
    QVERIFY(w.moduleMenu->backupAction()->isChecked());
}

void TestWindowClosing::openBackupsFolder_data() {
    QTest::addColumn<bool>("possible"); // the folder can be made
    QTest::newRow("made when missing") << true;
    QTest::newRow("a file in its way") << false;
}

// Made when missing and shown by the desktop's file manager; a folder that cannot be made is
// said in words.
void TestWindowClosing::openBackupsFolder() {
    QFETCH(bool, possible);
    struct FolderServices : RecordingServices {
        QString backups;
        QString backupsFolder() override { return backups; }
    } services;
    QTemporaryDir dir;
    services.backups = dir.filePath("dane/kopie");
    if (!possible) {
        QFile blocker(dir.filePath("dane"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    TGlownaF w(editionPl(), services);
    w.moduleMenu->openBackupsAction()->trigger();
    QCOMPARE(QFileInfo(services.backups).isDir(), possible);
    if (possible) {
        QCOMPARE(services.opened, QList<QUrl>{QUrl::fromLocalFile(services.backups)});
        QVERIFY(services.errors.isEmpty());
        return;
    }
    QVERIFY(services.opened.isEmpty());
    QCOMPARE(services.errors, QStringList{t(editionPl().moduleMenu.backupsFolderFailed)
                                              .arg(QDir::toNativeSeparators(services.backups))});
}

QTEST_MAIN(TestWindowClosing)
#include "tst_window_closing.moc"
