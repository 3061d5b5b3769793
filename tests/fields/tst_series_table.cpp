// The table of a series as spreadsheets write it, the checks of its cells, the file stems of
// its units and the summary kept beside them.
#include "fields/field_assignment.h"
#include "fields/series_summary.h"
#include "fields/series_table.h"
#include "settings/cp1250.h"

#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

using namespace zentaro;
using namespace zentaro::fields;

namespace {

using Records = std::vector<std::vector<std::string>>;

// Built on first use and shared by every test, so each comparison against base() sees the same
// Polish window defaults; tests that change settings copy it first.
const Settings& base() {
    static const Settings s = windowDefaults(editionPl());
    return s;
}

// Reads one element back as text by its name: a Byte field as its decimal number, a Code field as
// its raw bytes, and any other field as a text whose first byte gives its length, converted from
// Windows-1250 to UTF-8. A first byte of 9 followed by nine digits yields those nine digits.
std::string element(const Settings& s, const char* name) {
    std::string error;
    // The result is used without looking at error, so every name passed here must be one
    // parseElementName accepts.
    const auto e = parseElementName(name, error);
    const auto b = e->bytes(s);
    if (e->field->kind == FieldKind::Byte)
        return std::to_string(b[0]);
    if (e->field->kind == FieldKind::Code)
        return std::string(b.begin(), b.end());
    return utf8FromCp1250(
        std::string_view(reinterpret_cast<const char*>(b.data()) + 1, std::min<int>(b[0], 255)));
}

// Joins the text of every error, in order, with " | ". QVERIFY2 uses it as its failure message, so
// a failing case shows all the errors and not only the first.
QString errorsOf(const SeriesTable& t) {
    QStringList out;
    for (const SeriesError& e : t.errors)
        out << QString::fromStdString(e.text());
    return out.join(" | ");
}

} // namespace

// Lets the nested vector be a QTest data column and be read with QFETCH in csv().
Q_DECLARE_METATYPE(Records)

class TestSeriesTable : public QObject {
    Q_OBJECT
private slots:
    // QTest runs each slot once for every row that the _data slot of the same name adds.
    void csv_data();
    void csv();
    void cellErrors_data();
    void cellErrors();
    void spreadsheetEncodingsGiveTheSameUnits();
    void unitSettingsAreBasePlusCells();
    void strictRefusesWhatSetOnlyWarnsAbout_data();
    void strictRefusesWhatSetOnlyWarnsAbout();
    void fileStems_data();
    void fileStems();
    void summaryRoundTripAndResume();
};

// Each row gives the raw file bytes and what parseCsv must find in them: the records, the
// separator and the encoding flag.
void TestSeriesTable::csv_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Records>("records");
    QTest::addColumn<char>("separator");
    QTest::addColumn<bool>("windows1250");
    QTest::newRow("semicolons, LF")
        << QByteArray("a;b\n1;2\n") << Records{{"a", "b"}, {"1", "2"}} << ';' << false;
    QTest::newRow("commas, CRLF, no final break")
        << QByteArray("a,b\r\n1,2") << Records{{"a", "b"}, {"1", "2"}} << ',' << false;
    QTest::newRow("BOM") << QByteArray("\xEF\xBB\xBFu;v\nx;y\n") << Records{{"u", "v"}, {"x", "y"}}
                         << ';' << false;
    // The separator is taken from the header outside quotes, so the semicolon inside the quoted
    // first cell does not count and the comma is chosen.
    QTest::newRow("separator from the header, outside quotes")
        << QByteArray("\"a;b\",c\n1,2\n") << Records{{"a;b", "c"}, {"1", "2"}} << ',' << false;
    // A quoted cell keeps the separator, reads a doubled quote as one quote, and returns its CRLF
    // as a single LF; the cell left empty after z comes back as an empty string.
    QTest::newRow("quoted separator, doubled quote, line break")
        << QByteArray("n;t\n\"x;y\";\"say \"\"hi\"\"\r\nnext\"\nz;\n")
        << Records{{"n", "t"}, {"x;y", "say \"hi\"\nnext"}, {"z", ""}} << ';' << false;
    // A line of separators only gives one empty cell per column, while a blank line gives a record
    // of a single empty cell, so records in one table can differ in length.
    QTest::newRow("empty cells and a blank line")
        << QByteArray("a;b;c\n;;\n\n1;;3\n")
        << Records{{"a", "b", "c"}, {"", "", ""}, {""}, {"1", "", "3"}} << ';' << false;
    // For this row parseCsv reports windows1250 and still returns the cells in UTF-8, equal to
    // those of the UTF-8 row below.
    QTest::newRow("Windows-1250") << QByteArray("imi\xEA;\xA3\xF3\x64\x9F\n") // imię;Łódź
                                  << Records{{"imię", "Łódź"}} << ';' << true;
    QTest::newRow("UTF-8 Polish") << QByteArray("imię;Łódź\n") << Records{{"imię", "Łódź"}} << ';'
                                  << false;
}

