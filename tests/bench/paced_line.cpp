// zentaro-paced-line: a serial line between the program and the module simulator that takes
// as long as the real one. It opens a pseudo-terminal for the program (its path is the first
// line of output) and passes every byte on to the simulator's terminal and back; in paced mode
// each byte arrives one byte time (10 bits at 115 200 bit/s) after the one before it, or after
// it was sent, whichever is later, in both directions. Every byte is timestamped.
//
// Commands on standard input, one a line:
//   paced     pace both directions (the default)
//   instant   pass bytes on as soon as they come
//   report    print one line per exchange since the last report, then "end"
// The relay ends when its input closes.
//
// An exchange begins with a "*2*1" (programming) or "*3*1" (reading) from the program and
// lasts until the next one. Its report line:
//   <program|read> out <bytes from the program> in <bytes to the program>
//       span_ns <first byte from the program to the last byte handed to the program>
//       late_ns <how much later than due the relay handed over the last bytes of bursts>
//       gaps_ns <for each reply: from its last byte handed over to the program's next byte>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <string>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vector>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace {

constexpr std::int64_t kByteNs = 10 * 1000000000LL / 115200; // start, 8 data and stop bits
// The last byte of a burst is the one the far end waits for: the relay stops sleeping this
// long before it is due and waits for it on the clock, so that its own lateness stays small.
constexpr std::int64_t kSpinNs = 150000;

std::int64_t now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

void makeRaw(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);
        cfsetspeed(&t, B115200);
        tcsetattr(fd, TCSANOW, &t);
    }
}

struct Exchange {
    std::string kind;
    long out = 0;
    long in = 0;
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::int64_t late = 0; // the relay's own: how much later than due the bursts ended
    std::vector<std::int64_t> gaps;
};

// One direction of the line.
struct Lane {
    int from = -1;
    int to = -1;
    std::deque<std::pair<char, std::int64_t>> queue; // byte and the time it is due
    std::int64_t lastDue = 0;

    void take(const char* bytes, std::size_t n, std::int64_t at, bool paced) {
        for (std::size_t i = 0; i < n; ++i) {
            const std::int64_t due = paced ? std::max(at, lastDue) + kByteNs : at;
            lastDue = due;
            queue.emplace_back(bytes[i], due);
        }
    }
    // Hands over every byte that is due; returns how many went. `late` grows by how much
    // later than due the last byte of a burst went.
    std::size_t deliver(std::int64_t t, std::int64_t& late) {
        std::string out;
        std::int64_t burstEnd = 0;
        while (!queue.empty() && queue.front().second <= t) {
            out += queue.front().first;
            burstEnd = queue.front().second;
            queue.pop_front();
        }
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::write(to, out.data() + done, out.size() - done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                if (errno == EAGAIN) {
                    // The far end is not reading: keep the rest for the next round.
                    for (std::size_t i = out.size(); i-- > done;)
                        queue.emplace_front(out[i], t);
                    break;
                }
                return done;
            }
            done += std::size_t(n);
        }
        if (!out.empty() && done == out.size() && queue.empty())
            late += t - burstEnd;
        return done;
    }
    std::int64_t nextDue() const { return queue.empty() ? -1 : queue.front().second; }
    bool lastOneNext() const { return queue.size() == 1; }
};

class Relay {
public:
    Relay(int programEnd, int moduleEnd) {
        toModule_.from = programEnd;
        toModule_.to = moduleEnd;
        toProgram_.from = moduleEnd;
        toProgram_.to = programEnd;
    }

    int run() {
        std::string command;
        for (;;) {
            const std::int64_t due = nextDue();
            if (due < 0) {
                // Nothing to hand over: wait for input.
                if (!poll(-1, command))
                    return 0;
                continue;
            }
            const std::int64_t wait = due - now();
            if (lastOfBurstDue() && wait < kSpinNs) {
                while (now() < due) {
                }
            } else if (wait > 0) {
                const std::int64_t sleep = lastOfBurstDue() ? wait - kSpinNs : wait;
                if (!poll(sleep, command))
                    return 0;
                continue;
            }
            deliver();
            if (!poll(0, command))
                return 0;
        }
    }

private:
    std::int64_t nextDue() const {
        const std::int64_t a = toModule_.nextDue();
        const std::int64_t b = toProgram_.nextDue();
        if (a < 0)
            return b;
        if (b < 0)
            return a;
        return std::min(a, b);
    }
    bool lastOfBurstDue() const {
        const std::int64_t due = nextDue();
        return (toModule_.nextDue() == due && toModule_.lastOneNext()) ||
               (toProgram_.nextDue() == due && toProgram_.lastOneNext());
    }

