/*
 * Tests the codec between a SettingsRecord and its EPROM image, the 2048 bytes that
 * factoryDefaults walks. Most tests set one field, encode, check raw bytes at fixed positions,
 * then decode back and compare. This pins both where each value lands and how the decoder reads
 * it, including how neighbouring slots overwrite each other's spill. Helpers build inputs and
 * recompute the checksum without the codec, and the last tests feed seeded random records and
 * images to show that round trips hold within the editor's limits and that neither direction
 * leaves its bounds.
 */
#include "settings/eprom_image.h"

#include <QtTest>

#include <random>
#include <vector>

using namespace zentaro;

using ImageBytes = std::vector<std::pair<int, int>>; // (position, expected byte)
// Registered so that QTest data columns can hold position/byte lists and plain strings.
Q_DECLARE_METATYPE(ImageBytes)
Q_DECLARE_METATYPE(std::string)

namespace {

// Repeats 1..9,0, so the last digit gives the length mod 10: digits(13) ends in '3' and digits(15)
// in '5', which is what the slot tests look for at fixed image positions.
std::string digits(int n) {
    std::string s;
    for (int k = 0; k < n; ++k)
        s += static_cast<char>('0' + (k + 1) % 10);
    return s;
}

// Cycles 26 characters from first; with the default, letters(36) runs a..z and then a..j.
std::string letters(int n, char first = 'a') {
    std::string s;
    for (int k = 0; k < n; ++k)
        s += static_cast<char>(first + k % 26);
    return s;
}

SettingsRecord defaultRecord() {
    SettingsRecord r;
    LoadFactoryDefaults(r);
    return r;
}

EpromImage encoded(const SettingsRecord& r) {
    EpromImage image;
    EncodeImage(r, image);
    return image;
}

// Positions where the two images differ, in ascending order, so that singleBytes can compare them
// with a sorted list.
std::vector<std::size_t> changedPositions(const EpromImage& a, const EpromImage& b) {
    std::vector<std::size_t> out;
    for (std::size_t k = 0; k < EpromImage::kSize; ++k)
        if (a[k] != b[k])
            out.push_back(k);
    return out;
}

// 255 minus the low byte of the sum of image bytes 2..40. For factory defaults, sixteen bytes of 1
// plus the 15 at byte 12 sum to 31, which gives 224, the 0xE0 that factoryDefaults expects at byte
// 41.
std::uint8_t checksum(const EpromImage& image) {
    unsigned sum = 0;
    for (int k = 2; k <= 40; ++k)
        sum += image[k];
    return static_cast<std::uint8_t>(255 - sum % 256);
}

} // namespace

class TestEpromImage : public QObject {
    Q_OBJECT

private slots:
    void factoryDefaults();
    void storedPolishDefaults();
    void singleBytes_data();
    void singleBytes();
    void callingTimerOffset_data();
    void callingTimerOffset();
    void attemptsDecodeFromSecondCopy();
    void quotedSlots_data();
    void quotedSlots();
    void fullLengthTexts_data();
    void fullLengthTexts();
    void textsGroupedByReaction();
    void pinSlot_data();
    void pinSlot();
    void pinSlotDecode_data();
    void pinSlotDecode();
    void lastNumberRunsIntoTexts_data();
    void lastNumberRunsIntoTexts();
    void decodeIgnoresBytesItDoesNotCarry_data();
    void decodeIgnoresBytesItDoesNotCarry();
    void accessCodeTail();
    void roundTripWithinEditorLimits();
    void decodeKeepsWhatTheImageDoesNotCarry();
    void clearImage();
    void anyImageDecodesInsideItsBounds();
    void anyRecordEncodesInsideItsBounds();
};

// Walks every image byte against the whole default layout: 0xFF markers at 0 and 1; ones in 2..9,
// 18..25 and 1190..1192; the offset timer at 12; the checksum at 41; 0x80 on the odd bytes of
// 42..97. Everything else, texts and numbers included, must be zero.
void TestEpromImage::factoryDefaults() {
    const EpromImage image = encoded(defaultRecord());
    for (int k = 0; k < 2048; ++k) {
        int expected = 0;
        if (k <= 1)
            expected = 0xFF;
        else if ((k >= 2 && k <= 9) || (k >= 18 && k <= 25) || (k >= 1190 && k <= 1192))
            expected = 1;
        else if (k == 12)
            expected = 15;
        else if (k == 41)
            expected = 0xE0;
        else if (k >= 42 && k <= 97)
            expected = k % 2 ? 0x80 : 0x00;
        if (image[k] != expected)
            QFAIL(qPrintable(
                QStringLiteral("byte %1 is %2, expected %3").arg(k).arg(image[k]).arg(expected)));
    }
}

