// The field table, the JSON form of a settings file and the caption view of zentaro-cli.
#include "cli/settings_json.h"
#include "fields/record_fields.h"
#include "fields/settings_view.h"
#include "settings/cp1250.h"
#include "settings/eprom_image.h"
#include "tests/fields/fields_fixture.h"

#include <QtTest>

#include <set>

using namespace zentaro;
using namespace zentaro::cli;
using fields_fixture::editionById;
using fields_fixture::randomSettings;

namespace {

// Runs importJson on the copy of base taken by value, so the caller's settings stay untouched, and
// returns that copy. Warnings go back only when a vector is given, and an InputError from
// importJson passes straight through to the caller.
Settings imported(const QByteArray& json, Settings base, const Edition& ed,
                  std::vector<std::string>* warnings = nullptr) {
    std::vector<std::string> w;
    importJson(json, base, ed, w);
    if (warnings)
        *warnings = w;
    return base;
}

// Puts a newline after every line, so an empty vector gives an empty string; it is only used to
// build a readable failure message.
std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines)
        all += l + "\n";
    return all;
}

} // namespace

// A QtTest suite: each slot with a _data partner runs once per row added there, and QFETCH picks
// that row's columns by name.
class TestCliFields : public QObject {
    Q_OBJECT

private slots:
    void elementNames_data();
    void elementNames();
    void windowDefaults_data();
    void windowDefaults();
    void windowDefaultsEncodeAsTheWindowSends();
    void exportImportKeepsEveryByte_data();
    void exportImportKeepsEveryByte();
    void exportIsReadable();
    void overridesKeepTheBase();
    void textForms();
    void importRefusesWhatAFieldCannotHold_data();
    void importRefusesWhatAFieldCannotHold();
    void importWarnsOutsideTheWindowsLimits_data();
    void importWarnsOutsideTheWindowsLimits();
    void assignments_data();
    void assignments();
    void viewCoversEveryElement_data();
    void viewCoversEveryElement();
    void diffNamesCaptionAndField();
    void diffReportsBytesTheWindowDoesNotShow();
};

void TestCliFields::elementNames_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name"); // empty: refused
    QTest::addColumn<int>("offset");

    QTest::newRow("single") << "callingTimer"
                            << "callingTimer" << 10;
    QTest::newRow("user") << "userNumber.2"
                          << "userNumber.2" << 141;
    QTest::newRow("brackets") << "userNumber[4]"
                              << "userNumber.4" << 173;
    QTest::newRow("pair") << "inputSmsText.3.2"
                          << "inputSmsText.3.2" << 189 + 74 * 2 + 37;
    QTest::newRow("pair brackets") << "inputReaction[8][2]"
                                   << "inputReaction.8.2" << 56;
    QTest::newRow("special") << "specialReaction.5.2"
                             << "specialReaction.5.2" << 82;
    QTest::newRow("notes") << "userNotes.3"
                           << "userNotes.3" << 282 * 2 + 31;
    QTest::newRow("code") << "outputOffCode.2"
                          << "outputOffCode.2" << 31;
    // The refused rows cover unknown names, too few or too many indices, and indices outside
    // 1..count. There are four user numbers, so both 0 and 5 fail, and a second index of 3 is
    // refused for inputNotify.
    QTest::newRow("unknown") << "callingTimers"
                             << "" << 0;
    QTest::newRow("index missing") << "userNumber"
                                   << "" << 0;
    QTest::newRow("index on single") << "callingTimer.1"
                                     << "" << 0;
    QTest::newRow("index zero") << "userNumber.0"
                                << "" << 0;
    QTest::newRow("index too big") << "userNumber.5"
                                   << "" << 0;
    QTest::newRow("second index missing") << "inputSmsText.1"
                                          << "" << 0;
    QTest::newRow("third index") << "inputSmsText.1.1.1"
                                 << "" << 0;
    QTest::newRow("reaction 3") << "inputNotify.1.3"
                                << "" << 0;
    QTest::newRow("not a number") << "userNumber.x"
                                  << "" << 0;
    QTest::newRow("open bracket") << "userNumber[1"
                                  << "" << 0;
}

