/*
 * Tests the fixed byte layout of the settings record and the user notes block by writing through
 * the named setters or the factory defaults and checking which raw offsets changed. A patterned
 * record makes any write show up as a changed byte. changedOffsets turns two snapshots into the
 * list of differing offsets, so a test can demand that exactly one byte moved, or only bytes
 * inside one field's area. Data-driven tests carry setters and getters as std::function columns,
 * one row per field index. Together they pin the offsets, the 1-based index ranges, the string
 * capacities and how out-of-range lengths read back.
 */
#include "settings/settings_record.h"

#include <QtTest>

#include <functional>
#include <vector>

using namespace zentaro;

using RecordWrite = std::function<void(SettingsRecord&)>;
using RecordText = std::function<std::string(const SettingsRecord&)>;
// Registering both std::function aliases as metatypes lets QTest::addColumn and QFETCH carry
// callables in data rows.
Q_DECLARE_METATYPE(RecordWrite)
Q_DECLARE_METATYPE(RecordText)

namespace {

// Fills the record with a pattern in which no two neighbouring bytes are equal, so a write
// that lands one byte off shows.
void fillPattern(SettingsRecord& r) {
    // Bytes run from 0xA0 to 0xAC and repeat every 13 offsets, so offset 12 holds 0xAC and offset
    // 13 wraps to 0xA0. None of these values equals the 0, 1, 0x80, 0x5A or letter bytes the tests
    // write, so every such write changes a byte.
    for (std::size_t k = 0; k < SettingsRecord::kSize; ++k)
        r.setByteAt(k, static_cast<std::uint8_t>(0xA0 + k % 13));
}

// Offsets whose bytes differ between two records.
std::vector<std::size_t> changedOffsets(const SettingsRecord& a, const SettingsRecord& b) {
    // Offsets come out ascending, which shortStrings relies on when it reads front() and back();
    // an empty result means the records match byte for byte.
    std::vector<std::size_t> out;
    for (std::size_t k = 0; k < SettingsRecord::kSize; ++k)
        if (a.byteAt(k) != b.byteAt(k))
            out.push_back(k);
    return out;
}

} // namespace

class TestSettingsRecord : public QObject {
    Q_OBJECT

private slots:
    void startsAllZero();
    void factoryDefaultsOnFreshRecord();
    void factoryDefaultsWriteOnlyTheirFields();
    void byteAccessorsHitTheirOffset_data();
    void byteAccessorsHitTheirOffset();
    void shortStrings_data();
    void shortStrings();
    void userNotesLayout();
    void accessCodeTailSurvivesEmptying();
    void outputCodes();
    void lengthBeyondCapacityReadsAsCapacity();
    void indicesOutsideTheirRangeThrow();
};

void TestSettingsRecord::startsAllZero() {
    const SettingsRecord local;
    const UserNotesBlock localNotes;
    QVERIFY(std::ranges::all_of(local.bytes(), [](auto b) { return b == 0; }));
    QVERIFY(std::ranges::all_of(localNotes.bytes(), [](auto b) { return b == 0; }));
    // No other test here writes to the shared record or notes block, so both must still be all
    // zero.
    QVERIFY(std::ranges::all_of(settingsRecord().bytes(), [](auto b) { return b == 0; }));
    QVERIFY(std::ranges::all_of(userNotes().bytes(), [](auto b) { return b == 0; }));
    // Both calls must return one shared object, so the addresses are equal.
    QCOMPARE(&settingsRecord(), &settingsRecord());
}

void TestSettingsRecord::factoryDefaultsOnFreshRecord() {
    SettingsRecord r;
    LoadFactoryDefaults(r);
    // Expected bytes follow the accessor offsets. Reaction times 0..7, input block times 16..23,
    // and exit, entry and siren time from 1225 on are 1. Input reactions 41..56 (38+2i+j) and
    // special reactions 73..84 (70+2k+j) are 0x80. Every other byte, length bytes included, stays
    // 0.
    for (std::size_t k = 0; k < SettingsRecord::kSize; ++k) {
        std::uint8_t expected = 0;
        if (k <= 7 || (k >= 16 && k <= 23) || k >= 1225)
            expected = 1;
        else if ((k >= 41 && k <= 56) || (k >= 73 && k <= 84))
            expected = 0x80;
        // The message names the offset, so a failure points at the byte.
        QVERIFY2(r.byteAt(k) == expected, qPrintable(QStringLiteral("offset %1").arg(k)));
    }
}

