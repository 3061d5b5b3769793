// The report's pages: as the content grows line by line, no page break parts a heading from
// its table or the two reactions of an input, and every page is numbered.
#include "report/report_pdf.h"
#include "report/settings_report.h"
#include "report_fixture.h"

#include "edition/edition.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace zentaro;
using namespace report_fixture;

Q_DECLARE_METATYPE(const zentaro::Edition*)

namespace {

// The report as a PDF file at `path`, and the text of its pages.
QStringList writtenPages(const QString& path, const report::SettingsReport& r, bool& ok) {
    QFile file(path);
    ok = file.open(QIODevice::WriteOnly) && file.write(report::reportPdf(r)) > 0;
    file.close();
    return ok ? pdfPageTexts(path, ok) : QStringList{};
}

} // namespace

class TestReportPdf : public QObject {
    Q_OBJECT
private slots:
    void pageBreaks() {
        const Edition& ed = editionPl();
        QStringList headings;
        for (const char* tab : {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4", "TabSheet5"}) {
            QString heading = QString::fromUtf8(ed.caption(tab));
            heading[0] = heading[0].toUpper();
            headings << heading;
        }
        headings << "Potwierdzenie reakcji wyjścia";
        QTemporaryDir dir;
        const QString pdf = dir.filePath("raport.pdf");
        // Each step pushes everything after the users' table down by one line of notes.
        QString notes;
        for (int lines = 0; lines < 24; ++lines) {
            fields::Settings s = fullySet();
            s.notes.setUserNotes(1, cp(notes));
            notes += QStringLiteral("wiersz %1\r\n").arg(lines);
            report::ReportOptions options;
            options.date = "2024-05-06";
            bool ok = false;
            const QStringList texts = writtenPages(pdf, report::buildReport(s, ed, options), ok);
            QVERIFY2(ok, qPrintable(texts.value(0)));
            const int pages = pdfPages(pdf, ok);
            QVERIFY(ok);
            QCOMPARE(texts.size(), pages);
            for (int p = 1; p <= pages; ++p) {
                const QString& text = texts[p - 1];
                const QString footer =
                    QStringLiteral(" Raport ustawień modułu GSM Strona %1 z %2").arg(p).arg(pages);
                QVERIFY2(text.endsWith(footer), qPrintable(text.right(80)));
                for (const QString& heading : headings)
                    QVERIFY2(!text.endsWith(heading + footer),
                             qPrintable(QString("%1 lines: page %2 ends with %3")
                                            .arg(lines)
                                            .arg(p)
                                            .arg(heading)));
                for (int i = 1; i <= 8; ++i)
                    QVERIFY2(text.contains(inputText(i, 1)) == text.contains(inputText(i, 2)),
                             qPrintable(QString("%1 lines: input %2 parted on page %3")
                                            .arg(lines)
                                            .arg(i)
                                            .arg(p)));
            }
        }
    }

    // A heading goes to the next page with its table when the table's first row does not fit
    // under it: after a table of one row, two, three... one of them ends a page just so.
    void headingStaysWithItsTable() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("raport.pdf");
        const auto table = [](int rows) {
            report::ReportTable t;
            t.header = {"Nazwa", "Wartość"};
            t.widths = {0.5, 0.5};
            for (int r = 0; r < rows; ++r)
                t.rows.push_back({{{"wiersz " + std::to_string(r)}, {"wartość"}}});
            return t;
        };
        for (int rows = 40; rows < 90; ++rows) {
            report::SettingsReport r;
            r.title = "Raport";
            r.pageFooter = "Strona %1 z %2";
            r.sections = {{"Pierwsza", {table(rows)}}, {"Druga", {table(3)}}};
            bool ok = false;
            const QStringList texts = writtenPages(pdf, r, ok);
            QVERIFY2(ok, qPrintable(texts.value(0)));
            for (int p = 1; p <= texts.size(); ++p) {
                const QString footer =
                    QStringLiteral("Raport Strona %1 z %2").arg(p).arg(texts.size());
                QVERIFY2(texts[p - 1].endsWith(footer), qPrintable(texts[p - 1].right(60)));
                QVERIFY2(
                    !texts[p - 1].endsWith("Druga " + footer),
                    qPrintable(QString("%1 rows: page %2 ends with the heading").arg(rows).arg(p)));
            }
            // A table going on onto the next page begins it with its heading row again.
            for (int p = 1; p < texts.size(); ++p)
                if (!texts[p].startsWith("Druga"))
                    QVERIFY2(texts[p].startsWith("Nazwa Wartość wiersz"),
                             qPrintable(QString("%1 rows: page %2").arg(rows).arg(p + 1)));
            // The heading, the table's heading row and its first row together.
            const int pageOfHeading = int(texts.indexOf(QRegularExpression(".*Druga.*")));
            QVERIFY(pageOfHeading >= 0);
            QVERIFY2(texts[pageOfHeading].contains("Druga Nazwa Wartość wiersz 0 wartość"),
                     qPrintable(QString("%1 rows").arg(rows)));
        }
    }

