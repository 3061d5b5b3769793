// The Debian package that `cpack -G DEB` makes of this build, installed with dpkg into a
// staged root: its control fields, its files, what lintian says of it, and the programs
// starting from there.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// code stays -1 unless the process started, finished and exited normally, so callers can tell a
// timeout or crash apart from a real exit code.
struct Run {
    int code = -1;
    QString output;
};

// Runs a program with stderr merged into stdout, so the single output string can be shown when a
// check fails. The process gets its own environment, or the system's by default. It waits up to
// 240000 ms (four minutes). If the program fails to start, times out or crashes, code stays -1 and
// output holds "did not finish" plus whatever was read.
Run run(const QString& program, const QStringList& args,
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(240000) || p.exitStatus() != QProcess::NormalExit) {
        r.output = program + " did not finish: " + QString::fromLocal8Bit(p.readAll());
        return r;
    }
    r.code = p.exitCode();
    r.output = QString::fromLocal8Bit(p.readAll());
    return r;
}

} // namespace

class TestPackage : public QObject {
    Q_OBJECT

    QTemporaryDir work_;
    // Path of the one .deb that initTestCase builds; QtTest runs initTestCase first, so every
    // later slot can read it.
    QString deb_;
    QString root_; // the staged root dpkg installed into

private slots:
    // Order matters: cpack must write the package into work_/out before dpkg can install it, and
    // the dpkg database files must exist before dpkg -i runs.
    void initTestCase() {
        QVERIFY(work_.isValid());
        const Run pack =
            run(ZENTARO_CPACK, {"-G", "DEB", "--config", ZENTARO_BUILD_DIR "/CPackConfig.cmake",
                                "-B", work_.filePath("out")});
        QVERIFY2(pack.code == 0, qPrintable(pack.output));
        const QStringList debs = QDir(work_.filePath("out")).entryList({"*.deb"}, QDir::Files);
        // More than one .deb in the output would leave it unclear which package the later checks
        // are reading, so exactly one is required.
        QCOMPARE(debs.size(), 1);
        deb_ = work_.filePath("out/" + debs.first());

        // An empty dpkg database in the staged root: dpkg installs as on a machine, without
        // touching this one. The libraries are this machine's, so their absence there is fine.
        root_ = work_.filePath("root");
        // dpkg refuses a root without these directories and the status and available files, so
        // they are created empty first.
        QVERIFY(QDir().mkpath(root_ + "/var/lib/dpkg/info"));
        QVERIFY(QDir().mkpath(root_ + "/var/lib/dpkg/updates"));
        for (const char* name : {"status", "available"}) {
            QFile f(root_ + "/var/lib/dpkg/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // --force-depends lets the install go on with none of the dependencies in the empty
        // database. --force-not-root lets an ordinary user install into the staged root.
        // --force-script-chrootless runs maintainer scripts without chrooting. The log is sent to
        // /dev/null.
        const Run install =
            run("dpkg", {"--root=" + root_, "--force-depends", "--force-not-root",
                         "--force-script-chrootless", "--log=/dev/null", "-i", deb_});
        QVERIFY2(install.code == 0, qPrintable(install.output));
    }

    void controlFields() {
        const Run fields = run("dpkg-deb", {"--field", deb_});
        QCOMPARE(fields.code, 0);
        // Takes the rest of the line after the first "Depends: ". For example, "Depends: libc6 (>=
        // 2.34), zlib1g\n" gives "libc6 (>= 2.34), zlib1g".
        const QString depends = fields.output.section("Depends: ", 1).section('\n', 0, 0);
        // libqt6gui6 brings the xcb platform plugin as well.
        for (const char* package :
             {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6serialport6", "zlib1g",
              "libstdc++6", "libc6", "hicolor-icon-theme"}) {
            // The name must start the list or follow ", ", and must be followed by a space, a
            // comma or the end. So "libc6 (>= 2.34)" matches libc6, but a longer name that starts
            // with it does not. The escape is needed for the pluses in "libstdc++6".
            const QRegularExpression named(
                QStringLiteral("(^|, )%1( |,|$)").arg(QRegularExpression::escape(package)));
            QVERIFY2(depends.contains(named), qPrintable(package + (": " + depends)));
        }
        QVERIFY(fields.output.contains("Package: zentaro\n"));
        QVERIFY(fields.output.contains("Architecture: "));
        // A name, then the address.
        QVERIFY2(fields.output.contains(
                     QRegularExpression("\nMaintainer: \\w[^<\n]* <[^>\n]+@[^>\n]+>\n")),
                 qPrintable(fields.output));
        // The description is whole, its semicolon included.
        QVERIFY2(fields.output.contains("(USB) modules;\n zentaro-cli does the same"),
                 qPrintable(fields.output));
    }

    // The package's version, its changelog's and the version block of the programs agree.
    void version() {
        // With a field name given, dpkg-deb prints only that field's value, so trimming leaves the
        // bare version.
        const Run field = run("dpkg-deb", {"--field", deb_, "Version"});
        QCOMPARE(field.code, 0);
        const QString version = field.output.trimmed();
        QVERIFY(!version.isEmpty());
        // The path is passed as $0 rather than pasted into the command string, so spaces or quotes
        // in the temporary path cannot break the shell line.
        const Run changelog = run("sh", {"-c", "gzip -dc \"$0\" | head -1",
                                         root_ + "/usr/share/doc/zentaro/changelog.gz"});
        QVERIFY2(changelog.output.startsWith("zentaro (" + version + ") "),
                 qPrintable(changelog.output));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // offscreen lets the GUI programs start and print their version without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        for (const char* program : {"zentaro_pl", "zentaro_g3"}) {
            const Run block = run(root_ + "/usr/bin/" + program, {"--version"}, env);
            QVERIFY2(block.output.startsWith(QStringLiteral("%1 %2.0\n").arg(program, version)),
                     qPrintable(block.output + " / package " + version));
        }
    }

    // No error; the tags lintian reports are printed, so that a warning is seen.
    void lintianClean() {
        const Run lintian = run("lintian", {"--tag-display-limit", "0", deb_});
        // -1 means lintian did not start or did not finish in time.
        QVERIFY2(lintian.code != -1, qPrintable(lintian.output));
        // 127 is the shell's exit code for a command it could not find.
        QVERIFY2(!lintian.output.contains("command not found") && lintian.code != 127,
                 "lintian is not installed; scripts/install-deps.sh installs it");
        qInfo().noquote() << (lintian.output.isEmpty() ? "lintian: nothing" : lintian.output);
        // lintian starts each tag line with its severity letter; only "E: " lines fail the test,
        // so warnings are printed but pass.
        for (const QString& line : lintian.output.split('\n', Qt::SkipEmptyParts))
            QVERIFY2(!line.startsWith("E: "), qPrintable(lintian.output));
    }

    // zentaro-cli's page holds every command its help lists, each with that command's help.
    void cliManualPage() {
        const Run help = run(root_ + "/usr/bin/zentaro-cli", {"--help"});
        QCOMPARE(help.code, 0);
        const Run page = run("gzip", {"-dc", root_ + "/usr/share/man/man1/zentaro-cli.1.gz"});
        QCOMPARE(page.code, 0);
        // Commands in the help are lines indented by two spaces, a lowercase name, then two
        // spaces. For example, "\n  status  Show..." captures "status".
        const QRegularExpression listed("\n  ([a-z]+)  ");
        int commands = 0;
        for (auto it = listed.globalMatch(help.output); it.hasNext(); ++commands) {
            const QString command = it.next().captured(1);
            // groff escapes the hyphen, so the page spells the program "zentaro\-cli". Each
            // command needs its own .SS section followed by its usage line.
            QVERIFY2(
                page.output.contains(".SS " + command + "\n.nf\nUsage: zentaro\\-cli " + command),
                qPrintable(command));
        }
        // If the pattern stopped matching the help, the loop would pass with no checks; requiring
        // at least ten commands catches that.
        QVERIFY(commands >= 10);
    }

    void installedFiles_data() {
        QTest::addColumn<QString>("path");
        for (const char* program : {"zentaro_pl", "zentaro_en", "zentaro_g3"}) {
            // addRow formats the row name, so each program gets one row for its binary and one for
            // its desktop entry.
            QTest::addRow("%s", program) << QStringLiteral("/usr/bin/%1").arg(program);
            QTest::addRow("%s.desktop", program)
                << QStringLiteral("/usr/share/applications/%1.desktop").arg(program);
        }
        QTest::newRow("zentaro-cli") << "/usr/bin/zentaro-cli";
        QTest::newRow("icon 48") << "/usr/share/icons/hicolor/48x48/apps/zentaro.png";
        QTest::newRow("icon 256") << "/usr/share/icons/hicolor/256x256/apps/zentaro.png";
        QTest::newRow("settings-file type") << "/usr/share/mime/packages/zentaro.xml";
        QTest::newRow("Qt's Polish texts") << "/usr/share/zentaro/translations/qtbase_pl.qm";
        for (const char* page : {"zentaro_pl", "zentaro_en", "zentaro_g3", "zentaro-cli"})
            QTest::addRow("%s(1)", page) << QStringLiteral("/usr/share/man/man1/%1.1.gz").arg(page);
        QTest::newRow("copyright") << "/usr/share/doc/zentaro/copyright";
        QTest::newRow("changelog") << "/usr/share/doc/zentaro/changelog.gz";
    }

    // Each file is in the staged root, and dpkg knows it as the package's.
    void installedFiles() {
        QFETCH(QString, path);
        QVERIFY2(QFile::exists(root_ + path), qPrintable(path));
        // dpkg -S prints "package: path" for a file it owns, so the output must begin with this
        // package's name.
        const Run owner = run("dpkg", {"--root=" + root_, "-S", path});
        QVERIFY2(owner.code == 0 && owner.output.startsWith("zentaro: "), qPrintable(owner.output));
    }

    // Nothing is in the package that installation does not mean to put there.
    void nothingElse() {
        // -L lists every path the package installed, directories included; the root itself appears
        // as "/.".
        const Run listed = run("dpkg", {"--root=" + root_, "-L", "zentaro"});
        QCOMPARE(listed.code, 0);
        for (const QString& line : listed.output.split('\n', Qt::SkipEmptyParts)) {
            // Exact matches cover the parent directories, and the prefixes cover the trees that
            // are allowed to hold files.
            QVERIFY2(line == "/." || line.startsWith("/usr/bin") ||
                         line.startsWith("/usr/share/applications") ||
                         line.startsWith("/usr/share/icons") ||
                         line.startsWith("/usr/share/mime") || line.startsWith("/usr/share/man") ||
                         line.startsWith("/usr/share/zentaro") || line == "/usr" ||
                         line == "/usr/share" || line.startsWith("/usr/share/doc"),
                     qPrintable(line));
        }
    }

    void programsStart() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        const Run version = run(root_ + "/usr/bin/zentaro_g3", {"--version"}, env);
        QCOMPARE(version.code, 0);
        QVERIFY2(version.output.startsWith("zentaro_g3 "), qPrintable(version.output));
        // zentaro-cli must print its usage with exit code 0 when started from the staged root.
        const Run help = run(root_ + "/usr/bin/zentaro-cli", {"--help"}, env);
        QCOMPARE(help.code, 0);
        QVERIFY(help.output.startsWith("Usage: zentaro-cli"));
    }
};

// Runs the tests under a core application with no GUI, since the programs under test are started
// as separate processes.
QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
