// The file commands of zentaro-cli, run in-process as the program runs them: arguments in,
// exit status, output and files out.
#include "cli/cli_app.h"
#include "fields/record_fields.h"
#include "settings/cp1250.h"
#include "settings/eprom_image.h"
#include "settings/settings_file.h"
#include "tests/cli/cli_fixture.h"
#include "tests/fields/fields_fixture.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace zentaro;
using namespace zentaro::cli;
using namespace cli_fixture;
using fields_fixture::randomSettings;

// Each slot runs zentaro-cli in-process through run() and checks its exit status, output and
// files. Status 0 is success, 1 a difference found by diff, 2 a usage error and 3 a refused or
// unreadable file. Every file a test touches lies in dir_, which init() makes anew.
class TestCliCommands : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function; a folder that cannot be made fails the test
    // before it runs.
    void init();

    void newWritesWhatTheWindowSaves_data();
    void newWritesWhatTheWindowSaves();
    void exportImportRoundTrip_data();
    void exportImportRoundTrip();
    void exportToStandardOutput();
    void importOverBase();
    void importRefusalWritesNothing_data();
    void importRefusalWritesNothing();
    void importWarnsAndWrites();
    void imageOfTheDefaults();
    void decode_data();
    void decode();
    void diff();
    void show();
    void usageAndFileErrors_data();
    void usageAndFileErrors();
    void outOfMemoryIsSaidInWords();
    void help();

private:
    // Names a file inside the current temporary folder, so it is only meaningful once init() has
    // renewed dir_.
    QString path(const QString& name) const { return dir_.filePath(name); }
    TempFolder dir_;
};

void TestCliCommands::init() {
    QVERIFY(dir_.renew());
}

// An empty edition means no --edition option at all; the first row then shows that the default
// gives the same bytes as "pl".
void TestCliCommands::newWritesWhatTheWindowSaves_data() {
    QTest::addColumn<QString>("edition");
    QTest::addColumn<int>("callingTimer");
    QTest::addColumn<int>("callTimer");
    QTest::addColumn<int>("smsConfirmWait");
    QTest::newRow("default edition") << "" << 10 << 1 << 10;
    QTest::newRow("pl") << "pl" << 10 << 1 << 10;
    QTest::newRow("en") << "en" << 1 << 10 << 10;
    QTest::newRow("g3") << "g3" << 10 << 1 << 20;
}

// Builds the expected 1228 raw bytes by hand and compares them with what "new" wrote. This holds
// the tool to the window's defaults byte for byte.
void TestCliCommands::newWritesWhatTheWindowSaves() {
    QFETCH(QString, edition);
    QFETCH(int, callingTimer);
    QFETCH(int, callTimer);
    QFETCH(int, smsConfirmWait);
    QStringList args{"new", "-o", path("new.orvik")};
    if (!edition.isEmpty())
        args << "--edition" << edition;
    // "new" must say nothing on success: both captured streams stay empty.
    const Result r = run(args);
    QVERIFY2(r.status == 0, qPrintable(dump(r)));
    QVERIFY(r.out.isEmpty() && r.err.isEmpty());

    // The raw defaults: all zero except the times (1) and the reaction bytes (0x80); then
    // the spin edits' minimums.
    std::array<std::uint8_t, 1228> expected{};
    // Bytes 0 to 7, 16 to 23 and 1225 to 1227 hold the value 1.
    for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23, 1225, 1226, 1227})
        expected[std::size_t(k)] = 1;
    for (int k = 41; k <= 56; ++k)
        expected[std::size_t(k)] = 0x80;
    for (int k = 73; k <= 84; ++k)
        expected[std::size_t(k)] = 0x80;
    // The spin edits' minimums raise these four bytes from 0 to 1.
    for (int k : {8, 9, 15, 24})
        expected[std::size_t(k)] = 1;
    // Only these three bytes depend on the edition. For example, the "en" row puts 1 at byte 10
    // and 10 at byte 11, the reverse of "pl".
    expected[10] = std::uint8_t(callingTimer);
    expected[11] = std::uint8_t(callTimer);
    expected[14] = std::uint8_t(smsConfirmWait);

    const Settings s = load(path("new.orvik"));
    // std::ranges::equal also fails when the record's length differs from 1228.
    QVERIFY(std::ranges::equal(s.record.bytes(), expected));
    QVERIFY(s.notes == UserNotesBlock());
    // The file is the settings library's: a zlib stream at the default level.
    QVERIFY(fileBytes(path("new.orvik")).startsWith("\x78\x9C"));
}

