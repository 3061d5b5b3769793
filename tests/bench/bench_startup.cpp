// Start-up of the program against a bare Qt window with as many controls: the time from
// starting the process to the first drawing of its window, and the process's peak memory.
// Both programs carry the same probe (first_draw_probe.cpp), which reports the drawing and
// ends the program a moment later. Runs alternate between the programs; the figures are
// medians, and the ratios medians of the ratios within each round. Each round runs every
// program twice: free to use all processors, and held to one (as on a small, busy laptop,
// where whatever a program does beside drawing its window delays the drawing). Prints figures;
// it fails only when a program did not draw its window, or drew a different one from run to
// run.
//
//   bench_startup [--runs N] [--program NAME=PATH]...
//
// The first program named is the yardstick; without --program: the bare window, the bare
// window with zentaro_pl's captions, and zentaro_pl.
#include "figures.h"

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

using zentaro::bench::median;
using zentaro::bench::runAheadOfOthers;
using zentaro::bench::spread;

namespace {

struct Run {
    bool ok = false;
    double drawnMs = 0;
    double peakMiB = 0;
    long widgets = 0;
};

long long monotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs the program once, on one processor when `oneProcessor` (the child inherits the
// benchmark's processor set, which is restored at once).
Run runOnce(const std::string& path, bool oneProcessor) {
    Run run;
    cpu_set_t all;
    CPU_ZERO(&all);
    const bool pinned = oneProcessor && sched_getaffinity(0, sizeof all, &all) == 0;
    if (pinned) {
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &one);
                break;
            }
        sched_setaffinity(0, sizeof one, &one);
    }
    int out[2];
    if (pipe(out) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The programs' own warnings (no session bus, no runtime folder) are not figures.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    const long long start = monotonicNs();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (pinned)
        sched_setaffinity(0, sizeof all, &all);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return run;
    long long drawn = 0;
    const std::size_t at = text.find("drawn ");
    if (at == std::string::npos ||
        std::sscanf(text.c_str() + at, "drawn %lld widgets %ld", &drawn, &run.widgets) != 2)
        return run;
    run.drawnMs = double(drawn - start) / 1e6;
    run.peakMiB = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    run.ok = true;
    return run;
}

struct Figures {
    std::vector<double> drawnMs;
    std::vector<double> peakMiB;
    std::vector<double> drawnRatio;
    std::vector<double> peakRatio;
};

struct Program {
    Program(std::string n, std::string p) : name(std::move(n)), path(std::move(p)) {}
    std::string name;
    std::string path;
    Figures all; // free to use every processor
    Figures one; // held to one processor
    long widgets = 0;
};

} // namespace

int main(int argc, char** argv) {
    int runs = 9;
    std::vector<Program> programs;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string value = argv[i + 1];
        const std::size_t eq = value.find('=');
        if (std::strcmp(argv[i], "--runs") == 0) {
            runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--program") == 0 && eq != std::string::npos && eq > 0) {
            programs.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else {
            std::fprintf(stderr, "usage: bench_startup [--runs N] [--program NAME=PATH]...\n");
            return 2;
        }
    }
    if (programs.empty())
        programs = {Program("bare window", ZENTARO_BARE_WINDOW_PATH),
                    Program("bare, captions", ZENTARO_BARE_WINDOW_CAPTIONS_PATH),
                    Program("zentaro_pl", ZENTARO_STARTUP_PROGRAM_PATH)};

    const char* scheduling = runAheadOfOthers();
    const zentaro::bench::KeepProcessorsAwake awake;
    // One round first that is not counted: it brings the programs' files into memory.
    for (Program& p : programs)
        runOnce(p.path, false);
    bool allRan = true;
    for (int round = 0; round < runs; ++round) {
        for (const bool oneProcessor : {false, true}) {
            std::vector<Run> results(programs.size());
            for (std::size_t k = 0; k < programs.size(); ++k) {
                const std::size_t i = (k + std::size_t(round)) % programs.size();
                results[i] = runOnce(programs[i].path, oneProcessor);
                // A display server that drops a client now and then is no figure: once more.
                if (!results[i].ok)
                    results[i] = runOnce(programs[i].path, oneProcessor);
            }
            for (std::size_t i = 0; i < programs.size(); ++i) {
                Program& p = programs[i];
                if (!results[i].ok) {
                    std::fprintf(stderr, "bench_startup: %s did not report its first drawing\n",
                                 p.name.c_str());
                    allRan = false;
                    continue;
                }
                // The window drawn is the whole window, every time the same.
                if (results[i].widgets <= 0 ||
                    (p.widgets != 0 && results[i].widgets != p.widgets)) {
                    std::fprintf(stderr,
                                 "bench_startup: %s drew a window of %ld widgets, not %ld\n",
                                 p.name.c_str(), results[i].widgets, p.widgets);
                    allRan = false;
                    continue;
                }
                Figures& f = oneProcessor ? p.one : p.all;
                f.drawnMs.push_back(results[i].drawnMs);
                f.peakMiB.push_back(results[i].peakMiB);
                p.widgets = results[i].widgets;
                if (results[0].ok) {
                    f.drawnRatio.push_back(results[i].drawnMs / results[0].drawnMs);
                    f.peakRatio.push_back(results[i].peakMiB / results[0].peakMiB);
                }
            }
        }
    }

    std::printf("Start-up to the first drawing of the window, and peak memory; %d runs each,\n"
                "alternating, medians [lowest-highest]; ratios to %s within each round;\n"
                "the programs ran %s, %s\n",
                runs, programs[0].name.c_str(), scheduling, awake.report());
    for (const bool oneProcessor : {false, true}) {
        std::printf("\n%s\n",
                    oneProcessor ? "Held to one processor:" : "Free to use every processor:");
        std::printf("  %-14s %8s  %-24s %-22s %-24s %-22s\n", "program", "widgets",
                    "first drawing, ms", "ratio", "peak memory, MiB", "ratio");
        for (const Program& p : programs) {
            const Figures& f = oneProcessor ? p.one : p.all;
            std::printf("  %-14s %8ld  %-24s %-22s %-24s %-22s\n", p.name.c_str(), p.widgets,
                        spread(f.drawnMs, 1).c_str(), spread(f.drawnRatio, 3).c_str(),
                        spread(f.peakMiB, 1).c_str(), spread(f.peakRatio, 3).c_str());
        }
    }
    std::fflush(stdout);
    return allRan ? 0 : 1;
}
