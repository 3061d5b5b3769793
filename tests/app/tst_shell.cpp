// The application shell: the forms created at start-up, the menu's frame commands and the
// About box.
#include "../editor/recording_services.h"
#include "app/about_box.h"
#include "app/qt_translations.h"
#include "app/shell.h"
#include "edition/edition.h"
#include "editor/main_window.h"
#include "editor/widgets.h"
#include "settings/settings_record.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <chrono>

using namespace zentaro;

// The private slots run as test functions in the order declared; those that build a Shell start
// from a fresh RecordingServices, so modal runs, warnings and opened links recorded by one test
// never reach another.
class TestShell : public QObject {
    Q_OBJECT
private slots:
    void formsCreatedOnceInOrder();
    void formsAfterTheMainWindowIsDrawn();
    void formsOfAWindowNeverDrawn();
    void testFormHasItsButton();
    void aboutBoxFromTheMenu();
    void aboutBoxPictureAndLink();
    void aboutBoxInTheMiddleOfTheScreen();
    void exitClosesTheWindow();
    void qtTextsInTheProgramsLanguage_data();
    void qtTextsInTheProgramsLanguage();
};

namespace {

// Only direct children of the main window that are dialogs are taken, in the order Qt keeps
// children, so comparing with kForms checks both which forms exist and the order they were made
// in.
QStringList formsOf(const Shell& shell) {
    QStringList forms;
    for (QObject* child : shell.GlownaF->children())
        if (qobject_cast<QDialog*>(child))
            forms << child->objectName();
    return forms;
}

// The forms the shell makes, in their order of creation.
const QStringList kForms{"FconfigNumberWeRe", "FConfigWorkWeRe", "Ftest", "AboutBox"};

// Counts the paint events of a window itself.
struct PaintCount : QObject {
    int paints = 0;
    // Returning false lets the window still receive every event; the filter only counts the
    // paints.
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

} // namespace

void TestShell::formsCreatedOnceInOrder() {
    // The settings record is reset first, so the comparison below can only pass if building the
    // shell loaded the factory defaults again.
    settingsRecord() = SettingsRecord();
    RecordingServices services;
    Shell shell(editionPl(), services);
    // The main window's start-up ran before the dialogs were made: the defaults are loaded.
    SettingsRecord defaults;
    LoadFactoryDefaults(defaults);
    QVERIFY(settingsRecord() == defaults);

    QCOMPARE(formsOf(shell), kForms);
    QCOMPARE(shell.GlownaF->objectName(), QString("GlownaF"));
    // The shell and the main window hold the same dialog objects, so either pointer reaches the
    // form the menu opens.
    QCOMPARE(shell.GlownaF->FconfigNumberWeRe, shell.FconfigNumberWeRe);
    QCOMPARE(shell.GlownaF->FConfigWorkWeRe, shell.FConfigWorkWeRe);
    QCOMPARE(shell.GlownaF->AboutBox, shell.AboutBox);
    // findChildren searches recursively, so dialogs nested deeper are checked hidden too.
    for (QDialog* d : shell.GlownaF->findChildren<QDialog*>())
        QVERIFY2(!d->isVisible(), qPrintable(d->objectName()));
    QVERIFY(!shell.GlownaF->isVisible());
}

// The program shows its main window before it makes the forms that stay hidden until called.
void TestShell::formsAfterTheMainWindowIsDrawn() {
    RecordingServices services;
    // With MainWindowFirst the constructor makes no forms; createForms is left to the caller.
    Shell shell(editionPl(), services, Shell::Start::MainWindowFirst);
    QVERIFY(formsOf(shell).isEmpty());
    // No form is made, and the window's pointers to them stay null.
    QVERIFY(!shell.AboutBox && !shell.GlownaF->AboutBox && !shell.GlownaF->FconfigNumberWeRe);
    // The menu works before the forms exist: the About box is simply not there yet.
    findControl<QAction>(shell.GlownaF, "Info")->trigger();
    // Triggering Info with no About box made runs nothing modal.
    QVERIFY(services.modalRuns.isEmpty());

    PaintCount window;
    shell.GlownaF->installEventFilter(&window);
    int paintsBefore = -1;
    // The minute's limit is long enough that only the real first drawing can start the callback
    // here.
    afterFirstDrawing(
        shell.GlownaF,
        [&] {
            // Records how many paints the window had when the callback ran.
            paintsBefore = window.paints;
            shell.createForms();
        },
        std::chrono::minutes(1));
    QCoreApplication::processEvents();
    // Processing events while the window is hidden does not run the callback.
    QCOMPARE(paintsBefore, -1);
    shell.GlownaF->show();
    QTRY_VERIFY(shell.AboutBox != nullptr);
    // Exactly one paint had reached the window when the forms were made: they came after the first
    // drawing, not before it.
    QCOMPARE(paintsBefore, 1);
    QCOMPARE(formsOf(shell), kForms);
    QCOMPARE(shell.GlownaF->AboutBox, shell.AboutBox);
    QCOMPARE(shell.GlownaF->FConfigWorkWeRe, shell.FConfigWorkWeRe);
    // A second call adds no dialogs; the list stays the same four.
    shell.createForms(); // once only
    QCOMPARE(formsOf(shell), kForms);
    findControl<QAction>(shell.GlownaF, "Info")->trigger();
    QCOMPARE(services.modalRuns, QStringList{"AboutBox"});
}

void TestShell::formsOfAWindowNeverDrawn() {
    RecordingServices services;
    Shell shell(editionPl(), services, Shell::Start::MainWindowFirst);
    afterFirstDrawing(
        shell.GlownaF, [&] { shell.createForms(); }, std::chrono::milliseconds(50));
    QTRY_COMPARE(formsOf(shell), kForms);
    // Making the forms on time-out does not show the window.
    QVERIFY(!shell.GlownaF->isVisible());
}

void TestShell::testFormHasItsButton() {
    RecordingServices services;
    Shell shell(editionPl(), services);
    QVERIFY(shell.Ftest->Button1);
    QCOMPARE(shell.Ftest->Button1->objectName(), QString("Button1"));
    // It has no handler: a click changes nothing and opens nothing.
    shell.Ftest->Button1->click();
    QVERIFY(services.modalRuns.isEmpty());
    // Clicking the button leaves the test form hidden.
    QVERIFY(!shell.Ftest->isVisible());
}

void TestShell::aboutBoxFromTheMenu() {
    RecordingServices services;
    Shell shell(editionPl(), services);
    findControl<QAction>(shell.GlownaF, "Info")->trigger();
    QCOMPARE(services.modalRuns, QStringList{"AboutBox"});
}

void TestShell::aboutBoxPictureAndLink() {
    RecordingServices services;
    Shell shell(editionPl(), services);
    TAboutBox& about = *shell.AboutBox;
    // The program icon is a 65 by 65 picture that has content.
    QCOMPARE(about.ProgramIcon->pixmap().size(), QSize(65, 65));
    QVERIFY(!about.ProgramIcon->pixmap().toImage().isNull());
    QVERIFY(about.width() >= 298 && about.height() >= 213);
    // Equal minimum and maximum sizes keep the box from being resized.
    QCOMPARE(about.minimumSize(), about.maximumSize()); // fixed size
    QCOMPARE(about.Maker->text(), QString::fromUtf8(editionPl().aboutMaker));
    QCOMPARE(about.Comments->text(), QString::fromUtf8(editionPl().webAddress));
    // The pointing cursor marks the web address as something to click.
    QCOMPARE(about.Comments->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(about.OKButton->isDefault());

    about.show();
    // The box must be exposed before the click, or the mouse event would not reach the label.
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QTest::mouseClick(about.Comments, Qt::LeftButton);
    // The click goes through the services, which record the address instead of opening it.
    QCOMPARE(services.opened, QList<QUrl>{QUrl(QString::fromUtf8(editionPl().webAddress))});

    QSignalSpy accepted(&about, &QDialog::accepted);
    QTest::mouseClick(about.OKButton, Qt::LeftButton);
    QCOMPARE(accepted.count(), 1);
    QVERIFY(!about.isVisible());
}

void TestShell::exitClosesTheWindow() {
    RecordingServices services;
    Shell shell(editionPl(), services);
    shell.GlownaF->show();
    QVERIFY(QTest::qWaitForWindowExposed(shell.GlownaF));
    // Wyjscie1 is the menu's exit action.
    findControl<QAction>(shell.GlownaF, "Wyjscie1")->trigger();
    QVERIFY(!shell.GlownaF->isVisible());
    QVERIFY(services.warnings.isEmpty()); // no question asked
}

void TestShell::aboutBoxInTheMiddleOfTheScreen() {
    RecordingServices services;
    Shell shell(editionPl(), services);
    const QRect screen = shell.GlownaF->screen()->availableGeometry();
    // The main window well away from the middle.
    shell.GlownaF->resize(500, 400);
    // At the screen's top-left, a 500 by 400 window has its middle far from the screen's middle,
    // so a box centred on the window would fail the check below.
    shell.GlownaF->move(screen.topLeft());
    shell.GlownaF->show();
    QVERIFY(QTest::qWaitForWindowExposed(shell.GlownaF));
    QRect shown;
    // The modal run is answered by showing the dialog without blocking, noting its frame once
    // exposed and rejecting it.
    services.answerModal = [&](QDialog& d) {
        d.show();
        if (QTest::qWaitForWindowExposed(&d))
            shown = d.frameGeometry();
        d.reject();
        return int(QDialog::Rejected);
    };
    findControl<QAction>(shell.GlownaF, "Info")->trigger();
    // An invalid rectangle means the dialog was never exposed.
    QVERIFY(shown.isValid());
    const QPoint offset = shown.center() - screen.center();
    // Within the rounding of a rectangle's middle and the frame.
    QVERIFY2(qAbs(offset.x()) <= 3 && qAbs(offset.y()) <= 3,
             qPrintable(QStringLiteral("%1,%2 off the middle").arg(offset.x()).arg(offset.y())));
    // The box was not placed over the main window's middle.
    QVERIFY(shown.center() != shell.GlownaF->frameGeometry().center());
}

// Lets QTest data columns and QFETCH carry an edition pointer.
Q_DECLARE_METATYPE(const zentaro::Edition*)

void TestShell::qtTextsInTheProgramsLanguage_data() {
    QTest::addColumn<const Edition*>("edition");
    QTest::addColumn<QString>("title");  // of the save dialog
    QTest::addColumn<QString>("lookIn"); // the label of the folder list
    QTest::addColumn<QString>("cancel");
    // Both Polish editions expect the same Polish texts in Qt's own dialogs; the English edition
    // expects Qt's English ones.
    QTest::newRow("zentaro_pl") << &editionPl() << "Zachowaj jako"
                                << "Szukaj w:"
                                << "Anuluj";
    QTest::newRow("zentaro_g3") << &editionG3() << "Zachowaj jako"
                                << "Szukaj w:"
                                << "Anuluj";
    QTest::newRow("zentaro_en") << &editionEn() << "Save As"
                                << "Look in:"
                                << "Cancel";
}

// Qt's own dialogs, as the file commands show them, in the program's language.
void TestShell::qtTextsInTheProgramsLanguage() {
    QFETCH(const Edition*, edition);
    QFETCH(QString, title);
    QFETCH(QString, lookIn);
    QFETCH(QString, cancel);
    QObject translations;
    const QStringList loaded = installQtTranslations(*edition, &translations);
    // Translations are loaded exactly when the edition names a Qt language.
    QCOMPARE(loaded.isEmpty(), QString::fromUtf8(edition->messages.qtLanguage).isEmpty());

    QFileDialog dialog;
    // Qt's own dialog is required: the lookInLabel and buttonBox widgets looked up by name exist
    // only there, not in a native dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), title);
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    QVERIFY(label);
    QCOMPARE(label->text(), lookIn);
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), cancel);
    dialog.reject();
}

// Builds the application object QTest needs for widgets and runs the slots above.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
