#include "report/report_pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zentaro::report {

namespace {

constexpr int kDpi = 300;
constexpr double kPoint = kDpi / 72.0; // device pixels per typographic point
// The text layout counts borders, padding and margins in pixels of 96 per inch and scales them
// to the device itself.
constexpr double kLayoutPoint = 96 / 72.0;
const QMarginsF kMarginsMm(18, 15, 18, 10);
constexpr double kFooterHeight = 22 * kPoint; // below the text of each page

constexpr double kCellPoints = 8.5;
constexpr double kCellPadding = 2.5 * kLayoutPoint;

const QColor kRule(0x99, 0x99, 0x99);
const QColor kHeaderFill(0xE4, 0xE8, 0xEE);
const QColor kGroupFill(0xF2, 0xF2, 0xF2);

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// A column heading as printed: a unit in brackets ("Czas reakcji [ x 0,1s]") stays on one line
// with the word before it, joined by no-break spaces; the heading may wrap before that word.
QString columnHeading(const std::string& text) {
    constexpr QChar kNoBreak(0x00A0);
    QString s = q(text);
    for (qsizetype open = s.indexOf(u'['); open >= 0; open = s.indexOf(u'[', open + 1)) {
        const qsizetype close = s.indexOf(u']', open);
        if (close < 0)
            break;
        for (qsizetype k = open; k < close; ++k)
            if (s[k] == u' ')
                s[k] = kNoBreak;
        for (qsizetype k = open; k > 0 && s[k - 1] == u' '; --k)
            s[k - 1] = kNoBreak;
    }
    return s;
}

// DejaVu Sans where it is installed (every Linux machine with fonts has it), else the system's
// own sans serif; either holds every Polish letter.
QFont font(double points, bool bold = false, bool italic = false) {
    QFont f;
    f.setFamilies(
        {QStringLiteral("DejaVu Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

QTextCharFormat chars(double points, bool bold = false, bool italic = false) {
    QTextCharFormat f;
    f.setFont(font(points, bold, italic));
    return f;
}

QTextBlockFormat block(double topPoints, double bottomPoints) {
    QTextBlockFormat f;
    f.setTopMargin(topPoints * kLayoutPoint);
    f.setBottomMargin(bottomPoints * kLayoutPoint);
    return f;
}

// A page break: before a heading when one is named, else before a row of a table, which then
// goes on in a table of its own, with its heading row again.
struct Break {
    std::optional<std::size_t> heading;      // by heading, in document order
    std::pair<std::size_t, std::size_t> row; // (table, row), tables in document order
};

// Rows that belong together on one page: a group's heading row with the rows up to the next
// one, or, in a table without such rows, a row with the lines its spanning cells cover.
std::vector<std::size_t> groupStarts(const ReportTable& t) {
    const bool headed = std::ranges::any_of(t.rows, [](const ReportRow& r) { return r.heading; });
    std::vector<std::size_t> starts;
    for (std::size_t r = 0; r < t.rows.size(); ++r)
        if (r == 0 || (headed ? t.rows[r].heading : !t.rows[r].cells.front().covered))
            starts.push_back(r);
    return starts;
}

// One group of rows, and where a page is to begin when it must not be split: before the
// headings that lead its table when it is the table's first group.
struct Group {
    std::size_t table = 0;
    std::size_t from = 0; // its rows [from, to) of the report's table
    std::size_t to = 0;
    std::optional<std::size_t> lead; // the first heading that leads the table
    Break before;
};

// A report table's rows [from, to) as one table of the document, with the heading row first.
struct Chunk {
    QTextTable* table = nullptr;
    std::size_t from = 0;
    std::size_t to = 0;
};

// The report as a text document, built once. A break is put in where the layout shows that a
// group of rows would run from one page onto the next: before a heading by the heading's
// format, before a row by moving the rest of the table into a table of its own. The document
// then lays out again only from there on.
class Layout {
public:
    Layout(QTextDocument& doc, QPaintDevice& device) : cursor_(&doc), device_(device) {}

    void report(const SettingsReport& r) {
        // One edit: the document is laid out once, when it is complete.
        cursor_.beginEditBlock();
        paragraph(r.title, block(0, 6), chars(16, true));
        for (const std::string& fact : r.facts)
            paragraph(fact, block(0, 1), chars(9));
        for (const ReportSection& section : r.sections) {
            const std::size_t lead = heading(section.heading, block(14, 4), chars(12.5, true));
            bool first = true;
            for (const ReportTable& t : section.tables) {
                std::optional<std::size_t> before;
                if (first)
                    before = lead;
                if (!t.title.empty()) {
                    const std::size_t title = heading(t.title, block(8, 2), chars(10, true));
                    if (!before)
                        before = title;
                }
                const std::size_t index = tables_.size();
                tables_.push_back(&t);
                widths_.push_back(columnWidths(t));
                chunks_.emplace_back();
                if (!t.rows.empty())
                    table(index, before);
                if (!t.note.empty())
                    paragraph(t.note, block(2, 4), chars(kCellPoints, false, true));
                first = false;
            }
        }
        cursor_.endEditBlock();
    }

    // Puts a page break in; false when it is there already.
    bool add(const Break& b) {
        if (b.heading) {
            if (!beforeHeading_.insert(*b.heading).second)
                return false;
            QTextCursor at(headingBlocks_[*b.heading]);
            QTextBlockFormat format = at.blockFormat();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            at.setBlockFormat(format);
            return true;
        }
        if (!beforeRow_.insert(b.row).second)
            return false;
        const auto [tableIndex, row] = b.row;
        std::vector<Chunk>& chunks = chunks_[tableIndex];
        const auto chunk = std::ranges::find_if(
            chunks, [row](const Chunk& c) { return c.from <= row && row < c.to; });
        if (chunk->from == row) {
            QTextTableFormat format = chunk->table->format();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            chunk->table->setFormat(format);
            return true;
        }
        // The rows before this one go into a table of their own, put in before this table,
        // which from here on begins a page.
        const ReportTable& t = *tables_[tableIndex];
        const int header = t.header.empty() ? 0 : 1;
        QTextTable* table = chunk->table;
        QTextTableFormat format = table->format();
        const bool pageStart = format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        const int at = table->firstPosition() - 1;
        // One edit: laid out again once, when it is done.
        cursor_.beginEditBlock();
        cursor_.setPosition(at);
        const Chunk before{newTable(tableIndex, chunk->from, row, pageStart), chunk->from, row};
        // A cell that spans rows is removed whole only when it spans no more.
        for (std::size_t r = chunk->from; r < row; ++r)
            for (std::size_t c = 0; c < t.rows[r].cells.size(); ++c) {
                const ReportCell& cell = t.rows[r].cells[c];
                if (!cell.covered && (cell.rowSpan > 1 || cell.columnSpan > 1))
                    table->splitCell(int(r - chunk->from) + header, int(c), 1, 1);
            }
        table->removeRows(header, int(row - chunk->from));
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        table->setFormat(format);
        cursor_.endEditBlock();
        chunk->from = row;
        chunks.insert(chunk, before);
        return true;
    }

    // Where to break so that the first group of rows that runs from one page onto the next
    // stays whole; nothing when every group that fits on a page is on one.
    std::optional<Break> splitGroup() const {
        const QTextDocument& doc = *cursor_.document();
        const double pageHeight = doc.pageSize().height();
        // Laid out to its end here at once, rather than up to each block as it is asked for.
        doc.documentLayout()->documentSize();
        for (const Group& g : groups_) {
            if (beforeRow_.contains({g.table, g.from}))
                continue; // a break already begins a page with it
            if (g.before.heading && beforeHeading_.contains(*g.before.heading))
                continue; // at the top of a page with its headings already
            double top = 1e300, bottom = 0;
            for (const QTextBlock& b : blocks(g)) {
                const QRectF rect = doc.documentLayout()->blockBoundingRect(b);
                top = std::min(top, rect.top());
                bottom = std::max(bottom, rect.bottom());
            }
            if (bottom == 0 || int(top / pageHeight) == int((bottom - 1) / pageHeight) ||
                bottom - top > 0.8 * pageHeight)
                continue;
            return g.before;
        }
        return std::nullopt;
    }

private:
    // The blocks of a group as the document holds them now.
    std::vector<QTextBlock> blocks(const Group& g) const {
        std::vector<QTextBlock> result;
        // The headings that lead the table belong to its first group.
        if (g.lead)
            for (std::size_t h = *g.lead; h < headingBlocks_.size() && h <= lastLead(g); ++h)
                result.push_back(headingBlocks_[h]);
        const ReportTable& t = *tables_[g.table];
        const int header = t.header.empty() ? 0 : 1;
        for (const Chunk& chunk : chunks_[g.table]) {
            if (g.from < chunk.from || g.from >= chunk.to)
                continue;
            for (std::size_t r = g.from; r < g.to; ++r)
                for (std::size_t c = 0; c < t.rows[r].cells.size(); ++c) {
                    if (t.rows[r].cells[c].covered)
                        continue;
                    const QTextTableCell cell =
                        chunk.table->cellAt(int(r - chunk.from) + header, int(c));
                    for (QTextBlock b = cell.firstCursorPosition().block();
                         b.isValid() && b.position() <= cell.lastCursorPosition().position();
                         b = b.next())
                        result.push_back(b);
                }
        }
        return result;
    }

    std::size_t lastLead(const Group& g) const { return leadEnds_.at(g.table); }

    // A paragraph; the block a table leaves after itself is used rather than a new one.
    QTextBlock paragraph(const std::string& text, QTextBlockFormat format,
                         const QTextCharFormat& charFormat) {
        if (cursor_.block().text().isEmpty())
            cursor_.setBlockFormat(format);
        else
            cursor_.insertBlock(format);
        cursor_.setBlockCharFormat(charFormat);
        cursor_.insertText(q(text), charFormat);
        return cursor_.block();
    }

    std::size_t heading(const std::string& text, QTextBlockFormat format,
                        const QTextCharFormat& charFormat) {
        const std::size_t index = headingBlocks_.size();
        headingBlocks_.push_back(paragraph(text, format, charFormat));
        return index;
    }

    void table(std::size_t tableIndex, std::optional<std::size_t> lead) {
        const ReportTable& t = *tables_[tableIndex];
        const std::vector<std::size_t> starts = groupStarts(t);
        cursor_.movePosition(QTextCursor::End);
        chunks_[tableIndex].push_back(
            {newTable(tableIndex, 0, t.rows.size(), false), 0, t.rows.size()});
        leadEnds_[tableIndex] = headingBlocks_.empty() ? 0 : headingBlocks_.size() - 1;
        for (std::size_t g = 0; g < starts.size(); ++g) {
            const std::size_t from = starts[g];
            const std::size_t to = g + 1 < starts.size() ? starts[g + 1] : t.rows.size();
            const std::optional<std::size_t> leads = g == 0 ? lead : std::nullopt;
            groups_.push_back({tableIndex, from, to, leads, {leads, {tableIndex, from}}});
        }
        cursor_.movePosition(QTextCursor::End);
    }

    // The rows [from, to) of a table at the cursor, with the table's heading row first.
    QTextTable* newTable(std::size_t tableIndex, std::size_t from, std::size_t to, bool pageStart) {
        const ReportTable& t = *tables_[tableIndex];
        const int columns = int(t.widths.size());
        const int header = t.header.empty() ? 0 : 1;
        QTextTableFormat format;
        format.setBorder(1.0); // a pixel of 96 per inch
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderBrush(kRule);
        format.setBorderCollapse(true);
        format.setCellSpacing(0);
        format.setCellPadding(kCellPadding);
        format.setTopMargin(2 * kLayoutPoint);
        format.setBottomMargin(2 * kLayoutPoint);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setColumnWidthConstraints(widths_[tableIndex]);
        format.setHeaderRowCount(header);
        if (pageStart)
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);

        QTextTable* table = cursor_.insertTable(int(to - from) + header, columns, format);
        for (int c = 0; c < int(t.header.size()); ++c)
            fill(table->cellAt(0, c), columnHeading(t.header[std::size_t(c)]), kHeaderFill, true);
        for (std::size_t r = from; r < to; ++r) {
            const ReportRow& row = t.rows[r];
            for (std::size_t c = 0; c < row.cells.size(); ++c)
                if (!row.cells[c].covered)
                    fill(table->cellAt(int(r - from) + header, int(c)), row.cells[c].text,
                         row.heading ? kGroupFill : QColor(), row.heading);
        }
        for (std::size_t r = from; r < to; ++r)
            for (std::size_t c = 0; c < t.rows[r].cells.size(); ++c) {
                const ReportCell& cell = t.rows[r].cells[c];
                if (!cell.covered && (cell.rowSpan > 1 || cell.columnSpan > 1))
                    table->mergeCells(int(r - from) + header, int(c), cell.rowSpan,
                                      cell.columnSpan);
            }
        return table;
    }

    // The table's shares of the width, widened where a column's longest word would not fit and
    // narrowed in the others, so that no word is broken.
    QList<QTextLength> columnWidths(const ReportTable& t) const {
        const double tableWidth = cursor_.document()->pageSize().width();
        const QFontMetricsF plain(font(kCellPoints), &device_);
        const QFontMetricsF bold(font(kCellPoints, true), &device_);
        const double extra = 2 * (kCellPadding + 1.0) * kDpi / 96.0;
        std::vector<double> shares = t.widths;
        std::vector<double> least(shares.size(), 0.0);
        // The pieces a line may not break: words, and words joined by no-break spaces.
        const auto widen = [&](std::size_t c, const QString& text, const QFontMetricsF& m) {
            static const QRegularExpression blanks(QStringLiteral("[ \\t\\r\\n]+"));
            for (const QString& word : text.split(blanks, Qt::SkipEmptyParts))
                least[c] = std::max(least[c], (m.horizontalAdvance(word) + extra) / tableWidth);
        };
        for (std::size_t c = 0; c < t.header.size(); ++c)
            widen(c, columnHeading(t.header[c]), bold);
        for (const ReportRow& row : t.rows)
            for (std::size_t c = 0; c < row.cells.size(); ++c)
                if (!row.cells[c].covered && row.cells[c].columnSpan == 1)
                    widen(c, q(row.cells[c].text), row.heading ? bold : plain);
        double deficit = 0, spare = 0;
        for (std::size_t c = 0; c < shares.size(); ++c)
            (shares[c] < least[c] ? deficit : spare) += std::abs(shares[c] - least[c]);
        const double take = spare > 0 ? std::min(1.0, deficit / spare) : 0.0;
        for (std::size_t c = 0; c < shares.size(); ++c)
            shares[c] = shares[c] < least[c] ? least[c] : shares[c] - (shares[c] - least[c]) * take;
        double sum = 0;
        for (double share : shares)
            sum += share;
        QList<QTextLength> widths;
        for (double share : shares)
            widths.append(QTextLength(QTextLength::PercentageLength, 100 * share / sum));
        return widths;
    }

    static void fill(QTextTableCell cell, const std::string& text, const QColor& background,
                     bool bold) {
        fill(cell, q(text), background, bold);
    }
    static void fill(QTextTableCell cell, const QString& text, const QColor& background,
                     bool bold) {
        if (background.isValid()) {
            QTextTableCellFormat format = cell.format().toTableCellFormat();
            format.setBackground(background);
            cell.setFormat(format);
        }
        cell.firstCursorPosition().insertText(text, chars(kCellPoints, bold));
    }

    QTextCursor cursor_;
    QPaintDevice& device_;
    std::vector<const ReportTable*> tables_; // in document order
    std::vector<QList<QTextLength>> widths_;
    std::vector<std::vector<Chunk>> chunks_;      // per table, in document order
    std::map<std::size_t, std::size_t> leadEnds_; // per table, its last leading heading
    std::vector<QTextBlock> headingBlocks_;       // in document order
    std::vector<Group> groups_;
    std::set<std::size_t> beforeHeading_;
    std::set<std::pair<std::size_t, std::size_t>> beforeRow_;
};

// The pages on which some text stands, in order. A page break before a heading can follow a
// table that ends at the very foot of a page and leave the next page empty: it is not printed.
std::vector<int> pagesWithText(const QTextDocument& doc, double pageHeight) {
    // The layout places a line that begins a page up to a fraction of a pixel above its top.
    constexpr double kRounding = 1.0;
    std::set<int> pages;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.text().isEmpty() || !b.layout())
            continue;
        const double top = doc.documentLayout()->blockBoundingRect(b).top();
        for (int k = 0; k < b.layout()->lineCount(); ++k)
            pages.insert(int((top + b.layout()->lineAt(k).y() + kRounding) / pageHeight));
    }
    return {pages.begin(), pages.end()};
}

void setUp(QTextDocument& doc, QPdfWriter& writer, double pageHeight) {
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setDocumentMargin(0);
    // Room at the foot of each page for the border of a table's last row there.
    QTextFrameFormat root = doc.rootFrame()->frameFormat();
    root.setBottomMargin(3 * kLayoutPoint);
    doc.rootFrame()->setFrameFormat(root);
    doc.setDefaultFont(font(kCellPoints));
    doc.setPageSize(QSizeF(writer.width(), pageHeight));
}

} // namespace

QByteArray reportPdf(const SettingsReport& r) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kDpi);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         kMarginsMm, QPageLayout::Millimeter));
        writer.setTitle(q(r.title));
        writer.setCreator(QStringLiteral("Zentaro"));
        const double width = writer.width();
        const double pageHeight = writer.height() - kFooterHeight;

        // Lay the report out, and put in a page break before each group of rows that the
        // layout splits, until none is split.
        auto doc = std::make_unique<QTextDocument>();
        setUp(*doc, writer, pageHeight);
        Layout layout(*doc, writer);
        layout.report(r);
        while (const auto split = layout.splitGroup())
            if (!layout.add(*split))
                break;

        QPainter painter;
        if (!painter.begin(&writer))
            throw std::runtime_error("the PDF writer cannot start a page");
        const std::vector<int> shown = pagesWithText(*doc, pageHeight);
        const int pages = int(shown.size());
        const QString footer = q(r.pageFooter);
        for (int n = 0; n < pages; ++n) {
            const int p = shown[std::size_t(n)];
            if (n > 0)
                writer.newPage();
            painter.save();
            painter.translate(0, -p * pageHeight);
            // Short of the next page's first pixel: what begins there is drawn there only,
            // not also clipped away at the foot of this page, where a reader still finds it.
            doc->drawContents(&painter, QRectF(0, p * pageHeight, width, pageHeight - 1));
            painter.restore();

            const double rule = pageHeight + 8 * kPoint;
            painter.setPen(QPen(kRule, 0.5 * kPoint));
            painter.drawLine(QPointF(0, rule), QPointF(width, rule));
            painter.setPen(Qt::black);
            painter.setFont(font(8));
            const QRectF text(0, rule + 2 * kPoint, width, 10 * kPoint);
            painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, q(r.title));
            painter.drawText(text, Qt::AlignRight | Qt::AlignTop, footer.arg(n + 1).arg(pages));
        }
        painter.end();
    }
    return bytes;
}

} // namespace zentaro::report