// In the "new" row the seed is not used. The other rows save random settings, so the round trip
// covers every byte value the generator produces.
void TestCliCommands::exportImportRoundTrip_data() {
    QTest::addColumn<bool>("fromNew");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("new") << true << 0u;
    QTest::newRow("saved file, random bytes 1") << false << 11u;
    QTest::newRow("saved file, random bytes 2") << false << 12u;
}

// Goes from settings to JSON and back and requires the loaded settings to be equal. It then
// imports again over a base of different random settings (seed + 1000) and requires the same
// result. So the export must carry every field the base could otherwise supply.
void TestCliCommands::exportImportRoundTrip() {
    QFETCH(bool, fromNew);
    QFETCH(quint32, seed);
    const QString a = path("a.orvik"), json = path("a.json"), b = path("b.orvik");
    if (fromNew)
        QCOMPARE(run({"new", "-o", a}).status, 0);
    else
        save(a, randomSettings(seed));

    Result r = run({"export", a, "-o", json});
    QVERIFY2(r.status == 0, qPrintable(dump(r)));
    r = run({"import", json, "-o", b});
    QVERIFY2(r.status == 0, qPrintable(dump(r)));
    QVERIFY(load(a) == load(b));
    // Over a base that differs everywhere, too.
    save(path("base.orvik"), randomSettings(seed + 1000));
    r = run({"import", json, "-o", b, "--base", path("base.orvik")});
    QVERIFY2(r.status == 0, qPrintable(dump(r)));
    QVERIFY(load(a) == load(b));
    // diff exits 0 only when it finds no difference, as the diff test shows.
    QCOMPARE(run({"diff", a, b}).status, 0);
}

// Without -o, export writes to standard output, which run() gathers into r.out.
void TestCliCommands::exportToStandardOutput() {
    QCOMPARE(run({"new", "-o", path("a.orvik")}).status, 0);
    const Result r = run({"export", path("a.orvik")});
    QCOMPARE(r.status, 0);
    // The exact opening fixes the layout: two-space indentation, the "record" block first, and
    // arrays written on one line.
    QVERIFY(
        r.out.startsWith("{\n  \"record\": {\n    \"reactionTime\": [1, 1, 1, 1, 1, 1, 1, 1],"));
    QVERIFY(r.out.contains("\"callingTimer\": 10,"));
    QVERIFY(QJsonDocument::fromJson(r.out.toUtf8()).isObject());
}

// Only entries given in the JSON replace the base's; null leaves an entry as it was. The name set
// on the base (user 1) and its calling timer must survive.
void TestCliCommands::importOverBase() {
    Settings base = randomSettings(3);
    // The name is stored in Windows-1250, so it is converted before it is set.
    base.notes.setUserName(1, cp1250FromUtf8("Łucja"));
    save(path("base.orvik"), base);
    writeText(path("changes.json"),
              R"({"userNumber": ["+48600100200", null, null, null],
                  "inputSmsText": [["Włamanie", null], null, null, null, null, null, null, null]})");
    Result r = run(
        {"import", path("changes.json"), "-o", path("out.orvik"), "--base", path("base.orvik")});
    QVERIFY2(r.status == 0, qPrintable(dump(r)));
    const Settings s = load(path("out.orvik"));
    QCOMPARE(s.record.userNumber(1), std::string("+48600100200"));
    QCOMPARE(s.record.inputSmsText(1, 1), cp1250FromUtf8("Włamanie"));
    QCOMPARE(s.notes.userName(1), cp1250FromUtf8("Łucja"));
    QCOMPARE(s.record.callingTimer(), base.record.callingTimer());

    // Without a base the changes apply to the settings of "new".
    r = run({"import", path("changes.json"), "-o", path("out2.orvik")});
    QCOMPARE(r.status, 0);
    QCOMPARE(run({"new", "-o", path("new.orvik")}).status, 0);
    r = run({"diff", path("new.orvik"), path("out2.orvik")});
    // Exactly two fields differ from "new": userNumber.1 and inputSmsText.1.1. diff reports them
    // with status 1 and one line each, hence two line ends.
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out.count('\n'), 2);
}

