// Starting the helpers a link benchmark puts on the line (the module simulator and the paced
// line each print the device path to talk to on their first line), and reading the paced
// line's report of the exchanges it carried.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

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

// One byte on the line: 10 bits at 115 200 bit/s, in ms.
inline constexpr double kByteMs = 10.0 * 1000.0 / 115200.0;

// An exchange as the paced line reports it (tests/bench/paced_line.cpp).
struct Exchange {
    std::string kind; // "program" or "read"
    long out = 0;     // bytes from the program
    long in = 0;      // bytes to the program
    double spanMs = 0;
    double lateMs = 0; // the line's own share of the span
    std::vector<double> gapsMs;

    double wireMs() const { return double(out + in) * kByteMs; }
};

// The exchanges since the last report; fewer when the line stops answering.
inline std::vector<Exchange> report(QProcess& relay) {
    relay.write("report\n");
    std::vector<Exchange> result;
    for (;;) {
        while (!relay.canReadLine())
            if (!relay.waitForReadyRead(10000))
                return result;
        const QString line = QString::fromLocal8Bit(relay.readLine()).trimmed();
        if (line == "end")
            return result;
        const QStringList f = line.split(' ');
        if (f.size() < 10)
            continue;
        Exchange e;
        e.kind = f[0].toStdString();
        e.out = f[2].toLong();
        e.in = f[4].toLong();
        e.spanMs = f[6].toDouble() / 1e6;
        e.lateMs = f[8].toDouble() / 1e6;
        if (f.size() > 10)
            for (const QString& g : f[10].split(','))
                e.gapsMs.push_back(g.toDouble() / 1e6);
        result.push_back(e);
    }
}

} // namespace zentaro::bench
