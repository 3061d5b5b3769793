/*
 * Builds a modal table of setting differences from a list of ViewDifference rows, one row per
 * difference, showing its tab, its caption and both values as text. When the list is empty, a
 * centred label takes the table's place. The Load button accepts the dialog and Close rejects it,
 * so the caller learns from the dialog's result whether to load the module's settings; the dialog
 * itself changes no setting. All texts come from the edition's tables, and the kind picks the
 * title and the third column's heading.
 */
#include "dialogs/differences_dialog.h"

#include "edition/edition.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Edition tables hold UTF-8 C strings and ViewDifference values hold std::string; both overloads
// decode UTF-8, so Polish captions keep their letters.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

} // namespace

DifferencesDialog::DifferencesDialog(const zentaro::Edition& edition, Kind kind,
                                     const std::vector<zentaro::fields::ViewDifference>& rows,
                                     QWidget* parent)
    : QDialog(parent) {
    using zentaro::fields::ViewLine;
    const zentaro::ModuleMenuTexts& t = edition.moduleMenu;
    setObjectName(QStringLiteral("DifferencesDialog"));
    setModal(true);
    setWindowTitle(text(kind == Kind::Compared ? t.compareTitle : t.verifyTitle));

    // The row and column counts are fixed here; the loop below fills all four cells of every row.
    table_ = new QTableWidget(int(rows.size()), 4, this);
    table_->setObjectName(QStringLiteral("Differences"));
    table_->setAccessibleName(text(edition.window.differencesTable));
    table_->setHorizontalHeaderLabels({text(t.columnTab), text(t.columnSetting),
                                       text(kind == Kind::Compared ? t.columnWindow : t.columnSent),
                                       text(t.columnModule)});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setWordWrap(true);
    table_->verticalHeader()->setVisible(false);
    for (int r = 0; r < int(rows.size()); ++r) {
        const zentaro::fields::ViewDifference& d = rows[std::size_t(r)];
        // The window's own words for what it has no visible control for.
        QString tab = text(d.line.tab);
        QString setting = text(zentaro::fields::lineCaption(d.line));
        // A setting with no control gets the edition's no-control word in place of its tab. A
        // hidden control keeps its tab, but its caption becomes the hidden-group word, " / " and
        // the line's raw label instead of lineCaption.
        if (d.line.place == ViewLine::Place::NoControl)
            tab = text(t.noControlTab);
        else if (d.line.place == ViewLine::Place::HiddenControl)
            setting = text(t.hiddenGroup) + QStringLiteral(" / ") + text(d.line.label);
        // The order matches the headers: before is the window's (or sent) value, after is the
        // module's value.
        const QString cells[] = {tab, setting, text(d.before), text(d.after)};
        for (int c = 0; c < 4; ++c)
            table_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    header->setSectionResizeMode(3, QHeaderView::Stretch);
    // Long captions and values wrap within their columns; the rows follow the columns' widths.
    connect(header, &QHeaderView::sectionResized, table_, &QTableWidget::resizeRowsToContents);

    none_ = new QLabel(text(t.noDifferences), this);
    none_->setObjectName(QStringLiteral("NoDifferences"));
    none_->setAlignment(Qt::AlignCenter);
    // Exactly one of the label and the table is shown. Both are in the layout with the same
    // stretch, so whichever is visible takes the space.
    none_->setVisible(rows.empty());
    table_->setVisible(!rows.empty());

    load_ = new QPushButton(text(t.loadModule), this);
    load_->setObjectName(QStringLiteral("LoadModule"));
    // With no differences there is nothing to load, so only Close can end the dialog with a
    // choice.
    load_->setEnabled(!rows.empty());
    close_ = new QPushButton(text(t.close), this);
    close_->setObjectName(QStringLiteral("Close"));
    // Close is the default button and has the focus, so pressing Enter keeps the window's settings
    // instead of loading the module's.
    close_->setDefault(true);
    close_->setFocus();
    connect(load_, &QPushButton::clicked, this, &QDialog::accept);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(load_);
    buttons->addStretch(1);
    buttons->addWidget(close_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(table_, 1);
    column->addWidget(none_, 1);
    column->addLayout(buttons);
    // The empty case only holds the label, so it gets a small 420×160 box; the table gets 860×420.
    resize(rows.empty() ? QSize(420, 160) : QSize(860, 420));
}
