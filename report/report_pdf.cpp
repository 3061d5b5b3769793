#include "report/report_pdf.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <vector>

namespace zentaro::report {

namespace {

constexpr int kDpi = 300;
constexpr double kPoint = kDpi / 72.0; // device pixels per typographic point
const QMarginsF kMarginsMm(18, 15, 18, 10);
constexpr double kFooterHeight = 22 * kPoint; // below the text of each page
constexpr double kFootRoom = 3 * kPoint;      // kept free at the foot of the text of a page

constexpr double kCellPoints = 8.5;
constexpr double kCellPadding = 2.5 * kPoint;
constexpr double kBorder = kDpi / 96.0; // a pixel of 96 per inch
constexpr double kTableMargin = 2 * kPoint;
constexpr double kInset = kBorder / 2 + kCellPadding; // from a cell's edge to its text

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
    // The PDF holds the glyphs' outlines; fitting them to a screen's pixels is wasted work.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// The report's fonts, made once.
struct Fonts {
    QFont title = font(16, true);
    QFont fact = font(9);
    QFont section = font(12.5, true);
    QFont tableTitle = font(10, true);
    QFont cell = font(kCellPoints);
    QFont cellBold = font(kCellPoints, true);
    QFont note = font(kCellPoints, false, true);
    QFont footer = font(8);
};

// A piece of text broken into lines of a given width, once; drawn wherever it is placed.
class Text {
public:
    Text(const QString& text, const QFont& font, double width, const QPaintDevice* device)
        : layout_(QString(text).replace(u'\n', QChar::LineSeparator), font, device) {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout_.setTextOption(option);
        layout_.setCacheEnabled(true);
        layout_.beginLayout();
        for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            line.setPosition(QPointF(0, height_));
            height_ += line.height();
        }
        layout_.endLayout();
    }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    double height() const { return height_; }
    bool empty() const { return layout_.text().isEmpty(); }
    void draw(QPainter& painter, QPointF at) const { layout_.draw(&painter, at); }

private:
    QTextLayout layout_;
    double height_ = 0;
};

// A table broken into lines: its columns, each cell's text and each row's height.
struct TableLayout {
    const ReportTable* table = nullptr;
    std::vector<double> x;           // the columns' left edges, and the right edge
    std::vector<const Text*> header; // empty: no heading row
    double headerHeight = 0;
    std::vector<std::vector<const Text*>> cells; // [row][column]; none where covered
    std::vector<double> rowHeights;
    std::vector<bool> pageMayBegin; // before the row: no cell above spans onto it

    double rows(std::size_t from, std::size_t to) const {
        double h = 0;
        for (std::size_t r = from; r < to; ++r)
            h += rowHeights[r];
        return h;
    }
    // The rows from `from` up to the next row a page may begin with.
    std::size_t segmentEnd(std::size_t from, std::size_t to) const {
        std::size_t end = from + 1;
        while (end < to && !pageMayBegin[end])
            ++end;
        return end;
    }
};

// What the flow of the report is made of: a paragraph, or a group of a table's rows that
// belong together on one page (a group's heading row with the rows up to the next one, or a
// row with the rows its spanning cells cover).
struct Block {
    double top = 0; // margins, the larger of two that meet is kept
    double bottom = 0;
    bool keepWithNext = false; // a heading: never the last thing on a page
    const Text* text = nullptr;
    const TableLayout* table = nullptr;
    std::size_t from = 0; // the group's rows [from, to)
    std::size_t to = 0;

    // The table's first group: the heading row comes before it.
    bool first() const { return table && from == 0; }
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

// The report's pieces laid out in the page's width, once.
class Content {
public:
    Content(const SettingsReport& r, const QPaintDevice& device, double width, double pageHeight)
        : device_(device), width_(width), pageHeight_(pageHeight) {
        paragraph(r.title, fonts_.title, 0, 6);
        for (const std::string& fact : r.facts)
            paragraph(fact, fonts_.fact, 0, 1);
        for (const ReportSection& section : r.sections) {
            paragraph(section.heading, fonts_.section, 14, 4, true);
            for (const ReportTable& t : section.tables) {
                if (!t.title.empty())
                    paragraph(t.title, fonts_.tableTitle, 8, 2, true);
                if (!t.rows.empty())
                    table(t);
                if (!t.note.empty())
                    paragraph(t.note, fonts_.note, 2, 4);
                // A heading with nothing under it has nothing to keep with.
                if (t.rows.empty() && t.note.empty() && !blocks_.empty())
                    blocks_.back().keepWithNext = false;
            }
        }
        if (!blocks_.empty())
            blocks_.back().keepWithNext = false;
    }

