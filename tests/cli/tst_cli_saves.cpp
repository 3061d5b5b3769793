// zentaro-cli writing its output files (-o): a write that fails keeps the old file and ends
// with exit status 3; a pipe or device is written to, never replaced.
#include "cli/cli_app.h"
#include "settings/file_save.h"
#include "settings/settings_file.h"
#include "tests/cli/cli_fixture.h"
#include "tests/settings/file_size_limit.h"

#include <QFile>
#include <QtTest>

#include <filesystem>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace zentaro;
using namespace zentaro::cli;
using namespace cli_fixture;

// init renews dir_ before each test and fills it with a fresh in.orvik, made by the tool's own new
// command.
class TestCliSaves : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(dir_.renew());
        QCOMPARE(run({"new", "-o", path("in.orvik")}).status, int(kExitOk));
    }

    void failedWriteKeepsTheOldFile_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("export") << "export";
        QTest::newRow("image") << "image";
        QTest::newRow("new") << "new";
    }

    // The disk fills up while the output is written (a file size limit stands in for it, as it
    // stops even root): the old output stays whole and the tool says so.
    void failedWriteKeepsTheOldFile() {
#ifdef Q_OS_UNIX
        QFETCH(QString, command);
        const QString out = path("out.data");
        // The old output is long enough to tell apart from anything a cut-off write could leave
        // behind.
        const QByteArray old(5000, 'o');
        {
            QFile f(out);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        const QStringList args = command == "new"
                                     ? QStringList{"new", "-o", out}
                                     : QStringList{command, path("in.orvik"), "-o", out};
        // The limit lives only inside this lambda, so the checks below read and list files without
        // it.
        const Result r = [&] {
            const FileSizeLimit limit(16);
            return run(args);
        }();
        QCOMPARE(r.status, int(kExitFile));
        QCOMPARE(r.err.size(), 1);
        // The one error line names the output file and the system's text for EFBIG.
        QVERIFY2(r.err[0].contains(out) &&
                     r.err[0].contains(QString::fromLocal8Bit(strerror(EFBIG))),
                 qPrintable(r.err[0]));
        QCOMPARE(fileBytes(out), old);
        // Hidden and system files are listed too, so no temporary file may be left beside the kept
        // output.
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 (QStringList{"in.orvik", "out.data"}));
#else
        QSKIP("needs a file size limit");
#endif
    }

    // -o /dev/stdout and the like: the bytes go into the pipe, which stays a pipe.
    void pipeOutputIsWrittenNotReplaced_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("export") << "export";
        QTest::newRow("image") << "image";
    }

    void pipeOutputIsWrittenNotReplaced() {
#ifdef Q_OS_UNIX
        QFETCH(QString, command);
        const QString fifo = path("pipe");
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // The reader is opened without blocking before the run, so the pipe has a reader when the
        // tool opens it. The loop drains what the tool wrote until a read returns 0 or less.
        const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        const Result r = run({command, path("in.orvik"), "-o", fifo});
        QByteArray got;
        char buf[4096];
        for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;)
            got.append(buf, n);
        ::close(reader);
        QCOMPARE(r.status, int(kExitOk));
        // The path is still a named pipe, not a regular file put in its place.
        QVERIFY(QFileInfo(fifo).isFile() == false);
        QVERIFY(std::filesystem::is_fifo(std::filesystem::path(fifo.toStdU16String())));
        // An image is 2048 bytes, and an export starts with "{".
        if (command == "image")
            QCOMPARE(got.size(), 2048);
        else
            QVERIFY2(got.startsWith("{"), got.left(40).constData());
#else
        QSKIP("named pipes of this kind are POSIX matters");
#endif
    }

    void pipeWithoutReaderIsRefused() {
#ifdef Q_OS_UNIX
        // No program opens this pipe for reading, so the tool must refuse it with kExitFile rather
        // than wait, and leave the pipe where it was.
        const QString fifo = path("nobody reads");
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const Result r = run({"image", path("in.orvik"), "-o", fifo});
        QCOMPARE(r.status, int(kExitFile));
        QCOMPARE(r.err,
                 QStringList{"zentaro-cli: " + fifo + ": a named pipe that no program reads from"});
        QVERIFY(std::filesystem::is_fifo(std::filesystem::path(fifo.toStdU16String())));
#else
        QSKIP("named pipes of this kind are POSIX matters");
#endif
    }

private:
    QString path(const QString& name) const {
        return dir_.filePath(name);
    }
    TempFolder dir_;
};

QTEST_GUILESS_MAIN(TestCliSaves)
#include "tst_cli_saves.moc"