// Each message need only be part of the error line, since the test checks it with contains().
void TestCliCommands::importRefusalWritesNothing_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");

    QTest::newRow("byte above 255")
        << QByteArray(R"({"callTimer": 300})") << "callTimer: 300 does not fit in a byte";
    QTest::newRow("wrong type") << QByteArray(R"({"record": {"entryTime": "5"}})")
                                << "entryTime: expected a number";
    // Thirty-one characters, one more than the field holds. The second array entry is reported as
    // userName.2, so positions count from 1.
    QTest::newRow("text too long")
        << QByteArray(R"({"userName": [null, ")" + QByteArray(31, 'a') + R"(", null, null]})")
        << "userName.2: 31 characters, the field holds 30";
    QTest::newRow("not Windows-1250") << QByteArray(R"({"userNotes": [null, null, "→ ok", null]})")
                                      << "userNotes.3: the character '→'";
    QTest::newRow("not JSON") << QByteArray("{\"callTimer\": 3") << "not valid JSON";
    QTest::newRow("unknown field") << QByteArray(R"({"pin": "1234"})") << "pin: not a field";
    QTest::newRow("empty document") << QByteArray(" \n") << "empty, not a JSON document";

    // A member given twice: one of the values would be dropped without a word.
    QTest::newRow("block given twice")
        << QByteArray(R"({"record": {"callingTimer": 5}, "record": {"callTimer": 9}})")
        << "record: the member is given twice";
    QTest::newRow("field given twice in its block")
        << QByteArray(R"({"record": {"callTimer": 5, "callTimer": 9}})")
        << "record.callTimer: the member is given twice";
    // After JSON unescaping both keys are the same name. Duplicates must therefore be found on
    // decoded names, not on the raw text.
    QTest::newRow("field given twice, once escaped")
        << QByteArray(R"({"callTimer": 5, "call\u0054imer": 9})")
        << "callTimer: the member is given twice";
    QTest::newRow("text member given twice")
        << QByteArray(R"({"userName": [null, {"text": "a", "text": "b"}, null, null]})")
        << "userName.2.text: the member is given twice";
    // The same field given in both places must be refused in either order, so the following row
    // swaps the order.
    QTest::newRow("field at the top level and in its block")
        << QByteArray(R"({"callingTimer": 5, "record": {"callingTimer": 9}})")
        << "callingTimer: given both at the top level and in \"record\"";
    QTest::newRow("field in its block and at the top level")
        << QByteArray(R"({"notes": {"userName": ["a", null, null, null]}, "userName": null})")
        << "userName: given both at the top level and in \"notes\"";

    // Half a surrogate pair is no character; a whole pair is one, here outside the code page.
    QTest::newRow("lone surrogate")
        << QByteArray(R"({"userName": ["ab\ud800", null, null, null]})")
        << "userName.1: the text holds \\ud800, half of a UTF-16 surrogate pair";
    QTest::newRow("surrogate pair")
        << QByteArray(R"({"userName": ["\ud83d\ude00", null, null, null]})")
        << "userName.1: the character '😀' (U+1F600)";
}