void TestEpromImage::storedPolishDefaults() {
    // The defaults after the Polish window has raised its spin edits to their minimums.
    SettingsRecord r = defaultRecord();
    for (std::size_t off : {8, 9, 11, 15, 24})
        r.setByteAt(off, 1);
    r.setByteAt(10, 10);
    r.setByteAt(14, 10);
    const EpromImage image = encoded(r);
    // Timer 10 plus the offset of 15 gives 25. For the checksum, start from the defaults' sum of
    // 31. The six new ones (image 10, 11, 13, 16, 17, 26) add 6, byte 12 adds 10 and byte 15 adds
    // 10, so the sum is 57, and 255 - 57 = 198 = 0xC6.
    QCOMPARE(image[12], std::uint8_t{25});
    QCOMPARE(image[41], std::uint8_t{0xC6});
    QCOMPARE(image[16], std::uint8_t{1});
    QCOMPARE(image[17], std::uint8_t{1});
}

// Each row maps a record offset to the image positions its byte is copied to. Offset 15 is written
// twice, at 16 and 17. Offset 10, the timer, is not copied as is and is left to
// callingTimerOffset.
void TestEpromImage::singleBytes_data() {
    QTest::addColumn<int>("recordOffset");
    QTest::addColumn<QList<int>>("imagePositions");
    auto row = [](int rec, QList<int> pos) { QTest::addRow("record %d", rec) << rec << pos; };
    for (int k = 0; k <= 9; ++k)
        row(k, {2 + k});
    row(11, {13});
    row(12, {14});
    row(14, {15});
    row(15, {16, 17});
    for (int k = 16; k <= 32; ++k)
        row(k, {k + 2});
    for (int k = 34; k <= 37; ++k)
        row(k, {k + 1});
    row(38, {39});
    row(39, {40});
    // For input i, record bytes 38+2i+1 and 38+2i+2 go to odd positions, and 54+2i+1 and 54+2i+2
    // go to the even position just before each. For i = 1, offsets 41, 57, 42 and 58 land at 43,
    // 42, 59 and 58.
    for (int i = 1; i <= 8; ++i) {
        row(38 + 2 * i + 1, {43 + 2 * (i - 1)}); // reaction, reaction 1
        row(54 + 2 * i + 1, {42 + 2 * (i - 1)}); // notification, reaction 1
        row(38 + 2 * i + 2, {59 + 2 * (i - 1)});
        row(54 + 2 * i + 2, {58 + 2 * (i - 1)});
    }
    // The six special indices follow the same scheme; for k = 1, offsets 73, 89, 74 and 90 land at
    // 75, 74, 87 and 86.
    for (int k = 1; k <= 6; ++k) {
        row(70 + 2 * k + 1, {75 + 2 * (k - 1)});
        row(86 + 2 * k + 1, {74 + 2 * (k - 1)});
        row(70 + 2 * k + 2, {87 + 2 * (k - 1)});
        row(86 + 2 * k + 2, {86 + 2 * (k - 1)});
    }
    row(1225, {1190});
    row(1226, {1191});
    row(1227, {1192});
}

void TestEpromImage::singleBytes() {
    QFETCH(int, recordOffset);
    QFETCH(QList<int>, imagePositions);

    // Encoding: the byte shows at its positions, and the checksum follows when it is covered.
    SettingsRecord r;
    const EpromImage before = encoded(r);
    r.setByteAt(recordOffset, 0x5A);
    const EpromImage after = encoded(r);
    std::vector<std::size_t> expected(imagePositions.begin(), imagePositions.end());
    // Only bytes inside 2..40 enter the checksum, so only then does byte 41 change as well.
    if (imagePositions.front() <= 40)
        expected.push_back(41);
    std::ranges::sort(expected);
    QCOMPARE(changedPositions(before, after), expected);
    for (int pos : imagePositions)
        QCOMPARE(after[pos], std::uint8_t{0x5A});
    QCOMPARE(after[41], checksum(after));

    // Decoding: the last listed position is the one read back.
    EpromImage image;
    // This image is zero except for one byte. Comparing its decode with the decode of an all-zero
    // image shows which record offset that position alone drives. For offset 15, the back of {16,
    // 17} is 17, the copy the decoder reads.
    image[imagePositions.back()] = 0xA5;
    SettingsRecord fromZero;
    DecodeImage(EpromImage{}, fromZero);
    SettingsRecord decoded;
    DecodeImage(image, decoded);
    QCOMPARE(decoded.byteAt(recordOffset), std::uint8_t{0xA5});
    for (std::size_t k = 0; k < SettingsRecord::kSize; ++k)
        if (static_cast<int>(k) != recordOffset && decoded.byteAt(k) != fromZero.byteAt(k))
            QFAIL(qPrintable(QStringLiteral("record offset %1 changed too").arg(k)));
}