    const std::vector<Block>& blocks() const { return blocks_; }
    const Fonts& fonts() const { return fonts_; }

    // The height a block takes where the page may end after it: a paragraph whole, a group of
    // rows whole, or only its first rows when it is too tall to be kept whole.
    double least(const Block& b) const {
        if (b.text)
            return b.text->height();
        const TableLayout& t = *b.table;
        const double head = b.first() ? t.headerHeight : 0;
        if (whole(b))
            return head + t.rows(b.from, b.to);
        return head + t.rows(b.from, t.segmentEnd(b.from, b.to));
    }
    // Whether a group is kept on one page: unless it would take most of one.
    bool whole(const Block& b) const { return b.table->rows(b.from, b.to) <= 0.8 * pageHeight_; }

private:
    const Text* text(const QString& s, const QFont& f, double width) {
        return &texts_.emplace_back(s, f, width, &device_);
    }

    void paragraph(const std::string& s, const QFont& f, double top, double bottom,
                   bool keepWithNext = false) {
        Block b;
        b.top = top * kPoint;
        b.bottom = bottom * kPoint;
        b.keepWithNext = keepWithNext;
        b.text = text(q(s), f, width_);
        blocks_.push_back(b);
    }

    void table(const ReportTable& t) {
        TableLayout& l = tables_.emplace_back();
        l.table = &t;
        const std::vector<double> widths = columnWidths(t);
        l.x.push_back(0);
        for (double w : widths)
            l.x.push_back(l.x.back() + w);
        const auto inner = [&l](std::size_t c, int span) {
            return l.x[c + std::size_t(span)] - l.x[c] - kBorder - 2 * kCellPadding;
        };
        constexpr double kAround = kBorder + 2 * kCellPadding;
        for (std::size_t c = 0; c < t.header.size(); ++c) {
            l.header.push_back(text(columnHeading(t.header[c]), fonts_.cellBold, inner(c, 1)));
            l.headerHeight = std::max(l.headerHeight, l.header.back()->height() + kAround);
        }
        const std::size_t rows = t.rows.size();
        l.cells.resize(rows);
        l.rowHeights.assign(rows, 0);
        l.pageMayBegin.assign(rows, true);
        // Each row as tall as its tallest cell; a cell spanning rows then makes its last
        // row taller when the rows together are not tall enough.
        for (std::size_t r = 0; r < rows; ++r) {
            const ReportRow& row = t.rows[r];
            l.cells[r].assign(row.cells.size(), nullptr);
            for (std::size_t c = 0; c < row.cells.size(); ++c) {
                const ReportCell& cell = row.cells[c];
                if (cell.covered)
                    continue;
                l.cells[r][c] = text(q(cell.text), row.heading ? fonts_.cellBold : fonts_.cell,
                                     inner(c, cell.columnSpan));
                for (int k = 1; k < cell.rowSpan && r + std::size_t(k) < rows; ++k)
                    l.pageMayBegin[r + std::size_t(k)] = false;
                if (cell.rowSpan == 1)
                    l.rowHeights[r] = std::max(l.rowHeights[r], l.cells[r][c]->height() + kAround);
            }
        }
        for (std::size_t r = 0; r < rows; ++r)
            for (std::size_t c = 0; c < t.rows[r].cells.size(); ++c) {
                const ReportCell& cell = t.rows[r].cells[c];
                if (cell.covered || cell.rowSpan == 1)
                    continue;
                const std::size_t last = std::min(rows, r + std::size_t(cell.rowSpan)) - 1;
                const double need = l.cells[r][c]->height() + kAround - l.rows(r, last + 1);
                if (need > 0)
                    l.rowHeights[last] += need;
            }

        const std::vector<std::size_t> starts = groupStarts(t);
        for (std::size_t g = 0; g < starts.size(); ++g) {
            Block b;
            b.table = &l;
            b.from = starts[g];
            b.to = g + 1 < starts.size() ? starts[g + 1] : rows;
            b.top = g == 0 ? kTableMargin : 0;
            b.bottom = g + 1 == starts.size() ? kTableMargin : 0;
            blocks_.push_back(b);
        }
    }

