// `cmake --install` of this build into a staging directory: the three programs, their desktop
// entries, the icon and the settings-file type, as a Linux desktop would read them.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {

// The keys of a desktop entry's main group.
QMap<QString, QString> readDesktopEntry(const QString& path) {
    QMap<QString, QString> keys;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inMain = false;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
        if (line.startsWith('['))
            inMain = line == QLatin1String("[Desktop Entry]");
        else if (inMain && line.contains('='))
            keys.insert(line.section('=', 0, 0), line.section('=', 1));
    }
    return keys;
}

QString run(const QString& program, const QStringList& args, int* exitCode) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) {
        *exitCode = -1;
        return QStringLiteral("%1 did not finish").arg(program);
    }
    *exitCode = p.exitCode();
    return QString::fromLocal8Bit(p.readAll());
}

} // namespace

class TestInstall : public QObject {
    Q_OBJECT

    QTemporaryDir stage_;
    QString prefix_; // the installed tree inside the staging directory
    QString share_;

private slots:
    void initTestCase() {
        QVERIFY(stage_.isValid());
        // DESTDIR keeps the installation inside the staging directory and leaves the system's
        // caches alone.
        qputenv("DESTDIR", QFile::encodeName(stage_.path()));
        int code = 0;
        const QString out = run(
            ZENTARO_CMAKE,
            {"--install", ZENTARO_BUILD_DIR, "--prefix", "/usr", "--component", "zentaro"}, &code);
        QVERIFY2(code == 0, qPrintable(out));
        prefix_ = stage_.filePath("usr");
        share_ = prefix_ + "/share";
    }

    void programs_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("version");
        QTest::newRow("pl") << "zentaro_pl"
                            << "1.1.1.0";
        QTest::newRow("en") << "zentaro_en"
                            << "2.0.0.0";
        QTest::newRow("g3") << "zentaro_g3"
                            << "1.1.1.0";
    }

    // Each program is installed, answers --version with its own values, and has a desktop
    // entry that starts it with a double-clicked settings file.
    void programs() {
        QFETCH(QString, program);
        QFETCH(QString, version);
        const QString exe = prefix_ + "/bin/" + program;
        QVERIFY2(QFileInfo(exe).isExecutable(), qPrintable(exe));
        int code = 0;
        const QString out = run(exe, {"--version"}, &code);
        QCOMPARE(code, 0);
        QCOMPARE(out.section('\n', 0, 0), program + " " + version);

        const QString entryPath = share_ + "/applications/" + program + ".desktop";
        const QMap<QString, QString> entry = readDesktopEntry(entryPath);
        QCOMPARE(entry.value("Type"), QStringLiteral("Application"));
        QCOMPARE(entry.value("Exec"), program + " %f");
        QCOMPARE(entry.value("MimeType"), QStringLiteral("application/x-zentaro-settings;"));
        QCOMPARE(entry.value("Icon"), QStringLiteral("zentaro"));
        QVERIFY(!entry.value("Name").isEmpty());

        const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed; the entry was not validated");
        const QString problems = run(validator, {entryPath}, &code);
        QVERIFY2(code == 0 && problems.trimmed().isEmpty(), qPrintable(problems));
    }

    void icons() {
        for (int size : {16, 32, 48, 256}) {
            const QString path =
                QStringLiteral("%1/icons/hicolor/%2x%2/apps/zentaro.png").arg(share_).arg(size);
            const QImage image(path);
            QVERIFY2(!image.isNull(), qPrintable(path));
            QCOMPARE(image.size(), QSize(size, size));
            QVERIFY(image.hasAlphaChannel());
        }
    }

    // The installed type tells *.orvik files apart by name, as the desktop's file manager sees
    // them once the type database is built.
    void settingsFileType() {
        const QString mimeDir = share_ + "/mime";
        QVERIFY(QFile::exists(mimeDir + "/packages/zentaro.xml"));
        const QString updater = QStandardPaths::findExecutable("update-mime-database");
        if (!updater.isEmpty()) {
            int code = 0;
            const QString out = run(updater, {mimeDir}, &code);
            QVERIFY2(code == 0, qPrintable(out));
            QFile globs(mimeDir + "/globs2");
            QVERIFY(globs.open(QIODevice::ReadOnly));
            QVERIFY(globs.readAll().contains("application/x-zentaro-settings:*.orvik"));
        }
        // Qt reads the staged directory alongside the system's; the first look-up loads them.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(share_) + ":/usr/local/share:/usr/share");
        QMimeDatabase db;
        const QMimeType type = db.mimeTypeForFile("module 12.orvik", QMimeDatabase::MatchExtension);
        QCOMPARE(type.name(), QStringLiteral("application/x-zentaro-settings"));
        QCOMPARE(db.mimeTypeForFile("module.ORVIK", QMimeDatabase::MatchExtension).name(),
                 type.name());
    }

    // Qt's own Polish texts go with the programs, where they look for them first: the
    // "translations" folder of the program's share folder.
    void qtTranslations() {
        for (const char* file : {"qtbase_pl.qm", "qtserialport_pl.qm"}) {
            const QString path = share_ + "/zentaro/translations/" + file;
            QTranslator translator;
            QVERIFY2(translator.load(path), qPrintable(path));
            QVERIFY(!translator.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
