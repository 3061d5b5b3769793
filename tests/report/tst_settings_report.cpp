// The settings report's content: which rows it has, what they say, what it leaves out.
#include "report/settings_report.h"
#include "report_fixture.h"

#include "edition/edition.h"
#include "edition/version.h"
#include "settings/cp1250.h"
#include "tests/fields/fields_fixture.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace zentaro;
using namespace zentaro::report;
using fields::Settings;
using fields_fixture::addEditionRows;

namespace {

// fromStdString reads the report's std::string as UTF-8.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Edition captions are UTF-8 bytes keyed by the window's control name.
QString caption(const Edition& ed, const char* control) {
    return QString::fromUtf8(ed.caption(control));
}

// Headings are matched regardless of case, because tests spell them in lower case while the report
// may capitalize them. A missing section stops the whole test program through qFatal rather than
// failing one slot.
const ReportSection& section(const SettingsReport& r, const QString& heading) {
    const auto it = std::ranges::find_if(r.sections, [&](const ReportSection& s) {
        return q(s.heading).compare(heading, Qt::CaseInsensitive) == 0;
    });
    if (it == r.sections.end())
        qFatal("no section %s", qPrintable(heading));
    return *it;
}

// The first cell of each row of a table that carries its own caption there.
QStringList rowCaptions(const ReportTable& t) {
    // A covered first cell belongs to a cell spanning down from the row above. For example, an
    // input's second reaction row adds no caption, so an input with two rows yields one caption.
    QStringList out;
    for (const ReportRow& row : t.rows)
        if (!row.cells.front().covered)
            out << q(row.cells.front().text);
    return out;
}

// The value beside a caption in the tables of captions and values, and the section it is in.
QString valueOf(const SettingsReport& r, const QString& label, QString* heading = nullptr) {
    // Only two-cell rows that are not headings count. Sections are searched in order, and the
    // first match wins.
    for (const ReportSection& s : r.sections)
        for (const ReportTable& t : s.tables)
            for (const ReportRow& row : t.rows)
                if (!row.heading && row.cells.size() == 2 && q(row.cells[0].text) == label) {
                    if (heading)
                        *heading = q(s.heading);
                    return q(row.cells[1].text);
                }
    // A missing label returns a text that names it, so the failing QCOMPARE shows which row was
    // absent.
    return QStringLiteral("(no row %1)").arg(label);
}

// The file name and date are fixed, so titleAndSections can compare the facts word for word.
SettingsReport build(const Settings& s, bool includeCodes = false,
                     const Edition& ed = editionPl()) {
    ReportOptions o;
    o.includeCodes = includeCodes;
    o.fileName = "klient.orvik";
    o.date = "2024-05-06";
    return buildReport(s, ed, o);
}

} // namespace

class TestSettingsReport : public QObject {
    Q_OBJECT
private slots:
    // addEditionRows adds one row per edition under an "edition" column, fetched as a const
    // Edition*.
    void titleAndSections_data() { addEditionRows(); }

    // The title block, then the window's tabs: who and what first, the basic settings last.
    void titleAndSections() {
        QFETCH(const Edition*, edition);
        // fullySet sets the PIN and the access code, and codes are not included, so the facts must
        // end with codesHidden.
        const SettingsReport r = build(report_fixture::fullySet(), false, *edition);
        QCOMPARE(q(r.title), QString::fromUtf8(edition->report.title));
        const QStringList facts = [&] {
            QStringList l;
            for (const std::string& f : r.facts)
                l << q(f);
            return l;
        }();
        QCOMPARE(facts,
                 QStringList({QString::fromUtf8(edition->report.date).arg("2024-05-06"),
                              QString::fromUtf8(edition->report.settingsFile).arg("klient.orvik"),
                              QString::fromUtf8(edition->report.program)
                                  .arg(QString::fromUtf8(edition->programName) + " " +
                                       q(fixedVersion(*edition))),
                              QString::fromUtf8(edition->report.codesHidden)}));
        QStringList headings;
        for (const ReportSection& s : r.sections)
            headings << q(s.heading).toLower();
        // Headings are lowered because the report may capitalize a caption differently. The basic
        // tab, TabSheet1, comes last even though it is first in the window.
        QCOMPARE(headings, QStringList({caption(*edition, "TabSheet2").toLower(),
                                        caption(*edition, "TabSheet3").toLower(),
                                        caption(*edition, "TabSheet4").toLower(),
                                        caption(*edition, "TabSheet5").toLower(),
                                        caption(*edition, "TabSheet1").toLower()}));
        QCOMPARE(q(r.pageFooter), QString::fromUtf8(edition->report.page));
    }