    // The table's columns in device pixels: its shares of the width, widened where a column's
    // longest word would not fit and narrowed in the others, so that no word is broken.
    std::vector<double> columnWidths(const ReportTable& t) {
        const double extra = 2 * (kCellPadding + kBorder);
        std::vector<double> shares = t.widths;
        std::vector<double> least(shares.size(), 0.0);
        // The pieces a line may not break: words, and words joined by no-break spaces.
        const auto widen = [&](std::size_t c, const QString& text, bool bold) {
            static const QRegularExpression blanks(QStringLiteral("[ \\t\\r\\n]+"));
            for (const QString& word : text.split(blanks, Qt::SkipEmptyParts))
                least[c] = std::max(least[c], (wordWidth(word, bold) + extra) / width_);
        };
        for (std::size_t c = 0; c < t.header.size(); ++c)
            widen(c, columnHeading(t.header[c]), true);
        for (const ReportRow& row : t.rows)
            for (std::size_t c = 0; c < row.cells.size(); ++c)
                if (!row.cells[c].covered && row.cells[c].columnSpan == 1)
                    widen(c, q(row.cells[c].text), row.heading);
        double deficit = 0, spare = 0;
        for (std::size_t c = 0; c < shares.size(); ++c)
            (shares[c] < least[c] ? deficit : spare) += std::abs(shares[c] - least[c]);
        const double take = spare > 0 ? std::min(1.0, deficit / spare) : 0.0;
        for (std::size_t c = 0; c < shares.size(); ++c)
            shares[c] = shares[c] < least[c] ? least[c] : shares[c] - (shares[c] - least[c]) * take;
        double sum = 0;
        for (double share : shares)
            sum += share;
        std::vector<double> widths;
        for (double share : shares)
            widths.push_back(width_ * share / sum);
        return widths;
    }

    // A word's width in a cell's font; the tables repeat their words, each is measured once.
    double wordWidth(const QString& word, bool bold) {
        QHash<QString, double>& known = bold ? boldWords_ : plainWords_;
        const auto found = known.constFind(word);
        if (found != known.cend())
            return *found;
        return known[word] = (bold ? boldMetrics_ : plainMetrics_).horizontalAdvance(word);
    }

    const QPaintDevice& device_;
    const double width_;
    const double pageHeight_;
    Fonts fonts_;
    QFontMetricsF plainMetrics_{fonts_.cell, &device_};
    QFontMetricsF boldMetrics_{fonts_.cellBold, &device_};
    QHash<QString, double> plainWords_;
    QHash<QString, double> boldWords_;
    std::deque<Text> texts_;
    std::deque<TableLayout> tables_;
    std::vector<Block> blocks_;
};

// One thing to draw on a page.
struct Mark {
    enum Kind { Fill, Frame, Words } kind = Fill;
    QRectF rect; // a text is drawn from its top left corner
    QColor color;
    const Text* text = nullptr;
};

// The report's blocks put onto pages, top to bottom: a page begins where the next block, with
// the headings before it, would not fit; a table going on onto a new page repeats its heading
// row there.
class Pages {
public:
    Pages(const Content& content, double width, double height)
        : content_(content), width_(width), height_(height) {
        const std::vector<Block>& blocks = content.blocks();
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            if (!atTop() && y_ + chain(blocks, i, gap(blocks[i])) > height_)
                newPage();
            y_ += gap(blocks[i]);
            place(blocks[i]);
            below_ = blocks[i].bottom;
        }
    }

    const std::vector<std::vector<Mark>>& pages() const { return pages_; }

private:
    bool atTop() const { return pages_.empty() || pages_.back().empty(); }
    double gap(const Block& b) const { return atTop() ? 0 : std::max(below_, b.top); }

    // The height from here to the end of block i and of the blocks it keeps with.
    double chain(const std::vector<Block>& blocks, std::size_t i, double before) const {
        double h = before + content_.least(blocks[i]);
        for (; blocks[i].keepWithNext && i + 1 < blocks.size(); ++i)
            h += std::max(blocks[i].bottom, blocks[i + 1].top) + content_.least(blocks[i + 1]);
        return h;
    }

    void newPage() {
        pages_.emplace_back();
        y_ = 0;
        below_ = 0;
    }
    std::vector<Mark>& page() {
        if (pages_.empty())
            pages_.emplace_back();
        return pages_.back();
    }

