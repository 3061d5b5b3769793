// bench_bare_window: the yardstick of the start-up benchmark. A main window built the plain
// Qt way with as many controls of each kind as the program's main window has: a menu, a strip
// with a port list and two buttons, five tab pages of group boxes, labels, edits, spin boxes,
// check boxes, buttons, memos and separators (the third in a scroll area), an information
// list and a status bar. No names, rules or settings behind them.
//
// Built twice: with short captions of its own, and (ZENTARO_BARE_WINDOW_CAPTIONS) with the
// captions of zentaro_pl's labels, check boxes, group boxes and buttons, so that the benchmark
// can tell what the program's texts cost from what the program does beyond plain Qt.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>

#ifdef ZENTARO_BARE_WINDOW_CAPTIONS
#include "edition/edition.h"
#endif

namespace {

// Captions handed out in turn, per kind of control.
class Captions {
public:
    Captions() {
#ifdef ZENTARO_BARE_WINDOW_CAPTIONS
        for (const zentaro::ControlCaption& c : zentaro::editionPl().captions) {
            const QString name = QString::fromLatin1(c.control);
            const QString text = QString::fromUtf8(c.text);
            if (name.startsWith(QLatin1String("Label")))
                labels_ << text;
            else if (name.startsWith(QLatin1String("ChB"), Qt::CaseInsensitive))
                checks_ << text;
            else if (name.startsWith(QLatin1String("GroupBox")))
                groups_ << text;
            else if (name.startsWith(u'B'))
                buttons_ << text;
        }
        // The rows of the inputs tab repeat these.
        const zentaro::Edition& e = zentaro::editionPl();
        for (const char* text :
             {e.reactionOnButton, e.notifyOnButton, e.reactionOffButton, e.notifyOffButton})
            buttons_ << QString::fromUtf8(text);
#endif
    }
    QString label() {
        return next(labels_, "Label %1", labelCount_);
    }
    QString check() {
        return next(checks_, "Option %1", checkCount_);
    }
    QString button() {
        return next(buttons_, "Button %1", buttonCount_);
    }
    QString group() {
        return next(groups_, "Group %1", groupCount_);
    }

private:
    static QString next(const QStringList& list, const char* own, int& count) {
        const int n = count++;
        return list.isEmpty() ? QString::fromLatin1(own).arg(n + 1) : list.at(n % list.size());
    }
    int labelCount_ = 0, checkCount_ = 0, buttonCount_ = 0, groupCount_ = 0;
    QStringList labels_, checks_, buttons_, groups_;
};

// How many controls of each kind a tab page holds, in that many group boxes (none: straight
// on the page).
struct PageContents {
    int groups, labels, edits, spins, checks, buttons, frames, memos, combos;
    bool scrolls;
};

// Together as many as the program's main window holds on its pages.
constexpr PageContents kPages[] = {
    {9, 17, 3, 8, 19, 0, 0, 0, 1, false},  {0, 16, 8, 0, 0, 0, 3, 4, 0, false},
    {0, 13, 16, 16, 0, 32, 7, 0, 0, true}, {0, 5, 8, 0, 0, 8, 1, 0, 0, false},
    {3, 10, 8, 2, 4, 4, 0, 0, 0, false},
};

void fillPage(QWidget* page, const PageContents& c, Captions& captions) {
    auto* pageLayout = new QVBoxLayout(page);
    QWidget* area = page;
    if (c.scrolls) {
        auto* scroll = new QScrollArea(page);
        scroll->setWidgetResizable(true);
        area = new QWidget;
        scroll->setWidget(area);
        pageLayout->addWidget(scroll);
    }
    auto* areaLayout = c.scrolls ? new QVBoxLayout(area) : pageLayout;
    const int groups = c.groups > 0 ? c.groups : 1;
    std::vector<QGridLayout*> grids;
    std::vector<QWidget*> parents;
    for (int g = 0; g < groups; ++g) {
        QWidget* parent = area;
        if (c.groups > 0) {
            parent = new QGroupBox(captions.group(), area);
            areaLayout->addWidget(parent);
            grids.push_back(new QGridLayout(parent));
        } else {
            grids.push_back(new QGridLayout);
            areaLayout->addLayout(grids.back());
        }
        parents.push_back(parent);
    }
    // The controls go round the groups, each kind in a column of its own.
    int n = 0;
    auto place = [&](QWidget* w, int column) {
        const int g = n++ % groups;
        QGridLayout* grid = grids[std::size_t(g)];
        w->setParent(parents[std::size_t(g)]);
        int row = 0;
        while (grid->itemAtPosition(row, column) != nullptr)
            ++row;
        grid->addWidget(w, row, column);
    };
    for (int i = 0; i < c.labels; ++i)
        place(new QLabel(captions.label()), 0);
    for (int i = 0; i < c.edits; ++i)
        place(new QLineEdit, 1);
    for (int i = 0; i < c.spins; ++i) {
        auto* s = new QSpinBox;
        s->setRange(1, 255);
        place(s, 2);
    }
    for (int i = 0; i < c.checks; ++i)
        place(new QCheckBox(captions.check()), 3);
    for (int i = 0; i < c.buttons; ++i)
        place(new QPushButton(captions.button()), 4);
    for (int i = 0; i < c.frames; ++i) {
        auto* f = new QFrame;
        f->setFrameShape(QFrame::HLine);
        f->setFrameShadow(QFrame::Sunken);
        place(f, 5);
    }
    for (int i = 0; i < c.memos; ++i)
        place(new QPlainTextEdit, 6);
    for (int i = 0; i < c.combos; ++i) {
        auto* combo = new QComboBox;
        combo->setEditable(true);
        combo->addItems({QStringLiteral("first"), QStringLiteral("second")});
        place(combo, 7);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bench_bare_window"));
    window.resize(751, 686);
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Open"));
    file->addAction(QStringLiteral("Save as"));
    file->addSeparator();
    file->addAction(QStringLiteral("Quit"));
    QMenu* help = window.menuBar()->addMenu(QStringLiteral("Help"));
    help->addAction(QStringLiteral("About"));
    help->addMenu(QStringLiteral("Support"))->addAction(QStringLiteral("Mail"));

    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    auto* strip = new QHBoxLayout;
    auto* port = new QComboBox;
    port->setEditable(true);
    strip->addWidget(port);
    strip->addWidget(new QPushButton(QStringLiteral("Write")));
    strip->addWidget(new QPushButton(QStringLiteral("Read")));
    strip->addStretch(1);
    column->addLayout(strip);
    auto* tabs = new QTabWidget;
    Captions captions;
    int pageNumber = 1;
    for (const PageContents& c : kPages) {
        auto* page = new QWidget;
        fillPage(page, c, captions);
        tabs->addTab(page, QStringLiteral("Page %1").arg(pageNumber++));
    }
    column->addWidget(tabs);
    auto* info = new QGroupBox(QStringLiteral("Information"));
    auto* infoLayout = new QVBoxLayout(info);
    infoLayout->addWidget(new QListWidget);
    column->addWidget(info, 1);
    window.setCentralWidget(central);
    window.setStatusBar(new QStatusBar);
    window.show();
    return QApplication::exec();
}
