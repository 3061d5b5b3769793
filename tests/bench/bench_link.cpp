// Times programming and reading through the real serial port on a line as fast as the
// module's (zentaro-paced-line between the program and the module simulator), for a minimal
// client that only reads and writes the port, for zentaro-cli and for the main window, and the
// time each takes per frame to answer an acknowledgement when the module answers at once.
// Prints figures; it fails only when an exchange does not complete or the module does not give
// back what was sent, never on a figure.
//
//   bench_link [--rounds N] [--cli NAME=PATH]... [--window NAME=PATH]...
//
// Without --cli and --window it times the programs of this build. The clients take turns
// round by round, so that a busy moment of the machine falls on all of them alike.
#include "figures.h"
#include "line_processes.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

using zentaro::bench::median;
using zentaro::bench::runAheadOfOthers;
using zentaro::bench::spread;

using zentaro::bench::Exchange;
using zentaro::bench::report;
using zentaro::bench::startWithPath;

namespace {

constexpr int kClientTimeoutMs = 60000;

// ---- The minimal client: the exchanges with nothing but the port's reads and writes ---------

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR)
            return false;
        if (n > 0)
            done += std::size_t(n);
    }
    return true;
}

// Reads until `done(received)` holds; false after 5 s without a byte.
template <typename Done> bool readUntil(int fd, std::string& received, Done done) {
    char buffer[4096];
    while (!done(received)) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0)
            return false;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            received.append(buffer, std::size_t(n));
    }
    return true;
}

int floorClient(const char* port) {
    const int fd = ::open(port, O_RDWR | O_NOCTTY);
    if (fd < 0)
        return 1;
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    cfsetspeed(&t, B115200);
    tcsetattr(fd, TCSANOW, &t);
    const auto reply = [](const std::string& r) { return r.find("*1") != std::string::npos; };
    std::string got;
    if (!writeAll(fd, "*2*1") || !readUntil(fd, got, reply))
        return 1;
    for (int frame = 0; frame < 27; ++frame) {
        got.clear();
        const std::string payload(frame == 0 ? 25 : 45, '\0');
        if (!writeAll(fd, "*0" + payload + "*1") || !readUntil(fd, got, reply))
            return 1;
    }
    got.clear();
    const std::size_t readReply = 1 + 1700 + 2;
    if (!writeAll(fd, "*3*1") ||
        !readUntil(fd, got, [&](const std::string& r) { return r.size() >= readReply; }))
        return 1;
    ::close(fd);
    // The module gives back the 1195 zero bytes it was sent, after the reply's first byte.
    if (got.find_first_not_of('\0', 1) < 1 + 1195) {
        std::fprintf(stderr, "bench_link: the module does not hold what was sent\n");
        return 1;
    }
    return 0;
}

// ---- The line and its reports ------------------------------------------------------------

// Empties what a helper has written, so that its output never fills up and holds it.
void drain(QProcess& p) {
    while (p.waitForReadyRead(0))
        p.readAll();
    p.readAll();
}

struct Client {
    std::string name;
    enum Kind { Floor, Cli, Window } kind;
    QString path;
};

// Runs a client to its end; what it says on its error output is shown only when it fails.
bool runProcess(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start();
    bool ok = p.waitForFinished(kClientTimeoutMs);
    if (!ok) {
        p.kill();
        p.waitForFinished();
    }
    ok = ok && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok)
        std::fputs(p.readAllStandardError().constData(), stderr);
    return ok;
}

// Whether the settings read back make the image that was sent: the bytes programming sends
// are the first 1195 of the image zentaro-cli makes of a settings file.
bool sameImages(const QString& cli, const QString& sentFile, const QString& readFile) {
    const QString sent = sentFile + ".bin";
    const QString read = readFile + ".bin";
    if (!runProcess(cli, {"image", sentFile, "-o", sent}) ||
        !runProcess(cli, {"image", readFile, "-o", read}))
        return false;
    QFile a(sent);
    QFile b(read);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) ||
        a.read(1195) != b.read(1195)) {
        std::fprintf(stderr, "bench_link: the module does not hold what was sent\n");
        return false;
    }
    return true;
}