    void place(const Block& b) {
        if (b.text) {
            page().push_back({Mark::Words, QRectF(0, y_, width_, b.text->height()), {}, b.text});
            y_ += b.text->height();
            return;
        }
        const TableLayout& t = *b.table;
        if (b.first() || atTop())
            header(t);
        const bool whole = content_.whole(b);
        for (std::size_t r = b.from; r < b.to; r = t.segmentEnd(r, b.to)) {
            const std::size_t end = t.segmentEnd(r, b.to);
            if (!whole && r != b.from && y_ + t.rows(r, end) > height_) {
                newPage();
                header(t);
            }
            for (std::size_t k = r; k < end; ++k)
                row(t, k);
        }
    }

    void header(const TableLayout& t) {
        if (t.header.empty())
            return;
        std::vector<Mark>& marks = page();
        for (std::size_t c = 0; c < t.header.size(); ++c) {
            const QRectF rect(t.x[c], y_, t.x[c + 1] - t.x[c], t.headerHeight);
            marks.push_back({Mark::Fill, rect, kHeaderFill, nullptr});
        }
        for (std::size_t c = 0; c < t.header.size(); ++c) {
            const QRectF rect(t.x[c], y_, t.x[c + 1] - t.x[c], t.headerHeight);
            marks.push_back({Mark::Frame, rect, {}, nullptr});
            marks.push_back({Mark::Words, rect.translated(kInset, kInset), {}, t.header[c]});
        }
        y_ += t.headerHeight;
    }

    void row(const TableLayout& t, std::size_t r) {
        const ReportRow& row = t.table->rows[r];
        std::vector<Mark>& marks = page();
        std::vector<QRectF> rects;
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            const ReportCell& cell = row.cells[c];
            if (cell.covered)
                continue;
            const std::size_t right = std::min(c + std::size_t(cell.columnSpan), t.x.size() - 1);
            const std::size_t below = std::min(r + std::size_t(cell.rowSpan), t.rowHeights.size());
            rects.emplace_back(t.x[c], y_, t.x[right] - t.x[c], t.rows(r, below));
            if (row.heading)
                marks.push_back({Mark::Fill, rects.back(), kGroupFill, nullptr});
        }
        std::size_t k = 0;
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            if (row.cells[c].covered)
                continue;
            marks.push_back({Mark::Frame, rects[k], {}, nullptr});
            marks.push_back({Mark::Words, rects[k].translated(kInset, kInset), {}, t.cells[r][c]});
            ++k;
        }
        y_ += t.rowHeights[r];
    }

    const Content& content_;
    const double width_;
    const double height_;
    std::vector<std::vector<Mark>> pages_;
    double y_ = 0;
    double below_ = 0; // the bottom margin of the block above
};

// A page's marks: the fills first, the cells' borders over them, then the text; each kind in
// one go, so that the pen is set once.
void draw(QPainter& painter, const std::vector<Mark>& marks) {
    std::vector<QRectF> frames;
    for (const Mark& mark : marks)
        if (mark.kind == Mark::Fill)
            painter.fillRect(mark.rect, mark.color);
        else if (mark.kind == Mark::Frame)
            frames.push_back(mark.rect);
    painter.setPen(QPen(kRule, kBorder));
    painter.setBrush(Qt::NoBrush);
    painter.drawRects(frames.data(), int(frames.size()));
    painter.setPen(Qt::black);
    for (const Mark& mark : marks)
        if (mark.kind == Mark::Words && !mark.text->empty())
            mark.text->draw(painter, mark.rect.topLeft());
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

        const Content content(r, writer, width, pageHeight - kFootRoom);
        const Pages laid(content, width, pageHeight - kFootRoom);
        const std::vector<std::vector<Mark>>& pages = laid.pages();

        QPainter painter;
        if (!painter.begin(&writer))
            throw std::runtime_error("the PDF writer cannot start a page");
        const QString footer = q(r.pageFooter);
        const int count = int(pages.size());
        for (int n = 0; n < count; ++n) {
            if (n > 0)
                writer.newPage();
            draw(painter, pages[std::size_t(n)]);

            const double rule = pageHeight + 8 * kPoint;
            painter.setPen(QPen(kRule, 0.5 * kPoint));
            painter.drawLine(QPointF(0, rule), QPointF(width, rule));
            painter.setPen(Qt::black);
            painter.setFont(content.fonts().footer);
            const QRectF text(0, rule + 2 * kPoint, width, 10 * kPoint);
            painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, q(r.title));
            painter.drawText(text, Qt::AlignRight | Qt::AlignTop, footer.arg(n + 1).arg(count));
        }
        painter.end();
    }
    return bytes;
}

} // namespace zentaro::report
