// zentaro-cli report end to end: the program itself, started without a display, writes the
// PDF; poppler's pdftotext reads it back as a PDF reader would.
#include "cli/cli_app.h"
#include "edition/edition.h"
#include "settings/settings_file.h"
#include "tests/cli/cli_fixture.h"
#include "tests/fields/fields_fixture.h"
#include "tests/report/report_fixture.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

#ifndef ZENTARO_CLI_PATH
#error "ZENTARO_CLI_PATH must name the zentaro-cli program"
#endif

using namespace zentaro;
using namespace cli_fixture;
using namespace report_fixture;
using fields_fixture::editionById;

namespace {

// The environment of a user's machine without a display: no X or Wayland display and no
// platform named.
QProcessEnvironment withoutDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

// The tool as a user starts it on such a machine.
ToolRun zentaroCli(const QStringList& args) {
    return runTool(args, {}, withoutDisplay());
}

QString textOf(const QString& pdf) {
    bool ok = false;
    const QString text = pdfText(pdf, ok);
    if (!ok)
        qWarning("%s", qPrintable(text));
    return ok ? text : QString();
}

} // namespace

class TestCliReport : public QObject {
    Q_OBJECT
private slots:
    void fullySetFile_data() {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("page");
        QTest::newRow("pl") << "pl"
                            << "Raport ustawień modułu GSM"
                            << "Strona %1 z %2";
        QTest::newRow("en") << "en"
                            << "GSM module settings report"
                            << "Page %1 of %2";
        QTest::newRow("g3") << "g3"
                            << "Raport ustawień modułu GSM"
                            << "Strona %1 z %2";
    }

    // Every user, every SMS text the window shows with its Polish letters, the PIN and the
    // access code masked, and every page numbered out of the number of pages.
    void fullySetFile() {
        QFETCH(QString, edition);
        QFETCH(QString, title);
        QFETCH(QString, page);
        QTemporaryDir dir;
        const QString settings = dir.filePath("klient.orvik");
        const QString pdf = dir.filePath("klient.pdf");
        save(settings, fullySet());
        const ToolRun run = zentaroCli({"report", settings, "-o", pdf, "--edition", edition});
        QVERIFY2(run.status == 0, qPrintable(run.err));

        const QString text = textOf(pdf);
        QVERIFY(text.startsWith(title + " "));
        QVERIFY(text.contains("klient.orvik"));
        for (int n = 0; n < 4; ++n) {
            QVERIFY2(text.contains(kUserNumbers[n]), qPrintable(kUserNumbers[n]));
            QVERIFY2(text.contains(kUserNames[n]), qPrintable(kUserNames[n]));
        }
        for (int i = 1; i <= 8; ++i)
            for (int j = 1; j <= 2; ++j)
                QVERIFY2(text.contains(inputText(i, j)), qPrintable(inputText(i, j)));
        for (int k : kShownSpecials)
            for (int j = 1; j <= 2; ++j)
                QVERIFY2(text.contains(specialText(k, j)), qPrintable(specialText(k, j)));
        QCOMPARE(text.count("****"), 2);
        QVERIFY(!text.contains(kPin));
        QVERIFY(!text.contains(kAccessCode));

        bool ok = false;
        const int pages = pdfPages(pdf, ok);
        QVERIFY(ok);
        QVERIFY2(pages >= 2 && pages <= 6, qPrintable(QString::number(pages)));
        const QStringList texts = pdfPageTexts(pdf, ok);
        QVERIFY2(ok, qPrintable(texts.value(0)));
        QCOMPARE(texts.size(), pages);
        for (int p = 1; p <= pages; ++p) {
            const QString& one = texts[p - 1];
            QVERIFY2(one.endsWith(title + " " + page.arg(p).arg(pages)), qPrintable(one.right(80)));
            // No page ends with a heading whose table begins on the next.
            for (const char* tab :
                 {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4", "TabSheet5"}) {
                QString heading = QString::fromUtf8(editionById(edition).caption(tab));
                heading[0] = heading[0].toUpper();
                QVERIFY2(!one.endsWith(heading + " " + title + " " + page.arg(p).arg(pages)),
                         qPrintable(heading));
            }
            // An input's two reactions are never parted by a page break.
            for (int i = 1; i <= 8; ++i)
                QVERIFY2(one.contains(inputText(i, 1)) == one.contains(inputText(i, 2)),
                         qPrintable(QString("input %1 on page %2").arg(i).arg(p)));
        }
    }

    void codesIncluded() {
        QTemporaryDir dir;
        const QString settings = dir.filePath("klient.orvik");
        const QString pdf = dir.filePath("klient.pdf");
        save(settings, fullySet());
        const ToolRun run = zentaroCli({"report", "--include-codes", settings, "-o", pdf});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        const QString text = textOf(pdf);
        QVERIFY(text.contains("Pin karty " + kPin));
        QVERIFY(text.contains("Kod dostępu przez SMS " + kAccessCode));
        QVERIFY(!text.contains("****"));
    }

    // Users 2 and 4 have nothing set: the table has the rows of users 1 and 3, and names the
    // others under it.
    void emptyUsersGiveNoRows() {
        fields::Settings s = fullySet();
        for (int n : {2, 4}) {
            s.record.setUserNumber(n, "");
            s.notes.setUserName(n, "");
            s.notes.setUserNotes(n, "");
        }
        QTemporaryDir dir;
        const QString settings = dir.filePath("dwaj.orvik");
        const QString pdf = dir.filePath("dwaj.pdf");
        save(settings, s);
        const ToolRun run = zentaroCli({"report", settings, "-o", pdf});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        const QString text = textOf(pdf);
        const qsizetype from = text.indexOf("Numery telefonów");
        const qsizetype to = text.indexOf("Wejścia", from);
        QVERIFY(from >= 0 && to > from);
        QCOMPARE(text.mid(from, to - from),
                 QString("Numery telefonów tel. Nazwa Uwagi "
                         "Użytkownik 1 +48600100201 Jan Kowalski Uwagi 1: klucze u sąsiada "
                         "dzwonić po 18 "
                         "Użytkownik 3 +48600100203 Łukasz Ślęzak Uwagi 3: klucze u sąsiada "
                         "dzwonić po 18 "
                         "Bez ustawień: Użytkownik 2, Użytkownik 4 "));
    }

    void failures_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("no output") << QStringList{"report", "%in"} << 2 << "--output is required";
        QTest::newRow("unknown edition")
            << QStringList{"report", "%in", "-o", "%out", "--edition", "de"} << 2
            << "unknown edition";
        QTest::newRow("no such file")
            << QStringList{"report", "%missing", "-o", "%out"} << 3 << "missing.orvik";
        QTest::newRow("damaged file")
            << QStringList{"report", "%damaged", "-o", "%out"} << 3 << "damaged.orvik";
        QTest::newRow("no such folder")
            << QStringList{"report", "%in", "-o", "%nofolder"} << 3 << "nofolder";
    }