void TestSettingsRecord::factoryDefaultsWriteOnlyTheirFields() {
    // On a record full of other values the defaults clear lengths, not character areas,
    // and leave the SMS centre, timers, flags and reserved bytes alone.
    SettingsRecord r;
    fillPattern(r);
    SettingsRecord expected = r;
    // Sets the inclusive range first..last in the expected copy only; r is changed by
    // LoadFactoryDefaults alone.
    auto set = [&](std::size_t first, std::size_t last, std::uint8_t v) {
        for (std::size_t k = first; k <= last; ++k)
            expected.setByteAt(k, v);
    };
    set(33, 33, 0);
    set(101, 101, 0);
    // User number length bytes sit every 16 bytes: 125, 141, 157 and 173. The bytes 25..32 set
    // below are the four two-byte output codes.
    for (std::size_t n = 0; n < 4; ++n)
        set(125 + 16 * n, 125 + 16 * n, 0);
    set(25, 32, 0);
    // Twenty-eight 37-byte text slots, sixteen input texts then twelve special texts, start at
    // 189. Only their length bytes are cleared; t = 27 gives the last one at 1188.
    for (std::size_t t = 0; t < 28; ++t)
        set(189 + 37 * t, 189 + 37 * t, 0);
    set(41, 56, 0x80);
    set(73, 84, 0x80);
    set(57, 72, 0);
    set(89, 100, 0);
    set(0, 7, 1);
    set(16, 23, 1);
    set(1225, 1227, 1);

    LoadFactoryDefaults(r);
    // An empty list means the defaults changed exactly the expected bytes and nothing else.
    QCOMPARE(changedOffsets(r, expected), std::vector<std::size_t>{});
}