// Byte 12 holds the timer plus 15, modulo 256: 240, the editor maximum, gives 255; 241 wraps to 0;
// 255 gives 14. Decoding takes the 15 off again.
void TestEpromImage::callingTimerOffset_data() {
    QTest::addColumn<int>("timer");
    QTest::addColumn<int>("byte12");
    QTest::newRow("zero") << 0 << 15;
    QTest::newRow("editor max") << 240 << 255;
    QTest::newRow("wraps") << 241 << 0;
    QTest::newRow("top") << 255 << 14;
}

void TestEpromImage::callingTimerOffset() {
    QFETCH(int, timer);
    QFETCH(int, byte12);
    SettingsRecord r;
    r.setCallingTimer(static_cast<std::uint8_t>(timer));
    const EpromImage image = encoded(r);
    QCOMPARE(int(image[12]), byte12);
    SettingsRecord back;
    DecodeImage(image, back);
    QCOMPARE(int(back.callingTimer()), timer);
}

// The two attempt copies disagree here, and the value comes from byte 17;
// decodeIgnoresBytesItDoesNotCarry shows that byte 16 is never read.
void TestEpromImage::attemptsDecodeFromSecondCopy() {
    EpromImage image;
    image[16] = 3;
    image[17] = 7;
    SettingsRecord r;
    DecodeImage(image, r);
    QCOMPARE(r.smsSendAttempts(), std::uint8_t{7});
}

// Number slots are 15 bytes apart: the centre at 105, and users 1..4 at 120, 135, 150 and 165.
// Each is written as an opening quote at the slot start, the digits, a closing quote and a zero,
// starting with the centre, so a later slot's quote overwrites what a longer earlier number
// spilled onto it. A slot decodes only if it starts with a quote, up to the next quote or 15
// characters.
void TestEpromImage::quotedSlots_data() {
    QTest::addColumn<std::string>("centre");
    QTest::addColumn<std::string>("user1");
    QTest::addColumn<std::string>("user2");
    QTest::addColumn<ImageBytes>("image");
    QTest::addColumn<std::string>("centreBack");
    QTest::addColumn<std::string>("user1Back");
    QTest::addColumn<std::string>("user2Back");

    const std::string n13 = digits(13), n14 = digits(14), n15 = digits(15);
    const std::string zeros14(14, '\0'), zeros15(15, '\0');

    // Twelve digits fill 121..132, with the quote at 133 and the zero at 134, all inside user 1's
    // slot.
    QTest::newRow("12 fits with its zero")
        << std::string() << digits(12) << std::string()
        << ImageBytes{{120, '"'}, {121, '1'}, {132, '2'}, {133, '"'}, {134, 0}, {135, 0}}
        << std::string() << digits(12) << std::string();
    // Thirteen digits fill 121..133 and the quote goes to 134, so the zero lands on 135, user 2's
    // start, which then reads as an empty slot.
    QTest::newRow("13, next empty: zero on next slot")
        << std::string() << n13 << std::string()
        << ImageBytes{{120, '"'}, {133, '3'}, {134, '"'}, {135, 0}} << std::string() << n13
        << std::string();
    // User 2 is written after user 1 and puts its quote on 135. User 1 still decodes whole,
    // because its own quote at 134 ends it.
    QTest::newRow("13, next set: its quote replaces the zero")
        << std::string() << n13 << std::string("+48600")
        << ImageBytes{{134, '"'}, {135, '"'}, {136, '+'}, {142, '"'}, {143, 0}} << std::string()
        << n13 << std::string("+48600");
    QTest::newRow("centre 15, user 1 empty")
        << n15 << std::string() << std::string()
        << ImageBytes{{105, '"'}, {120, '5'}, {121, '"'}, {122, 0}} << n15 << std::string()
        << std::string();
    // The centre's digits run up to 120; user 1's opening quote replaces the fifteenth, so the
    // centre decodes to 14 digits.
    QTest::newRow("centre 15, user 1 set")
        << n15 << std::string("601") << std::string()
        << ImageBytes{{119, '4'}, {120, '"'}, {121, '6'}, {124, '"'}, {125, 0}} << n15.substr(0, 14)
        << std::string("601") << std::string();
    // The centre's closing quote falls on 120 and is read as user 1's opening quote. With only
    // zeros behind it, user 1 decodes as 15 zero characters, or as 14 when user 2's quote at 135
    // ends it first.
    QTest::newRow("centre 14, user 1 empty: user 1 is the zeros behind")
        << n14 << std::string() << std::string() << ImageBytes{{119, '4'}, {120, '"'}, {121, 0}}
        << n14 << zeros15 << std::string();
    QTest::newRow("centre 14, user 1 empty, user 2 set")
        << n14 << std::string() << std::string("602")
        << ImageBytes{{120, '"'}, {121, 0}, {135, '"'}} << n14 << zeros14 << std::string("602");
    QTest::newRow("centre 14, user 1 set")
        << n14 << std::string("601") << std::string() << ImageBytes{{120, '"'}, {121, '6'}} << n14
        << std::string("601") << std::string();
    // Twenty digits are cut to fifteen, ending with '5' at 120.
    QTest::newRow("over capacity is cut to 15")
        << digits(20) << std::string() << std::string()
        << ImageBytes{{120, '5'}, {121, '"'}, {122, 0}} << n15 << std::string() << std::string();
}

