// The main window's controls: every name of the design, its kind and page, limits, hidden
// controls, the parents the dialog openers look at, captions in full at the opening size,
// and which part of the window takes up a change of its height.
#include "edition/edition.h"
#include "editor/main_window.h"
#include "editor/widgets.h"
#include "recording_services.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTextLayout>

using namespace zentaro;

// Registers the pointer type so that addColumn and QFETCH can carry an edition through the rows of
// captionsInFull and of the three tests that reuse its data.
Q_DECLARE_METATYPE(const zentaro::Edition*)

namespace {

// Builds the numbered parts of control names, e.g. "Label" + num(49) gives "Label49".
QString num(int n) {
    return QString::number(n);
}

// One row of namedControls. The kind is checked with QObject::inherits, so a namespaced class must
// be written with its namespace, as in "zentaro::Edit".
struct Expected {
    QString name;
    QByteArray kind; // class name the control must inherit
    QString page;    // tab page holding it; empty for the frame
};

// Lists every control the window must own, grouped by the page that holds it. Each entry becomes
// one data row of namedControls, tagged with the control's name.
QList<Expected> expectedControls() {
    QList<Expected> list;
    // The page defaults to empty, and namedControls then skips the page check. The frame controls
    // outside the tab pages use this.
    auto add = [&](const QString& name, const char* kind, const char* page = "") {
        list.append({name, kind, QString::fromLatin1(page)});
    };
    // Adds one QLabel row per number. The order of the numbers only sets the order of the rows.
    auto labels = [&](std::initializer_list<int> numbers, const char* page) {
        for (int n : numbers)
            add("Label" + num(n), "QLabel", page);
    };

    // Frame
    add("PageControl1", "QWidget");
    add("PageControl2", "QTabWidget");
    add("CBcom", "zentaro::ComboBox");
    add("Bprogramuj", "QPushButton");
    add("BBload", "QPushButton");
    add("GroupBox1", "QGroupBox");
    add("ListBox1", "QListWidget");
    add("StatusBar1", "QStatusBar");
    // A timer is a QObject and not a widget, so it is found and counted by name like the widgets.
    add("Timer1", "zentaro::WindowTimer");
    add("MainMenu1", "QMenuBar");
    // Menu actions are looked up by object name like the widgets, so each must carry its own name.
    for (const char* action :
         {"Odczytaj3", "Zapiszjako2", "N1", "Wyjscie1", "Info", "Kotaktzdziaemtechnicznym1"})
        add(action, "QAction");
    // These are the pages. pageOf later climbs from a control to the nearest ancestor whose name
    // starts with "TabSheet".
    for (int i = 1; i <= 5; ++i)
        add("TabSheet" + num(i), "QWidget");

    // "Podstawowe"
    const char* p1 = "TabSheet1";
    for (int g : {2, 3, 6, 7, 8, 9, 10, 12, 13})
        add("GroupBox" + num(g), "QGroupBox", p1);
    labels({1, 49, 2, 28, 3, 41, 21, 42, 29, 22, 30, 40, 63, 62, 64}, p1);
    for (const char* e : {"EPin", "Ecsms", "EPINMOD"})
        add(e, "zentaro::Edit", p1);
    add("CBcentrum", "zentaro::ComboBox", p1);
    for (const char* s : {"SEcallingTimer", "SECALL_TIMER", "SEInNONCSTAT18", "SEInONstat916",
                          "SEtestokr", "SE1190", "SE1191", "SE1192"})
        add(s, "zentaro::SpinEdit", p1);
    // Both families run from 0 to 7, giving 16 rows. Their different capitals ("Chb" and "ChB")
    // must match exactly, because namedControls compares objectName() with the listed name.
    for (int i = 0; i <= 7; ++i) {
        add("ChbClipVerif" + num(i), "QCheckBox", p1);
        add("ChBClipNotVerif" + num(i), "QCheckBox", p1);
    }
    for (int i : {4, 5})
        add("ChBFlags_" + num(i), "QCheckBox", p1);
    add("CHB_funkcjaczaswy", "QCheckBox", p1);

    // "numery telefonów"
    const char* p2 = "TabSheet2";
    labels({4, 5, 6, 7, 31, 32, 33, 34, 35, 36, 37, 38, 50, 51, 52, 53}, p2);
    for (int n = 1; n <= 4; ++n) {
        add("Enruser" + num(n), "zentaro::Edit", p2);
        add("Eosoba" + num(n), "zentaro::Edit", p2);
        add("Muser" + num(n), "QPlainTextEdit", p2);
    }
    for (int n = 1; n <= 3; ++n)
        add("Bevel" + num(n), "QFrame", p2);

    // "Wejścia"
    const char* p3 = "TabSheet3";
    add("ScrollBox1", "QScrollArea", p3);
    labels({26, 27, 55, 60, 54, 8, 9, 10, 11, 12, 13, 14, 23}, p3);
    // Each of the eight inputs gets two timers and, for each of r = 1 and 2, two buttons and an
    // edit: 8 × (2 + 6) = 64 rows.
    for (int n = 1; n <= 8; ++n) {
        add("SEtimerPod" + num(n), "zentaro::SpinEdit", p3);
        add("SEtimerTorBuf" + num(n), "zentaro::SpinEdit", p3);
        for (int r = 1; r <= 2; ++r) {
            add("BB_ConfigNumerWe" + num(n) + "Re" + num(r), "QPushButton", p3);
            add("BBConfigWorkWe" + num(n) + "Re" + num(r), "QPushButton", p3);
            add("ETSMS_We" + num(n) + "_Re" + num(r), "zentaro::Edit", p3);
        }
    }
    for (int n = 4; n <= 10; ++n)
        add("Bevel" + num(n), "QFrame", p3);

    // "Wejścia specjalne"
    const char* p4 = "TabSheet4";
    labels({59, 61, 56, 16, 18}, p4);
    add("Bevel11", "QFrame", p4);
    // Only special inputs 3 and 5 have buttons. The edits below also cover 4 and 6, whose edits
    // hiddenControlsTakeNoFocus expects to stay hidden.
    for (int k : {3, 5})
        for (int r = 1; r <= 2; ++r) {
            add("BB_ConfigNumerSpecWe" + num(k) + "Re" + num(r), "QPushButton", p4);
            add("BBConfigWorkSpecWe" + num(k) + "Re" + num(r), "QPushButton", p4);
        }
    for (int k : {3, 4, 5, 6})
        for (int r = 1; r <= 2; ++r)
            add("ETSpecSMS_We" + num(k) + "_Re" + num(r), "zentaro::Edit", p4);

    // "Wyjścia"
    const char* p5 = "TabSheet5";
    for (int g : {4, 5, 11})
        add("GroupBox" + num(g), "QGroupBox", p5);
    labels({43, 44, 45, 46, 47, 48, 24, 25, 58, 57, 20, 19}, p5);
    for (int i : {0, 1, 2, 3})
        add("ChBFlags_" + num(i), "QCheckBox", p5);
    for (int n = 1; n <= 2; ++n) {
        add("EZalWy" + num(n), "zentaro::Edit", p5);
        add("EwylWy" + num(n), "zentaro::Edit", p5);
        add("SEWy_offTimer" + num(n), "zentaro::SpinEdit", p5);
        for (int r = 1; r <= 2; ++r) {
            // These use the special-input naming with numbers 1 and 2, so they do not clash with
            // the 3 and 5 of the fourth page. openersFindTheirParents expects the Re1 buttons to
            // resolve to GroupBox11.
            add("BBConfigWorkSpecWe" + num(n) + "Re" + num(r), "QPushButton", p5);
            add("ETSpecSMS_We" + num(n) + "_Re" + num(r), "zentaro::Edit", p5);
        }
    }
    return list;
}

// Every object of the form (not of the dialogs it owns) named `name`, ignoring case.
int countNamed(const QObject* parent, const QString& name) {
    // Walks the whole object tree depth first. The continue comes before the recursive call, so a
    // dialog and everything under it are left out of the count.
    int count = 0;
    for (const QObject* child : parent->children()) {
        if (qobject_cast<const QDialog*>(child))
            continue;
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            ++count;
        count += countNamed(child, name);
    }
    return count;
}

// Climbs from the object itself up to the root. It returns the first name that starts with
// "TabSheet", or an empty string if there is none.
QString pageOf(const QObject* o) {
    for (; o != nullptr; o = o->parent())
        if (o->objectName().startsWith("TabSheet"))
            return o->objectName();
    return QString();
}

// services is declared before w, so it is built first and destroyed after the window that was
// given it.
struct Window {
    RecordingServices services;
    TGlownaF w;
    explicit Window(const Edition& e = editionPl()) : w(e, services) {}
};

} // namespace

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void namedControls_data();
    void namedControls();
    void limits_data();
    void limits();
    void hiddenControlsTakeNoFocus();
    void openersFindTheirParents_data();
    void openersFindTheirParents();
    void captionsInFull_data();
    void captionsInFull();
    void wrappedHeadingsKeepUnits_data();
    void wrappedHeadingsKeepUnits();
    void onlyInformationGroupGrows();
    void stripCaptionsKeepClearOfEdges_data();
    void stripCaptionsKeepClearOfEdges();
    void centreListOpensWhole_data();
    void centreListOpensWhole();
};

