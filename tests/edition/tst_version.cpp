// The version block of each program: the text of --version, and the resource script compiled
// with the MinGW and the LLVM resource compilers and read back from the compiled resource.
#include "edition/edition.h"
#include "edition/version.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <stdexcept>

using namespace zentaro;

// Checks the version information of each program edition in two forms: the text versionText
// prints, and the resource script versionResourceScript emits. Each script is compiled with
// windres and with llvm-rc when they are installed, and the resulting .res file is parsed back.
// readResources walks the .res headers, finds the version resource and counts icon groups.
// parseNode rebuilds the nested key/value/children tree of the version block, and u16, u32 and
// align4 read its little-endian fields and 4-byte padding. The edition is declared as a metatype
// both by pointer and by value, because awkwardEdition returns a temporary that the data rows must
// hold as a value.
Q_DECLARE_METATYPE(const zentaro::Edition*)
Q_DECLARE_METATYPE(zentaro::Edition)

namespace {

// One node of a compiled version block: a key, its value and its children.
struct VersionNode {
    QString key;
    // Any other value means raw bytes: the fixed-info block or the Translation pair.
    int type = 0; // 1: the value is text
    QByteArray value;
    QList<VersionNode> children;

    // The first child with that key, or null when there is none.
    const VersionNode* child(const QString& name) const {
        for (const VersionNode& c : children)
            if (c.key == name)
                return &c;
        return nullptr;
    }
    QString text() const {
        // Reads the value as UTF-16 code units; an odd trailing byte is dropped by the division.
        QString s = QString::fromUtf16(reinterpret_cast<const char16_t*>(value.constData()),
                                       value.size() / 2);
        // One trailing NUL terminator is removed, so "" is stored as a single zero unit and comes
        // back empty.
        if (s.endsWith(QChar(0)))
            s.chop(1);
        return s;
    }
};

// Little-endian 16-bit read. Reading past the end throws instead of running out of the buffer, so
// a truncated .res fails the test rather than crashing.
quint16 u16(const QByteArray& b, qsizetype at) {
    if (at < 0 || at + 2 > b.size())
        throw std::out_of_range("truncated resource");
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}
quint32 u32(const QByteArray& b, qsizetype at) {
    // Low word first, as the format stores it: bytes BD 04 EF FE read back as 0xFEEF04BD.
    return u16(b, at) | quint32(u16(b, at + 2)) << 16;
}
qsizetype align4(qsizetype at) {
    // Rounds up to a multiple of 4, for example 13 to 16, while 16 stays 16.
    return (at + 3) & ~qsizetype(3);
}

// A node begins with its total length, its value length and its type, then a NUL-terminated UTF-16
// key. Padding to 4 bytes follows, then the value, more padding, and the children until the total
// length is used up.
VersionNode parseNode(const QByteArray& b, qsizetype at) {
    VersionNode n;
    const qsizetype end = at + u16(b, at);
    const qsizetype valueLength = u16(b, at + 2);
    n.type = u16(b, at + 4);
    qsizetype p = at + 6;
    for (; u16(b, p) != 0; p += 2)
        n.key += QChar(u16(b, p));
    // Skips the key's NUL, then the padding after it.
    p = align4(p + 2);
    // For text nodes the value length counts 16-bit units, not bytes, so a length of 6 means 12
    // bytes.
    const qsizetype valueBytes = n.type == 1 ? valueLength * 2 : valueLength;
    if (p + valueBytes > end || end > b.size())
        throw std::out_of_range("bad version node");
    n.value = b.mid(p, valueBytes);
    p = align4(p + valueBytes);
    while (p < end) {
        n.children.append(parseNode(b, p));
        // Each child's own first field is its length, which moves p past that child to the next
        // one.
        p = align4(p + u16(b, p));
    }
    return n;
}

struct CompiledResources {
    int versionLanguage = -1;
    VersionNode version;
    int groupIcons = 0;
};

// Reads the version resource (type 16) and counts the icon groups (type 14) of a .res file.
CompiledResources readResources(const QByteArray& res) {
    CompiledResources r;
    bool haveVersion = false;
    // Each .res entry has a header with the data size, the header size, the type and the name,
    // then the data, padded to 4 bytes. The first entry, 32 bytes with empty data, is stepped over
    // like any other.
    for (qsizetype at = 0; at + 8 <= res.size();) {
        const quint32 dataSize = u32(res, at);
        const quint32 headerSize = u32(res, at + 4);
        // 0xFFFF means the type is a number rather than a name; only numbered types are looked at.
        if (u16(res, at + 8) == 0xffff) {
            const quint16 type = u16(res, at + 10);
            if (type == 16) {
                // The language word sits 10 bytes before the end of the header, followed by the
                // 4-byte version and 4-byte characteristics fields.
                r.versionLanguage = u16(res, at + headerSize - 10);
                // Offsets inside the block count from its own start, so the data is cut out and
                // parsed from 0.
                r.version = parseNode(res.mid(at + headerSize, dataSize), 0);
                haveVersion = true;
            } else if (type == 14) {
                ++r.groupIcons;
            }
        }
        at = align4(at + headerSize + dataSize);
    }
    // A file with no version entry throws, which the test reports as a failure.
    if (!haveVersion)
        throw std::runtime_error("no version resource");
    return r;
}

// The resource compilers the scripts must suit. Each is looked for under its usual names.
enum class ResourceCompiler { Windres, LlvmRc };

QString findCompiler(ResourceCompiler kind) {
    // The names are tried in this order and the first one found on PATH wins; an empty result
    // makes the test skip.
    const QStringList names =
        kind == ResourceCompiler::Windres
            ? QStringList{"x86_64-w64-mingw32-windres", "windres"}
            : QStringList{"llvm-rc", "llvm-rc-16", "llvm-rc-15", "llvm-rc-14"};
    for (const QString& name : names) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

// windres preprocesses through the MinGW compiler; without it any C preprocessor will do,
// the scripts use no macros.
QStringList windresArguments() {
    // Only when the MinGW compiler is missing and a plain cpp exists is cpp named; otherwise
    // windres keeps its default preprocessor.
    if (QStandardPaths::findExecutable("x86_64-w64-mingw32-gcc").isEmpty() &&
        !QStandardPaths::findExecutable("cpp").isEmpty())
        return {"--preprocessor=cpp"};
    return {};
}

// Compiles the script to a .res file (windres also to a COFF object) and returns the .res
// bytes. The script lies in a folder of its own and is compiled from there; files it names
// are found in includeDir, as the build lets the compiler find the program icon.
QByteArray compile(ResourceCompiler kind, const QString& compiler, const QByteArray& script,
                   const QString& includeDir, QString* error) {
    QTemporaryDir dir;
    const QString rc = dir.filePath("version.rc");
    QFile f(rc);
    if (!f.open(QIODevice::WriteOnly) || f.write(script) < 0) {
        *error = "cannot write " + rc;
        return {};
    }
    f.close();
    QList<QStringList> runs;
    // windres runs twice on the same script, once to COFF and once to .res; a failure in either
    // stops the compile, and only out.res is read afterwards.
    if (kind == ResourceCompiler::Windres) {
        for (const QString format : {"coff", "res"})
            runs << windresArguments() + QStringList{"-I",   includeDir, "version.rc",   "-O",
                                                     format, "-o",       "out." + format};
    } else {
        // Relative names: llvm-rc takes a leading slash for an option.
        runs << QStringList{"-I", includeDir, "-FO", "out.res", "version.rc"};
    }
    for (const QStringList& args : runs) {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(compiler, args);
        // A run that takes longer than 30 s, crashes or exits non-zero counts as a failure. The
        // compiler's output and the script itself go into the message so the failing line can be
        // found.
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit ||
            p.exitCode() != 0) {
            *error = QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput()) +
                     "\n" + QString::fromUtf8(script);
            return {};
        }
    }
    QFile res(dir.filePath("out.res"));
    // The .res bytes from the last run; its folder is removed when dir goes out of scope.
    res.open(QIODevice::ReadOnly);
    return res.readAll();
}

