// The frame of the main window: information list, menu, timer, caption.
#include "edition/edition.h"
#include "editor/main_window.h"
#include "editor/widgets.h"
#include "recording_services.h"

#include <QAction>
#include <QListWidget>
#include <QStatusBar>
#include <QTest>

using namespace zentaro;

// Qt Test runs each private slot below as its own test function, and each one builds its own
// window over a fresh RecordingServices; the tests then read back what that object collected in
// opened and errors.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void infoListKeepsSevenNewestLines();
    void timerStartsDisabled();
    void captionGetsSuffixOnceWhenShown();
    void menuEntriesHaveNamesAndCaptions();
    void supportLinkOpensMail();
    void errorInHandlerGoesToErrorBox();
};

// The list is capped at seven entries, and the oldest entry goes first once the cap is passed.
void TestMainWindow::infoListKeepsSevenNewestLines() {
    RecordingServices services;
    TGlownaF w(editionPl(), services);
    for (int i = 1; i <= 7; ++i)
        w.AddInfoLine(QString("line %1").arg(i));
    QCOMPARE(w.ListBox1->count(), 7);
    w.AddInfoLine("line 8");
    QCOMPARE(w.ListBox1->count(), 7);
    QCOMPARE(w.ListBox1->item(0)->text(), QString("line 2"));
    QCOMPARE(w.ListBox1->item(6)->text(), QString("line 8"));
    // Trimming alone below 7 lines does nothing.
    delete w.ListBox1->takeItem(0);
    // Six items remain after one is removed by hand, and trimming leaves all six, so trimming
    // removes entries only above seven.
    w.TrimInfoList();
    QCOMPARE(w.ListBox1->count(), 6);
}

void TestMainWindow::timerStartsDisabled() {
    RecordingServices services;
    TGlownaF w(editionPl(), services);
    // findControl looks the timer up by its object name; a null result stops the test at the
    // QVERIFY before the timer is used.
    auto* timer = findControl<WindowTimer>(&w, "timer1");
    QVERIFY(timer);
    QVERIFY(!timer->enabled());
    QCOMPARE(timer->interval(), 6000);
    QVERIFY(w.StatusBar1->currentMessage().isEmpty());
}

void TestMainWindow::captionGetsSuffixOnceWhenShown() {
    RecordingServices services;
    TGlownaF w(editionPl(), services);
    QCOMPARE(w.windowTitle(), QString("Zentaro v 1.1"));
    // Showing, hiding and showing again checks that the suffix is added on the first show only,
    // not on every show.
    w.show();
    w.hide();
    w.show();
    QCOMPARE(w.windowTitle(), QString("Zentaro v 1.1 testowa wersja"));
}

void TestMainWindow::menuEntriesHaveNamesAndCaptions() {
    RecordingServices services;
    TGlownaF w(editionPl(), services);
    // Object names paired with their expected captions; QVERIFY2 reports the name of any action
    // that is missing.
    const std::pair<const char*, const char*> entries[] = {
        {"Odczytaj3", "Odczytaj ..."},
        {"Zapiszjako2", "Zapisz jako ..."},
        {"Wyjscie1", "Wyjscie"},
        {"Info", "O programie"},
        {"Kotaktzdziaemtechnicznym1", "Kotakt z działem technicznym"},
    };
    for (const auto& [name, text] : entries) {
        auto* action = findControl<QAction>(&w, name);
        QVERIFY2(action, name);
        // fromUtf8 is needed because one caption contains non-ASCII characters.
        QCOMPARE(action->text(), QString::fromUtf8(text));
    }
    QVERIFY(findControl<QAction>(&w, "N1")->isSeparator());
}

void TestMainWindow::supportLinkOpensMail() {
    RecordingServices services;
    TGlownaF w(editionPl(), services);
    // Triggering the support entry must hand exactly one URL to the services instead of opening a
    // mail client.
    findControl<QAction>(&w, "Kotaktzdziaemtechnicznym1")->trigger();
    QCOMPARE(services.opened.size(), 1);
    const QUrl url = services.opened.first();
    QCOMPARE(url.scheme(), QString("mailto"));
    QCOMPARE(url.path(), QString::fromUtf8(editionPl().supportAddress));
    // FullyDecoded makes the subject, spaces included, compare as plain text rather than
    // percent-encoded.
    QCOMPARE(url.query(QUrl::FullyDecoded), QString("subject=Uwagi do programu Zentaro"));
}

void TestMainWindow::errorInHandlerGoesToErrorBox() {
    RecordingServices services;
    TGlownaF w(editionPl(), services);
    // guarded must catch the exception and pass its what() text to the error box as the only
    // entry, instead of letting the exception escape.
    w.guarded([] { throw std::runtime_error("Unable to open com port (win error code: 2)"); });
    QCOMPARE(services.errors, QStringList{"Unable to open com port (win error code: 2)"});
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