// A refusal must give both a null result and a non-empty message. On success the message is the
// failure text, so a wrong refusal shows why it happened.
void TestCliFields::elementNames() {
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(int, offset);
    std::string error;
    const auto e = parseElementName(text.toStdString(), error);
    if (name.isEmpty()) {
        QVERIFY(!e);
        QVERIFY(!error.empty());
        return;
    }
    QVERIFY2(e, error.c_str());
    QCOMPARE(QString::fromStdString(e->name()), name);
    QCOMPARE(e->offset(), offset);
}

// The three editions differ only in these three bytes of their defaults; every other byte is the
// same across editions.
void TestCliFields::windowDefaults_data() {
    QTest::addColumn<QString>("edition");
    QTest::addColumn<int>("callingTimer");
    QTest::addColumn<int>("callTimer");
    QTest::addColumn<int>("smsConfirmWait");
    QTest::newRow("pl") << "pl" << 10 << 1 << 10;
    QTest::newRow("en") << "en" << 1 << 10 << 10;
    QTest::newRow("g3") << "g3" << 10 << 1 << 20;
}

void TestCliFields::windowDefaults() {
    QFETCH(QString, edition);
    QFETCH(int, callingTimer);
    QFETCH(int, callTimer);
    QFETCH(int, smsConfirmWait);

    // The factory defaults with the spin edits' minimums written back, nothing else.
    SettingsRecord expected;
    // Offsets 8, 9, 15 and 24 get 1 in every edition, and then the three edition-specific bytes
    // are written. The whole record is compared, so any other byte that windowDefaults touches
    // fails the test.
    LoadFactoryDefaults(expected);
    for (std::size_t offset : {8, 9, 15, 24})
        expected.setByteAt(offset, 1);
    expected.setByteAt(10, std::uint8_t(callingTimer));
    expected.setByteAt(11, std::uint8_t(callTimer));
    expected.setByteAt(14, std::uint8_t(smsConfirmWait));

    const Settings s = cli::windowDefaults(editionById(edition));
    QVERIFY(s.record == expected);
    // The notes block must stay default-constructed; windowDefaults only changes the record.
    QVERIFY(s.notes == UserNotesBlock());
}

// Goes one step further than the record check and pins two bytes of the encoded image, so a change
// in how EncodeImage lays out these defaults shows up here.
void TestCliFields::windowDefaultsEncodeAsTheWindowSends() {
    EpromImage image;
    EncodeImage(cli::windowDefaults(editionPl()).record, image);
    QCOMPARE(image[12], 25);
    QCOMPARE(image[41], 0xC6);
}

// One row for the Polish window defaults and five seeded random records; the seed of the defaults
// row is used only for the random base inside the test.
void TestCliFields::exportImportKeepsEveryByte_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("defaults");
    QTest::newRow("defaults") << 0u << true;
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u})
        QTest::newRow(qPrintable(QString("random %1").arg(seed))) << seed << false;
}

// The same export is imported onto two unlike bases: the window defaults and an unrelated random
// record with seed plus 100. If a field were missing from the export, the base's byte would show
// through and differ from the original.
void TestCliFields::exportImportKeepsEveryByte() {
    QFETCH(quint32, seed);
    QFETCH(bool, defaults);
    const Settings original = defaults ? cli::windowDefaults(editionPl()) : randomSettings(seed);
    const QByteArray json = exportJson(original);

    // Whatever the base, an export describes every byte.
    for (const Settings& base : {cli::windowDefaults(editionPl()), randomSettings(seed + 100)}) {
        const Settings back = imported(json, base, editionPl());
        // Each record byte is compared one by one, so a failure names the byte index instead of
        // only reporting that two records differ.
        for (std::size_t k = 0; k < SettingsRecord::kSize; ++k)
            QVERIFY2(back.record.bytes()[k] == original.record.bytes()[k],
                     qPrintable(QString("record byte %1").arg(k)));
        QVERIFY(back.notes == original.notes);
    }
}

