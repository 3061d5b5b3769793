// Medians and spreads of repeated measurements, printed the same way by every benchmark.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#ifdef __linux__
#include <cstdint>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>
#endif

namespace zentaro::bench {

inline double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// "median [lowest-highest]" with the given number of decimals, or "-" without figures.
inline std::string spread(const std::vector<double>& v, int decimals) {
    if (v.empty())
        return "-";
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    char text[96];
    std::snprintf(text, sizeof text, "%.*f [%.*f-%.*f]", decimals, median(v), decimals, *lo,
                  decimals, *hi);
    return text;
}

// Where the system allows it, the benchmark and the programs it starts (they inherit it) run
// ahead of everything else on the machine, so that builds running beside them disturb the
// figures less. Returns how they run, for the report.
inline const char* runAheadOfOthers() {
#ifdef __linux__
    sched_param priority{};
    priority.sched_priority = 5;
    if (sched_setscheduler(0, SCHED_FIFO, &priority) == 0)
        return "ahead of other programs (real-time scheduling)";
#endif
    return "beside other programs (normal scheduling)";
}

// While it lives, and where the system allows it, the processors do not go into their deeper
// sleep between the bytes of an exchange: waking from it takes longer than a program takes to
// answer (on a virtual machine a tenth of a millisecond and more), which would swamp the
// figures. Costs power while a benchmark runs, nothing else.
class KeepProcessorsAwake {
public:
    KeepProcessorsAwake() {
#ifdef __linux__
        fd_ = ::open("/dev/cpu_dma_latency", O_WRONLY | O_CLOEXEC);
        const std::int32_t microseconds = 0;
        if (fd_ >= 0 && ::write(fd_, &microseconds, sizeof microseconds) != sizeof microseconds) {
            ::close(fd_);
            fd_ = -1;
        }
#endif
    }
    ~KeepProcessorsAwake() {
#ifdef __linux__
        if (fd_ >= 0)
            ::close(fd_);
#endif
    }
    KeepProcessorsAwake(const KeepProcessorsAwake&) = delete;
    KeepProcessorsAwake& operator=(const KeepProcessorsAwake&) = delete;

    const char* report() const {
        return fd_ >= 0 ? "processors kept awake" : "processors free to sleep";
    }

private:
    int fd_ = -1;
};

} // namespace zentaro::bench
