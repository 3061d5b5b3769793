// Starting the helpers a link benchmark puts on the line: the module simulator and the paced
// line each print the device path to talk to on their first line.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace zentaro::bench {

inline bool startWithPath(QProcess& p, const QString& program, const QStringList& args,
                          QString& path) {
    p.setProgram(program);
    p.setArguments(args);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start();
    if (!p.waitForStarted(10000))
        return false;
    while (!p.canReadLine() && p.waitForReadyRead(10000)) {
    }
    path = QString::fromLocal8Bit(p.readLine()).trimmed();
    return !path.isEmpty();
}

} // namespace zentaro::bench