// Each row's tag is the control's name, so a failure names the missing or wrong control directly.
void TestLayout::namedControls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QString>("page");
    for (const Expected& e : expectedControls())
        QTest::newRow(qPrintable(e.name)) << e.name << e.kind << e.page;
}

void TestLayout::namedControls() {
    QFETCH(QString, name);
    QFETCH(QByteArray, kind);
    QFETCH(QString, page);
    Window win;
    // Looks the name up in lower case and then in upper case, and both must return the same
    // object, so the lookup must ignore case. The exact-name and count checks below then make sure
    // this case-blind lookup cannot match a second control.
    QObject* found = findControl(&win.w, name.toLower());
    QVERIFY2(found, "not found");
    QCOMPARE(findControl(&win.w, name.toUpper()), found);
    QCOMPARE(found->objectName(), name);
    QCOMPARE(countNamed(&win.w, name), 1);
    // On failure, the message shows the class the control really has.
    QVERIFY2(found->inherits(kind), found->metaObject()->className());
    if (!page.isEmpty())
        QCOMPARE(pageOf(found), page);
}

// For a spin edit, min and max are its range and maxLength is the number of digits typed into it;
// e.g. a range of 10 to 240 needs 3 digits. For an edit, only maxLength is used.
void TestLayout::limits_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("maxLength");
    auto row = [](const QString& name, int min, int max, int maxLength) {
        QTest::newRow(qPrintable(name)) << name << min << max << maxLength;
    };
    // Spin edits: limits and typed digits
    row("SEcallingTimer", 10, 240, 3);
    row("SECALL_TIMER", 1, 255, 3);
    row("SEInNONCSTAT18", 10, 255, 3);
    row("SEInONstat916", 1, 10, 2);
    row("SEtestokr", 1, 24, 2);
    for (const char* s : {"SE1190", "SE1191", "SE1192", "SEWy_offTimer1", "SEWy_offTimer2",
                          "SEtimerPod1", "SEtimerPod8", "SEtimerTorBuf1", "SEtimerTorBuf8"})
        row(s, 1, 255, 3);
    // Edits: min and max unused, the typing limit (0: none)
    for (const char* e : {"EPin", "EPINMOD"})
        row(e, 0, 0, 4);
    for (const char* e : {"EZalWy1", "EwylWy1", "EZalWy2", "EwylWy2"})
        row(e, 0, 0, 2);
    for (int n = 1; n <= 4; ++n) {
        row("Enruser" + num(n), 0, 0, 13);
        row("Eosoba" + num(n), 0, 0, 0);
    }
    row("Ecsms", 0, 0, 0);
    row("ETSMS_We1_Re1", 0, 0, 35);
    row("ETSMS_We8_Re2", 0, 0, 35);
    for (int k : {1, 2, 3, 5})
        row("ETSpecSMS_We" + num(k) + "_Re2", 0, 0, 35);
    for (int k : {4, 6})
        row("ETSpecSMS_We" + num(k) + "_Re1", 0, 0, 0);
}

