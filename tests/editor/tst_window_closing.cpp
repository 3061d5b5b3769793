// What lasts beyond one window: the question on closing a window whose settings changed, with
// the real question box, the "Moduł" menu's check items kept between runs, and the folder its
// backups are kept in.
#include "edition/edition.h"
#include "editor/main_window.h"
#include "editor/module_menu.h"
#include "editor/widgets.h"
#include "settings/settings_file.h"
#include "settings/settings_record.h"
#include "tests/editor/window_fixture.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace zentaro;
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
};

} // namespace

class TestWindowClosing : public QObject {
    Q_OBJECT
private slots:
    void init();
    void closing_data();
    void closing();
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