void TestSettingsRecord::byteAccessorsHitTheirOffset_data() {
    QTest::addColumn<RecordWrite>("write");
    QTest::addColumn<int>("offset");
    auto row = [](const QString& name, RecordWrite w, int offset) {
        QTest::newRow(qPrintable(name)) << w << offset;
    };
    // Each index maps to its own offset. Reaction time i is at i-1, input block time at 15+i,
    // input reaction at 38+2i+j and input notify at 54+2i+j. For example, inputReaction(3, 2)
    // lands on 38+6+2 = 46.
    for (int i = 1; i <= 8; ++i) {
        row(
            QStringLiteral("reactionTime %1").arg(i),
            [i](SettingsRecord& r) { r.setReactionTime(i, 0x5A); }, i - 1);
        row(
            QStringLiteral("inputBlockTime %1").arg(i),
            [i](SettingsRecord& r) { r.setInputBlockTime(i, 0x5A); }, 15 + i);
        for (int j = 1; j <= 2; ++j) {
            row(
                QStringLiteral("inputReaction %1,%2").arg(i).arg(j),
                [i, j](SettingsRecord& r) { r.setInputReaction(i, j, 0x5A); }, 38 + 2 * i + j);
            row(
                QStringLiteral("inputNotify %1,%2").arg(i).arg(j),
                [i, j](SettingsRecord& r) { r.setInputNotify(i, j, 0x5A); }, 54 + 2 * i + j);
        }
    }
    // Special reaction k,j is at 70+2k+j and special notify at 86+2k+j, so k = 6, j = 2 gives 84
    // and 100. The blocking row below expects 82, which this rule reaches at k = 5, j = 2.
    for (int k = 1; k <= 6; ++k) {
        for (int j = 1; j <= 2; ++j) {
            row(
                QStringLiteral("specialReaction %1,%2").arg(k).arg(j),
                [k, j](SettingsRecord& r) { r.setSpecialReaction(k, j, 0x5A); }, 70 + 2 * k + j);
            row(
                QStringLiteral("specialNotify %1,%2").arg(k).arg(j),
                [k, j](SettingsRecord& r) { r.setSpecialNotify(k, j, 0x5A); }, 86 + 2 * k + j);
        }
    }
    // Output off times 1 and 2 fill the bytes 8 and 9, between the reaction times and the calling
    // timer.
    for (int n = 1; n <= 2; ++n)
        row(
            QStringLiteral("outputOffTime %1").arg(n),
            [n](SettingsRecord& r) { r.setOutputOffTime(n, 0x5A); }, 7 + n);
    row(
        "callingTimer", [](SettingsRecord& r) { r.setCallingTimer(0x5A); }, 10);
    row(
        "callTimer", [](SettingsRecord& r) { r.setCallTimer(0x5A); }, 11);
    row(
        "optionFlags", [](SettingsRecord& r) { r.setOptionFlags(0x5A); }, 12);
    row(
        "smsConfirmWait", [](SettingsRecord& r) { r.setSmsConfirmWait(0x5A); }, 14);
    row(
        "smsSendAttempts", [](SettingsRecord& r) { r.setSmsSendAttempts(0x5A); }, 15);
    row(
        "reportInterval", [](SettingsRecord& r) { r.setReportInterval(0x5A); }, 24);
    row(
        "clipKnownActions", [](SettingsRecord& r) { r.setClipKnownActions(0x5A); }, 38);
    row(
        "clipUnknownActions", [](SettingsRecord& r) { r.setClipUnknownActions(0x5A); }, 39);
    row(
        "exitTime", [](SettingsRecord& r) { r.setExitTime(0x5A); }, 1225);
    row(
        "entryTime", [](SettingsRecord& r) { r.setEntryTime(0x5A); }, 1226);
    row(
        "sirenTime", [](SettingsRecord& r) { r.setSirenTime(0x5A); }, 1227);
    // The exit-time box of the window is bit 0 of this byte.
    row(
        "blocking input reaction 2",
        [](SettingsRecord& r) { r.setSpecialReaction(kSpecialBlocking, 2, 0x5A); }, 82);
}

void TestSettingsRecord::byteAccessorsHitTheirOffset() {
    QFETCH(RecordWrite, write);
    QFETCH(int, offset);
    SettingsRecord r;
    fillPattern(r);
    const SettingsRecord before = r;
    // The write runs on a patterned copy, so a write to the wrong byte shows up as an unexpected
    // changed offset.
    write(r);
    const auto diff = changedOffsets(before, r);
    // Exactly one offset may change, and it must be the row's; the next check confirms the value
    // landed whole.
    QCOMPARE(diff, std::vector<std::size_t>{static_cast<std::size_t>(offset)});
    QCOMPARE(r.byteAt(offset), std::uint8_t{0x5A});
}

