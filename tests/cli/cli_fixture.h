// What zentaro-cli's tests share: the tool run in-process as main() runs it, the files it
// reads and writes, a temporary folder made anew for each test function, and, for the tests
// given the built program's path (ZENTARO_CLI_PATH), the program run as a process.
#pragma once

#include "cli/cli_app.h"
#include "fields/record_fields.h"
#include "settings/settings_file.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>

#ifdef ZENTARO_CLI_PATH
#include <QProcess>
#include <QProcessEnvironment>
#endif

namespace cli_fixture {

// One in-process run: the exit status, the standard output, the standard error line by line.
struct Result {
    int status = -1;
    QString out;
    QStringList err;
};

// Runs the tool as main() does, with its output captured and not on a terminal.
inline Result run(const QStringList& args) {
    Result r;
    std::string out;
    const zentaro::cli::Console console{
        [&](const std::string& t) { out += t; },
        [&](const std::string& l) { r.err << QString::fromStdString(l); },
        false,
        {}};
    r.status = zentaro::cli::runCli(args, console);
    r.out = QString::fromStdString(out);
    return r;
}

inline QString dump(const Result& r) {
    return QString("status %1, out: %2, err: %3").arg(r.status).arg(r.out, r.err.join(" | "));
}

inline std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

inline zentaro::fields::Settings load(const QString& path) {
    zentaro::fields::Settings s;
    zentaro::LoadSettingsFile(fsPath(path), s.record, s.notes);
    return s;
}

inline void save(const QString& path, const zentaro::fields::Settings& s) {
    zentaro::SaveSettingsFile(fsPath(path), s.record, s.notes);
}

// A file's bytes; none when it cannot be read.
inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QString fileText(const QString& path) {
    return QString::fromUtf8(fileBytes(path));
}

// Writes a file whole; one that cannot be written fails the test.
inline void writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A temporary folder for a test class, made anew by renew() in its init().
class TempFolder {
public:
    // False when the folder could not be made.
    bool renew() {
        dir_ = std::make_unique<QTemporaryDir>();
        return dir_->isValid();
    }
    QString path() const { return dir_->path(); }
    QString filePath(const QString& name) const { return dir_->filePath(name); }

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

#ifdef ZENTARO_CLI_PATH

// One run of the built program: the exit status (-1 when it crashed or was killed) and its
// two output streams.
struct ToolRun {
    int status = -1;
    QString out;
    QString err;
};

// Waits for a started process; one still running after a minute is killed.
inline ToolRun finished(QProcess& p) {
    ToolRun r;
    const bool ended = p.waitForFinished(60000);
    if (!ended) {
        p.kill();
        p.waitForFinished();
    }
    r.status = ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Runs the program in `environment`; `stdoutFile`: where its standard output goes instead of
// to the test.
inline ToolRun
runTool(const QStringList& args, const QString& stdoutFile = {},
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(environment);
    if (!stdoutFile.isEmpty())
        p.setStandardOutputFile(stdoutFile);
    p.start(QStringLiteral(ZENTARO_CLI_PATH), args);
    return finished(p);
}

inline QString dump(const ToolRun& r) {
    return QString("status %1\n--- out\n%2--- err\n%3").arg(r.status).arg(r.out, r.err);
}

#endif

} // namespace cli_fixture