// A made-up table whose values need escaping and the code page: Polish letters, a quote and a
// backslash must come out of the compiled resource as they were written.
Edition awkwardEdition() {
    Edition e = editionPl();
    // 65535 is the largest value a 16-bit field of the fixed version holds, and the empty infor
    // checks that an empty string survives compilation.
    e.version = {
        .fixed = {65535, 0, 12, 7},
        .companyName = "Zakład \"Orvik\" s.c.",
        .productName = "Zentaro C:\\bin\\",
        .fileVersion = "Źdźbło",
        .productVersion = "żółć",
        .infor = "",
    };
    return e;
}

} // namespace

Q_DECLARE_METATYPE(ResourceCompiler)

class TestVersion : public QObject {
    Q_OBJECT

private slots:
    void versionText_data() {
        QTest::addColumn<const Edition*>("edition");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("fileVersion");
        QTest::addColumn<QString>("productVersion");
        QTest::addColumn<QString>("infor");
        // Each row gives the expected first line "<program> <version>" and the values the
        // FileVersion, ProductVersion and infor lines must carry.
        QTest::newRow("pl") << &editionPl() << "zentaro_pl 1.1.1.0"
                            << "1.1.1.0"
                            << "1.1.1.0"
                            << "Program do programowoania modulu GSM Firmy Orvik";
        QTest::newRow("en") << &editionEn() << "zentaro_en 2.0.0.0"
                            << "2.0.0.0"
                            << "2.0.0.0"
                            << "Program do konfigurowania modulu GSM Firmy Orvik";
        QTest::newRow("g3") << &editionG3() << "zentaro_g3 1.1.1.0"
                            << "4.o"
                            << "4.0"
                            << "Program do programowania modulu GSM Firmy Orvik";
    }