void TestEpromImage::quotedSlots() {
    QFETCH(std::string, centre);
    QFETCH(std::string, user1);
    QFETCH(std::string, user2);
    QFETCH(ImageBytes, image);
    QFETCH(std::string, centreBack);
    QFETCH(std::string, user1Back);
    QFETCH(std::string, user2Back);

    SettingsRecord r;
    r.setSmsCentre(centre);
    r.setUserNumber(1, user1);
    r.setUserNumber(2, user2);
    const EpromImage encodedImage = encoded(r);
    for (auto [pos, byte] : image)
        QVERIFY2(encodedImage[pos] == byte, qPrintable(QStringLiteral("byte %1").arg(pos)));

    SettingsRecord back;
    DecodeImage(encodedImage, back);
    QCOMPARE(back.smsCentre(), centreBack);
    QCOMPARE(back.userNumber(1), user1Back);
    QCOMPARE(back.userNumber(2), user2Back);
    // User 3 is never set in any row and must decode empty.
    QCOMPARE(back.userNumber(3), std::string());
}

// Text slots are 36 bytes long from 180. Input i reaction 1 starts at 180 + 36(i-1) and reaction 2
// at 468 + 36(i-1); special k uses 756 and 972 the same way. So input 8 reaction 1 is at 180 + 252
// = 432, and special 6 reaction 2 at 972 + 180 = 1152 is the last, ending at 1188.
void TestEpromImage::fullLengthTexts_data() {
    QTest::addColumn<bool>("special");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("reaction");
    QTest::addColumn<int>("slotStart");
    QTest::addColumn<bool>("nextSlotSet");
    QTest::newRow("first slot, next empty") << false << 1 << 1 << 180 << false;
    QTest::newRow("first slot, next set") << false << 1 << 1 << 180 << true;
    QTest::newRow("input 8 reaction 1, next set") << false << 8 << 1 << 432 << true;
    QTest::newRow("input 3 reaction 2, next set") << false << 3 << 2 << 540 << true;
    QTest::newRow("special 1 reaction 1, next set") << true << 1 << 1 << 756 << true;
    QTest::newRow("last slot") << true << 6 << 2 << 1152 << false;
}

void TestEpromImage::fullLengthTexts() {
    QFETCH(bool, special);
    QFETCH(int, row);
    QFETCH(int, reaction);
    QFETCH(int, slotStart);
    QFETCH(bool, nextSlotSet);

    SettingsRecord r = defaultRecord();
    const std::string text = letters(36) + "\xEA"; // one past the capacity is cut
    if (special)
        r.setSpecialSmsText(row, reaction, text);
    else
        r.setInputSmsText(row, reaction, text);
    // Every other slot gets a short text, so the one behind ours is non-zero when asked.
    SettingsRecord withNeighbours = r;
    if (nextSlotSet) {
        for (int i = 1; i <= 8; ++i)
            for (int j = 1; j <= 2; ++j)
                if (special || i != row || j != reaction)
                    withNeighbours.setInputSmsText(i, j, "XY");
        for (int k = 1; k <= 6; ++k)
            for (int j = 1; j <= 2; ++j)
                if (!special || k != row || j != reaction)
                    withNeighbours.setSpecialSmsText(k, j, "XY");
    }

    const EpromImage image = encoded(withNeighbours);
    for (int c = 0; c < 36; ++c)
        QCOMPARE(image[slotStart + c], static_cast<std::uint8_t>(text[c]));
    // A full text leaves no room for a zero. The byte after it is therefore the next slot's first
    // character when that slot is set, and zero otherwise; for the last slot this is byte 1188.
    QCOMPARE(image[slotStart + 36], nextSlotSet ? std::uint8_t{'X'} : std::uint8_t{0});

    SettingsRecord back;
    DecodeImage(image, back);
    const std::string got =
        special ? back.specialSmsText(row, reaction) : back.inputSmsText(row, reaction);
    // Decoding stops at the 36-byte capacity instead of running on into the next slot's text.
    QCOMPARE(got, text.substr(0, 36));
}