// The JSON uses field names, gives texts as UTF-8 converted back from cp1250, nests arrays by
// index and keeps the notes under their own object.
void TestCliFields::exportIsReadable() {
    Settings s = cli::windowDefaults(editionPl());
    s.record.setSmsCentre("+48601000310");
    s.record.setInputSmsText(2, 1, cp1250FromUtf8("Włamanie – strefa \"A\""));
    s.notes.setUserNotes(1, "linia 1\r\nlinia 2");
    const QByteArray json = exportJson(s);

    const QJsonObject doc = QJsonDocument::fromJson(json).object();
    const QJsonObject record = doc.value("record").toObject();
    QCOMPARE(record.value("callingTimer").toInt(), 10);
    QCOMPARE(record.value("smsCentre").toString(), QString("+48601000310"));
    // Element indices start at 1 but JSON arrays start at 0, so inputSmsText.2.1 is found at
    // [1][0].
    QCOMPARE(record.value("inputSmsText").toArray().at(1).toArray().at(0).toString(),
             QString::fromUtf8("Włamanie – strefa \"A\""));
    // inputReaction exports one entry per input, eight in all, even when most of them hold
    // defaults.
    QCOMPARE(record.value("inputReaction").toArray().size(), 8);
    QCOMPARE(doc.value("notes").toObject().value("userNotes").toArray().at(0).toString(),
             QString("linia 1\r\nlinia 2"));
    // Fields appear in record order, not sorted by name.
    QVERIFY(json.indexOf("\"reactionTime\"") < json.indexOf("\"callingTimer\""));
    QVERIFY(json.indexOf("\"sirenTime\"") < json.indexOf("\"userName\""));
    // The raw bytes are searched, so the Polish letters and the dash must stay unescaped UTF-8 and
    // only the quotes may be escaped with a backslash.
    QVERIFY(json.contains("Włamanie – strefa \\\"A\\\""));
}

// A null in an array leaves that element as it was in the base. A notes field such as userName is
// accepted at the top level, outside "record".
void TestCliFields::overridesKeepTheBase() {
    const Settings base = randomSettings(7);
    const QByteArray json = R"({"record": {"callingTimer": 30,
                                           "userNumber": [null, "+48600100200", null, null],
                                           "inputReaction": [null, [8, null], null, null,
                                                             null, null, null, null]},
                                "userName": [null, null, "Kowalski", null]})";
    const Settings s = imported(json, base, editionPl());

    Settings expected = base;
    expected.record.setCallingTimer(30);
    expected.record.setInputReaction(2, 1, 8);
    // Import clears a text element's whole area before writing it, while the setters leave old
    // bytes behind the new text. The expected value therefore zero-fills the area first, or random
    // bytes from the base would remain.
    auto number = FieldElement{findField("userNumber"), 2}.bytes(expected);
    std::fill(number.begin(), number.end(), std::uint8_t{0});
    expected.record.setUserNumber(2, "+48600100200");
    auto name = FieldElement{findField("userName"), 3}.bytes(expected);
    std::fill(name.begin(), name.end(), std::uint8_t{0});
    expected.notes.setUserName(3, "Kowalski");
    QVERIFY(s == expected);
}

// Text fields have two JSON forms, and they differ in what happens to the bytes behind the text.
void TestCliFields::textForms() {
    Settings base;
    base.record.setSmsAccessCode("1234");
    // With no indices given, the element stands for the single smsAccessCode field.
    const FieldElement code{findField("smsAccessCode")};

    // A plain text clears the rest of the area...
    Settings s = imported(R"({"smsAccessCode": ""})", base, editionPl());
    // The first five bytes of the code are a length byte followed by four characters. After "1234"
    // in the base, the plain empty string leaves all five at zero.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(code.bytes(s).data()), 5),
             QByteArray(5, '\0'));
    // ... and an object sets it byte for byte; so an emptied code keeps its characters.
    s = imported(R"({"smsAccessCode": {"text": "", "tail": "31323334"}})", Settings(), editionPl());
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(code.bytes(s).data()), 5), QByteArray("\0"
                                                                                            "1234",
                                                                                            5));
    QCOMPARE(QString::fromStdString(elementJson(code, s)),
             QString(R"({"text": "", "tail": "31323334"})"));
    // A length byte beyond the capacity survives.
    s = imported(R"({"smsAccessCode": {"length": 200, "text": "abcd"}})", base, editionPl());
    QCOMPARE(code.bytes(s)[0], 200);
    QCOMPARE(QString::fromStdString(elementJson(code, s)),
             QString(R"({"length": 200, "text": "abcd"})"));
}