void TestSeriesTable::csv() {
    QFETCH(QByteArray, bytes);
    QFETCH(Records, records);
    QFETCH(char, separator);
    QFETCH(bool, windows1250);
    const CsvText csv = parseCsv(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    QCOMPARE(csv.records, records);
    QCOMPARE(csv.separator, separator);
    QCOMPARE(csv.windows1250, windows1250);
    // No row leaves a quote open, so unclosedQuote must be false for each of them.
    QVERIFY(!csv.unclosedQuote);
    // What csvCell writes reads back the same.
    std::string written;
    // Rebuilds each record with csvCell and the detected separator, ending every line with CRLF.
    // The one-empty-cell record from the blank-line row becomes an empty line and must parse back
    // as the same single empty cell.
    for (const auto& r : records) {
        for (std::size_t k = 0; k < r.size(); ++k)
            written += (k ? std::string(1, separator) : "") + csvCell(r[k], separator);
        written += "\r\n";
    }
    QCOMPARE(parseCsv(written).records, records);
}

// Each row is a table read against base() and the start of its first error, compared as a prefix.
// Row 1 is the header, and columns are named by spreadsheet letters, with A the unit column.
void TestSeriesTable::cellErrors_data() {
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("error"); // the first error, as shown
    // Five columns, A to E: the unit and four fields. Each data row below fills only the cell
    // under test and leaves the rest empty.
    const QByteArray head = "unit;userNumber.1;simPin;outputOnCode.1;userName.1\n";
    QTest::newRow("number too long") << head + "a;1234567890123456;;;\n"
                                     << "row 2, column B (userNumber.1): 16 characters";
    QTest::newRow("number with a letter") << head + "a;60010020x;;;\n"
                                          << "row 2, column B (userNumber.1): the window takes "
                                             "digits";
    QTest::newRow("number of 2 digits") << head + "a;60;;;\n"
                                        << "row 2, column B (userNumber.1): the window takes an "
                                           "empty number";
    QTest::newRow("PIN of 3 digits") << head + "a;;123;;\n"
                                     << "row 2, column C (simPin): the window takes empty or 4";
    QTest::newRow("PIN with letters") << head + "a;;12a4;;\n"
                                      << "row 2, column C (simPin)";
    QTest::newRow("code of 1 character") << head + "a;;;Z;\n"
                                         << "row 2, column D (outputOnCode.1)";
    QTest::newRow("character outside Windows-1250")
        << head + "a;;;;日本\n"
        << "row 2, column E (userName.1): the character '日'";
    // The quoted cell spans two lines of the file but forms one record, so unit b on the fourth
    // line of the file is reported as row 3.
    QTest::newRow("third row, counted as a spreadsheet shows it")
        << head + "a;;;;\"two\nlines\"\nb;;1;;\n"
        << "row 3, column C (simPin)";
    QTest::newRow("unknown header")
        << QByteArray("unit;userNumbr.1\na;1\n") << "row 1, column B (userNumbr.1): not a field";
    QTest::newRow("field without its index") << QByteArray("unit;userNumber\na;600100200\n")
                                             << "row 1, column B (userNumber): not a field";
    // userNumber[1] is taken as the same element as userNumber.1, so a duplicate is caught even
    // when it is spelled the other way.
    QTest::newRow("one field twice") << QByteArray("unit;userNumber.1;userNumber[1]\na;;\n")
                                     << "row 1, column C (userNumber[1]): the same field as "
                                        "column B";
    // A name made of a single blank counts as no name, even though the row holds a number.
    QTest::newRow("empty unit name") << head + " ;600100200;;;\n"
                                     << "row 2, column A (unit): the "
                                        "unit has no name";
    // Slash and colon both become _ in a file stem, so these two names would give the same files.
    // The clash is reported on the later row and names the earlier one.
    QTest::newRow("names giving the same files")
        << head + "Gate/1;;;;\nGate:1;;;;\n"
        << "row 3, column A (unit): the unit's files would "
           "have the same name as those of row 2";
    QTest::newRow("names alike but for letter case")
        << head + "Brama ŁÓDŹ;;;;\nbrama łódź;;;;\n"
        << "row 3, column A (unit): the unit's files would have the same name as those of row 2";
    // A value in column F, beyond the five headers, is an error and is not ignored.
    QTest::newRow("value beyond the headers") << head + "a;;;;;x\n"
                                              << "row 2, column F: a value";
    QTest::newRow("byte out of range") << QByteArray("unit;smsSendAttempts\na;11\n")
                                       << "row 2, column B (smsSendAttempts): 11 is outside";
    QTest::newRow("unclosed quote") << head + "a;\"600\n"
                                    << "row 2: a quoted cell is not closed";
    // A data row whose cells are all empty is not a unit, unlike the blank-name row above, which
    // carries a number. A table made only of such rows has no units.
    QTest::newRow("no units") << head + ";;;;\n"
                              << "the table lists no units";
    // Even empty input is reported at row 1.
    QTest::newRow("empty file") << QByteArray() << "row 1: the table has no header line";
}

void TestSeriesTable::cellErrors() {
    QFETCH(QByteArray, table);
    QFETCH(QString, error);
    // Every row must fail, with ok() false and at least one error. Only the first error is
    // compared, and the failure message lists all of them.
    const SeriesTable t = readSeriesTable(table.toStdString(), base(), editionPl());
    QVERIFY(!t.ok());
    QVERIFY2(!t.errors.empty(), "no error");
    QVERIFY2(QString::fromStdString(t.errors.front().text()).startsWith(error),
             qPrintable(errorsOf(t)));
}

void TestSeriesTable::spreadsheetEncodingsGiveTheSameUnits() {
    // A Polish spreadsheet's default (Windows-1250, semicolons, CRLF) and a UTF-8 export with
    // commas and quotes.
    const std::string cp1250 =
        "Jednostka;userNumber.1;userName.1;inputSmsText.1.1;simPin\r\n"
        "Brama \xA3\xF3\x64\x9F;600100200;Pawe\xB3;\"Alarm; wej\x9C\x63ie\";1234\r\n"
        "Pompa 2;+48600100201;\xAF\x61\x6E\x65ta;;\r\n";
    const std::string utf8 =
        "\xEF\xBB\xBFJednostka,userNumber.1,userName.1,inputSmsText.1.1,simPin\n"
        "Brama Łódź,600100200,Paweł,Alarm; wejście,1234\n"
        "\"Pompa 2\",+48600100201,\"Żaneta\",,\n";
    // Both texts are read against the same base. The first is detected as Windows-1250 and the
    // second is not, and the name of the first column does not matter to either.
    const SeriesTable a = readSeriesTable(cp1250, base(), editionPl());
    const SeriesTable b = readSeriesTable(utf8, base(), editionPl());
    QVERIFY2(a.ok(), qPrintable(errorsOf(a)));
    QVERIFY2(b.ok(), qPrintable(errorsOf(b)));
    QVERIFY(a.windows1250 && !b.windows1250);
    QCOMPARE(a.units.size(), std::size_t(2));
    QCOMPARE(b.units.size(), a.units.size());
    for (std::size_t k = 0; k < a.units.size(); ++k) {
        QCOMPARE(a.units[k].name, b.units[k].name);
        // row counts the header as row 1, and both tables put their units on the same lines, so
        // the rows must match.
        QCOMPARE(a.units[k].row, b.units[k].row);
        QVERIFY(unitSettings(base(), a.units[k], editionPl()) ==
                unitSettings(base(), b.units[k], editionPl()));
    }
    // The name comes back in UTF-8 even from the Windows-1250 table, and the quoted SMS text keeps
    // its semicolon.
    QCOMPARE(a.units[0].name, std::string("Brama Łódź"));
    QCOMPARE(element(unitSettings(base(), a.units[0], editionPl()), "inputSmsText.1.1"),
             std::string("Alarm; wejście"));
}

void TestSeriesTable::unitSettingsAreBasePlusCells() {
    // Two assignments are applied to the base first, so that values taken from the base can be
    // told apart from plain window defaults in the checks below.
    Settings b = base();
    std::vector<std::string> w;
    applyAssignment("userNumber.2=600999999", b, editionPl(), w);
    applyAssignment("userName.2=Base", b, editionPl(), w);
    // The first column is the unit column whatever its header says: here it is u, where the
    // previous test used Jednostka.
    const SeriesTable t = readSeriesTable("u;userNumber.1;userName.2;reportInterval\n"
                                          "one;600100200;;12\n"
                                          "two;;Other;\n",
                                          b, editionPl());
    QVERIFY2(t.ok(), qPrintable(errorsOf(t)));
    const Settings one = unitSettings(b, t.units[0], editionPl());
    const Settings two = unitSettings(b, t.units[1], editionPl());
    QCOMPARE(element(one, "userNumber.1"), std::string("600100200"));
    QCOMPARE(element(one, "userName.2"), std::string("Base")); // empty cell: the base's
    QCOMPARE(element(one, "reportInterval"), std::string("12"));
    // Unit two leaves userNumber.1 empty, so it keeps whatever the base holds there.
    QCOMPARE(element(two, "userNumber.1"), element(b, "userNumber.1"));
    QCOMPARE(element(two, "userName.2"), std::string("Other"));
    QCOMPARE(element(two, "userNumber.2"), std::string("600999999"));
    // number counts units from 1 in table order, and row counts from the header as row 1, so the
    // second unit is number 2 on row 3.
    QCOMPARE(t.units[1].number, 2);
    QCOMPARE(t.units[1].row, 3);
}

// Each assignment must be refused by setElementStrictly. Apart from the user numbers,
// applyAssignment must at least warn about each one.
void TestSeriesTable::strictRefusesWhatSetOnlyWarnsAbout_data() {
    QTest::addColumn<QString>("assignment");
    QTest::newRow("range") << "reportInterval=25";
    QTest::newRow("mask") << "optionFlags=255";
    QTest::newRow("PIN") << "simPin=12";
    QTest::newRow("access code") << "smsAccessCode=abc";
    QTest::newRow("SMS text") << "inputSmsText.1.1=" + QString(36, 'x');
    QTest::newRow("number with a blank") << "userNumber.3=600 100 200";
    QTest::newRow("two signs") << "userNumber.3=+-600100200";
}

void TestSeriesTable::strictRefusesWhatSetOnlyWarnsAbout() {
    QFETCH(QString, assignment);
    const std::string a = assignment.toStdString();
    // The lenient path changes its own copy of the base, so nothing it does can affect the strict
    // check.
    Settings lenient = base();
    std::vector<std::string> warnings;
    applyAssignment(a, lenient, editionPl(), warnings);
    const bool warned = !warnings.empty();
    Settings strict = base();
    std::string error;
    // The name is the text before the first '=' and the value is everything after it.
    const auto e = parseElementName(a.substr(0, a.find('=')), error);
    // setElementStrictly must throw InputError and leave strict as it was; the next line compares
    // it with base().
    QVERIFY_THROWS_EXCEPTION(
        InputError, setElementStrictly(*e, a.substr(a.find('=') + 1), strict, editionPl()));
    QVERIFY(strict == base()); // nothing changed
    // The range, the mask, the lengths: --set warns; the number rules are the window's keys.
    if (!assignment.startsWith("userNumber"))
        QVERIFY(warned);
}

// Each row maps a unit name to its file stem. Path characters and line breaks become _, blanks and
// dots at either end are removed, and a device name, with or without an extension, gets an
// underscore after it.
void TestSeriesTable::fileStems_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stem");
    QTest::newRow("plain") << "Brama 1"
                           << "Brama 1";
    QTest::newRow("Polish") << "Łódź, ul. Długa"
                            << "Łódź, ul. Długa";
    QTest::newRow("path characters") << "a/b\\c:d*e?f\"g<h>i|j"
                                     << "a_b_c_d_e_f_g_h_i_j";
    QTest::newRow("dots and blanks around") << " ..x.. "
                                            << "x";
    QTest::newRow("line break") << "two\nlines"
                                << "two_lines";
    QTest::newRow("device name") << "com1"
                                 << "com1_";
    QTest::newRow("device name with extension") << "NUL.txt"
                                                << "NUL_.txt";
    // Trimming can leave nothing, and the stem is then the empty string.
    QTest::newRow("nothing left") << " . "
                                  << "";
}