void TestEpromImage::textsGroupedByReaction() {
    // Each text lands in its own slot: reaction-1 texts of the inputs, then reaction 2, then
    // the same for the special indices.
    auto name = [](char row, int j) { return std::string{row, static_cast<char>('0' + j)}; };
    SettingsRecord r;
    for (int i = 1; i <= 8; ++i)
        for (int j = 1; j <= 2; ++j)
            r.setInputSmsText(i, j, name(static_cast<char>('A' + i), j));
    for (int k = 1; k <= 6; ++k)
        for (int j = 1; j <= 2; ++j)
            r.setSpecialSmsText(k, j, name(static_cast<char>('a' + k), j));
    const EpromImage image = encoded(r);
    // The two characters and the zero that ends them.
    auto slotText = [&](int start) {
        return std::string(reinterpret_cast<const char*>(image.data()) + start, 3);
    };
    // Three bytes per slot, the two-character name plus its zero, so a shifted slot start fails
    // here.
    for (int i = 1; i <= 8; ++i) {
        QCOMPARE(slotText(180 + 36 * (i - 1)), name(static_cast<char>('A' + i), 1) + '\0');
        QCOMPARE(slotText(468 + 36 * (i - 1)), name(static_cast<char>('A' + i), 2) + '\0');
    }
    for (int k = 1; k <= 6; ++k) {
        QCOMPARE(slotText(756 + 36 * (k - 1)), name(static_cast<char>('a' + k), 1) + '\0');
        QCOMPARE(slotText(972 + 36 * (k - 1)), name(static_cast<char>('a' + k), 2) + '\0');
    }
    SettingsRecord back;
    DecodeImage(image, back);
    QCOMPARE(back.inputSmsText(5, 2), r.inputSmsText(5, 2));
    QCOMPARE(back.specialSmsText(6, 1), r.specialSmsText(6, 1));
}

void TestEpromImage::pinSlot_data() {
    QTest::addColumn<std::string>("earlier"); // value stored before, leaves its characters
    QTest::addColumn<std::string>("pin");
    QTest::addColumn<QByteArray>("slot"); // image bytes 98..104
    QTest::addColumn<std::string>("decoded");
    QTest::newRow("four digits") << std::string() << std::string("1234")
                                 << QByteArray("\"1234\"\0", 7) << std::string("1234");
    // An empty PIN leaves the whole seven-byte slot zero, quotes included, so it decodes empty.
    QTest::newRow("empty after a PIN writes nothing")
        << std::string("5678") << std::string() << QByteArray(7, '\0') << std::string();
    QTest::newRow("seven: four in the slot") << std::string() << std::string("1234567")
                                             << QByteArray("\"1234\"\0", 7) << std::string("1234");
    // The record keeps the earlier PIN's characters past the new length, and a non-empty PIN sends
    // all four area characters. So "12" stored over "9876" goes out as 1276.
    QTest::newRow("two: the area goes out whole")
        << std::string("9876") << std::string("12") << QByteArray("\"1276\"\0", 7)
        << std::string("1276");
}

void TestEpromImage::pinSlot() {
    QFETCH(std::string, earlier);
    QFETCH(std::string, pin);
    QFETCH(QByteArray, slot);
    QFETCH(std::string, decoded);
    SettingsRecord r;
    // Storing earlier first leaves its characters in the record's PIN area, underneath the shorter
    // value stored next.
    r.setSimPin(earlier);
    r.setSimPin(pin);
    const EpromImage image = encoded(r);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(image.data()) + 98, 7), slot);
    SettingsRecord back;
    DecodeImage(image, back);
    QCOMPARE(back.simPin(), decoded);
}

void TestEpromImage::pinSlotDecode_data() {
    QTest::addColumn<int>("first"); // image byte 98
    QTest::addColumn<std::string>("decoded");
    QTest::newRow("quote") << int('"') << std::string("1234");
    QTest::newRow("zero") << 0 << std::string();
    QTest::newRow("digit") << int('9') << std::string();
    QTest::newRow("single quote") << int('\'') << std::string();
}

void TestEpromImage::pinSlotDecode() {
    // Only the opening quote counts: digits behind another first byte are no PIN, and the
    // bytes after the four digits are never looked at.
    QFETCH(int, first);
    QFETCH(std::string, decoded);
    EpromImage image;
    image[98] = static_cast<std::uint8_t>(first);
    for (int c = 0; c < 4; ++c)
        image[99 + c] = static_cast<std::uint8_t>('1' + c);
    image[103] = 'x';
    image[104] = 'y';
    SettingsRecord r;
    r.setSimPin("7654321");
    DecodeImage(image, r);
    QCOMPARE(r.simPin(), decoded);
    // Record offset 101 holds the PIN length; the characters follow from 102 in a seven-byte area.
    QCOMPARE(r.byteAt(101), static_cast<std::uint8_t>(decoded.size()));
    // The character area past the new length keeps the earlier PIN.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&r.bytes()[102 + decoded.size()]),
                        int(7 - decoded.size())),
             QByteArray("7654321").mid(int(decoded.size())));
}