// A refused import exits 3 and writes exactly one error line, prefixed with the tool's name and
// the input path.
void TestCliCommands::importRefusalWritesNothing() {
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    writeText(path("in.json"), json);

    // A fresh output is not created...
    Result r = run({"import", path("in.json"), "-o", path("fresh.orvik")});
    QCOMPARE(r.status, 3);
    QCOMPARE(r.err.size(), 1);
    QVERIFY2(r.err[0].startsWith("zentaro-cli: " + path("in.json") + ": ") &&
                 r.err[0].contains(message),
             qPrintable(r.err[0]));
    QVERIFY(!QFile::exists(path("fresh.orvik")));

    // ... and an existing one keeps its bytes; no temporary file is left behind.
    QCOMPARE(run({"new", "-o", path("kept.orvik")}).status, 0);
    const QByteArray before = fileBytes(path("kept.orvik"));
    QCOMPARE(run({"import", path("in.json"), "-o", path("kept.orvik")}).status, 3);
    QCOMPARE(fileBytes(path("kept.orvik")), before);
    // Only in.json and kept.orvik may remain. QDir::Hidden makes a leftover hidden temporary file
    // count too.
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A value outside the window's range only earns a warning. The file is still written with the
// value as given, and the status stays 0.
void TestCliCommands::importWarnsAndWrites() {
    writeText(path("in.json"), R"({"callingTimer": 5, "userNumber": [null, null, "12", null]})");
    const Result r = run({"import", path("in.json"), "-o", path("out.orvik")});
    QVERIFY2(r.status == 0, qPrintable(dump(r)));
    // One warning line only: the two-character user number raises none here.
    QCOMPARE(r.err.size(), 1);
    QVERIFY2(r.err[0].contains("warning") && r.err[0].contains("callingTimer") &&
                 r.err[0].contains("10..240"),
             qPrintable(r.err[0]));
    // Two-character user numbers are refused by programming only.
    QCOMPARE(load(path("out.orvik")).record.userNumber(3), std::string("12"));
    // The stored value is 5, the value given, not the window's minimum of 10.
    QCOMPARE(load(path("out.orvik")).record.callingTimer(), 5);

    // The English window's limit is 1, so no warning there.
    QCOMPARE(run({"import", path("in.json"), "-o", path("en.orvik"), "--edition", "en"}).err.size(),
             0);
}

// Encodes the defaults into a 2048-byte memory image and compares it with one built by hand. Every
// byte not set below must be zero.
void TestCliCommands::imageOfTheDefaults() {
    QCOMPARE(run({"new", "-o", path("a.orvik")}).status, 0);
    const Result r = run({"image", path("a.orvik"), "-o", path("a.bin")});
    QVERIFY2(r.status == 0, qPrintable(dump(r)));
    const QByteArray image = fileBytes(path("a.bin"));
    QCOMPARE(image.size(), 2048);

    // The encoded defaults with the Polish window's minimums written back.
    QByteArray expected(2048, '\0');
    expected[0] = expected[1] = char(0xFF);
    // Bytes 2 to 11 each hold 1.
    for (int k = 2; k <= 11; ++k)
        expected[k] = 1; // reaction times, switch-off times
    expected[12] = 25;   // calling timer 10 + 15
    expected[13] = 1;    // call timer
    expected[15] = 10;   // SMS confirmation wait
    expected[16] = expected[17] = 1;
    for (int k = 18; k <= 26; ++k)
        expected[k] = 1; // blocking times, report interval
    expected[41] = char(0xC6);
    // Every odd offset from 43 to 97 holds 0x80; that is 28 bytes, with the even bytes between
    // them left at zero.
    for (int k = 43; k <= 97; k += 2)
        expected[k] = char(0x80);
    expected[1190] = expected[1191] = expected[1192] = 1;
    // Compared as hex text, so a failure prints the differing bytes legibly.
    QCOMPARE(image.toHex(), expected.toHex());
}

// Only 2048 bytes (a whole image) and 1700 (as read from the module) are accepted. One byte short,
// one byte over, or nothing at all exits 3.
void TestCliCommands::decode_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("status");
    QTest::newRow("whole image") << 2048 << 0;
    QTest::newRow("as read") << 1700 << 0;
    QTest::newRow("short") << 1699 << 3;
    QTest::newRow("long") << 2049 << 3;
    QTest::newRow("empty") << 0 << 3;
}