    // Waits up to `timeoutNs` (-1: without end) for input and takes it; false when standard
    // input has closed.
    bool poll(std::int64_t timeoutNs, std::string& command) {
        pollfd fds[3] = {{toModule_.from, POLLIN, 0}, {toProgram_.from, POLLIN, 0}, {0, POLLIN, 0}};
        timespec ts{};
        timespec* tsp = nullptr;
        if (timeoutNs >= 0) {
            ts.tv_sec = time_t(timeoutNs / 1000000000LL);
            ts.tv_nsec = long(timeoutNs % 1000000000LL);
            tsp = &ts;
        }
        const int ready = ::ppoll(fds, 3, tsp, nullptr);
        if (ready <= 0)
            return true;
        char buffer[4096];
        if (fds[0].revents & POLLIN) {
            const ssize_t n = ::read(toModule_.from, buffer, sizeof buffer);
            if (n > 0)
                fromProgram(buffer, std::size_t(n), now());
        }
        if (fds[1].revents & POLLIN) {
            const ssize_t n = ::read(toProgram_.from, buffer, sizeof buffer);
            if (n > 0)
                toProgram_.take(buffer, std::size_t(n), now(), paced_);
        }
        if (fds[2].revents & (POLLIN | POLLHUP)) {
            const ssize_t n = ::read(0, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            command.append(buffer, std::size_t(n));
            for (std::size_t end; (end = command.find('\n')) != std::string::npos;) {
                runCommand(command.substr(0, end));
                command.erase(0, end + 1);
            }
        }
        return true;
    }

    void fromProgram(const char* bytes, std::size_t n, std::int64_t at) {
        Exchange* before = current_;
        for (std::size_t i = 0; i < n; ++i) {
            // A command is "*", its digit and "*1": look at the last four bytes sent.
            recent_.push_back(bytes[i]);
            recentAt_.push_back(at);
            if (recent_.size() > 4) {
                recent_.erase(0, 1);
                recentAt_.pop_front();
            }
            if (recent_ == "*2*1" || recent_ == "*3*1") {
                if (current_)
                    current_->out -= 3; // counted there before the command was complete
                current_ = &exchanges_.emplace_back();
                current_->kind = recent_ == "*2*1" ? "program" : "read";
                current_->first = recentAt_.front();
                current_->out = 4;
                sinceReply_ = false;
            } else if (current_) {
                ++current_->out;
            }
        }
        if (current_ == before && current_ && sinceReply_)
            current_->gaps.push_back(at - lastHandedOver_);
        sinceReply_ = false;
        toModule_.take(bytes, n, at, paced_);
    }

    void deliver() {
        const std::int64_t t = now();
        std::int64_t late = 0;
        toModule_.deliver(t, late);
        const std::size_t n = toProgram_.deliver(t, late);
        if (current_)
            current_->late += late;
        if (n > 0 && current_) {
            current_->in += long(n);
            current_->last = t;
            lastHandedOver_ = t;
            sinceReply_ = toProgram_.queue.empty();
        }
    }

    void runCommand(const std::string& line) {
        if (line == "paced") {
            paced_ = true;
        } else if (line == "instant") {
            paced_ = false;
        } else if (line == "report") {
            for (const Exchange& e : exchanges_) {
                std::printf("%s out %ld in %ld span_ns %lld late_ns %lld gaps_ns", e.kind.c_str(),
                            e.out, e.in, (long long)(e.last - e.first), (long long)e.late);
                for (std::size_t i = 0; i < e.gaps.size(); ++i)
                    std::printf("%c%lld", i ? ',' : ' ', (long long)e.gaps[i]);
                std::printf("\n");
            }
            std::printf("end\n");
            std::fflush(stdout);
            exchanges_.clear();
            current_ = nullptr;
            sinceReply_ = false;
        }
    }

    Lane toModule_;
    Lane toProgram_;
    bool paced_ = true;
    std::deque<Exchange> exchanges_;
    Exchange* current_ = nullptr;
    std::string recent_;
    std::deque<std::int64_t> recentAt_;
    std::int64_t lastHandedOver_ = 0;
    bool sinceReply_ = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "--module") != 0) {
        std::fprintf(stderr, "usage: zentaro-paced-line --module DEVICE\n");
        return 2;
    }
#ifdef __linux__
    // Wake-ups as close to the deadlines as the kernel allows, and ahead of the programs
    // building beside it where the system lets it.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    sched_param priority{};
    priority.sched_priority = 10;
    sched_setscheduler(0, SCHED_FIFO, &priority);
#endif
    const int module = ::open(argv[2], O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (module < 0) {
        std::fprintf(stderr, "zentaro-paced-line: cannot open %s: %s\n", argv[2],
                     std::strerror(errno));
        return 1;
    }
    makeRaw(module);
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::fprintf(stderr, "zentaro-paced-line: no pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    const char* path = ::ptsname(master);
    // Held open so that the program may close and reopen its end without hanging the line up.
    const int device = path ? ::open(path, O_RDWR | O_NOCTTY) : -1;
    if (device < 0) {
        std::fprintf(stderr, "zentaro-paced-line: cannot open the terminal's device end\n");
        return 1;
    }
    makeRaw(device);
    std::printf("%s\n", path);
    std::fflush(stdout);
    const int status = Relay(master, module).run();
    ::close(device);
    ::close(master);
    ::close(module);
    return status;
}