void TestLayout::limits() {
    QFETCH(QString, name);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, maxLength);
    Window win;
    // When the name does not yield a SpinEdit here, the row falls through to the Edit checks
    // below.
    if (auto* spin = findControl<SpinEdit>(&win.w, name)) {
        QCOMPARE(spin->minimum(), min);
        QCOMPARE(spin->maximum(), max);
        // Reads the limit from the spin edit's inner QLineEdit, which holds the typed text.
        QCOMPARE(spin->findChild<QLineEdit*>()->maxLength(), maxLength);
        return;
    }
    auto* edit = findControl<Edit>(&win.w, name);
    QVERIFY(edit);
    QCOMPARE(edit->typingLimit(), maxLength);
    // The limit is the edit's own: Qt's limit would cut text set by the program.
    QCOMPARE(edit->maxLength(), QLineEdit().maxLength());
}

// Tabbing through every page never lands on a hidden control, and they are never shown.
void TestLayout::hiddenControlsTakeNoFocus() {
    Window win;
    // The window must be active, or the Tab key clicks would not move the focus.
    win.w.show();
    QVERIFY(QTest::qWaitForWindowActive(&win.w));
    const QStringList hidden = {"ChBClipNotVerif7", "ETSpecSMS_We4_Re1", "ETSpecSMS_We4_Re2",
                                "ETSpecSMS_We6_Re1", "ETSpecSMS_We6_Re2"};
    QSet<QString> focused;
    for (int page = 0; page < win.w.PageControl2->count(); ++page) {
        win.w.PageControl2->setCurrentIndex(page);
        win.w.PageControl2->currentWidget()->setFocus();
        // Presses Tab a fixed number of times on each page. Every widget that takes the focus, on
        // any page, is added to the set.
        for (int i = 0; i < 120; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // focusWidget can be null between clicks, so this check is needed.
            if (QWidget* f = QApplication::focusWidget())
                focused.insert(f->objectName());
        }
        // Visibility is checked after each page's walk, so tabbing on any page must not have shown
        // the hidden controls.
        for (const QString& name : hidden)
            QVERIFY2(!findControl<QWidget>(&win.w, name)->isVisible(), qPrintable(name));
    }
    QVERIFY(focused.contains("EPin")); // the walk did reach the controls
    // This control is on the fourth page, next to the hidden special edits, so the walk did get
    // that far.
    QVERIFY(focused.contains("ETSpecSMS_We3_Re1"));
    for (const QString& name : hidden)
        QVERIFY2(!focused.contains(name), qPrintable(name));
}