    // A group of rows taller than most of a page goes on over as many pages as it needs: every
    // row once, in order, above the page's footer, under the table's heading row again.
    void tallGroupRunsOver() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("raport.pdf");
        report::ReportTable t;
        t.header = {"Nazwa", "Wartość"};
        t.widths = {0.5, 0.5};
        t.rows.push_back({{{"Grupa", 1, 2, false}, {"", 1, 1, true}}, true});
        constexpr int kRows = 150;
        for (int r = 0; r < kRows; ++r)
            t.rows.push_back({{{"wiersz " + std::to_string(r)}, {"wartość\ndruga linia"}}});
        report::SettingsReport r;
        r.title = "Raport";
        r.pageFooter = "Strona %1 z %2";
        r.sections = {{"Jedyna", {t}}};
        bool ok = false;
        const QStringList texts = writtenPages(pdf, r, ok);
        QVERIFY2(ok, qPrintable(texts.value(0)));
        QVERIFY(texts.size() >= 3);
        int next = 0;
        for (int p = 0; p < texts.size(); ++p) {
            if (p > 0)
                QVERIFY2(texts[p].startsWith("Nazwa Wartość wiersz"),
                         qPrintable(texts[p].left(60)));
            static const QRegularExpression row("wiersz (\\d+)");
            for (const QRegularExpressionMatch& m : row.globalMatch(texts[p]))
                QCOMPARE(m.captured(1).toInt(), next++);
        }
        QCOMPARE(next, kRows);

        // Each page's words stand above the rule over its footer.
        const QString boxes = runTool("pdftotext", {"-bbox", pdf, "-"}, ok);
        QVERIFY2(ok, qPrintable(boxes));
        static const QRegularExpression word("<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" "
                                             "xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">([^<]*)<");
        for (const QString& page : boxes.split("<page ").mid(1)) {
            double footerTop = 1e9, lowest = 0;
            for (const QRegularExpressionMatch& m : word.globalMatch(page))
                if (m.captured(3) == "Strona")
                    footerTop = m.captured(1).toDouble();
            for (const QRegularExpressionMatch& m : word.globalMatch(page))
                if (m.captured(1).toDouble() < footerTop - 1)
                    lowest = std::max(lowest, m.captured(2).toDouble());
            QVERIFY2(lowest + 8 < footerTop,
                     qPrintable(QString("%1 %2").arg(lowest).arg(footerTop)));
        }
    }

    // A column heading that wraps keeps its unit on one line with the word before it, as
    // "[ x 0,1s]" is read as one piece.
    void headingUnitsStayWhole_data() {
        QTest::addColumn<const Edition*>("edition");
        QTest::addColumn<QString>("piece");
        QTest::newRow("pl reaction time") << &editionPl() << "reakcji [ x 0,1s]";
        QTest::newRow("pl blocking time") << &editionPl() << "reakcji. [x 10s]";
        QTest::newRow("en reaction time") << &editionEn() << "reaction [ x 0,1s]";
        QTest::newRow("en blocking time") << &editionEn() << "reaction [x 10s]";
    }
    void headingUnitsStayWhole() {
        QFETCH(const Edition*, edition);
        QFETCH(QString, piece);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("raport.pdf");
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(report::reportPdf(report::buildReport(fullySet(), *edition, {})));
        file.close();
        bool ok = false;
        const QString text = runTool("pdftotext", {"-raw", "-enc", "UTF-8", pdf, "-"}, ok);
        QVERIFY2(ok, qPrintable(text));
        QStringList lines = text.split(u'\n');
        for (QString& line : lines)
            line = line.replace(QChar(0x00A0), u' ').simplified();
        QVERIFY2(std::ranges::any_of(lines, [&](const QString& l) { return l.contains(piece); }),
                 qPrintable(lines.filter("[").join(" | ")));
    }
};

QTEST_MAIN(TestReportPdf)
#include "tst_report_pdf.moc"