void TestEpromImage::lastNumberRunsIntoTexts_data() {
    // User 4's slot is the last before the texts: a long number spills into the first text
    // slot, and a text there, written after the numbers, overwrites the spill.
    QTest::addColumn<std::string>("user4");
    QTest::addColumn<std::string>("text");
    QTest::addColumn<QByteArray>("bytes"); // image bytes 178..182
    QTest::addColumn<std::string>("user4Back");
    QTest::addColumn<std::string>("textBack");
    const std::string n13 = digits(13), n15 = digits(15);
    QTest::newRow("13, no text") << n13 << std::string() << QByteArray("3\"\0\0\0", 5) << n13
                                 << std::string();
    QTest::newRow("13, text") << n13 << std::string("AB") << QByteArray("3\"AB\0", 5) << n13
                              << std::string("AB");
    // User 4's fifteenth digit lands on 180, the first text slot, and its quote on 181. With no
    // text written, that text reads the '5' and the quote, up to the zero at 182.
    QTest::newRow("15, no text: the spill reads as a text")
        << n15 << std::string() << QByteArray("345\"\0", 5) << n15 << std::string("5\"");
    // The text overwrites only its one byte at 180 and leaves the number's quote at 181. The
    // number then reads 14 digits and 'A' within its 15, and the text reads 'A' plus the quote.
    QTest::newRow("15, text over the spill") << n15 << std::string("A") << QByteArray("34A\"\0", 5)
                                             << n15.substr(0, 14) + "A" << std::string("A\"");
}

void TestEpromImage::lastNumberRunsIntoTexts() {
    QFETCH(std::string, user4);
    QFETCH(std::string, text);
    QFETCH(QByteArray, bytes);
    QFETCH(std::string, user4Back);
    QFETCH(std::string, textBack);
    SettingsRecord r;
    r.setUserNumber(4, user4);
    r.setInputSmsText(1, 1, text);
    const EpromImage image = encoded(r);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(image.data()) + 178, 5), bytes);
    SettingsRecord back;
    DecodeImage(image, back);
    QCOMPARE(back.userNumber(4), user4Back);
    QCOMPARE(back.inputSmsText(1, 1), textBack);
}

void TestEpromImage::decodeIgnoresBytesItDoesNotCarry_data() {
    QTest::addColumn<int>("position");
    // Markers, the first attempts copy, the checksum, the PIN slot's closing quote and zero,
    // the two free bytes before the exit time (the last text is full, so they cannot end
    // it), and everything past the data.
    for (int pos : {0, 1, 16, 41, 103, 104, 1188, 1189, 1193, 1699, 2047})
        QTest::addRow("byte %d", pos) << pos;
}

void TestEpromImage::decodeIgnoresBytesItDoesNotCarry() {
    QFETCH(int, position);
    SettingsRecord r = defaultRecord();
    r.setSimPin("1234");
    r.setUserNumber(4, digits(13));
    r.setSpecialSmsText(6, 2, letters(36));
    const EpromImage image = encoded(r);
    SettingsRecord expected = r;
    // Expected is r decoded from the unchanged image, so the comparison isolates the one changed
    // byte.
    DecodeImage(image, expected);
    // Zero and the quote are the bytes that scans stop or start on, so either would show if a
    // listed position were read.
    for (std::uint8_t value : {0x00, 0x22, 0xA5}) {
        EpromImage changed = image;
        changed[position] = value;
        SettingsRecord decoded = r;
        DecodeImage(changed, decoded);
        QVERIFY2(decoded == expected, qPrintable(QStringLiteral("value %1").arg(value)));
    }
}

void TestEpromImage::accessCodeTail() {
    // The module has no length for the access code: the whole area goes out, and comes back
    // as a four-character value.
    SettingsRecord r;
    r.setSmsAccessCode("1234");
    r.setSmsAccessCode("");
    const EpromImage image = encoded(r);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(image.data()) + 35, 4), QByteArray("1234"));
    SettingsRecord back;
    DecodeImage(image, back);
    QCOMPARE(back.smsAccessCode(), std::string("1234"));

    // A default record's four zero bytes come back as four NUL characters, not as an empty code.
    SettingsRecord fresh;
    DecodeImage(encoded(SettingsRecord{}), fresh);
    QCOMPARE(fresh.smsAccessCode(), std::string(4, '\0'));
}