void TestLayout::openersFindTheirParents_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("parent");
    // Input buttons must resolve to the scroll area and not to their page. The rows for n = 1 and
    // n = 8 share tags, so a failing row is known by its data.
    for (int n : {1, 8}) {
        QTest::newRow("input reaction") << "BB_ConfigNumerWe" + num(n) + "Re2"
                                        << "ScrollBox1";
        QTest::newRow("input notify") << "BBConfigWorkWe" + num(n) + "Re1"
                                      << "ScrollBox1";
    }
    for (int k : {3, 5}) {
        QTest::newRow("special reaction") << "BB_ConfigNumerSpecWe" + num(k) + "Re1"
                                          << "TabSheet4";
        QTest::newRow("special notify") << "BBConfigWorkSpecWe" + num(k) + "Re2"
                                        << "TabSheet4";
    }
    for (int k : {1, 2})
        QTest::newRow("output confirmation") << "BBConfigWorkSpecWe" + num(k) + "Re1"
                                             << "GroupBox11";
}

void TestLayout::openersFindTheirParents() {
    QFETCH(QString, button);
    QFETCH(QString, parent);
    Window win;
    auto* b = findControl<QWidget>(&win.w, button);
    QVERIFY(b);
    // parentControl is compared by name only, against the container the dialog openers use.
    QCOMPARE(parentControl(b)->objectName(), parent);
}