    // An error naming what is wrong; nothing is written, an earlier report stays as it was.
    void failures() {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        QTemporaryDir dir;
        save(dir.filePath("in.orvik"), fullySet());
        writeText(dir.filePath("damaged.orvik"), "not a settings file");
        writeText(dir.filePath("out.pdf"), "earlier report");
        const std::pair<QString, QString> files[] = {
            {"%in", "in.orvik"},
            {"%out", "out.pdf"},
            {"%missing", "missing.orvik"},
            {"%damaged", "damaged.orvik"},
            {"%nofolder", "nofolder/out.pdf"},
        };
        for (QString& a : args)
            for (const auto& [token, name] : files)
                if (a == token)
                    a = dir.filePath(name);
        const ToolRun run = zentaroCli(args);
        QCOMPARE(run.status, status);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QFile kept(dir.filePath("out.pdf"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("earlier report"));
        QVERIFY(!QFile::exists(dir.filePath("nofolder")));
    }

    // In a process without a QGuiApplication (this test's own) the command says what is
    // missing instead of failing inside Qt.
    void withoutGraphics() {
        QTemporaryDir dir;
        save(dir.filePath("in.orvik"), fullySet());
        const Result r = run({"report", dir.filePath("in.orvik"), "-o", dir.filePath("out.pdf")});
        QCOMPARE(r.status, int(cli::kExitUsage));
        QCOMPARE(r.err.size(), 1);
        QVERIFY2(r.err[0].contains("graphics library"), qPrintable(r.err[0]));
        QVERIFY(!QFile::exists(dir.filePath("out.pdf")));
    }

    void wordsOnStandardError_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("err");
        // A session without a runtime folder (a service, a plain ssh login) needs none.
        QTest::newRow("no runtime folder") << "%out" << 0 << "";
        // /dev/tty in a process that has no terminal is no named pipe.
        QTest::newRow("terminal when there is none")
            << "/dev/tty" << 3 << "/dev/tty: " + QString::fromLocal8Bit(std::strerror(ENXIO));
    }

    // Standard error says what is true, and nothing when all went well.
    void wordsOnStandardError() {
#ifdef Q_OS_WIN
        QSKIP("sessions and terminals of POSIX systems");
#else
        QFETCH(QString, output);
        QFETCH(int, status);
        QFETCH(QString, err);
        QTemporaryDir dir;
        save(dir.filePath("in.orvik"), fullySet());
        if (output == "%out")
            output = dir.filePath("out.pdf");
        QProcessEnvironment env = withoutDisplay();
        env.remove("XDG_RUNTIME_DIR");
        QProcess p;
        p.setProcessEnvironment(env);
        p.start("setsid", {"-w", QStringLiteral(ZENTARO_CLI_PATH), "report",
                           dir.filePath("in.orvik"), "-o", output});
        const ToolRun run = finished(p);
        QVERIFY2(run.status == status, qPrintable(dump(run)));
        QCOMPARE(run.err.trimmed(), err.isEmpty() ? QString() : "zentaro-cli: " + err);
#endif
    }
};

QTEST_GUILESS_MAIN(TestCliReport)
#include "tst_cli_report.moc"