// Each row holds JSON that import must refuse and the member the error must name. Array entries
// are named with 1-based indices, so the fourth reactionTime value is reactionTime.4.
void TestCliFields::importRefusesWhatAFieldCannotHold_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("member");

    QTest::newRow("byte above 255") << QByteArray(R"({"callTimer": 256})") << "callTimer";
    QTest::newRow("negative byte") << QByteArray(R"({"record": {"exitTime": -1}})") << "exitTime";
    QTest::newRow("fraction") << QByteArray(R"({"sirenTime": 1.5})") << "sirenTime";
    QTest::newRow("text for byte") << QByteArray(R"({"sirenTime": "5"})") << "sirenTime";
    QTest::newRow("bool for byte") << QByteArray(R"({"reserved13": true})") << "reserved13";
    QTest::newRow("array element")
        << QByteArray(R"({"reactionTime": [1, 1, 1, 300, 1, 1, 1, 1]})") << "reactionTime.4";
    QTest::newRow("short array") << QByteArray(R"({"reactionTime": [1, 1]})") << "reactionTime";
    QTest::newRow("scalar for array") << QByteArray(R"({"reactionTime": 1})") << "reactionTime";
    QTest::newRow("bad pair")
        << QByteArray(R"({"inputNotify": [null, [1, 2, 3], null, null, null, null, null, null]})")
        << "inputNotify.2";
    QTest::newRow("number too long")
        << QByteArray(R"({"userNumber": ["+486001002001234", null, null, null]})")
        << "userNumber.1";
    // Thirty-seven characters are refused outright, while 36 only draw a warning in the test
    // below, so 36 is the most an SMS text area can hold.
    QTest::newRow("sms text too long")
        << QByteArray(R"({"specialSmsText": [null, null, null, [null, ")" + QByteArray(37, 'x') +
                      R"("], null, null]})")
        << "specialSmsText.4.2";
    QTest::newRow("not in the code page")
        << QByteArray(R"({"userName": ["Łukasz 日本", null, null, null]})") << "userName.1";
    QTest::newRow("code too long")
        << QByteArray(R"({"outputOnCode": ["ABC", ""]})") << "outputOnCode.1";
    QTest::newRow("number for text") << QByteArray(R"({"smsCentre": 48601})") << "smsCentre";
    // The tail is hex, so an odd number of digits is refused. A four-character text already fills
    // the code, which leaves no room for a tail.
    QTest::newRow("odd tail") << QByteArray(R"({"simPin": {"text": "1", "tail": "123"}})")
                              << "simPin";
    QTest::newRow("tail too long")
        << QByteArray(R"({"simPin": {"text": "1234", "tail": "31323334"}})") << "simPin";
    QTest::newRow("length mismatch")
        << QByteArray(R"({"simPin": {"length": 3, "text": "1234"}})") << "simPin";
    QTest::newRow("unknown key in text")
        << QByteArray(R"({"simPin": {"text": "1234", "value": 1}})") << "simPin";
    QTest::newRow("unknown field")
        << QByteArray(R"({"record": {"callingTimr": 5}})") << "callingTimr";
    // userName belongs to the notes block, so naming it inside "record" is refused as an unknown
    // member there.
    QTest::newRow("notes field in record")
        << QByteArray(R"({"record": {"userName": ["", "", "", ""]}})") << "userName";
    QTest::newRow("record not an object") << QByteArray(R"({"record": []})") << "record";
}

// The import must throw InputError. Its member() must match the row, and its message must begin
// with that member and a colon; QFAIL fires if the import returns normally.
void TestCliFields::importRefusesWhatAFieldCannotHold() {
    QFETCH(QByteArray, json);
    QFETCH(QString, member);
    Settings s = cli::windowDefaults(editionPl());
    std::vector<std::string> warnings;
    try {
        importJson(json, s, editionPl(), warnings);
        QFAIL("accepted");
    } catch (const InputError& e) {
        QCOMPARE(QString::fromStdString(e.member()), member);
        QVERIFY2(QString(e.what()).startsWith(member + ": "), e.what());
    }
}

