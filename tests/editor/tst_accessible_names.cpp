// What a screen reader is told about the controls: every control the Tab key can reach on the
// main window and on both dialogs, in every program, has an accessible name, and no two
// controls of one page (or of the window's frame, or of a dialog) are announced alike.
#include "dialogs/differences_dialog.h"
#include "dialogs/notification_dialog.h"
#include "dialogs/reaction_dialog.h"
#include "edition/edition.h"
#include "editor/main_window.h"
#include "editor/widgets.h"
#include "fields/settings_view.h"
#include "recording_services.h"

#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace zentaro;

// One of the forms a person sees, dressed as for one opening where it is a dialog.
enum class Surface {
    MainWindow,
    ReactionInput,
    ReactionSabotage,
    ReactionBlocking,
    NotifyInput,
    NotifyOutput,
};

Q_DECLARE_METATYPE(const zentaro::Edition*)
Q_DECLARE_METATYPE(Surface)

namespace {

struct Forms {
    RecordingServices services;
    TGlownaF window;
    TFconfigNumberWeRe* reaction;
    TFConfigWorkWeRe* notify;

    explicit Forms(const Edition& edition)
        : window(edition, services), reaction(new TFconfigNumberWeRe(edition, &window)),
          notify(new TFConfigWorkWeRe(edition, &window)) {
        window.attachForms(reaction, notify, nullptr);
    }

    // Dresses the form as its opener would, shows it and returns it.
    QWidget* show(Surface surface) {
        QWidget* form = dress(surface);
        form->show();
        return form;
    }

private:
    QWidget* dress(Surface surface) {
        switch (surface) {
        case Surface::MainWindow:
            return &window;
        case Surface::ReactionInput:
            reaction->Prepare(ReactionSource::Input, 3, 1);
            return reaction;
        case Surface::ReactionSabotage:
            reaction->Prepare(ReactionSource::Sabotage, 0, 2);
            return reaction;
        case Surface::ReactionBlocking:
            reaction->Prepare(ReactionSource::Blocking, 0, 1);
            return reaction;
        case Surface::NotifyInput:
        case Surface::NotifyOutput:
            notify->Prepare(surface == Surface::NotifyInput ? NotifySource::Input
                                                            : NotifySource::Output1,
                            3, 1);
            notify->LoadByte(0x5A);
            // Two users of one name, one without a name, one without a number.
            notify->SetUsers({"Anna", "Jan", "Jan", ""}, {"601", "602", "", "604"});
            return notify;
        }
        return nullptr;
    }
};

// The name assistive technology reads for `w`.
QString accessibleName(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name).simplified() : QString();
}

// Where a control stands for the comparison of names: its tab page of the main window, the
// window's frame, or the dialog.
QString placeOf(QWidget* w, QWidget* form) {
    if (auto* window = qobject_cast<TGlownaF*>(form))
        for (int i = 0; i < window->PageControl2->count(); ++i)
            if (window->PageControl2->widget(i)->isAncestorOf(w))
                return window->PageControl2->widget(i)->objectName();
    return form->objectName();
}

// The tab control hides every page but the current one; that is not the program hiding the
// page's controls.
bool isTabPage(const QWidget* w) {
    const auto* stack = qobject_cast<const QStackedWidget*>(w->parentWidget());
    return stack != nullptr && qobject_cast<QTabWidget*>(stack->parentWidget()) != nullptr;
}

// Every widget of `form` that the Tab key can stop at once its page is shown: it takes the
// focus by Tab and hands it to no other widget, it belongs to the form's own window (not to a
// drop-down list or a dialog), and the program has not hidden it. Disabled controls count:
// the rules enable them again.
QList<QWidget*> focusStops(QWidget* form) {
    QList<QWidget*> stops;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() != nullptr)
            continue;
        if (w->window() != form)
            continue;
        bool shown = true;
        for (QWidget* p = w; p != form && shown; p = p->parentWidget())
            shown = !p->isHidden() || isTabPage(p);
        if (shown)
            stops.append(w);
    }
    return stops;
}

QString describe(QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

const Edition* editionById(const QString& id) {
    for (const Edition* e : {&editionPl(), &editionEn(), &editionG3()})
        if (id == QLatin1String(e->id))
            return e;
    return nullptr;
}

} // namespace

class TestAccessibleNames : public QObject {
    Q_OBJECT
private slots:
    void everyStopNamedOnce_data();
    void everyStopNamedOnce();
    void composedNames_data();
    void composedNames();
    void tabPagesNamed_data();
    void tabPagesNamed();
    void differencesTableNamed_data();
    void differencesTableNamed();
};