void TestSeriesTable::fileStems() {
    QFETCH(QString, name);
    QFETCH(QString, stem);
    QCOMPARE(QString::fromStdString(safeFileStem(name.toStdString())), stem);
}

void TestSeriesTable::summaryRoundTripAndResume() {
    const SeriesTable t = readSeriesTable("u;userName.1\nA;\"x;y\"\nB;\nC;\n", base(), editionPl());
    QVERIFY2(t.ok(), qPrintable(errorsOf(t)));
    SeriesSummary s;
    // A fresh summary has no entries, so the first unit not done is index 0.
    QCOMPARE(s.firstNotDone(t), std::size_t(0));
    // The verification text holds quotes and a semicolon, and B's reason holds a line break, so
    // the save and load below must quote them and bring them back intact.
    s.record({"A", "2026-01-02 03:04:05", "/dev/ttyUSB0", UnitResult::Done, "",
              ModuleState::Verified, "A-backup.orvik", "all \"1195\"; bytes"});
    s.record({"B", "2026-01-02 03:05:00", "COM3", UnitResult::Failed, "the module did not\nanswer",
              ModuleState::PartiallyWritten, "", ""});
    s.record({"C", "2026-01-02 03:06:00", "", UnitResult::Done, "", ModuleState::Verified, "", ""});
    // A is done and B failed, so the first unit not done is B at index 1, even though C after it
    // is done.
    QCOMPARE(s.firstNotDone(t), std::size_t(1));
    QTemporaryDir dir;
    const std::filesystem::path folder(dir.path().toStdU16String());
    // A false result from saveSeriesSummary means the save reported no problem.
    QVERIFY(!saveSeriesSummary(folder, s));
    std::vector<std::string> problems;
    // The summary is read back from the same folder. Lines that cannot be read are reported in
    // problems, which must stay empty here.
    const SeriesSummary back = loadSeriesSummary(folder, problems);
    QVERIFY(problems.empty());
    QCOMPARE(back.entries().size(), std::size_t(3));
    for (std::size_t k = 0; k < 3; ++k) {
        const SummaryEntry& a = s.entries()[k];
        const SummaryEntry& b = back.entries()[k];
        QCOMPARE(b.unit, a.unit);
        QCOMPARE(b.when, a.when);
        QCOMPARE(b.port, a.port);
        QVERIFY(b.result == a.result && b.module == a.module);
        QCOMPARE(b.reason, a.reason);
        QCOMPARE(b.backupFile, a.backupFile);
        QCOMPARE(b.verification, a.verification);
    }
    // isDone looks a unit up by its name and is true only for a Done result.
    QVERIFY(back.isDone("C") && !back.isDone("B"));
    // A later outcome replaces the unit's line.
    SeriesSummary again = back;
    again.record({"B", "later", "COM4", UnitResult::Done, "", ModuleState::Verified, "", ""});
    QCOMPARE(again.entries().size(), std::size_t(3));
    // With B now done, every unit in t is done, so firstNotDone returns 3, the number of units.
    QCOMPARE(again.firstNotDone(t), std::size_t(3));
    // A line a spreadsheet mangled is named and left out; the others stay.
    std::string text = s.toCsv() + "D;when;port;maybe;;verified;;\r\n";
    // The appended D line has maybe where a result belongs. fromCsv reports it once in problems,
    // which is still empty from the load above, and keeps the three good entries.
    const SeriesSummary mangled = SeriesSummary::fromCsv(text, problems);
    QCOMPARE(mangled.entries().size(), std::size_t(3));
    QCOMPARE(problems.size(), std::size_t(1));
}

// Runs the tests with a QCoreApplication and no widgets. The .moc include supplies the meta-object
// code for the class declared in this file.
QTEST_GUILESS_MAIN(TestSeriesTable)
#include "tst_series_table.moc"