// Three editions. wrappedHeadingsKeepUnits, stripCaptionsKeepClearOfEdges and centreListOpensWhole
// reuse these rows.
void TestLayout::captionsInFull_data() {
    QTest::addColumn<const Edition*>("edition");
    QTest::newRow("pl") << &editionPl();
    QTest::newRow("en") << &editionEn();
    QTest::newRow("g3") << &editionG3();
}

// At the size the window opens with, every caption on every page is shown in full.
void TestLayout::captionsInFull() {
    QFETCH(const Edition*, edition);
    Window win(*edition);
    win.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win.w));
    // The caption checks below only mean something at this opening size.
    QCOMPARE(win.w.size(), QSize(751, 686));
    for (int page = 0; page < win.w.PageControl2->count(); ++page) {
        win.w.PageControl2->setCurrentIndex(page);
        // Lets the newly current page lay out before any widths are read.
        QApplication::processEvents();
        QWidget* current = win.w.PageControl2->currentWidget();
        QList<QWidget*> shown = current->findChildren<QWidget*>();
        // The top strip is added on every page pass, so its controls are checked once per page.
        shown << win.w.PageControl1->findChildren<QWidget*>();
        for (QWidget* c : shown) {
            // Unnamed widgets, such as the inner parts of other controls, are skipped.
            if (!c->isVisible() || c->objectName().isEmpty())
                continue;
            int needed = -1;
            // Wrapped labels can be narrower than one line of their text, so only unwrapped labels
            // are checked, against their full size hint. Buttons and group boxes are checked
            // against their minimum size hint. Every other kind keeps needed at -1 and is skipped.
            if (auto* label = qobject_cast<QLabel*>(c); label && !label->wordWrap())
                needed = label->sizeHint().width();
            else if (qobject_cast<QAbstractButton*>(c) || qobject_cast<QGroupBox*>(c))
                needed = c->minimumSizeHint().width();
            if (needed < 0)
                continue;
            QVERIFY2(c->width() >= needed, qPrintable(QString("%1 is %2 wide, needs %3")
                                                          .arg(c->objectName())
                                                          .arg(c->width())
                                                          .arg(needed)));
            // Inside the page horizontally (the input rows scroll vertically).
            if (!current->isAncestorOf(c))
                continue;
            // Maps the control's left edge into page coordinates. Only x is checked, because the
            // input rows may lie below the visible part of their scroll area.
            const QPoint left = c->mapTo(current, QPoint(0, 0));
            QVERIFY2(left.x() >= 0 && left.x() + c->width() <= current->width(),
                     qPrintable(c->objectName() + " sticks out of its page"));
        }
    }
}

void TestLayout::wrappedHeadingsKeepUnits_data() {
    captionsInFull_data();
}