void TestAccessibleNames::everyStopNamedOnce_data() {
    QTest::addColumn<const Edition*>("edition");
    QTest::addColumn<Surface>("surface");
    QTest::addColumn<int>("atLeast"); // focus stops the walk must find, so that it walks
    const struct {
        const char* name;
        Surface surface;
        int atLeast;
    } surfaces[] = {
        {"main window", Surface::MainWindow, 140},
        {"reaction dialog, input", Surface::ReactionInput, 10},
        {"reaction dialog, sabotage input", Surface::ReactionSabotage, 9},
        {"reaction dialog, blocking input", Surface::ReactionBlocking, 7},
        {"notification dialog, input", Surface::NotifyInput, 10},
        {"notification dialog, output", Surface::NotifyOutput, 6},
    };
    for (const Edition* edition : {&editionPl(), &editionEn(), &editionG3()})
        for (const auto& s : surfaces)
            QTest::addRow("%s, %s", edition->id, s.name) << edition << s.surface << s.atLeast;
}

void TestAccessibleNames::everyStopNamedOnce() {
    QFETCH(const Edition*, edition);
    QFETCH(Surface, surface);
    QFETCH(int, atLeast);
    Forms forms(*edition);
    QWidget* form = forms.show(surface);
    const QList<QWidget*> stops = focusStops(form);
    QVERIFY2(stops.size() >= atLeast, qPrintable(QString::number(stops.size())));
    QStringList problems;
    QHash<QString, QString> seen; // place and name, folded -> control
    for (QWidget* w : stops) {
        const QString name = accessibleName(w);
        if (name.isEmpty()) {
            problems << describe(w) + " has no accessible name";
            continue;
        }
        const QString key = placeOf(w, form) + '\n' + name.toCaseFolded();
        if (seen.contains(key))
            problems << QString("%1 and %2 are both announced \"%3\"")
                            .arg(seen.value(key), describe(w), name);
        seen.insert(key, describe(w));
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void TestAccessibleNames::composedNames_data() {
    QTest::addColumn<QString>("edition");
    QTest::addColumn<Surface>("surface");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    const struct {
        const char* edition;
        Surface surface;
        const char* control;
        const char* name;
    } rows[] = {
        // A label beside its control
        {"pl", Surface::MainWindow, "EPin", "Pin karty"},
        {"en", Surface::MainWindow, "SECALL_TIMER", "Call time"},
        // The two lists, by their purpose rather than the item they show
        {"pl", Surface::MainWindow, "CBcentrum", "centrum sms"},
        {"en", Surface::MainWindow, "CBcentrum", "SMS center"},
        {"pl", Surface::MainWindow, "CBcom", "port"},
        {"en", Surface::MainWindow, "CBcom", "Port"},
        // One caption in two groups of a page
        {"pl", Surface::MainWindow, "ChBClipNotVerif0", "Clip od nieznanego numeru, Załącz Wy 1"},
        {"en", Surface::MainWindow, "ChbClipVerif0", "Clip from user, Enable Output 1"},
        {"g3", Surface::MainWindow, "SEtestokr", "Wykonaj CLIP co [h]"},
        // Row and column headings
        {"pl", Surface::MainWindow, "Enruser2", "Użytkownik 2, tel."},
        {"en", Surface::MainWindow, "Muser4", "User 4, Notes"},
        {"pl", Surface::MainWindow, "SEtimerTorBuf8",
         "Wejście 8, Blokada wejścia po reakcji. [x 10s]"},
        {"en", Surface::MainWindow, "SEtimerPod3", "Input 3, Time of reaction [ x 0,1s]"},
        {"pl", Surface::MainWindow, "ETSMS_We3_Re1", "Wejście 3, reakcja 1, Treść wiadomości SMS"},
        {"en", Surface::MainWindow, "ETSMS_We3_Re1", "Input 3, reaction 1, SMS message text"},
        {"pl", Surface::MainWindow, "BBConfigWorkWe3Re2",
         "Wejście 3, reakcja 2, Komunikaty, CLIP/SMS"},
        {"g3", Surface::MainWindow, "BB_ConfigNumerWe1Re1",
         "Wejście 1, reakcja 1, Reakcja wyjść, podanie masy"},
        {"g3", Surface::MainWindow, "BBConfigWorkWe1Re1",
         "Wejście 1, reakcja 1, Powiadomienia, podanie masy"},
        {"en", Surface::MainWindow, "BB_ConfigNumerSpecWe5Re2",
         "Arm/Disarm input, reaction 2, Reaction of outputs, Disconnecting from GND"},
        {"pl", Surface::MainWindow, "EwylWy2", "Wyjście 2, Kod wyłączenia"},
        {"en", Surface::MainWindow, "EZalWy1", "Output 1, Enable code"},
        {"pl", Surface::MainWindow, "BBConfigWorkSpecWe2Re1",
         "Wyjście 2, reakcja 1, Komunikat SMS gdy, załączone"},
        {"en", Surface::MainWindow, "ETSpecSMS_We1_Re2", "Output 1, reaction 2, SMS message text"},
        // Captions shown misspelt are said as spelt correctly
        {"g3", Surface::MainWindow, "ETSpecSMS_We5_Re1",
         "Wejście uzbrajające, reakcja 1, Treść wiadomości SMS"},
        {"pl", Surface::MainWindow, "BBConfigWorkSpecWe5Re2",
         "Wejście blokujące, reakcja 2, Komunikaty, SMS/CLIP"},
        {"pl", Surface::MainWindow, "SEWy_offTimer2", "Wyłącz wyjście 2 po czasie"},
        {"pl", Surface::MainWindow, "SEInNONCSTAT18", "Oczekiwanie na potwierdzenie"},
        {"en", Surface::MainWindow, "SEInONstat916", "Amount of tries sending SMS"},
        {"g3", Surface::MainWindow, "ETSpecSMS_We1_Re2",
         "Wyjście 1, reakcja 2, Treść wiadomości SMS"},
        // The notification dialog's rows: the user, the name typed for them, the column
        {"pl", Surface::NotifyInput, "ChBUS1SMS", "Użytkownik 1, Anna, SMS"},
        {"pl", Surface::NotifyInput, "ChBUS4Clip", "Użytkownik 4, CLIP"},
        {"en", Surface::NotifyInput, "ChBUS3Clip", "User 3, Jan, CLIP"},
    };
    for (const auto& r : rows)
        QTest::addRow("%s %s", r.edition, r.control)
            << QString::fromLatin1(r.edition) << r.surface << QString::fromLatin1(r.control)
            << QString::fromUtf8(r.name);
}

// Names composed of the texts the person sees around the control, in the program's language.
void TestAccessibleNames::composedNames() {
    QFETCH(QString, edition);
    QFETCH(Surface, surface);
    QFETCH(QString, control);
    QFETCH(QString, name);
    Forms forms(*editionById(edition));
    QWidget* form = forms.show(surface);
    auto* w = findControl<QWidget>(form, control);
    QVERIFY(w);
    QCOMPARE(accessibleName(w), name);
}

void TestAccessibleNames::tabPagesNamed_data() {
    QTest::addColumn<const Edition*>("edition");
    for (const Edition* edition : {&editionPl(), &editionEn(), &editionG3()})
        QTest::newRow(edition->id) << edition;
}

// The tab pages' tab bar is a Tab stop: it is announced as a named panel holding a list of
// page tabs, the tab of the page shown being the one with the focus, not as an unnamed filler.
void TestAccessibleNames::tabPagesNamed() {
    QFETCH(const Edition*, edition);
    Forms forms(*edition);
    forms.show(Surface::MainWindow);
    QVERIFY(QTest::qWaitForWindowActive(&forms.window));
    QTabWidget* tabs = forms.window.PageControl2;
    const QString name = QString::fromUtf8(edition->window.tabBar);
    QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(tabs);
    QVERIFY(pane);
    QCOMPARE(pane->role(), QAccessible::Pane);
    QCOMPARE(pane->text(QAccessible::Name), name);

    tabs->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), tabs->tabBar());
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(tabs->tabBar());
    QVERIFY(bar);
    QCOMPARE(bar->role(), QAccessible::PageTabList);
    QCOMPARE(bar->parent()->object(), tabs);
    tabs->setCurrentIndex(2);
    QAccessibleInterface* tab = bar->focusChild();
    QVERIFY(tab);
    QCOMPARE(tab->role(), QAccessible::PageTab);
    QCOMPARE(tab->text(QAccessible::Name), QString::fromUtf8(edition->caption("TabSheet3")));
}

void TestAccessibleNames::differencesTableNamed_data() {
    tabPagesNamed_data();
}

void TestAccessibleNames::differencesTableNamed() {
    QFETCH(const Edition*, edition);
    fields::Settings window = fields::windowDefaults(*edition);
    fields::Settings module = window;
    module.record.setSmsSendAttempts(7);
    const auto rows = fields::viewDifferences(window, module, *edition, fields::ValueStyle::Words);
    QCOMPARE(rows.size(), std::size_t(1));
    DifferencesDialog dialog(*edition, DifferencesDialog::Kind::Compared, rows);
    dialog.show();
    auto* table = dialog.findChild<QTableWidget*>("Differences");
    QVERIFY(table);
    QCOMPARE(accessibleName(table), QString::fromUtf8(edition->window.differencesTable));
}

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessible_names.moc"