// Makes an image from settings with a few fields changed, cuts or pads it to the row's size, and
// decodes it. On success the record comes from the image, while names and notes come from --base
// or are empty without it.
void TestCliCommands::decode() {
    QFETCH(int, size);
    QFETCH(int, status);
    Settings original = cli::windowDefaults(editionPl());
    original.record.setUserNumber(1, "+48600100200");
    original.record.setInputSmsText(8, 2, "koniec");
    original.record.setSmsAccessCode("1234");
    original.notes.setUserNotes(2, "stays");
    save(path("a.orvik"), original);
    QCOMPARE(run({"image", path("a.orvik"), "-o", path("a.bin")}).status, 0);
    QByteArray image = fileBytes(path("a.bin"));
    // Growing pads with zero bytes, so the "long" row adds one zero at offset 2048. Shrinking
    // drops the tail, so "as read" keeps bytes 0 to 1699.
    image.resize(size, '\0');
    writeText(path("cut.bin"), image);

    Result r = run({"decode", path("cut.bin"), "-o", path("b.orvik"), "--base", path("a.orvik")});
    QCOMPARE(r.status, status);
    if (status != 0) {
        // The refusal names the size it saw, e.g. "1699 bytes", and no output file is created.
        QVERIFY(r.err[0].contains(QString::number(size) + " bytes"));
        QVERIFY(!QFile::exists(path("b.orvik")));
        return;
    }
    // The note set on user 2 only survives through the base, since the test expects it back here.
    QVERIFY(load(path("b.orvik")) == original);
    // Without a base the names and notes are those of "new": empty.
    QCOMPARE(run({"decode", path("cut.bin"), "-o", path("c.orvik")}).status, 0);
    const Settings c = load(path("c.orvik"));
    QVERIFY(c.record == original.record);
    QVERIFY(c.notes == UserNotesBlock());
}

// Three changes in three blocks must give exactly three lines of the form "labels (field): old ->
// new". The lines come out in an order other than the one the changes were made in, so the order
// is set by the tool.
void TestCliCommands::diff() {
    Settings a = cli::windowDefaults(editionPl());
    Settings b = a;
    b.record.setSmsConfirmWait(30);
    b.record.setSpecialSmsText(3, 1, "sabotaz");
    b.notes.setUserName(4, "Nowak");
    save(path("a.orvik"), a);
    save(path("b.orvik"), b);

    Result r = run({"diff", path("a.orvik"), path("b.orvik")});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out,
             QString("Podstawowe / Ustawienia SMS / Oczekianie na potwiedzenie (smsConfirmWait): "
                     "10 [s] -> 30 [s]\n"
                     "numery telefonów / Użytkownik 4 / Nazwa (userName.4): \"\" -> \"Nowak\"\n"
                     "Wejścia specjalne / Wejście sabotażowe / Treść wiadomości SMS / załaczenie "
                     "(specialSmsText.3.1): \"\" -> \"sabotaz\"\n"));
    // The labels come from the edition: g3 spells this one differently from pl.
    r = run({"diff", path("a.orvik"), path("b.orvik"), "--edition", "g3"});
    QVERIFY(r.out.contains("Oczekiwanie na potwiedzenie (smsConfirmWait)"));
    // A file compared with itself gives status 0 and no output.
    r = run({"diff", path("b.orvik"), path("b.orvik")});
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.isEmpty());
}

void TestCliCommands::show() {
    Settings s = cli::windowDefaults(editionPl());
    s.record.setSmsCentre("+48602951111");
    // 0x21 sets bits 0 and 5, so bit 5 is shown ticked and bit 4 unticked.
    s.record.setOptionFlags(0x21);
    s.record.setInputNotify(2, 1, 0x85);
    s.notes.setUserName(1, cp1250FromUtf8("Żaneta"));
    save(path("a.orvik"), s);
    Result r = run({"show", path("a.orvik")});
    QCOMPARE(r.status, 0);
    const QStringList lines = r.out.split('\n');
    // Each shown line ends with its field name in parentheses. The lambda returns the first such
    // line trimmed, or an empty string, which makes the startsWith check fail for a field that is
    // not shown.
    const auto line = [&](const QString& field) {
        for (const QString& l : lines)
            if (l.endsWith("(" + field + ")"))
                return l.trimmed();
        return QString();
    };
    QVERIFY(line("smsCentre").startsWith("nr centrum sms: \"+48602951111\" (centrum sms: ERA)"));
    QVERIFY(line("optionFlags bit 5").startsWith("[x] Zezwolenie na programowanie sms-em."));
    QVERIFY(line("optionFlags bit 4").startsWith("[ ] Przyślij raport co"));
    QVERIFY(line("callTimer").startsWith("Odrzuć po: 1 [s]"));
    QVERIFY(
        line("inputNotify.2.1").startsWith("Komunikaty / na załączenie: 0x85 SMS: 1, 2 CLIP: 4"));
    QVERIFY(line("userName.1").startsWith("Nazwa: \"Żaneta\""));

    // With --edition en, the section headings and labels come out in English.
    r = run({"show", path("a.orvik"), "--edition", "en"});
    QVERIFY(r.out.contains("== Telephone numbers =="));
    QVERIFY(r.out.contains("Call time: 1 [s]"));
}

