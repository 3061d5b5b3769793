// zentaro-cli's commands against the least a program of their kind does: "show", "export" and
// "program" (with the module simulator, answering at once) against a bare QCoreApplication
// program, and "report" against a minimal QPdfWriter program that writes the same pages' text
// without laying anything out. Each run is timed from its start to its end, with its processor
// time and its peak memory. Runs take turns round by round; the figures are medians with their
// lowest and highest, the ratios medians of the ratios within each round. Prints figures only;
// fails only when a command did not do its work (an exchange did not complete, a file is
// missing, the report is not a PDF).
//
//   bench_cli [--rounds N] [--cli PATH]
#include "figures.h"
#include "tests/report/report_fixture.h"

#include "settings/settings_file.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

using zentaro::bench::runAheadOfOthers;
using zentaro::bench::spread;

namespace {

struct Run {
    bool ok = false;
    double wallMs = 0;
    double cpuMs = 0;
    double peakMiB = 0;
};

double ms(const timeval& t) {
    return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
}

// Runs the program to its end with its output thrown away.
Run runOnce(const std::vector<std::string>& args) {
    Run run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    run.peakMiB = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// What the PDF reader makes of the file: its number of pages, 0 when it is no PDF.
int pdfPages(const std::string& path) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QString::fromStdString(path)});
    if (!info.waitForFinished(30000) || info.exitStatus() != QProcess::NormalExit ||
        info.exitCode() != 0)
        return 0;
    for (const QByteArray& line : info.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return 0;
}

bool pdfText(const std::string& pdf, const std::string& text) {
    return QProcess::execute(QStringLiteral("pdftotext"),
                             {QStringLiteral("-layout"), QString::fromStdString(pdf),
                              QString::fromStdString(text)}) == 0;
}

struct Figures {
    std::vector<double> wallMs, cpuMs, peakMiB;
    std::vector<double> wallRatio, cpuRatio, peakRatio;
};

struct Job {
    std::string name;
    std::vector<std::string> args;
    std::string anchor; // the job this one is compared with; empty for an anchor
    std::string pdf;    // the PDF it writes, checked after each run
    Figures figures;
};

void print(const std::vector<Job>& jobs) {
    std::printf("  %-16s %-22s %-18s %-22s %-18s %-20s %-18s\n", "run", "time, ms", "ratio",
                "processor, ms", "ratio", "peak memory, MiB", "ratio");
    for (const Job& j : jobs) {
        const Figures& f = j.figures;
        std::printf("  %-16s %-22s %-18s %-22s %-18s %-20s %-18s\n", j.name.c_str(),
                    spread(f.wallMs, 1).c_str(), spread(f.wallRatio, 2).c_str(),
                    spread(f.cpuMs, 1).c_str(), spread(f.cpuRatio, 2).c_str(),
                    spread(f.peakMiB, 1).c_str(), spread(f.peakRatio, 2).c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 15;
    std::string cli = ZENTARO_CLI_PATH;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0) {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--cli") == 0) {
            cli = argv[i + 1];
        } else {
            std::fprintf(stderr, "usage: bench_cli [--rounds N] [--cli PATH]\n");
            return 2;
        }
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const auto file = [&dir](const char* name) { return dir.filePath(name).toStdString(); };
    // A settings file with every table full: the report runs to three pages.
    zentaro::SaveSettingsFile(std::filesystem::path(file("full.orvik")),
                              report_fixture::fullySet().record, report_fixture::fullySet().notes);

    const char* scheduling = runAheadOfOthers();
    QProcess module;
    module.setProgram(ZENTARO_MODSIM_PATH);
    module.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    module.start();
    module.waitForReadyRead(10000);
    const std::string port = module.readLine().trimmed().toStdString();
    if (port.empty()) {
        std::fprintf(stderr, "bench_cli: cannot start the module simulator\n");
        return 1;
    }

    // The text of the report's pages, for the minimal PDF program to write.
    const Run first = runOnce({cli, "report", file("full.orvik"), "-o", file("first.pdf")});
    const int pages = pdfPages(file("first.pdf"));
    if (!first.ok || pages == 0 || !pdfText(file("first.pdf"), file("pages.txt"))) {
        std::fprintf(stderr, "bench_cli: zentaro-cli report wrote no PDF that pdfinfo and "
                             "pdftotext (poppler-utils) read\n");
        return 1;
    }

    std::vector<Job> jobs{
        {"bare core", {ZENTARO_BARE_CORE_PATH}, "", "", {}},
        {"show", {cli, "show", file("full.orvik")}, "bare core", "", {}},
        {"export",
         {cli, "export", file("full.orvik"), "-o", file("full.json")},
         "bare core",
         "",
         {}},
        {"program", {cli, "program", "--port", port, file("full.orvik")}, "bare core", "", {}},
        {"minimal PDF",
         {ZENTARO_BARE_PDF_PATH, file("pages.txt"), file("minimal.pdf")},
         "",
         file("minimal.pdf"),
         {}},
        {"report",
         {cli, "report", file("full.orvik"), "-o", file("report.pdf")},
         "minimal PDF",
         file("report.pdf"),
         {}},
    };

    bool allWorked = true;
    for (int round = 0; round < rounds; ++round) {
        std::vector<Run> results(jobs.size());
        for (std::size_t k = 0; k < jobs.size(); ++k) {
            const std::size_t i = (k + std::size_t(round)) % jobs.size();
            if (!jobs[i].pdf.empty())
                std::filesystem::remove(jobs[i].pdf);
            results[i] = runOnce(jobs[i].args);
            if (results[i].ok && !jobs[i].pdf.empty() && pdfPages(jobs[i].pdf) != pages) {
                std::fprintf(stderr, "bench_cli: %s: %s is not a PDF of %d pages\n",
                             jobs[i].name.c_str(), jobs[i].pdf.c_str(), pages);
                results[i].ok = false;
            }
        }
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            Job& j = jobs[i];
            if (!results[i].ok) {
                std::fprintf(stderr, "bench_cli: %s did not do its work\n", j.name.c_str());
                allWorked = false;
                continue;
            }
            j.figures.wallMs.push_back(results[i].wallMs);
            j.figures.cpuMs.push_back(results[i].cpuMs);
            j.figures.peakMiB.push_back(results[i].peakMiB);
            const std::string& anchor = j.anchor.empty() ? j.name : j.anchor;
            for (std::size_t a = 0; a < jobs.size(); ++a)
                if (jobs[a].name == anchor && results[a].ok) {
                    j.figures.wallRatio.push_back(results[i].wallMs / results[a].wallMs);
                    j.figures.cpuRatio.push_back(results[i].cpuMs / results[a].cpuMs);
                    j.figures.peakRatio.push_back(results[i].peakMiB / results[a].peakMiB);
                }
        }
    }
    module.terminate();
    module.waitForFinished(5000);

    std::printf("zentaro-cli from start to end, processor time and peak memory; %d rounds,\n"
                "taking turns, medians [lowest-highest]; ratios within each round to the bare\n"
                "QCoreApplication program (show, export, program) and to the minimal QPdfWriter\n"
                "program writing the same %d pages' text (report); the programs ran %s\n\n",
                rounds, pages, scheduling);
    print(jobs);
    std::fflush(stdout);
    return allWorked ? 0 : 1;
}