// These values fit the record but lie outside what the edition's window offers. Import keeps them
// and adds a single warning; an empty warning column means no warning is expected.
void TestCliFields::importWarnsOutsideTheWindowsLimits_data() {
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("warning"); // empty: none

    QTest::newRow("calling timer below pl minimum") << "pl" << QByteArray(R"({"callingTimer": 5})")
                                                    << "callingTimer: 5 is outside the "
                                                       "window's range 10..240";
    // The lower limit of callingTimer depends on the edition: 5 warns in pl (10..240) but is
    // accepted in en (1..240).
    QTest::newRow("calling timer fine in en") << "en" << QByteArray(R"({"callingTimer": 5})") << "";
    QTest::newRow("calling timer above 240")
        << "en" << QByteArray(R"({"callingTimer": 241})") << "range 1..240";
    QTest::newRow("sms wait g3") << "g3" << QByteArray(R"({"smsConfirmWait": 15})")
                                 << "smsConfirmWait: 15 is outside the window's range 20..255";
    QTest::newRow("attempts") << "pl" << QByteArray(R"({"smsSendAttempts": 11})") << "1..10";
    QTest::newRow("report interval") << "pl" << QByteArray(R"({"reportInterval": 0})") << "1..24";
    // 64 warns while the "within limits" row takes 63, so only the low six bits of optionFlags lie
    // inside the window's range.
    QTest::newRow("unused option bits")
        << "pl" << QByteArray(R"({"optionFlags": 64})") << "optionFlags: bits outside";
    QTest::newRow("14-character number")
        << "pl" << QByteArray(R"({"userNumber": [null, "+4860010020012", null, null]})")
        << "userNumber.2: 14 characters, the window takes up to 13";
    QTest::newRow("36-character text")
        << "pl"
        << QByteArray(R"({"inputSmsText": [null, null, [null, ")" + QByteArray(36, 'x') +
                      R"("], null, null, null, null, null]})")
        << "inputSmsText.3.2: 36 characters";
    // 36 characters in the first specialSmsText of a pair draw no warning, unlike inputSmsText.3.2
    // above, which the window limits.
    QTest::newRow("hidden text has no limit")
        << "pl"
        << QByteArray(R"({"specialSmsText": [null, null, null, [")" + QByteArray(36, 'x') +
                      R"(", null], null, null]})")
        << "";
    QTest::newRow("pin letters") << "pl" << QByteArray(R"({"simPin": "12a4"})")
                                 << "simPin: the window takes empty or 4 digits";
    QTest::newRow("pin too short") << "pl" << QByteArray(R"({"simPin": "123"})") << "simPin";
    QTest::newRow("access code 3")
        << "pl" << QByteArray(R"({"smsAccessCode": "abc"})") << "smsAccessCode: 3 characters";
    QTest::newRow("one-character code")
        << "pl" << QByteArray(R"({"outputOffCode": ["", "A"]})") << "outputOffCode.2";
    QTest::newRow("within limits")
        << "pl" << QByteArray(R"({"callingTimer": 240, "simPin": "0000", "smsAccessCode": "ab12",
                          "outputOnCode": ["Z1", ""], "optionFlags": 63})")
        << "";
}

// When a warning is expected there must be exactly one, and it must contain the row's text.
// Otherwise the list must be empty, and every warning is printed on failure.
void TestCliFields::importWarnsOutsideTheWindowsLimits() {
    QFETCH(QString, edition);
    QFETCH(QByteArray, json);
    QFETCH(QString, warning);
    std::vector<std::string> warnings;
    imported(json, cli::windowDefaults(editionById(edition)), editionById(edition), &warnings);
    if (warning.isEmpty()) {
        QVERIFY2(warnings.empty(), joined(warnings).c_str());
        return;
    }
    QCOMPARE(int(warnings.size()), 1);
    QVERIFY2(QString::fromStdString(warnings[0]).contains(warning), warnings[0].c_str());
}