// "@" stands for the temporary folder, whose path is only known once init() has made it; the test
// function replaces it. Status 2 marks errors in the arguments, and 3 errors in reading or writing
// files.
void TestCliCommands::usageAndFileErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    QTest::newRow("no command") << QStringList{} << 2 << "a command is missing";
    QTest::newRow("unknown command") << QStringList{"burn"} << 2 << "unknown command 'burn'";
    QTest::newRow("unknown option")
        << QStringList{"new", "-o", "@/x.orvik", "--force"} << 2 << "new: unknown option --force";
    QTest::newRow("output missing") << QStringList{"new"} << 2 << "new: --output is required";
    QTest::newRow("value missing") << QStringList{"new", "-o"} << 2 << "-o needs a value";
    QTest::newRow("output twice") << QStringList{"new", "-o", "@/a", "--output=@/b"} << 2
                                  << "--output given twice";
    QTest::newRow("file missing") << QStringList{"show"} << 2 << "show: a file is missing";
    QTest::newRow("extra file") << QStringList{"show", "@/a.orvik", "@/b.orvik"} << 2
                                << "unexpected argument";
    QTest::newRow("bad edition") << QStringList{"new", "-o", "@/x.orvik", "--edition", "de"} << 2
                                 << "unknown edition 'de'";
    // The message ends after the path because the reason that follows comes from the system.
    QTest::newRow("no such file") << QStringList{"show", "@/none.orvik"} << 3 << "@/none.orvik: ";
    QTest::newRow("not a settings file")
        << QStringList{"export", "@/text.orvik"} << 3 << "@/text.orvik: ";
    // "@" alone names the temporary folder itself.
    QTest::newRow("folder as input")
        << QStringList{"import", "@", "-o", "@/x.orvik"} << 3 << "is a folder";
    QTest::newRow("output folder missing") << QStringList{"new", "-o", "@/no/such/folder/x.orvik"}
                                           << 3 << "@/no/such/folder/x.orvik: ";
    QTest::newRow("image output folder missing")
        << QStringList{"image", "@/good.orvik", "-o", "@/no/x.bin"} << 3 << "@/no/x.bin: ";

    // Empty names, which the system would answer with its own puzzling reasons.
    QTest::newRow("empty output name") << QStringList{"new", "-o", ""} << 2
                                       << "new: --output needs a file name, not an empty text";
    QTest::newRow("empty base name")
        << QStringList{"decode", "@/image.bin", "-o", "@/x.orvik", "--base="} << 2
        << "decode: --base needs a file name";
    QTest::newRow("empty port name") << QStringList{"program", "--port", "", "@/good.orvik"} << 2
                                     << "program: --port needs a port name";
    QTest::newRow("empty backup folder")
        << QStringList{"program", "--port", "@/none", "@/good.orvik", "--backup="} << 2
        << "program: --backup needs a folder name";
    QTest::newRow("empty trace file")
        << QStringList{"read", "--port", "@/none", "-o", "@/x.orvik", "--trace", ""} << 2
        << "read: --trace needs a file name";
    QTest::newRow("empty input name")
        << QStringList{"show", ""} << 2 << "show: a file name is empty";
    QTest::newRow("lone surrogate in --set")
        << QStringList{"program",      "--port", "@/none",
                       "@/good.orvik", "--set",  QString("userName.1=ab") + QChar(0xDC00)}
        << 2 << "--set userName.1: the text holds \\udc00, half of a UTF-16 surrogate pair";

    // Inputs are read up to what they can hold and no further.
    QTest::newRow("huge image file") << QStringList{"decode", "@/huge.bin", "-o", "@/x.orvik"} << 3
                                     << "@/huge.bin: 200000000 bytes, a memory image has 2048";