// One programming and one reading exchange of the client on `port`.
bool runClient(const Client& c, const QString& port, const QString& settingsFile,
               const QString& readFile) {
    switch (c.kind) {
    case Client::Floor:
        return runProcess(QCoreApplication::applicationFilePath(), {"--floor-client", port});
    case Client::Cli:
        return runProcess(c.path, {"program", "--port", port, settingsFile}) &&
               runProcess(c.path, {"read", "--port", port, "-o", readFile}) &&
               sameImages(c.path, settingsFile, readFile);
    case Client::Window:
        return runProcess(c.path, {port});
    }
    return false;
}

struct Figures {
    std::vector<double> programRatio;
    std::vector<double> programLate; // the line's own lateness over the wire time
    std::vector<double> programOwn;  // the client's answering time over the wire time
    std::vector<double> readRatio;
    std::vector<double> turnaroundMs;
    std::vector<double> gapsMs;       // every turnaround of every run
    std::map<int, double> ownByRound; // the sum of a run's turnarounds, by round
    std::vector<double> ownOverFloor; // that sum less the minimal client's in the same round
    double programWireMs = 0;
    double readWireMs = 0;
};

double sum(const std::vector<double>& v) {
    double total = 0;
    for (double x : v)
        total += x;
    return total;
}

double mean(const std::vector<double>& v) {
    return v.empty() ? 0 : sum(v) / double(v.size());
}

// The value that `share` of the figures do not exceed (nearest rank).
double quantile(std::vector<double> v, double share) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const auto rank = std::size_t(std::ceil(share * double(v.size())));
    return v[std::min(v.size(), std::max<std::size_t>(rank, 1)) - 1];
}

