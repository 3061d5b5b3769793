// Runs the module simulator for a test: starts it, takes the path of its terminal from the
// first line of its output, and collects the events it reports on later lines. Also the memory
// files it is given and keeps, and how long a test waits for an exchange with it.
#pragma once

#include "settings/eprom_image.h"
#include "settings/settings_record.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#ifndef ZENTARO_MODSIM_PATH
#error "ZENTARO_MODSIM_PATH must name the simulator program"
#endif

namespace zentaro::testing {

// How long a test waits for an exchange: generous, as a loaded machine or a sanitizer build is
// slow.
constexpr int kWait = 30000;

// A file's bytes; none when it cannot be read.
inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A memory file for the simulator in `dir` that holds `module` as programming leaves it; none
// when it cannot be written.
inline QString programmedMemory(const QTemporaryDir& dir, const SettingsRecord& module) {
    EpromImage image;
    EncodeImage(module, image);
    QFile f(dir.filePath(QStringLiteral("memory.bin")));
    const auto size = qint64(image.size());
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(reinterpret_cast<const char*>(image.data()), size) != size)
        return {};
    return f.fileName();
}

class ModSim {
public:
    explicit ModSim(const QStringList& arguments = {}) {
        process_.setProgram(QStringLiteral(ZENTARO_MODSIM_PATH));
        process_.setArguments(arguments);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        if (!process_.waitForStarted(10000))
            return;
        while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
        }
        if (process_.canReadLine())
            path_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    }

    ~ModSim() { stop(); }

    ModSim(const ModSim&) = delete;
    ModSim& operator=(const ModSim&) = delete;

    // The device path to open, or empty when the simulator did not start.
    QString path() const { return path_; }

    // Every event line reported so far.
    const QStringList& events() {
        while (process_.canReadLine())
            events_.append(QString::fromLocal8Bit(process_.readLine()).trimmed());
        return events_;
    }

    qsizetype count(const QString& prefix) {
        qsizetype n = 0;
        for (const QString& e : events())
            if (e.startsWith(prefix))
                ++n;
        return n;
    }

    // Waits, running the event loop, until an event starting with prefix has been reported.
    bool waitFor(const QString& prefix, int timeoutMs = 20000) {
        QDeadlineTimer deadline(timeoutMs);
        while (count(prefix) == 0) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(5);
        }
        return true;
    }

    // As waitFor, but without running the event loop, so that nothing else in the test (a
    // serial port, a timer) sees what happens meanwhile.
    bool waitForWithoutEvents(const QString& prefix, int timeoutMs = 20000) {
        QDeadlineTimer deadline(timeoutMs);
        while (count(prefix) == 0) {
            if (deadline.hasExpired())
                return false;
            process_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        }
        return true;
    }

    // Ends the simulator; it saves its memory file first.
    void stop() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished(10000);
        }
        events();
    }

    bool running() const { return process_.state() == QProcess::Running; }

    // The simulator's process id, which its lock file names with --lock-port.
    qint64 pid() const { return process_.processId(); }

private:
    QProcess process_;
    QString path_;
    QStringList events_;
};

} // namespace zentaro::testing