// An assignment is name=value; everything after the first '=' is the value, as "a=b" shows. Byte
// values take decimal or 0x hex within 0..255, and texts are UTF-8. For refused rows the json
// column holds the member the error must mention.
void TestCliFields::assignments_data() {
    QTest::addColumn<QString>("assignment");
    QTest::addColumn<QString>("element"); // the element changed; empty: refused
    QTest::addColumn<QString>("json");    // its value afterwards, or the refused member

    QTest::newRow("user number") << "userNumber.1=+48600100200"
                                 << "userNumber.1"
                                 << "\"+48600100200\"";
    QTest::newRow("brackets") << "userNumber[3]=600100200"
                              << "userNumber.3"
                              << "\"600100200\"";
    QTest::newRow("decimal") << "callingTimer=30"
                             << "callingTimer"
                             << "30";
    QTest::newRow("hex") << "inputReaction.1.2=0x28"
                         << "inputReaction.1.2"
                         << "40";
    QTest::newRow("utf-8 text") << "inputSmsText.1.1=Alarm – wejście"
                                << "inputSmsText.1.1"
                                << "\"Alarm – wejście\"";
    QTest::newRow("empty text") << "smsCentre="
                                << "smsCentre"
                                << "\"\"";
    QTest::newRow("equals in text") << "userName.1=a=b"
                                    << "userName.1"
                                    << "\"a=b\"";
    QTest::newRow("code") << "outputOnCode.2=Z1"
                          << "outputOnCode.2"
                          << "\"Z1\"";
    QTest::newRow("no value") << "callingTimer"
                              << ""
                              << "callingTimer";
    QTest::newRow("above 255") << "callingTimer=256"
                               << ""
                               << "callingTimer";
    QTest::newRow("hex above 255") << "callingTimer=0x100"
                                   << ""
                                   << "callingTimer";
    QTest::newRow("negative") << "callingTimer=-1"
                              << ""
                              << "callingTimer";
    QTest::newRow("not a number") << "callingTimer=ten"
                                  << ""
                                  << "callingTimer";
    QTest::newRow("empty number") << "callingTimer="
                                  << ""
                                  << "callingTimer";
    QTest::newRow("huge") << "callingTimer=99999999999999999999"
                          << ""
                          << "callingTimer";
    QTest::newRow("too long") << "userNumber.1=1234567890123456"
                              << ""
                              << "userNumber.1";
    QTest::newRow("not in code page") << "userName.2=日本"
                                      << ""
                                      << "userName.2";
    QTest::newRow("whole array") << "userNumber=1"
                                 << ""
                                 << "userNumber";
    QTest::newRow("unknown") << "userNumbr.1=1"
                             << ""
                             << "userNumbr";
}

// An InputError must come only from a refused row and must name its member. An accepted row must
// match the expected element and its JSON.
void TestCliFields::assignments() {
    QFETCH(QString, assignment);
    QFETCH(QString, element);
    QFETCH(QString, json);
    Settings s = cli::windowDefaults(editionPl());
    const Settings before = s;
    std::vector<std::string> warnings;
    try {
        applyAssignment(assignment.toStdString(), s, editionPl(), warnings);
    } catch (const InputError& e) {
        QVERIFY2(element.isEmpty(), e.what());
        QVERIFY2(QString(e.what()).contains(json), e.what());
        return;
    }
    QVERIFY2(!element.isEmpty(), "accepted");
    std::string error;
    const auto e = parseElementName(element.toStdString(), error);
    QVERIFY(e);
    QCOMPARE(QString::fromStdString(elementJson(*e, s)), json);
    // Nothing else changed.
    const auto changed = e->bytes(s);
    std::fill(changed.begin(), changed.end(), std::uint8_t{0});
    Settings expected = before;
    const auto cleared = e->bytes(expected);
    std::fill(cleared.begin(), cleared.end(), std::uint8_t{0});
    QVERIFY(s == expected);
}

// Each edition has its own captions, so coverage is checked once per edition.
void TestCliFields::viewCoversEveryElement_data() {
    QTest::addColumn<QString>("edition");
    QTest::newRow("pl") << "pl";
    QTest::newRow("en") << "en";
    QTest::newRow("g3") << "g3";
}

