// The yardstick of zentaro-cli report: bare_pdf PAGES.txt OUT.pdf writes the text of the pages
// (pages parted by form feeds, as pdftotext gives them) line by line onto A4 pages with
// QPdfWriter, in the report's font, without laying anything out.
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QtGlobal>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3)
        return 2;
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    const QStringList pages = QString::fromUtf8(in.readAll()).split(QChar(u'\f'));
    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(18, 15, 18, 10), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer))
        return 1;
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(8.5);
    painter.setFont(font);
    const int line = painter.fontMetrics().lineSpacing();
    bool first = true;
    for (const QString& page : pages) {
        if (page.trimmed().isEmpty())
            continue;
        if (!first)
            writer.newPage();
        first = false;
        int y = line;
        for (const QString& text : page.split(QChar(u'\n'))) {
            painter.drawText(0, y, text);
            y += line;
        }
    }
    return painter.end() ? 0 : 1;
}