bool parseNamed(const QString& arg, std::string& name, QString& path) {
    const qsizetype eq = arg.indexOf('=');
    if (eq <= 0)
        return false;
    name = arg.left(eq).toStdString();
    path = arg.mid(eq + 1);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--floor-client") == 0)
        return floorClient(argv[2]);
    QCoreApplication app(argc, argv);

    int rounds = 7;
    std::vector<Client> clients{{"minimal client", Client::Floor, {}}};
    std::vector<Client> chosen;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        std::string name;
        QString path;
        if (args[i] == "--rounds") {
            rounds = std::max(1, args[i + 1].toInt());
        } else if ((args[i] == "--cli" || args[i] == "--window") &&
                   parseNamed(args[i + 1], name, path)) {
            chosen.push_back({name, args[i] == "--cli" ? Client::Cli : Client::Window, path});
        } else {
            std::fprintf(stderr, "usage: bench_link [--rounds N] [--cli NAME=PATH]... "
                                 "[--window NAME=PATH]...\n");
            return 2;
        }
    }
    if (chosen.empty())
        chosen = {{"zentaro-cli", Client::Cli, ZENTARO_CLI_PATH},
                  {"window", Client::Window, ZENTARO_WINDOW_EXCHANGE_PATH}};
    clients.insert(clients.end(), chosen.begin(), chosen.end());

    const char* scheduling = runAheadOfOthers();
    const zentaro::bench::KeepProcessorsAwake awake;
    QTemporaryDir dir;
    const QString settingsFile = dir.filePath("bench.orvik");
    const QString readFile = dir.filePath("read.orvik");
    if (!runProcess(ZENTARO_CLI_PATH, {"new", "-o", settingsFile})) {
        std::fprintf(stderr, "bench_link: cannot make a settings file\n");
        return 1;
    }
    QProcess module;
    QProcess relay;
    QString modulePath;
    QString port;
    if (!startWithPath(module, ZENTARO_MODSIM_PATH, {"--fill", "pattern"}, modulePath) ||
        !startWithPath(relay, ZENTARO_PACED_LINE_PATH, {"--module", modulePath}, port)) {
        std::fprintf(stderr, "bench_link: cannot start the module simulator and the line\n");
        return 1;
    }

    std::map<std::string, Figures> paced;
    std::map<std::string, Figures> instant;
    bool allCompleted = true;
    for (int round = 0; round < rounds; ++round) {
        for (const bool isPaced : {true, false}) {
            relay.write(isPaced ? "paced\n" : "instant\n");
            for (std::size_t k = 0; k < clients.size(); ++k) {
                const Client& c = clients[(k + std::size_t(round)) % clients.size()];
                drain(module); // the simulator reports every unit it receives
                report(relay); // forget whatever came before
                if (!runClient(c, port, settingsFile, readFile)) {
                    std::fprintf(stderr,
                                 "bench_link: %s: an exchange did not complete, or the module "
                                 "did not give back what was sent\n",
                                 c.name.c_str());
                    allCompleted = false;
                    continue;
                }
                Figures& f = (isPaced ? paced : instant)[c.name];
                for (const Exchange& e : report(relay)) {
                    if (e.kind == "program") {
                        f.programRatio.push_back(e.spanMs / e.wireMs());
                        f.programLate.push_back(e.lateMs / e.wireMs());
                        f.programOwn.push_back(sum(e.gapsMs) / e.wireMs());
                        f.programWireMs = e.wireMs();
                        f.turnaroundMs.push_back(mean(e.gapsMs));
                        f.gapsMs.insert(f.gapsMs.end(), e.gapsMs.begin(), e.gapsMs.end());
                        f.ownByRound[round] = sum(e.gapsMs);
                    } else {
                        f.readRatio.push_back(e.spanMs / e.wireMs());
                        f.readWireMs = e.wireMs();
                    }
                }
            }
        }
    }
    relay.closeWriteChannel();
    relay.waitForFinished(5000);
    module.terminate();
    module.waitForFinished(5000);

    double programWire = 0;
    double readWire = 0;
    for (const auto& [name, f] : paced) {
        programWire = std::max(programWire, f.programWireMs);
        readWire = std::max(readWire, f.readWireMs);
    }
    std::printf("Exchanges through the real serial port, %d rounds, medians [lowest-highest];\n"
                "the clients, the line and the module ran %s, %s\n\n",
                rounds, scheduling, awake.report());
    std::printf("Paced line, 115 200 bit/s and 10 bits a byte: time from the first byte sent to\n"
                "the last received, over the wire time of the bytes exchanged (programming\n"
                "%.1f ms, reading %.1f ms). Of the programming time over the wire time, the\n"
                "client's own part (from each reply's last byte to the client's next byte) and\n"
                "the line's own (its lateness); the rest is the module's.\n\n",
                programWire, readWire);
    std::printf("  %-16s %-22s %-22s %-22s %-22s\n", "client", "programming", "client's own",
                "line's own", "reading");
    for (const Client& c : clients) {
        const Figures& f = paced[c.name];
        std::printf("  %-16s %-22s %-22s %-22s %-22s\n", c.name.c_str(),
                    spread(f.programRatio, 3).c_str(), spread(f.programOwn, 3).c_str(),
                    spread(f.programLate, 3).c_str(), spread(f.readRatio, 3).c_str());
    }
    const std::string floor = clients.front().name;
    for (auto& [name, f] : instant)
        for (const auto& [round, own] : f.ownByRound)
            if (instant[floor].ownByRound.contains(round))
                f.ownOverFloor.push_back(own - instant[floor].ownByRound.at(round));
    std::printf("\nModule answering at once: time from an acknowledgement's last byte to the\n"
                "next frame's first byte in a programming run, in ms: the mean per run, the\n"
                "share of all turnarounds over 0.2 ms and their 99th percentile; and the sum of\n"
                "a run's turnarounds (the client's own time) less the %s's in the same\n"
                "round\n\n",
                floor.c_str());
    std::printf("  %-16s %-24s %-10s %-10s %-24s\n", "client", "mean turnaround", "> 0.2 ms", "p99",
                "own time over minimal");
    for (const Client& c : clients) {
        const Figures& f = instant[c.name];
        const double over =
            f.gapsMs.empty()
                ? 0
                : 100.0 *
                      double(std::ranges::count_if(f.gapsMs, [](double g) { return g > 0.2; })) /
                      double(f.gapsMs.size());
        char share[32];
        char p99[32];
        std::snprintf(share, sizeof share, "%.1f %%", over);
        std::snprintf(p99, sizeof p99, "%.3f", quantile(f.gapsMs, 0.99));
        std::printf("  %-16s %-24s %-10s %-10s %-24s\n", c.name.c_str(),
                    spread(f.turnaroundMs, 3).c_str(), share, p99,
                    c.name == floor ? "-" : spread(f.ownOverFloor, 3).c_str());
    }
    std::fflush(stdout);
    return allCompleted ? 0 : 1;
}
