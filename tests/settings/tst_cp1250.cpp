/*
 * Checks the conversion between the single-byte code page and UTF-8 in both directions. One test
 * sends each of the 256 byte values through and back. A data-driven test pairs UTF-8 strings with
 * their expected bytes and checks the lossy encoder, the exact encoder and the decoder on each
 * row. Another feeds UTF-8 that the page cannot hold and expects '?' from the lossy encoder and no
 * value at all from the exact one.
 */
#include "settings/cp1250.h"

#include <QtTest>

using namespace zentaro;

class TestCp1250 : public QObject {
    Q_OBJECT

private slots:
    void everyByteRoundTrips();
    void knownLetters_data();
    void knownLetters();
    void unrepresentable_data();
    void unrepresentable();
};

void TestCp1250::everyByteRoundTrips() {
    std::string all;
    // Each single byte must survive utf8FromCp1250 followed by cp1250FromUtf8Exact unchanged; when
    // one does not, the failure message gives that byte in hex.
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        const std::string utf8 = utf8FromCp1250(one);
        const auto back = cp1250FromUtf8Exact(utf8);
        QVERIFY2(back.has_value(), qPrintable(QString::number(b, 16)));
        QCOMPARE(*back, one);
        all += one;
    }
    // The whole code page in one string, and through the lossy variant too.
    QCOMPARE(cp1250FromUtf8(utf8FromCp1250(all)), all);
    // The five bytes the code page leaves undefined stand for the C1 controls of their number.
    for (std::uint8_t b : {0x81, 0x83, 0x88, 0x90, 0x98})
        QCOMPARE(cp1250ToUnicode(b), char32_t{b});
}

// Each row pairs a text with its bytes in the code page. The zero-byte row shows that NUL travels
// as an ordinary character and does not end the string.
void TestCp1250::knownLetters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QStringLiteral("Abc 123 \"*#\"") << QByteArray("Abc 123 \"*#\"");
    QTest::newRow("polish small") << QStringLiteral("ąćęłńóśźż")
                                  << QByteArray("\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF");
    QTest::newRow("polish capital")
        << QStringLiteral("ĄĆĘŁŃÓŚŹŻ") << QByteArray("\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF");
    QTest::newRow("czech and symbols")
        << QStringLiteral("čřů€„”–") << QByteArray("\xE8\xF8\xF9\x80\x84\x94\x96");
    QTest::newRow("line break") << QStringLiteral("a\r\nb") << QByteArray("a\r\nb");
    QTest::newRow("zero byte") << QString(QChar(0)) << QByteArray(1, '\0');
}

void TestCp1250::knownLetters() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const std::string utf8 = text.toStdString();
    const std::string cp(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    QCOMPARE(cp1250FromUtf8(utf8), cp);
    QCOMPARE(cp1250FromUtf8Exact(utf8), std::optional<std::string>(cp));
    QCOMPARE(utf8FromCp1250(cp), utf8);
}

void TestCp1250::unrepresentable_data() {
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("cjk") << QByteArray("a\xE6\x97\xA5\xE6\x9C\xAC") << QByteArray("a??");
    QTest::newRow("emoji") << QByteArray("\xF0\x9F\x98\x80!") << QByteArray("?!");
    QTest::newRow("latin-1 not in page") << QByteArray("\xC3\xA0") << QByteArray("?"); // à
    QTest::newRow("c1 control with a byte") << QByteArray("\xC2\x80") << QByteArray("?");
    QTest::newRow("lone continuation") << QByteArray("\x80x") << QByteArray("?x");
    QTest::newRow("invalid lead") << QByteArray("\xFFx") << QByteArray("?x");
    QTest::newRow("cut at end") << QByteArray("x\xC5") << QByteArray("x?");
    QTest::newRow("cut before ascii") << QByteArray("\xE2\x82x") << QByteArray("??x");
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << QByteArray("??");
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QByteArray("???");
    QTest::newRow("beyond unicode") << QByteArray("\xF4\x90\x80\x80") << QByteArray("????");
}

void TestCp1250::unrepresentable() {
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, expected);
    const std::string_view in(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    QCOMPARE(QByteArray::fromStdString(cp1250FromUtf8(in)), expected);
    // Every row here makes the exact variant give up completely, where the lossy one substitutes.
    QVERIFY(!cp1250FromUtf8Exact(in).has_value());
}

QTEST_APPLESS_MAIN(TestCp1250)
#include "tst_cp1250.moc"