// The unit of a wrapped column heading ("[ x 0,1s]") is read as one piece: the lines the
// heading shows at its width never cut it.
void TestLayout::wrappedHeadingsKeepUnits() {
    QFETCH(const Edition*, edition);
    Window win(*edition);
    win.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win.w));
    // Index 2 is the third page, where Label26 and Label27 sit.
    win.w.PageControl2->setCurrentIndex(2);
    QApplication::processEvents();
    for (const char* name : {"Label26", "Label27"}) {
        auto* heading = findControl<QLabel>(&win.w, name);
        QVERIFY(heading && heading->wordWrap());
        const QString text = heading->text();
        // The unit runs from the last '[' to the end of the text.
        const QString unit = text.mid(text.lastIndexOf('['));
        QVERIFY2(unit.endsWith(']'), name);
        // Breaks the text into lines with the heading's font at its content width, as word wrap
        // would. Each line's text is collected for the checks below.
        QTextLayout layout(text, heading->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(heading->contentsRect().width());
            lines << text.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        QVERIFY2(lines.size() > 1, qPrintable(QString(name) + " is not wrapped"));
        // The whole unit must sit on the last line. For example "Time" | "[ x 0,1s]" passes, but
        // "Time [ x" | "0,1s]" fails.
        QVERIFY2(lines.last().trimmed().endsWith(unit),
                 qPrintable(QString(name) + " shows " + lines.join(" | ")));
        // The height the wrapped text needs at the current width must fit, or the last line would
        // be clipped.
        QVERIFY2(heading->heightForWidth(heading->width()) <= heading->height(),
                 qPrintable(QString(name) + " is cut off at the bottom"));
    }
}

void TestLayout::onlyInformationGroupGrows() {
    Window win;
    win.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win.w));
    // Records the heights before the resize. Of the extra 200 pixels, all must go to GroupBox1,
    // and the tabs and the strip keep their heights.
    const int tabs = win.w.PageControl2->height();
    const int info = win.w.GroupBox1->height();
    const int strip = win.w.PageControl1->height();
    win.w.resize(win.w.width(), win.w.height() + 200);
    QApplication::processEvents();
    // Waits, because the layout may settle after this event pass.
    QTRY_COMPARE(win.w.GroupBox1->height(), info + 200);
    QCOMPARE(win.w.PageControl2->height(), tabs);
    QCOMPARE(win.w.PageControl1->height(), strip);
}

void TestLayout::stripCaptionsKeepClearOfEdges_data() {
    captionsInFull_data();
}

// The captions of the top strip's buttons keep at least an average character's width clear of
// the button's edges on either side, however long they are.
void TestLayout::stripCaptionsKeepClearOfEdges() {
    QFETCH(const Edition*, edition);
    Window win(*edition);
    win.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win.w));
    const QList<QPushButton*> buttons = win.w.PageControl1->findChildren<QPushButton*>();
    // Requires at least two buttons, so that an empty strip cannot pass the loop without checking
    // anything.
    QVERIFY(buttons.size() >= 2);
    for (QPushButton* b : buttons) {
        const QFontMetrics fm = b->fontMetrics();
        // Half of the width the text leaves over, which assumes the text is centred. For example,
        // a button 100 wide with text 80 wide keeps 10 pixels clear, and this must be at least the
        // font's average character width.
        const int clear = (b->width() - fm.horizontalAdvance(b->text())) / 2;
        QVERIFY2(clear >= fm.averageCharWidth(),
                 qPrintable(QString("\"%1\" keeps %2 pixels clear").arg(b->text()).arg(clear)));
    }
}

void TestLayout::centreListOpensWhole_data() {
    captionsInFull_data();
}

// The SMS-centre list has room below it on the first page: it opens with every entry shown
// and nothing to scroll.
void TestLayout::centreListOpensWhole() {
    QFETCH(const Edition*, edition);
    Window win(*edition);
    win.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win.w));
    auto* centre = findControl<QComboBox>(&win.w, "CBcentrum");
    // The list must hold exactly four entries.
    QVERIFY(centre && centre->count() == 4);
    centre->showPopup();
    QAbstractItemView* list = centre->view();
    // Waits for the popup, since it may not be visible at once.
    QTRY_VERIFY(list->isVisible());
    QVERIFY(!list->verticalScrollBar()->isVisible());
    for (int row = 0; row < centre->count(); ++row) {
        const QRect item = list->visualRect(centre->model()->index(row, 0));
        // Each entry's rectangle must lie wholly inside the viewport. The failure message names
        // the entry.
        QVERIFY2(list->viewport()->rect().contains(item), qPrintable(centre->itemText(row)));
    }
    // Closes the popup before the window is destroyed.
    centre->hidePopup();
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