void TestEpromImage::roundTripWithinEditorLimits() {
    // A fixed seed makes every run the same, so a failing round number can be replayed.
    std::mt19937 rng(20240501);
    auto byte = [&](int lo = 0, int hi = 255) {
        return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(lo, hi)(rng));
    };
    auto text = [&](int maxLen, const std::string& alphabet) {
        std::string s(std::uniform_int_distribution<int>(0, maxLen)(rng), '\0');
        for (char& c : s)
            c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
        return s;
    };
    // Texts draw from every byte except zero, quotes included.
    std::string anyNonZero;
    for (int b = 1; b < 256; ++b)
        anyNonZero += static_cast<char>(b);
    std::string phone = "0123456789+*#";
    // Telephone numbers end at a quote, so the alphabet holds none.
    std::string numberChars;
    for (char c : anyNonZero)
        if (c != '"')
            numberChars += c;

    for (int round = 0; round < 2000; ++round) {
        SettingsRecord r;
        for (std::size_t k = 0; k < SettingsRecord::kSize; ++k)
            r.setByteAt(k, byte()); // tails and reserved bytes full of noise
        // Timers stop at 240, the editor maximum used in callingTimerOffset.
        r.setCallingTimer(byte(0, 240));
        r.setSimPin(byte(0, 1) ? text(0, phone).append(digits(4)) : std::string());
        r.setSmsAccessCode(byte(0, 1) ? letters(4, 'A' + byte(0, 20)) : std::string());
        // At most thirteen characters: the closing quote then stays inside the slot and the zero
        // lands on the next slot's start, so an empty neighbour still decodes empty. Fourteen
        // would leave that neighbour reading zeros, as quotedSlots shows.
        r.setSmsCentre(text(13, round % 2 ? phone : numberChars));
        for (int n = 1; n <= 4; ++n)
            r.setUserNumber(n, text(13, round % 2 ? phone : numberChars));
        for (int i = 1; i <= 8; ++i)
            for (int j = 1; j <= 2; ++j)
                r.setInputSmsText(i, j, text(35, anyNonZero));
        for (int k = 1; k <= 6; ++k)
            for (int j = 1; j <= 2; ++j)
                r.setSpecialSmsText(k, j, text(35, anyNonZero));

        const EpromImage image = encoded(r);
        QCOMPARE(image[41], checksum(image));

        // Into the same record: only the access code's length may change.
        SettingsRecord same = r;
        DecodeImage(image, same);
        SettingsRecord expected = r;
        // Decoding sets the access-code length at offset 33 to 4, whatever the record held.
        expected.setByteAt(33, 4);
        if (same != expected) {
            for (std::size_t k = 0; k < SettingsRecord::kSize; ++k)
                if (same.byteAt(k) != expected.byteAt(k))
                    QFAIL(qPrintable(QStringLiteral("round %1: offset %2").arg(round).arg(k)));
        }

        // Into a fresh record: every carried value, whatever was there before.
        SettingsRecord fresh;
        DecodeImage(image, fresh);
        QCOMPARE(fresh.simPin(), r.simPin());
        QCOMPARE(fresh.smsCentre(), r.smsCentre());
        for (int n = 1; n <= 4; ++n)
            QCOMPARE(fresh.userNumber(n), r.userNumber(n));
        for (int i = 1; i <= 8; ++i)
            for (int j = 1; j <= 2; ++j)
                QCOMPARE(fresh.inputSmsText(i, j), r.inputSmsText(i, j));
        for (int k = 1; k <= 6; ++k)
            for (int j = 1; j <= 2; ++j)
                QCOMPARE(fresh.specialSmsText(k, j), r.specialSmsText(k, j));
        // The access code comes back as the four raw area bytes at record offsets 34..37, whatever
        // length was stored.
        QCOMPARE(fresh.smsAccessCode(),
                 std::string(reinterpret_cast<const char*>(&r.bytes()[34]), 4));
        QCOMPARE(fresh.callingTimer(), r.callingTimer());
        QCOMPARE(fresh.smsSendAttempts(), r.smsSendAttempts());
    }
}

void TestEpromImage::decodeKeepsWhatTheImageDoesNotCarry() {
    SettingsRecord r;
    for (std::size_t k = 0; k < SettingsRecord::kSize; ++k)
        r.setByteAt(k, static_cast<std::uint8_t>(0x30 + k % 50));
    r.setUserNumber(3, digits(15));
    r.setInputSmsText(2, 2, letters(36));
    const SettingsRecord before = r;

    EpromImage image;
    // User 3's slot at 150 gets a one-digit number, shorter than the 15 digits the record holds.
    image[150] = '"';
    image[151] = '7';
    image[152] = '"';
    // 180 + 9 * 36 = 504 = 468 + 36, the slot of input 2 reaction 2.
    image[180 + 9 * 36] = 'Q';
    DecodeImage(image, r);

    // Record offsets that no image position carries keep their pattern bytes.
    for (std::size_t off : {13, 40, 85, 86, 87, 88})
        QCOMPARE(r.byteAt(off), before.byteAt(off));
    QCOMPARE(r.userNumber(3), std::string("7"));
    QCOMPARE(r.byteAt(157 + 2), before.byteAt(157 + 2)); // tail of the longer number
    QCOMPARE(r.inputSmsText(2, 2), std::string("Q"));
    // As with the number, the record byte behind the new one-character text keeps its earlier
    // letter.
    QCOMPARE(r.byteAt(226 + 2), before.byteAt(226 + 2));
}

