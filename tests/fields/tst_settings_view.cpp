// The settings in words as the window and its dialogs show them: reaction and notification
// bytes, the place of each line, and the differences between two sets of settings.
#include "fields/settings_view.h"
#include "settings/cp1250.h"
#include "tests/fields/fields_fixture.h"

#include <QtTest>

using namespace zentaro;
using namespace zentaro::fields;
using fields_fixture::editionById;

namespace {

// Joins the words with " | " so that a row can give its expected list as one string; an empty
// vector gives the empty string that the nothing-ticked row expects.
QString joined(const std::vector<std::string>& words) {
    QStringList out;
    for (const std::string& w : words)
        out << QString::fromStdString(w);
    return out.join(" | ");
}

} // namespace

class TestSettingsView : public QObject {
    Q_OBJECT

private slots:
    void reactionWords_data();
    void reactionWords();
    void notifyInWords_data();
    void notifyInWords();
    void placesOfTheLines();
    void differencesInWords();
};

// Each row gives one reaction byte of an element, named by field, index and reaction, and the
// captions its set bits read as, highest bit first. A bit without a box in the dialog reads as
// "bit N".
void TestSettingsView::reactionWords_data() {
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("reaction");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("words");

    QTest::newRow("default, inactive") << "pl"
                                       << "inputReaction" << 3 << 1 << 0x80 << "Opcje nieaktywne";
    QTest::newRow("nothing ticked") << "pl"
                                    << "inputReaction" << 1 << 2 << 0x00 << "";
    // 0x0B sets bits 3, 1 and 0, which give three captions.
    QTest::newRow("input: output and both input boxes")
        << "pl"
        << "inputReaction" << 8 << 2 << 0x0B
        << "Załącz wyjście 1 | załącz alarm akustyczny | Włącz funkcję \"czujnik wejscia\"";
    QTest::newRow("sabotage: bit 0 has no box")
        << "pl"
        << "specialReaction" << int(kSpecialSabotage) << 1 << 0x07
        << "załącz alarm świetlny | załącz alarm akustyczny | bit 0";
    // 0x83 sets bits 7, 1 and 0. Bit 7 reads as "Opcje nieaktywne", as in the default 0x80 above,
    // while bits 1 and 0 are named by number.
    QTest::newRow("blocking: bits 0 to 2 have no box")
        << "pl"
        << "specialReaction" << int(kSpecialBlocking) << 2 << 0x83
        << "Opcje nieaktywne | bit 1 | bit 0";
    // Output 1 has no dialog, so every set bit is named by number: bits 7 and 3 of 0x88.
    QTest::newRow("output 1: no dialog at all")
        << "pl"
        << "specialReaction" << int(kSpecialOutput1) << 1 << 0x88 << "bit 7 | bit 3";
    // 0x66 sets bits 6, 5, 2 and 1, which give four captions and no empty entries.
    QTest::newRow("English: layout blanks dropped")
        << "en"
        << "inputReaction" << 2 << 1 << 0x66
        << "Disable output 2 | Enable output 2 | Enable light output | Enable siren output";
}

void TestSettingsView::reactionWords() {
    QFETCH(QString, edition);
    QFETCH(QString, field);
    QFETCH(int, index);
    QFETCH(int, reaction);
    QFETCH(int, value);
    QFETCH(QString, words);
    const FieldElement e{findField(field.toStdString()), index, reaction};
    QCOMPARE(joined(fields::reactionWords(e, std::uint8_t(value), editionById(edition))), words);
}

void TestSettingsView::notifyInWords_data() {
    QTest::addColumn<QString>("edition");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");

    QTest::newRow("nobody") << "pl" << 0x00 << "—";
    QTest::newRow("names and numbered rows")
        << "pl" << 0x31 << "SMS: Jan Kowalski, Użytkownik 3; CLIP: Użytkownik 3";
    QTest::newRow("CLIP only") << "g3" << 0x82 << "CLIP: Jan Kowalski, Użytkownik 4";
    QTest::newRow("English row labels") << "en" << 0x44 << "SMS: User 2, User 4";
}