    void versionText() {
        QFETCH(const Edition*, edition);
        QFETCH(QString, firstLine);
        QFETCH(QString, fileVersion);
        QFETCH(QString, productVersion);
        QFETCH(QString, infor);
        const QStringList lines =
            QString::fromStdString(zentaro::versionText(*edition)).split('\n');
        QCOMPARE(lines.value(0), firstLine);
        QVERIFY(lines.contains("CompanyName: Orvik"));
        QVERIFY(lines.contains("ProductName: Zentaro"));
        QVERIFY(lines.contains("FileVersion: " + fileVersion));
        QVERIFY(lines.contains("ProductVersion: " + productVersion));
        QVERIFY(lines.contains("infor: " + infor));
        QVERIFY(lines.contains("OriginalFilename: "));
    }

    void resourceScript_data() {
        QTest::addColumn<ResourceCompiler>("compiler");
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<bool>("hasIcon");
        // Two compilers times three editions plus one awkward row gives eight rows, named
        // "<compiler>, <program>".
        const struct {
            const Edition& edition;
            const char* fixed;
        } editions[] = {
            {editionPl(), "1.1.1.0"}, {editionEn(), "2.0.0.0"}, {editionG3(), "1.1.1.0"}};
        const struct {
            ResourceCompiler kind;
            const char* name;
        } compilers[] = {{ResourceCompiler::Windres, "windres"},
                         {ResourceCompiler::LlvmRc, "llvm-rc"}};
        for (const auto& [kind, compilerName] : compilers) {
            for (const auto& [edition, fixed] : editions) {
#ifdef ZENTARO_GENERATED_DIR
                // The scripts the build made, icon and all.
                QFile generated(QStringLiteral(ZENTARO_GENERATED_DIR "/%1_version.rc")
                                    .arg(QString::fromUtf8(edition.programName)));
                // With the build's generated folder, the scripts come from there and name the
                // program icon, so one icon group is expected; otherwise the script is made here
                // without an icon.
                QVERIFY2(generated.open(QIODevice::ReadOnly), qPrintable(generated.fileName()));
                QTest::addRow("%s, %s", compilerName, edition.programName)
                    << kind << edition << generated.readAll() << fixed << true;
#else
                QTest::addRow("%s, %s", compilerName, edition.programName)
                    << kind << edition << QByteArray::fromStdString(versionResourceScript(edition))
                    << fixed << false;
#endif
            }
            // The awkward script is always generated here and carries no icon; its fixed version
            // is expected back as "65535.0.12.7".
            QTest::addRow("%s, escapes and Polish letters", compilerName)
                << kind << awkwardEdition()
                << QByteArray::fromStdString(versionResourceScript(awkwardEdition()))
                << "65535.0.12.7" << false;
        }
    }