    void usersLeftOutWhenEmpty_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<bool>("shown");
        // Each of number, name and notes set alone is enough to give user 2 a row; only when all
        // three are empty is it left out.
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "" << false;
        QTest::newRow("number only") << "+48600100202"
                                     << ""
                                     << "" << true;
        QTest::newRow("name only") << ""
                                   << "Żaneta"
                                   << "" << true;
        QTest::newRow("notes only") << ""
                                    << ""
                                    << "klucze" << true;
    }

    // User 2 gets a row when anything of it is set; users 1 and 3 have numbers, 4 nothing.
    // Those left out are named under the table, not given empty rows.
    void usersLeftOutWhenEmpty() {
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(QString, notes);
        QFETCH(bool, shown);
        Settings s;
        s.record.setUserNumber(1, "+48600100201");
        s.record.setUserNumber(3, "+48600100203");
        s.record.setUserNumber(2, report_fixture::cp(number));
        s.notes.setUserName(2, report_fixture::cp(name));
        s.notes.setUserNotes(2, report_fixture::cp(notes));
        const SettingsReport r = build(s);
        // The first table of the phone numbers section lists the users.
        const ReportTable& users = section(r, "numery telefonów").tables.at(0);
        const QStringList expected =
            shown ? QStringList{"Użytkownik 1", "Użytkownik 2", "Użytkownik 3"}
                  : QStringList{"Użytkownik 1", "Użytkownik 3"};
        QCOMPARE(rowCaptions(users), expected);
        // The row count must equal the caption count, so no user row is split into covered parts.
        QCOMPARE(int(users.rows.size()), expected.size());
        // Users left out are listed after "Bez ustawień: ", joined with ", ", in number order.
        QCOMPARE(q(users.note), shown ? QString("Bez ustawień: Użytkownik 4")
                                      : QString("Bez ustawień: Użytkownik 2, Użytkownik 4"));
        // Cells 1 to 3 hold number, name and notes. No shown row may have all three as "—".
        for (const ReportRow& row : users.rows)
            QCOMPARE(q(row.cells[1].text) == "—" && q(row.cells[2].text) == "—" &&
                         q(row.cells[3].text) == "—",
                     false);
    }

    // A factory-default file: no input, special input or confirmation does anything, so their
    // tables have no rows and say so; one notification brings its input back, both reactions.
    void inputsLeftOutWhenNothingHappens() {
        // Window defaults stand for a file fresh from the factory, where no input has any
        // reaction.
        Settings s = fields::windowDefaults(editionPl());
        SettingsReport r = build(s);
        const ReportTable& inputs = section(r, "wejścia").tables.at(0);
        QVERIFY(inputs.rows.empty());
        QCOMPARE(q(inputs.note),
                 QString("Bez ustawień: Wejscie 1, Wejscie 2, Wejscie 3, Wejscie 4, "
                         "Wejscie 5, Wejscie 6, Wejscie 7, Wejscie 8"));
        QVERIFY(section(r, "wejścia specjalne").tables.at(0).rows.empty());
        // The second table of the outputs section carries the note for the outputs with nothing
        // set.
        QCOMPARE(q(section(r, "wyjścia").tables.at(1).note),
                 QString("Bez ustawień: Wyjście 1, Wyjście 2"));

        // A single notify bit on input 4's second reaction brings back both of its rows. Only that
        // row gains "CLIP: Użytkownik 1" in its sixth cell, while reaction 1 keeps "—".
        s.record.setInputNotify(4, 2, 0x02);
        r = build(s);
        const ReportTable& one = section(r, "wejścia").tables.at(0);
        QCOMPARE(rowCaptions(one), QStringList{"Wejscie 4"});
        QCOMPARE(int(one.rows.size()), 2);
        // Covered cells print as "^", so the comparison shows that row 1's first three cells are
        // spanned by row 0's.
        const auto cells = [&](int row) {
            QStringList l;
            for (const ReportCell& c : one.rows[std::size_t(row)].cells)
                l << (c.covered ? QString("^") : q(c.text));
            return l;
        };
        QCOMPARE(cells(0), QStringList({"Wejscie 4", "1", "1", "na załączenie", "Opcje nieaktywne",
                                        "—", "—"}));
        QCOMPARE(cells(1), QStringList({"^", "^", "^", "na wyłączenie", "Opcje nieaktywne",
                                        "CLIP: Użytkownik 1", "—"}));
    }

    void codesMasked_data() {
        QTest::addColumn<bool>("include");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("pinShown");
        QTest::addColumn<QString>("codeShown");
        QTest::addColumn<bool>("saysHidden");
        // A set code reads "****" unless codes are included. An empty one reads "—" and does not
        // count as hidden, so the codesHidden fact appears only when something was actually
        // masked.
        QTest::newRow("masked") << false << "7319"
                                << "K9x4"
                                << "****"
                                << "****" << true;
        QTest::newRow("included") << true << "7319"
                                  << "K9x4"
                                  << "7319"
                                  << "K9x4" << false;
        QTest::newRow("none set") << false << ""
                                  << ""
                                  << "—"
                                  << "—" << false;
        QTest::newRow("code only") << false << ""
                                   << "K9x4"
                                   << "—"
                                   << "****" << true;
    }

    void codesMasked() {
        QFETCH(bool, include);
        QFETCH(QString, pin);
        QFETCH(QString, code);
        QFETCH(QString, pinShown);
        QFETCH(QString, codeShown);
        QFETCH(bool, saysHidden);
        Settings s = report_fixture::fullySet();
        s.record.setSimPin(report_fixture::cp(pin));
        s.record.setSmsAccessCode(report_fixture::cp(code));
        const SettingsReport r = build(s, include);
        // build uses the Polish edition by default, so the labels are its captions.
        QCOMPARE(valueOf(r, "Pin karty"), pinShown);
        QCOMPARE(valueOf(r, "Kod dostępu przez SMS"), codeShown);
        const bool hidden = std::ranges::any_of(
            r.facts, [](const std::string& f) { return f == editionPl().report.codesHidden; });
        QCOMPARE(hidden, saysHidden);
    }

    void optionsInWords_data() {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("blocking2");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("exitTime");
        QTest::addColumn<QStringList>("blockingRows");
        // Flags 0x10 turn on both the report every 24 hours set below and the exit-time check box.
        // At 0x00 both read "nie".
        QTest::newRow("off") << 0x00 << 0x80 << "nie"
                             << "nie" << QStringList{};
        // The exit-time function is bit 0 of the blocking input's reaction 2: the check box
        // tells it, the reaction does not repeat it as a bit.
        QTest::newRow("exit time only") << 0x10 << 0x81 << "24 [h]"
                                        << "tak" << QStringList{};
        // 0x09 is bit 0, shown by the check box, plus 0x08, which yields "Załącz wyjście 1". The
        // blocking input then gets rows, one value each, in cells[2]. With 0x81 the only other bit
        // is 0x80, and the blocking input gets no row.
        QTest::newRow("exit time and output")
            << 0x10 << 0x09 << "24 [h]"
            << "tak" << QStringList{"Opcje nieaktywne", "Załącz wyjście 1"};
    }

    // Check boxes read yes or no, a box with its number beside it the number when ticked.
    void optionsInWords() {
        QFETCH(int, flags);
        QFETCH(int, blocking2);
        QFETCH(QString, report);
        QFETCH(QString, exitTime);
        QFETCH(QStringList, blockingRows);
        Settings s = fields::windowDefaults(editionPl());
        s.record.setReportInterval(24);
        s.record.setOptionFlags(std::uint8_t(flags));
        s.record.setSpecialReaction(kSpecialBlocking, 2, std::uint8_t(blocking2));
        const SettingsReport r = build(s);
        QCOMPARE(valueOf(r, "Przyślij raport co"), report);
        QCOMPARE(valueOf(r, "włącz funkcje \"Czas na wyjście\""), exitTime);
        QStringList reactions;
        for (const ReportRow& row : section(r, "wejścia specjalne").tables.at(0).rows)
            reactions << q(row.cells[2].text);
        QCOMPARE(reactions, blockingRows);
        // The options of a call are where the window has them, on the basic tab.
        QString heading;
        // With defaults, both caller options read "—" and the call time reads "10 [s]", each found
        // in the section headed "Podstawowe".
        QCOMPARE(valueOf(r, "Clip od użytkownika", &heading), QString("—"));
        QCOMPARE(heading, QString("Podstawowe"));
        QCOMPARE(valueOf(r, "Clip od nieznanego numeru", &heading), QString("—"));
        QCOMPARE(heading, QString("Podstawowe"));
        QCOMPARE(valueOf(r, "Dzwoń przez", &heading), QString("10 [s]"));
        QCOMPARE(heading, QString("Podstawowe"));
        // 0x51 has three bits set (0, 4 and 6), and the value lists three actions joined by ", ".
        s.record.setClipKnownActions(0x51);
        QCOMPARE(valueOf(build(s), "Clip od użytkownika"),
                 QString("Załącz Wy 1, Zmień stan na Wy 1, Odeślij raport do użytkownika 1"));
    }

    void onlyTheWindowsCaptions_data() { addEditionRows(); }

    // Every bit set that has a place in the record: the report still speaks only in the
    // window's and the dialogs' captions, never of bits or of the box the window keeps hidden.
    void onlyTheWindowsCaptions() {
        QFETCH(const Edition*, edition);
        Settings s = report_fixture::fullySet();
        // 0x7F sets bits 0 to 6 of every reaction, and 0xFF below sets all eight caller-option
        // bits, so every bit the record holds is on.
        for (int k = 1; k <= kSpecialCount; ++k)
            for (int j = 1; j <= kReactionCount; ++j)
                s.record.setSpecialReaction(k, j, 0x7F);
        for (int i = 1; i <= kInputCount; ++i)
            for (int j = 1; j <= kReactionCount; ++j)
                s.record.setInputReaction(i, j, 0x7F);
        s.record.setClipKnownActions(0xFF);
        s.record.setClipUnknownActions(0xFF);
        const SettingsReport r = build(s, true, *edition);
        QStringList texts;
        for (const ReportSection& section : r.sections)
            for (const ReportTable& t : section.tables) {
                texts << q(t.title) << q(t.note);
                for (const std::string& h : t.header)
                    texts << q(h);
                for (const ReportRow& row : t.rows)
                    for (const ReportCell& c : row.cells)
                        texts << q(c.text);
            }
        // Any text naming a bit by number, or a control name of the caller-option boxes, fails the
        // test.
        const QRegularExpression technical(QStringLiteral("\\bbit \\d|ClipNotVerif|ClipVerif"));
        for (const QString& text : texts)
            QVERIFY2(!technical.match(text).hasMatch(), qPrintable(text));

        // The unknown caller's seven shown options, in the window's captions and order.
        QStringList unknown;
        // With 0xFF set, the row for unknown callers must list exactly the captions
        // ChBClipNotVerif0 to 6, in that order. Captions are simplified because the window's may
        // contain line breaks.
        for (int b = 0; b <= 6; ++b)
            unknown
                << caption(*edition, qPrintable(QString("ChBClipNotVerif%1").arg(b))).simplified();
        QString heading;
        QCOMPARE(valueOf(r, caption(*edition, "GroupBox9").simplified(), &heading),
                 unknown.join(", "));
        QCOMPARE(heading, caption(*edition, "TabSheet1"));
        // A sabotage reaction made only of a bit its dialog has no box for does nothing the
        // window can show.
        s.record.setSpecialReaction(kSpecialSabotage, 1, 0x01);
        s.record.setSpecialReaction(kSpecialSabotage, 2, 0x01);
        // Notifications and SMS texts are cleared so that nothing but the reaction bit could keep
        // the sabotage input in the table.
        s.record.setSpecialNotify(kSpecialSabotage, 1, 0);
        s.record.setSpecialNotify(kSpecialSabotage, 2, 0);
        s.record.setSpecialSmsText(kSpecialSabotage, 1, "");
        s.record.setSpecialSmsText(kSpecialSabotage, 2, "");
        const SettingsReport without = build(s, true, *edition);
        const ReportTable& special = section(without, caption(*edition, "TabSheet4")).tables.at(0);
        // The special inputs table keeps a single row, the one captioned by Label18.
        QCOMPARE(rowCaptions(special), QStringList{caption(*edition, "Label18").simplified()});
    }

    // Texts as the window shows them: Polish letters, line breaks of notes, nothing after a
    // zero byte, control characters replaced.
    void textsAsTheWindowShowsThem() {
        Settings s;
        // The record stores CP1250, so the name is converted in, and the report must turn it back
        // into the same Polish letters.
        s.notes.setUserName(1, report_fixture::cp("Zażółć gęślą jaźń"));
        // The explicit length of 14 keeps the trailing \x01. Both "\r\n" and a lone "\r" must
        // become "\n", and the control byte must become U+FFFD.
        s.notes.setUserNotes(1, std::string("raz\r\ndwa\rtrzy\x01", 14));
        // The length of 9 keeps the bytes after the zero byte, yet the report shows only "+4860".
        s.record.setUserNumber(1, std::string("+4860\0zzz", 9));
        const SettingsReport r = build(s);
        const ReportRow& row = section(r, "numery telefonów").tables.at(0).rows.at(0);
        QCOMPARE(q(row.cells[1].text), QString("+4860"));
        QCOMPARE(q(row.cells[2].text), QString("Zażółć gęślą jaźń"));
        QCOMPARE(q(row.cells[3].text), QString("raz\ndwa\ntrzy\uFFFD"));
    }

    void editionTexts() {
        using Field = const char* ReportTexts::*;
        const Field fields[] = {
            &ReportTexts::menuEntry,    &ReportTexts::dialogTitle, &ReportTexts::includeCodes,
            &ReportTexts::fileType,     &ReportTexts::title,       &ReportTexts::date,
            &ReportTexts::settingsFile, &ReportTexts::program,     &ReportTexts::codesHidden,
            &ReportTexts::yes,          &ReportTexts::no,          &ReportTexts::unused,
            &ReportTexts::page,         &ReportTexts::saveFailed,
        };
        const auto placeholders = [](const QString& t) {
            // Comparing which of %1 and %2 each text holds keeps the English texts taking the same
            // arguments as the Polish ones.
            return QStringList{t.contains("%1") ? "%1" : "", t.contains("%2") ? "%2" : ""};
        };
        for (Field f : fields) {
            const QString pl = QString::fromUtf8(editionPl().report.*f);
            const QString en = QString::fromUtf8(editionEn().report.*f);
            const QString g3 = QString::fromUtf8(editionG3().report.*f);
            QVERIFY2(!pl.isEmpty() && !en.isEmpty(), qPrintable(pl));
            // The G3 edition must use the Polish report texts unchanged.
            QCOMPARE(g3, pl);
            QCOMPARE(placeholders(en), placeholders(pl));
            // Every text but program must read differently in English than in Polish; program
            // alone may be the same in both.
            if (f != &ReportTexts::program)
                QVERIFY2(en != pl, qPrintable(en));
        }
        QCOMPARE(QString::fromUtf8(editionPl().report.menuEntry), QString("Raport PDF ..."));
        QCOMPARE(QString::fromUtf8(editionEn().report.menuEntry), QString("PDF report ..."));
    }
};

// No widgets are needed; the report is built as data only.
QTEST_GUILESS_MAIN(TestSettingsReport)
#include "tst_settings_report.moc"