void TestSettingsRecord::shortStrings_data() {
    QTest::addColumn<RecordWrite>("write");
    QTest::addColumn<RecordText>("read");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("capacity");
    // Each row gives a setter that takes the value, the getter, the length byte's offset and
    // the capacity.
    struct Field {
        QString name;
        std::function<void(SettingsRecord&, std::string_view)> set;
        RecordText get;
        int offset;
        int capacity;
    };
    // A short string is a length byte followed by capacity character bytes, so the access code
    // takes 33..37, the SIM PIN 101..108 and the SMS centre 109..124.
    std::vector<Field> fields = {
        {"smsAccessCode", [](SettingsRecord& r, std::string_view v) { r.setSmsAccessCode(v); },
         [](const SettingsRecord& r) { return r.smsAccessCode(); }, 33, 4},
        {"simPin", [](SettingsRecord& r, std::string_view v) { r.setSimPin(v); },
         [](const SettingsRecord& r) { return r.simPin(); }, 101, 7},
        {"smsCentre", [](SettingsRecord& r, std::string_view v) { r.setSmsCentre(v); },
         [](const SettingsRecord& r) { return r.smsCentre(); }, 109, 15},
    };
    // User numbers occupy 16-byte slots from 125; user 4 ends at 188, just before the first text
    // slot.
    for (int n = 1; n <= 4; ++n)
        fields.push_back({QStringLiteral("userNumber %1").arg(n),
                          [n](SettingsRecord& r, std::string_view v) { r.setUserNumber(n, v); },
                          [n](const SettingsRecord& r) { return r.userNumber(n); },
                          125 + 16 * (n - 1), 15});
    // Each input has two 37-byte text slots. Input 8 text 2 starts at 189+518+37 = 744, and the
    // special texts continue at 781 = 189 + 16 x 37.
    for (int i = 1; i <= 8; ++i)
        for (int j = 1; j <= 2; ++j)
            fields.push_back(
                {QStringLiteral("inputSmsText %1,%2").arg(i).arg(j),
                 [i, j](SettingsRecord& r, std::string_view v) { r.setInputSmsText(i, j, v); },
                 [i, j](const SettingsRecord& r) { return r.inputSmsText(i, j); },
                 189 + 74 * (i - 1) + 37 * (j - 1), 36});
    for (int k = 1; k <= 6; ++k)
        for (int j = 1; j <= 2; ++j)
            fields.push_back(
                {QStringLiteral("specialSmsText %1,%2").arg(k).arg(j),
                 [k, j](SettingsRecord& r, std::string_view v) { r.setSpecialSmsText(k, j, v); },
                 [k, j](const SettingsRecord& r) { return r.specialSmsText(k, j); },
                 781 + 74 * (k - 1) + 37 * (j - 1), 36});
    for (const Field& f : fields) {
        // The setter is copied out because the row's lambda outlives the fields vector, which is
        // destroyed when this function returns.
        auto set = f.set;
        // Writing a value one longer than the capacity shows both the cut and the bounds.
        QTest::newRow(qPrintable(f.name))
            << RecordWrite([set, cap = f.capacity](SettingsRecord& r) {
                   std::string v;
                   // Builds capacity+1 letters. For the access code with capacity 4 this gives
                   // "ABCDE", and the E must be cut, since it would otherwise land on byte 38.
                   for (int c = 0; c <= cap; ++c)
                       v += static_cast<char>('A' + c % 26);
                   set(r, v);
                   set(r, "\xB9z"); // a shorter value over it
               })
            << f.get << f.offset << f.capacity;
    }
}

void TestSettingsRecord::shortStrings() {
    QFETCH(RecordWrite, write);
    QFETCH(RecordText, read);
    QFETCH(int, offset);
    QFETCH(int, capacity);
    SettingsRecord r;
    fillPattern(r);
    const SettingsRecord before = r;
    write(r);

    // Only the two-byte value reads back, with its length byte set to 2, although longer
    // characters still lie behind it.
    QCOMPARE(read(r), std::string("\xB9z"));
    QCOMPARE(r.byteAt(offset), std::uint8_t{2});
    // The longer value's characters stay behind the new length, cut at the capacity.
    for (int c = 2; c < capacity; ++c)
        QCOMPARE(r.byteAt(offset + 1 + c), static_cast<std::uint8_t>('A' + c % 26));
    // Every changed byte must lie in the field's length byte and character area, for example
    // 33..37 for the access code, so neither write spills into a neighbour.
    const auto diff = changedOffsets(before, r);
    QVERIFY(!diff.empty());
    QVERIFY(diff.front() >= static_cast<std::size_t>(offset));
    QVERIFY(diff.back() <= static_cast<std::size_t>(offset + capacity));
}