    // The compiled block is Polish, code page 1250, and holds every value of the table, the
    // empty standard keys included.
    void resourceScript() {
        QFETCH(ResourceCompiler, compiler);
        QFETCH(Edition, edition);
        QFETCH(QByteArray, script);
        QFETCH(QString, fixed);
        QFETCH(bool, hasIcon);
        const QString program = findCompiler(compiler);
        // Rows for a compiler that is missing are skipped, not failed.
        if (program.isEmpty())
            QSKIP("this resource compiler is not installed here");
        // Plain ASCII, so that no compiler's idea of the script's code page matters.
        QVERIFY(std::all_of(script.begin(), script.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
        QString error;
#ifdef ZENTARO_GENERATED_DIR
        const QString iconDir = QStringLiteral(ZENTARO_GENERATED_DIR "/icons");
#else
        // Without generated icons, any existing folder does for -I, since the script names no
        // file.
        const QString iconDir = QDir::tempPath();
#endif
        const QByteArray res = compile(compiler, program, script, iconDir, &error);
        QVERIFY2(!res.isEmpty(), qPrintable(error));

        const CompiledResources compiled = readResources(res);
        QCOMPARE(compiled.groupIcons, hasIcon ? 1 : 0);
        // 0x0415 is the language of the resource entry, and it must match the Translation value at
        // the end.
        QCOMPARE(compiled.versionLanguage, 0x0415);
        const VersionNode& root = compiled.version;
        QCOMPARE(root.key, QStringLiteral("VS_VERSION_INFO"));
        // The root's value is the 52-byte fixed version block, whose signature comes first.
        QCOMPARE(root.value.size(), 52);
        QCOMPARE(u32(root.value, 0), 0xFEEF04BDu);
        // The file version's high and low words, for example "65535.0.12.7" gives ms 0xFFFF0000
        // and ls 0x000C0007.
        const quint32 ms = u32(root.value, 8), ls = u32(root.value, 12);
        QCOMPARE(QStringLiteral("%1.%2.%3.%4")
                     .arg(ms >> 16)
                     .arg(ms & 0xffff)
                     .arg(ls >> 16)
                     .arg(ls & 0xffff),
                 fixed);
        // The product version must equal the file version, word for word.
        QCOMPARE(u32(root.value, 16), ms); // product version
        QCOMPARE(u32(root.value, 20), ls);

        const VersionNode* strings = root.child("StringFileInfo");
        QVERIFY(strings);
        QCOMPARE(strings->children.size(), 1);
        const VersionNode& table = strings->children.first();
        // The table key is the language and the code page in hex: 0x04E2 is 1250.
        QCOMPARE(table.key, QStringLiteral("041504E2"));
        const auto expected = versionStrings(edition);
        // Equal counts, together with each lookup below, mean the table holds exactly the expected
        // keys, no more and no fewer.
        QCOMPARE(table.children.size(), qsizetype(expected.size()));
        for (const auto& [key, value] : expected) {
            const VersionNode* v = table.child(QString::fromStdString(key));
            QVERIFY2(v, key.c_str());
            // Compared after the compile, so every escape, quote, backslash and Polish letter must
            // decode back to the value that was given.
            QCOMPARE(v->text(), QString::fromStdString(value));
        }

        const VersionNode* vars = root.child("VarFileInfo");
        QVERIFY(vars);
        const VersionNode* translation = vars->child("Translation");
        QVERIFY(translation);
        // Two 16-bit words: the language, then the code page.
        QCOMPARE(translation->value.size(), 4);
        QCOMPARE(u16(translation->value, 0), 0x0415);
        QCOMPARE(u16(translation->value, 2), 1250);
    }

    void valueOutsideTheCodePageIsRefused() {
        Edition e = editionPl();
        // These letters have no place in code page 1250, so building the script must throw rather
        // than emit text that cannot be encoded.
        e.version.companyName = "Орвик";
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, versionResourceScript(e));
    }
};

// No widgets are needed, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestVersion)
#include "tst_version.moc"