void TestSettingsView::notifyInWords() {
    QFETCH(QString, edition);
    QFETCH(int, value);
    QFETCH(QString, shown);
    const Edition& ed = editionById(edition);
    // Only user 1 gets a name, so the other users are shown under their row labels. value is the
    // notification byte of input 5, reaction 2, and only the view line of that element is checked.
    Settings s;
    s.notes.setUserName(1, cp1250FromUtf8("Jan Kowalski"));
    s.record.setInputNotify(5, 2, std::uint8_t(value));
    for (const ViewLine& l : viewLines(ed))
        if (l.element.name() == "inputNotify.5.2")
            QCOMPARE(QString::fromStdString(displayValue(l, s, ed)), shown);
}

// Walks every line of the Polish view. Exactly the texts of special inputs 4 and 6 sit behind
// hidden controls, four lines in all. Each line without a control is captioned by its element
// name, apart from a " bit 6" or " bit 7" suffix, and there are 20 such lines.
void TestSettingsView::placesOfTheLines() {
    int hidden = 0, withoutControl = 0;
    for (const ViewLine& l : viewLines(editionPl())) {
        const std::string name = l.element.name();
        const bool hiddenEdit =
            name.starts_with("specialSmsText.4.") || name.starts_with("specialSmsText.6.");
        QCOMPARE(l.place == ViewLine::Place::HiddenControl, hiddenEdit);
        if (l.place == ViewLine::Place::HiddenControl)
            ++hidden;
        if (l.place == ViewLine::Place::NoControl) {
            ++withoutControl;
            QCOMPARE(QString::fromStdString(lineCaption(l)).remove(" bit 6").remove(" bit 7"),
                     QString::fromStdString(name));
        }
    }
    QCOMPARE(hidden, 4);
    QCOMPARE(withoutControl, 8 + 4 + 2 + 2 + 4);
}

void TestSettingsView::differencesInWords() {
    Settings a;
    // Starts from factory defaults with the calling timer set, so two equal copies give no
    // differences in words.
    LoadFactoryDefaults(a.record);
    a.record.setCallingTimer(10);
    Settings b = a;
    QVERIFY(viewDifferences(a, b, editionPl(), ValueStyle::Words).empty());

    // A text holding zero bytes (as a module sends an empty access code back) reads as far as
    // the first of them, as the window's edit shows it; the tool's rendering shows them all.
    Settings zeros = a;
    zeros.record.setSmsAccessCode(std::string(4, '\0'));
    QVERIFY(viewDifferences(a, zeros, editionPl(), ValueStyle::Words).empty());
    QCOMPARE(int(viewDifferences(a, zeros, editionPl(), ValueStyle::Tool).size()), 1);

    b.record.setCallingTimer(25);
    b.record.setInputReaction(3, 1, 0x08);
    b.record.setSpecialNotify(kSpecialSabotage, 2, 0x03);
    b.record.setSmsAccessCode("12");
    b.record.setSmsAccessCode(""); // only the bytes behind the text differ: no setting does

    struct Expected {
        const char *tab, *caption, *before, *after;
    };
    // Differences come in view order, one for each changed line, with the values before and after
    // in words. The timer goes from 10 to 25 seconds, input byte 0x08 reads as "Załącz wyjście 1",
    // and sabotage byte 0x03 goes from a dash to user 1 by SMS and CLIP.
    const Expected expected[] = {
        {"Podstawowe", "Ustawienia clipa / Dzwoń przez", "10 [s]", "25 [s]"},
        {"Wejścia", "Wejscie 3 / Reakcja wyjść / na załączenie", "Opcje nieaktywne",
         "Załącz wyjście 1"},
        {"Wejścia specjalne", "Wejście sabotażowe / Komunikaty / wyłączenie", "—",
         "SMS: Użytkownik 1; CLIP: Użytkownik 1"},
    };
    const std::vector<ViewDifference> d = viewDifferences(a, b, editionPl(), ValueStyle::Words);
    QCOMPARE(int(d.size()), int(std::size(expected)));
    for (std::size_t k = 0; k < d.size(); ++k) {
        QCOMPARE(QString::fromStdString(d[k].line.tab), QString(expected[k].tab));
        QCOMPARE(QString::fromStdString(lineCaption(d[k].line)), QString(expected[k].caption));
        QCOMPARE(QString::fromStdString(d[k].before), QString(expected[k].before));
        QCOMPARE(QString::fromStdString(d[k].after), QString(expected[k].after));
    }
}

// Runs the tests without widgets; the .moc include supplies the meta-object code for the class
// declared in this file.
QTEST_GUILESS_MAIN(TestSettingsView)
#include "tst_settings_view.moc"