// ClearImage must zero every byte of a filled image; the image that epromImage() returns must also
// compare equal to a zero image here.
void TestEpromImage::clearImage() {
    EpromImage image;
    std::ranges::fill(image.bytes(), std::uint8_t{0x77});
    ClearImage(image);
    QVERIFY(image == EpromImage{});
    QVERIFY(epromImage() == EpromImage{});
}

void TestEpromImage::anyImageDecodesInsideItsBounds() {
    // Images with no closing quote and no zero byte anywhere, and random ones: every value
    // stays within its capacity, and the address sanitizer watches the scans.
    std::vector<EpromImage> images;
    for (std::uint8_t fill : {0x22, 0x41, 0xFF}) {
        EpromImage image;
        std::ranges::fill(image.bytes(), fill);
        images.push_back(image);
    }
    EpromImage quotesOnly;
    std::ranges::fill(quotesOnly.bytes(), std::uint8_t{0x41});
    // Quotes sit only at the number-slot starts, with no zero anywhere, so each scan must stop at
    // its capacity or at the next slot's quote.
    for (int start : {105, 120, 135, 150, 165})
        quotesOnly[start] = '"';
    images.push_back(quotesOnly);

    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        EpromImage image;
        for (auto& b : image.bytes())
            b = static_cast<std::uint8_t>(rng());
        // Every third random image gets quotes at the PIN and number slot starts, so those fields
        // are really scanned instead of decoding empty.
        if (round % 3 == 0)
            for (int start : {98, 105, 120, 135, 150, 165})
                image[start] = '"';
        images.push_back(image);
    }

    for (const EpromImage& image : images) {
        SettingsRecord r;
        DecodeImage(image, r);
        QVERIFY(r.simPin().size() <= 4);
        QVERIFY(r.smsCentre().size() <= 15);
        QVERIFY(r.userNumber(4).size() <= 15);
        QVERIFY(r.specialSmsText(6, 2).size() <= 36);
    }
    SettingsRecord r;
    DecodeImage(quotesOnly, r);
    QCOMPARE(r.smsCentre(), std::string(14, 'A')); // user 1's quote ends it
    // User 4 has no later quote behind it and stops at its 15-character capacity; the last text
    // stops at 36.
    QCOMPARE(r.userNumber(4), std::string(15, 'A'));
    QCOMPARE(r.specialSmsText(6, 2), std::string(36, 'A'));
    SettingsRecord allQuotes;
    DecodeImage(images[0], allQuotes);
    // In the all-quote image, user 1's opening quote is followed by another quote, giving an empty
    // number. The PIN takes the four bytes after its quote without looking for a closing one.
    QCOMPARE(allQuotes.userNumber(1), std::string());
    QCOMPARE(allQuotes.simPin(), std::string("\"\"\"\""));
}

void TestEpromImage::anyRecordEncodesInsideItsBounds() {
    // Raw records, length bytes up to 255 included: nothing is written past the data, and the
    // markers and checksum are always right.
    std::mt19937 rng(11);
    for (int round = 0; round < 3000; ++round) {
        SettingsRecord r;
        for (auto& b : r.bytes())
            b = static_cast<std::uint8_t>(rng());
        EpromImage image;
        // Filling with 0x99 first shows that the encoder itself writes the markers, the checksum,
        // the zeros at 1188 and 1189, and everything from kImageDataEnd on, instead of relying on
        // a zeroed image.
        std::ranges::fill(image.bytes(), std::uint8_t{0x99});
        EncodeImage(r, image);
        QCOMPARE(image[0], std::uint8_t{0xFF});
        QCOMPARE(image[1], std::uint8_t{0xFF});
        QCOMPARE(image[41], checksum(image));
        QCOMPARE(image[1188], std::uint8_t{0});
        QCOMPARE(image[1189], std::uint8_t{0});
        QVERIFY(std::all_of(image.data() + kImageDataEnd, image.data() + EpromImage::kSize,
                            [](std::uint8_t b) { return b == 0; }));
    }
}

QTEST_APPLESS_MAIN(TestEpromImage)
#include "tst_eprom_image.moc"