void TestSettingsRecord::userNotesLayout() {
    // Each of the four user blocks is 282 bytes: a name length at +0 with up to 30 characters,
    // then a notes length at +31 with up to 250 characters from +32.
    UserNotesBlock b;
    const std::string longName(40, 'N');
    // The notes are 253 characters. The 250-character cut ends on the '\r' at index 249, which
    // splits the line break.
    const std::string longNotes = std::string(249, 'x') + "\r\nyz";
    for (int n = 1; n <= 4; ++n) {
        // Name lengths are 29, 30, 31 and 32, stored as 29, 30, 30 and 30.
        b.setUserName(n, longName.substr(0, 28 + n));
        b.setUserNotes(n, longNotes);
    }
    for (int n = 1; n <= 4; ++n) {
        const std::size_t block = 282 * static_cast<std::size_t>(n - 1);
        QCOMPARE(b.byteAt(block), static_cast<std::uint8_t>(std::min(28 + n, 30)));
        QCOMPARE(b.byteAt(block + 31), std::uint8_t{250});
        QCOMPARE(b.byteAt(block + 32 + 249), std::uint8_t{'\r'});
        QCOMPARE(b.userName(n), longName.substr(0, std::min(28 + n, 30)));
        QCOMPARE(b.userNotes(n), longNotes.substr(0, 250));
    }
}

void TestSettingsRecord::accessCodeTailSurvivesEmptying() {
    SettingsRecord r;
    r.setSmsAccessCode("1234");
    // Emptying only zeroes the length byte at 33; the old characters stay in 34..37.
    r.setSmsAccessCode("");
    QCOMPARE(r.byteAt(33), std::uint8_t{0});
    QCOMPARE(r.smsAccessCode(), std::string());
    for (int c = 0; c < 4; ++c)
        QCOMPARE(r.byteAt(34 + c), static_cast<std::uint8_t>('1' + c));
}

void TestSettingsRecord::outputCodes() {
    SettingsRecord r;
    // Output codes are fixed two-byte fields at 25..32 without a length byte, in the order on 1,
    // on 2, off 1, off 2. Extra characters are dropped, and byte 33 stays 0.
    r.setOutputOnCode(1, "A1");
    r.setOutputOnCode(2, "B2");
    r.setOutputOffCode(1, "C3x"); // only two bytes belong to a code
    r.setOutputOffCode(2, "D4");
    const char expected[] = "A1B2C3D4";
    for (int k = 0; k < 8; ++k)
        QCOMPARE(r.byteAt(25 + k), static_cast<std::uint8_t>(expected[k]));
    QCOMPARE(r.byteAt(33), std::uint8_t{0});
    QCOMPARE(r.outputOffCode(1), std::string("C3"));
    r.setOutputOnCode(2, "");
    // An empty code writes two zero bytes, and the getter still returns both of them.
    QCOMPARE(r.outputOnCode(2), std::string(2, '\0'));
}

void TestSettingsRecord::lengthBeyondCapacityReadsAsCapacity() {
    // A foreign file may hold any length byte; the value must stay inside its area.
    SettingsRecord r;
    r.setSimPin("1234567");
    // A length byte of 200 reads as the capacity 7, so the getter never runs past the PIN's area.
    r.setByteAt(101, 200);
    QCOMPARE(r.simPin(), std::string("1234567"));
    UserNotesBlock notes;
    notes.setUserName(4, "Jan");
    // Offset 846 = 3 x 282 is user 4's name length; 255 reads as the 30-character capacity.
    notes.setByteAt(3 * 282, 255);
    QCOMPARE(notes.userName(4).size(), std::size_t{30});
}

void TestSettingsRecord::indicesOutsideTheirRangeThrow() {
    SettingsRecord r;
    // Indices are 1-based, so 0 and one past the count both throw std::out_of_range.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, r.reactionTime(0));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, r.reactionTime(9));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, r.setInputSmsText(1, 3, "x"));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, r.specialReaction(7, 1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, r.userNumber(5));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, r.outputOnCode(3));
    // 1228 is one past the record's last byte 1227; likewise 1128 = 4 x 282 is one past the notes
    // block.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, r.byteAt(1228));
    UserNotesBlock n;
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, n.setUserNotes(0, "x"));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, n.byteAt(1128));
}

// Runs the tests without a QApplication, since nothing here needs an event loop.
QTEST_APPLESS_MAIN(TestSettingsRecord)
#include "tst_settings_record.moc"