// Every element reached through the field table must appear in the caption view under a tab. An
// element is checked only when both of its counts are at least 1.
void TestCliFields::viewCoversEveryElement() {
    QFETCH(QString, edition);
    std::set<std::string> seen;
    for (const ViewLine& l : viewLines(editionById(edition))) {
        seen.insert(l.element.name());
        QVERIFY2(!l.tab.empty(), l.element.name().c_str());
        // Every caption came from the edition: no control names leaked through, except
        // the hidden edits, which have no caption of their own.
        QVERIFY2(l.label.find("Label") == std::string::npos &&
                     l.group.find("GroupBox") == std::string::npos,
                 (l.label + " / " + l.group).c_str());
    }
    for (const FieldInfo& f : allFields())
        for (int i = 1; i <= f.count[0]; ++i)
            for (int j = 1; j <= f.count[1]; ++j) {
                const std::string name = FieldElement{&f, i, j}.name();
                QVERIFY2(seen.contains(name), name.c_str());
            }

    // The rendered text puts each element name in parentheses after its caption; the first field
    // and the last notes element are spot-checked.
    const std::string text =
        showText(cli::windowDefaults(editionById(edition)), editionById(edition));
    QVERIFY(text.find("(callingTimer)") != std::string::npos);
    QVERIFY(text.find("(userNotes.4)") != std::string::npos);
}

// The diff lines have the form "tab / group / caption (element): old -> new". Byte fields keep
// their unit, and reaction bytes show the hex value with its option caption.
void TestCliFields::diffNamesCaptionAndField() {
    const Settings a = cli::windowDefaults(editionPl());
    Settings b = a;
    b.record.setCallingTimer(25);
    b.record.setUserNumber(2, "+48600100200");
    b.record.setInputReaction(3, 1, 0x08);
    // Comparing a record with itself must give no lines at all.
    QVERIFY(diffLines(a, a, editionPl()).empty());

    const std::vector<std::string> lines = diffLines(a, b, editionPl());
    QCOMPARE(int(lines.size()), 3);
    QCOMPARE(QString::fromStdString(lines[0]),
             QString("Podstawowe / Ustawienia clipa / Dzwoń przez (callingTimer): "
                     "10 [s] -> 25 [s]"));
    QCOMPARE(QString::fromStdString(lines[1]),
             QString("numery telefonów / Użytkownik 2 / tel. (userNumber.2): \"\" -> "
                     "\"+48600100200\""));
    QCOMPARE(QString::fromStdString(lines[2]),
             QString("Wejścia / Wejscie 3 / Reakcja wyjść / na załączenie (inputReaction.3.1): "
                     "0x80 Opcje nieaktywne -> 0x08 Załącz wyjście 1"));

    // The English edition changes only the captions; the element name and values stay the same.
    const std::vector<std::string> en = diffLines(a, b, editionEn());
    QCOMPARE(QString::fromStdString(en[0]),
             QString("Basic / CLIP settings / Reject after (callingTimer): 10 [s] -> 25 [s]"));
}

// A byte with no control in the window is reported under a fixed caption. A code whose text is
// unchanged but whose tail bytes differ is shown in the object form of elementJson.
void TestCliFields::diffReportsBytesTheWindowDoesNotShow() {
    Settings a = cli::windowDefaults(editionPl());
    Settings b = a;
    b.record.setSmsAccessCode("1234");
    b.record.setSmsAccessCode(""); // same value, other bytes behind it
    b.record.setByteAt(13, 7);
    const std::vector<std::string> lines = diffLines(a, b, editionPl());
    QCOMPARE(int(lines.size()), 2);
    QCOMPARE(QString::fromStdString(lines[0]),
             QString(R"(Without a control in the window (reserved13): 0 -> 7)"));
    QCOMPARE(QString::fromStdString(lines[1]),
             QString(R"(smsAccessCode: "" -> {"text": "", "tail": "31323334"})"));
}

// The runner uses QCoreApplication with no GUI. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCliFields)
#include "tst_cli_fields.moc"