#ifdef Q_OS_UNIX
    // /dev/zero never ends. The tool must stop reading once it is past 4194304 bytes, the largest
    // settings document it accepts.
    QTest::newRow("endless device as JSON")
        << QStringList{"import", "/dev/zero", "-o", "@/x.orvik"} << 3
        << "/dev/zero: more than 4194304 bytes, too large for a settings document";
    QTest::newRow("endless device as image")
        << QStringList{"decode", "/dev/urandom", "-o", "@/x.orvik"} << 3
        << "/dev/urandom: more than 2048 bytes, a memory image has 2048";
    // Opening a named pipe would wait for a writer that never comes.
    QTest::newRow("pipe without a writer as JSON")
        << QStringList{"import", "@/pipe", "-o", "@/x.orvik"} << 3
        << "@/pipe: empty, not a JSON document";
    // The FIFO is made by the test function. Read as an image it counts as 0 bytes, just as the
    // JSON row finds it empty.
    QTest::newRow("pipe without a writer as image")
        << QStringList{"decode", "@/pipe", "-o", "@/x.orvik"} << 3
        << "@/pipe: 0 bytes, a memory image has 2048";
#endif
}

// Prepares every file the rows refer to: a text file that is not settings, a 2048-byte image of
// zeros, valid settings, a 200000000-byte file and a FIFO. It then substitutes the folder path and
// runs the row.
void TestCliCommands::usageAndFileErrors() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, message);
    writeText(path("text.orvik"), "just some text, not compressed settings\n");
    writeText(path("image.bin"), QByteArray(2048, 0));
    QCOMPARE(run({"new", "-o", path("good.orvik")}).status, 0);
    {
        QFile huge(path("huge.bin")); // sparse: takes no room on the disk
        // resize() extends the empty file to its full length without writing any data.
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(200000000));
    }
#ifdef Q_OS_UNIX
    QCOMPARE(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
#endif
    // Replaced in the arguments and in the expected message alike, so paths in errors compare
    // exactly.
    for (QString& a : args)
        a.replace("@", dir_.path());
    message.replace("@", dir_.path());

    const Result r = run(args);
    QCOMPARE(r.status, status);
    QCOMPARE(r.err.size(), 1);
    QVERIFY2(r.err[0].startsWith("zentaro-cli: ") && r.err[0].contains(message),
             qPrintable(r.err[0]));
    // No row may leave x.orvik behind, whether it failed in parsing or in reading.
    QVERIFY(!QFile::exists(path("x.orvik")));
}

// The output callback throws std::bad_alloc on the first text show writes. runCli must turn that
// into status 3 and a single plain error line.
void TestCliCommands::outOfMemoryIsSaidInWords() {
    QCOMPARE(run({"new", "-o", path("a.orvik")}).status, 0);
    QStringList err;
    const Console console{[](const std::string&) { throw std::bad_alloc(); },
                          [&](const std::string& l) { err << QString::fromStdString(l); },
                          false,
                          {}};
    QCOMPARE(runCli({"show", path("a.orvik")}, console), 3);
    QCOMPARE(err, QStringList{"zentaro-cli: not enough memory to finish the command"});
}

// Each command must appear in the general help as two spaces, its name and a space. Both
// "<command> --help" and "help <command>" must print the same text, which starts with its usage
// line.
void TestCliCommands::help() {
    Result r = run({"--help"});
    QCOMPARE(r.status, 0);
    for (const char* command : {"new", "show", "export", "import", "image", "decode", "diff",
                                "ports", "program", "read"}) {
        QVERIFY2(r.out.contains(QString("  %1 ").arg(command)), command);
        const Result c = run({command, "--help"});
        QCOMPARE(c.status, 0);
        QVERIFY2(c.out.startsWith(QString("Usage: zentaro-cli %1").arg(command)), command);
        QCOMPARE(run({"help", command}).out, c.out);
    }
    // The help for export must mention "tail".
    QVERIFY(run({"export", "--help"}).out.contains("\"tail\""));
}

// Runs the tests under a QCoreApplication; no windowing system is needed.
QTEST_GUILESS_MAIN(TestCliCommands)
#include "tst_cli_commands.moc"
