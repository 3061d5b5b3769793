// Figures for the codec and the settings file; prints times, and fails only when what it timed
// gave a wrong result, never on a time.
#include "settings/eprom_image.h"
#include "settings/settings_file.h"

#include <QtTest>

#include <random>

using namespace zentaro;

class BenchSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void encode();
    void decode();
    void save();
    void load();

private:
    SettingsRecord record_;
    UserNotesBlock notes_;
    QTemporaryDir dir_;
    std::filesystem::path file() const {
        return std::filesystem::path(dir_.path().toStdU16String()) / "bench.orvik";
    }
};

void BenchSettings::initTestCase() {
    // A full record: every text and number at its longest.
    LoadFactoryDefaults(record_);
    for (int i = 1; i <= 8; ++i)
        for (int j = 1; j <= 2; ++j)
            record_.setInputSmsText(i, j, std::string(35, static_cast<char>('a' + i)));
    for (int k = 1; k <= 6; ++k)
        for (int j = 1; j <= 2; ++j)
            record_.setSpecialSmsText(k, j, std::string(35, static_cast<char>('A' + k)));
    for (int n = 1; n <= 4; ++n) {
        record_.setUserNumber(n, "+4860012345" + std::to_string(n));
        notes_.setUserName(n, std::string(30, 'N'));
        notes_.setUserNotes(n, std::string(250, 'x'));
    }
    record_.setSmsCentre("+48602951111");
    record_.setSimPin("1234");
    record_.setSmsAccessCode("ABCD");
    QVERIFY(dir_.isValid());
    SaveSettingsFile(file(), record_, notes_);
}

// What the timed calls made must hold the record: an image that decodes back to it, a file
// that loads back to it.
void BenchSettings::encode() {
    EpromImage image{};
    QBENCHMARK {
        EncodeImage(record_, image);
    }
    QVERIFY(ImageChecksPass(image));
    SettingsRecord decoded;
    LoadFactoryDefaults(decoded);
    DecodeImage(image, decoded);
    QVERIFY(decoded == record_);
}

void BenchSettings::decode() {
    EpromImage image;
    EncodeImage(record_, image);
    SettingsRecord out;
    LoadFactoryDefaults(out);
    QBENCHMARK {
        DecodeImage(image, out);
    }
    QVERIFY(out == record_);
}

void BenchSettings::save() {
    QBENCHMARK {
        SaveSettingsFile(file(), record_, notes_);
    }
    SettingsRecord r;
    UserNotesBlock n;
    LoadSettingsFile(file(), r, n);
    QVERIFY(r == record_);
    QVERIFY(n == notes_);
}

void BenchSettings::load() {
    SettingsRecord r;
    UserNotesBlock n;
    QBENCHMARK {
        LoadSettingsFile(file(), r, n);
    }
    QVERIFY(r == record_);
    QVERIFY(n == notes_);
}

QTEST_GUILESS_MAIN(BenchSettings)
#include "bench_settings.moc"
