// zentaro-modsim: behaves like a GSM control module on a pseudo-terminal, so that the program
// can be tried and tested without a module. It prints the path of the terminal's device end
// on the first line of its output; type that path into the program's port field.
//
// Later lines of output report what the module received, one event per line:
//   start                 "*2*1": a programming run begins
//   frame K N             frame K with N image bytes
//   stored                the last frame arrived; memory saved when a file was given
//   query                 "*5*1"
//   read                  "*3*1"
//   hangup                the device end was closed on purpose
//   bad BYTES             bytes that make no unit (hex)
//   replied N             N reply bytes written (only with --tell-replies)
//
// With --lock-port it also holds the device's lock file, as a program that has the port open
// does, until it ends.

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <random>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Size of the simulated memory. It is also the exact number of bytes loaded from and saved to the
// memory file, and the limit on where frames may write.
constexpr std::size_t kMemorySize = 2048;
// Memory bytes that a full read reply carries between the leading byte and "*1", so a full reply
// is 1 + 1700 + 2 = 1703 bytes.
constexpr std::size_t kReadBytes = 1700;
// Image bytes in the first frame after a start; each later frame carries kNextPayload. On the line
// a frame is "*0", then the payload, then "*1", so the first takes 29 bytes and each later one 49.
constexpr int kFirstPayload = 25;
constexpr int kNextPayload = 45;
// Write position at which the last frame counts as arrived: 25 + 26 × 45 = 1195, so frame 27 of a
// run gets the final reply instead of the acknowledgement.
constexpr std::size_t kImageBytesSent = 1195;
// About 86.8 µs per byte; writeAll sleeps this long for each byte written when pacing.
constexpr double kByteMicroseconds = 10.0 * 1e6 / 115200.0; // start, 8 data, stop bits

// Settings read from the command line. Module keeps a reference to them for its whole life. Zero
// or false turns a feature off, except shortRead, where -1 means a full read.
struct Options {
    std::string memoryFile;
    std::string fill = "zero";
    std::vector<std::size_t> starOneAt;
    int latencyMs = 0;
    bool paced = false;
    int blockSize = 0;
    int splitAtEnd = 0;
    int blockGapMs = 50;
    bool silent = false;
    int silentFromFrame = 0;
    int finishQueries = 0;
    std::string ack = "OK*1";
    int garbage = 0;
    int shortRead = -1;
    int hangupAfterFrame = 0;
    bool hangupDuringRead = false;
    bool ignoreStart = false;
    int floodRead = 0;
    bool tellReplies = false;
    int leadingByte = 0x33;
    std::vector<std::size_t> stuckAt;
    bool lockPort = false;
    int startLatencyMs = 0;
    bool doubleAck = false;
    int damageReads = 0;
};

const char kHelp[] = R"(Usage: zentaro-modsim [options]

Simulates a module on a pseudo-terminal and prints the terminal's path on the first line.
Give that path to the program as its port name. Stop it with Ctrl+C.

Memory:
  --memory FILE          keep the module's 2048-byte memory in FILE between runs
  --fill zero|ff|pattern contents when there is no memory file yet (default zero;
                         pattern: byte i holds i mod 251)
  --star-one-at N        put the bytes "*1" at memory offset N (may repeat)

Replies:
  --ack TEXT             acknowledgement of frames 1 to 26 (default "OK*1")
  --finish-queries N     answer the last frame and the first N-1 "*5*1" with "WAIT*1",
                         so the program asks N times with "*5*1" before "OK*1"
  --leading-byte N       the byte in front of the memory in a read reply (default 51)
  --short-read N         answer "*3*1" with only N memory bytes before "*1"
  --flood-read N         answer "*3*1" with N bytes that never end the reply
  --ignore-start         never answer "*2*1" (other commands are answered)
  --double-ack           acknowledge every frame twice, in one block

Timing and blocks:
  --latency MS           wait before each reply
  --start-latency MS     wait before accepting "*2*1", reading nothing meanwhile: a run
                         that ends sooner leaves the acceptance on the line for the next
  --paced                send at the real line speed, 115 200 bit/s
  --block-size N         send replies in blocks of N bytes
  --split-at-end K       send the last K bytes of each reply as a block of their own
                         (2: "OK" then "*1"; 1: "OK*" then "1")
  --block-gap MS         pause between blocks (default 50)

Faults:
  --silent               never answer
  --silent-from-frame K  stop answering from frame K on
  --garbage N            put N random bytes (never "*") in front of each reply
  --hangup-after-frame K close the device end after frame K
  --hangup-during-read   close the device end half-way through the read reply
  --stuck-at N           memory byte N keeps its value when written (may repeat), so the
                         memory differs from what was sent
  --damage-reads N       the first N read replies carry the memory with bytes 0 and 1
                         (its markers) changed, as line noise would leave them
  --lock-port            hold the device's lock file (LCK..NAME in the system's lock
                         folder) as another program using the port would

  --tell-replies         report each reply once written ("replied N")
  --help                 show this text
)";

// Set only by the signal handler; the type keeps that store valid inside a handler. Both the main
// loop and writeAll check it.
volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int) {
    stopRequested = 1;
}

// Accepts only a whole decimal number from 0 to 1000000 with nothing after it, so "12x", "", "-1"
// and "2000000" fail and leave value untouched.
bool parseInt(const char* text, int& value) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno || end == text || *end || v < 0 || v > 1000000)
        return false;
    value = int(v);
    return true;
}

// Returns 0 to go on, 1 to exit successfully (help), 2 on a usage error.
int parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument by advancing i, so the loop will not read it again as an option.
        // Fails when the option is the last argument.
        auto needValue = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::cerr << "zentaro-modsim: " << arg << " needs a value\n";
                return nullptr;
            }
            return argv[++i];
        };
        auto intOption = [&](int& value) {
            const char* v = needValue();
            if (!v)
                return false;
            if (!parseInt(v, value)) {
                std::cerr << "zentaro-modsim: " << arg << ": not a number: " << v << "\n";
                return false;
            }
            return true;
        };
        // Set false by any check below. One bad value returns 2 before any later option is read.
        bool ok = true;
        if (arg == "--help" || arg == "-h") {
            std::cout << kHelp;
            return 1;
        } else if (arg == "--memory") {
            const char* v = needValue();
            ok = v;
            if (v)
                o.memoryFile = v;
        } else if (arg == "--fill") {
            const char* v = needValue();
            ok = v && (std::string(v) == "zero" || std::string(v) == "ff" ||
                       std::string(v) == "pattern");
            if (ok)
                o.fill = v;
        } else if (arg == "--star-one-at") {
            int n = 0;
            // Two bytes are written, at n and n + 1, so n may be at most 2046.
            ok = intOption(n) && std::size_t(n) + 2 <= kMemorySize;
            if (ok)
                o.starOneAt.push_back(std::size_t(n));
        } else if (arg == "--ack") {
            const char* v = needValue();
            ok = v;
            if (v)
                o.ack = v;
        } else if (arg == "--finish-queries") {
            ok = intOption(o.finishQueries);
        } else if (arg == "--leading-byte") {
            // The value must fit in one byte, 0 to 255.
            ok = intOption(o.leadingByte) && o.leadingByte < 256;
        } else if (arg == "--short-read") {
            // At most a full read, because the reply copies that many bytes out of memory.
            ok = intOption(o.shortRead) && std::size_t(o.shortRead) <= kReadBytes;
        } else if (arg == "--latency") {
            ok = intOption(o.latencyMs);
        } else if (arg == "--paced") {
            o.paced = true;
        } else if (arg == "--block-size") {
            ok = intOption(o.blockSize);
        } else if (arg == "--split-at-end") {
            ok = intOption(o.splitAtEnd);
        } else if (arg == "--block-gap") {
            ok = intOption(o.blockGapMs);
        } else if (arg == "--silent") {
            o.silent = true;
        } else if (arg == "--silent-from-frame") {
            ok = intOption(o.silentFromFrame);
        } else if (arg == "--garbage") {
            ok = intOption(o.garbage);
        } else if (arg == "--hangup-after-frame") {
            ok = intOption(o.hangupAfterFrame);
        } else if (arg == "--hangup-during-read") {
            o.hangupDuringRead = true;
        } else if (arg == "--lock-port") {
            o.lockPort = true;
        } else if (arg == "--ignore-start") {
            o.ignoreStart = true;
        } else if (arg == "--flood-read") {
            ok = intOption(o.floodRead);
        } else if (arg == "--start-latency") {
            ok = intOption(o.startLatencyMs);
        } else if (arg == "--double-ack") {
            o.doubleAck = true;
        } else if (arg == "--damage-reads") {
            ok = intOption(o.damageReads);
        } else if (arg == "--tell-replies") {
            o.tellReplies = true;
        } else if (arg == "--stuck-at") {
            int n = 0;
            // The index must lie inside the memory.
            ok = intOption(n) && std::size_t(n) < kMemorySize;
            if (ok)
                o.stuckAt.push_back(std::size_t(n));
        } else {
            std::cerr << "zentaro-modsim: unknown option " << arg << " (see --help)\n";
            return 2;
        }
        if (!ok) {
            std::cerr << "zentaro-modsim: bad value for " << arg << " (see --help)\n";
            return 2;
        }
    }
    return 0;
}

void sleepMs(int ms) {
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void event(const std::string& line) {
    std::cout << line << std::endl; // flushed: the tests read it as it comes
}

// Two uppercase hex digits per byte, high nibble first: the byte 0x1B followed by '*' gives
// "1B2A".
std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Holds the simulated memory and a buffer of received bytes. It cuts commands and frames out of
// that buffer and writes replies to the controller end. After hangup it holds no descriptor and
// closed() turns true.
class Module {
public:
    Module(const Options& options, int master) : o_(options), master_(master) { loadMemory(); }

    // Takes what the program sent; false once the device end has been closed.
    bool receive(const char* bytes, std::size_t n) {
        // Bytes collect in in_ because a unit may arrive spread over several reads. Each pass of
        // the loop takes a whole unit, drops junk, or returns to wait for more.
        in_.append(bytes, n);
        for (;;) {
            const std::size_t star = in_.find('*');
            if (star == std::string::npos) {
                discard(in_.size());
                return true;
            }
            // Bytes before the first '*' are dropped, so a unit always starts at in_[0].
            discard(star);
            if (in_.size() < 2)
                return true;
            const char kind = in_[1];
            if (kind == '0') {
                // frames_ counts frames since the last "*2*1" and is 0 before any start, so the
                // first frame is expected to be the short one.
                const std::size_t payload = frames_ == 0 ? kFirstPayload : kNextPayload;
                // Waits until the whole frame is buffered. Because the payload is taken by length,
                // it may itself contain '*'.
                if (in_.size() < payload + 4)
                    return true;
                // Without "*1" in place, only the leading '*' goes, so a later '*' inside these
                // bytes can still begin the next unit.
                if (in_.compare(payload + 2, 2, "*1") != 0) {
                    discard(1);
                    continue;
                }
                const std::string data = in_.substr(2, payload);
                in_.erase(0, payload + 4);
                if (!onFrame(data))
                    return false;
            } else if (kind == '2' || kind == '3' || kind == '5') {
                // A command is exactly four bytes, "*K*1".
                if (in_.size() < 4)
                    return true;
                if (in_.compare(2, 2, "*1") != 0) {
                    discard(1);
                    continue;
                }
                in_.erase(0, 4);
                if (!onCommand(kind))
                    return false;
            } else {
                // Unknown kind: only the '*' goes, and the next pass drops everything up to the
                // following '*'.
                discard(1);
            }
        }
    }

    // Does nothing without --memory. It runs when the last frame arrives and again when main ends,
    // so the file also keeps the frames of an unfinished run.
    void saveMemory() {
        if (o_.memoryFile.empty())
            return;
        // A crash while writing must not leave half a memory behind.
        const std::string tmp = o_.memoryFile + ".tmp";
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(memory_.data()), kMemorySize);
            if (!out) {
                std::cerr << "zentaro-modsim: cannot write " << tmp << "\n";
                return;
            }
        }
        // rename replaces the old file in one step, so readers see either the old memory or the
        // new.
        if (std::rename(tmp.c_str(), o_.memoryFile.c_str()) != 0)
            std::cerr << "zentaro-modsim: cannot replace " << o_.memoryFile << "\n";
    }

    // True only after hangup() has closed the controller end.
    bool closed() const { return master_ < 0; }

private:
    // The fill comes first and the file's bytes then cover it. A file shorter than 2048 bytes
    // covers only its own length, and a missing file leaves the fill. The "*1" marks are applied
    // last, so they override both.
    void loadMemory() {
        const unsigned char fill = o_.fill == "ff" ? 0xFF : 0;
        for (std::size_t i = 0; i < kMemorySize; ++i)
            memory_[i] = o_.fill == "pattern" ? (unsigned char)(i % 251) : fill;
        if (!o_.memoryFile.empty()) {
            std::ifstream in(o_.memoryFile, std::ios::binary);
            if (in)
                in.read(reinterpret_cast<char*>(memory_.data()), kMemorySize);
        }
        for (const std::size_t at : o_.starOneAt) {
            memory_[at] = '*';
            memory_[at + 1] = '1';
        }
    }

    // Removes the first n buffered bytes and reports them as a single "bad" event. An n of zero
    // reports nothing.
    void discard(std::size_t n) {
        if (n == 0)
            return;
        event("bad " + hex(in_.substr(0, n)));
        in_.erase(0, n);
    }

    // receive passes only the kinds '2', '3' and '5', so the default branch is the read command.
    bool onCommand(char kind) {
        switch (kind) {
        case '2':
            event("start");
            // A start resets the frame count and the write position, so the next frame is again a
            // 25-byte first frame written from offset 0. It also rearms the WAIT count.
            frames_ = 0;
            position_ = 0;
            queriesLeft_ = o_.finishQueries;
            if (o_.ignoreStart)
                return true;
            // The sleep blocks the main loop, so bytes the program sends meanwhile stay waiting in
            // the terminal.
            sleepMs(o_.startLatencyMs);
            return reply("OK*1");
        case '5':
            event("query");
            // With --finish-queries 3 the count starts at 3: the first query answers WAIT and
            // leaves 2, the second answers WAIT and leaves 1, the third answers OK. With 0 or 1,
            // or with no start yet, the first query gets OK.
            if (queriesLeft_ > 1) {
                --queriesLeft_;
                return reply("WAIT*1");
            }
            queriesLeft_ = 0;
            return reply("OK*1");
        default: {
            event("read");
            if (o_.floodRead > 0) {
                // Bytes that hold no "*1": the reply never ends.
                std::string flood(std::size_t(o_.floodRead), 'x');
                flood[0] = char(o_.leadingByte);
                return reply(flood);
            }
            // shortRead of -1 means a full read of 1700 bytes.
            const std::size_t count = o_.shortRead >= 0 ? std::size_t(o_.shortRead) : kReadBytes;
            std::string r(1, char(o_.leadingByte));
            r.append(reinterpret_cast<const char*>(memory_.data()), count);
            r += "*1";
            // The counter is never reset, so only the first damageReads replies of the whole
            // process are damaged. The check count >= 2 keeps r[1] and r[2] inside the memory
            // part, since r[0] is the leading byte.
            if (readsDamaged_ < o_.damageReads && count >= 2) {
                ++readsDamaged_;
                // Noise damages each reply differently.
                const char noise = char(0x5A + 17 * readsDamaged_);
                r[1] = char(r[1] ^ noise);
                r[2] = char(r[2] ^ noise);
            }
            if (o_.hangupDuringRead) {
                // Sends half the reply, 851 bytes of a full 1703, then closes the controller end.
                // The false return makes receive and main stop.
                if (!reply(r.substr(0, r.size() / 2)))
                    return false;
                hangup();
                return false;
            }
            return reply(r);
        }
        }
    }

    // Copies the frame into memory from the write position, skipping stuck bytes. It then picks
    // the reply in this order: hang up, stay silent, final reply, acknowledgement.
    bool onFrame(const std::string& data) {
        ++frames_;
        event("frame " + std::to_string(frames_) + " " + std::to_string(data.size()));
        // Capped at the space left. Frames that arrive once the memory is full write nothing but
        // are still counted and answered.
        const std::size_t n = std::min(data.size(), kMemorySize - position_);
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t at = position_ + k;
            if (std::find(o_.stuckAt.begin(), o_.stuckAt.end(), at) == o_.stuckAt.end())
                memory_[at] = static_cast<unsigned char>(data[k]);
        }
        position_ += n;
        // The check comes after the copy, so frame K is stored before the close.
        if (o_.hangupAfterFrame && frames_ >= o_.hangupAfterFrame) {
            hangup();
            return false;
        }
        // Silence also covers the final reply: no save and no "stored" event happen here.
        if (o_.silentFromFrame && frames_ >= o_.silentFromFrame)
            return true;
        // Reached by frame 27 of a run. The save comes before the event, so the file is already
        // written when "stored" appears. Every later frame also lands here.
        if (position_ >= kImageBytesSent) {
            saveMemory();
            event("stored");
            return reply(o_.finishQueries > 0 ? "WAIT*1" : "OK*1");
        }
        return reply(o_.doubleAck ? o_.ack + o_.ack : o_.ack);
    }

    // Every reply passes through here: silence check, latency, garbage in front, split into
    // blocks, then each block written with a gap. Returns false only when a write fails.
    bool reply(std::string bytes) {
        // Rechecked with frames_, so from frame K on, queries and reads also go unanswered. A
        // start resets frames_ to 0 before its own reply, so that reply is sent.
        if (o_.silent || (o_.silentFromFrame && frames_ >= o_.silentFromFrame))
            return true;
        sleepMs(o_.latencyMs);
        // The generator has a fixed seed, so each run of the process produces the same noise
        // bytes.
        if (o_.garbage > 0) {
            std::uniform_int_distribution<int> byte(0, 255);
            std::string noise;
            while (int(noise.size()) < o_.garbage) {
                const char c = char(byte(random_));
                if (c != '*')
                    noise += c;
            }
            bytes = noise + bytes;
        }
        std::vector<std::string> blocks;
        std::string body = bytes;
        std::string tail;
        // The tail is split off only when it is shorter than the whole reply (garbage included).
        // For "OK*1", 2 gives "OK" and "*1"; 4 or more leaves the reply whole.
        if (o_.splitAtEnd > 0 && std::size_t(o_.splitAtEnd) < bytes.size()) {
            body = bytes.substr(0, bytes.size() - std::size_t(o_.splitAtEnd));
            tail = bytes.substr(body.size());
        }
        // A block size of 0 sends the body as one block; a 10-byte body with size 4 goes out as 4,
        // 4 and 2 bytes.
        const std::size_t size = o_.blockSize > 0 ? std::size_t(o_.blockSize) : body.size();
        for (std::size_t at = 0; at < body.size(); at += size)
            blocks.push_back(body.substr(at, size));
        if (!tail.empty())
            blocks.push_back(tail);
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            // The gap falls only between blocks, never before the first.
            if (i > 0)
                sleepMs(o_.blockGapMs);
            if (!writeAll(blocks[i]))
                return false;
        }
        if (o_.tellReplies)
            event("replied " + std::to_string(bytes.size()));
        return true;
    }

    bool writeAll(const std::string& bytes) {
        // At line speed a few bytes go at a time, each group after the time the line needs.
        const std::size_t step = o_.paced ? 16 : bytes.size();
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t n = std::min(step, bytes.size() - at);
            const ssize_t written = ::write(master_, bytes.data() + at, n);
            if (written < 0) {
                // A signal without SA_RESTART breaks off a blocked write; stopRequested is then
                // set and the write gives up instead of retrying.
                if (stopRequested)
                    return false; // a flood nobody reads any more
                if (errno == EINTR || errno == EAGAIN) {
                    sleepMs(1);
                    continue;
                }
                std::cerr << "zentaro-modsim: write: " << std::strerror(errno) << "\n";
                return false;
            }
            at += std::size_t(written);
            // Sleeps written × 86.8 µs, about 1.39 ms for 16 bytes.
            if (o_.paced)
                std::this_thread::sleep_for(
                    std::chrono::microseconds(long(double(written) * kByteMicroseconds)));
        }
        return true;
    }

    void hangup() {
        ::close(master_);
        // With -1 stored, closed() turns true and main does not close the controller end a second
        // time.
        master_ = -1;
        event("hangup"); // once the device end is closed, for tests that wait for it
    }

    // Refers to main's Options, which lives until main returns.
    const Options& o_;
    int master_;
    std::array<unsigned char, kMemorySize> memory_{};
    std::string in_;
    int frames_ = 0;
    // Next memory offset a frame writes to. It is reset by a start and never goes past 2048.
    std::size_t position_ = 0;
    int queriesLeft_ = 0;
    int readsDamaged_ = 0;
    std::mt19937 random_{12345};
};

// Opens the pseudo-terminal: returns the controller end and fills the device path, keeping
// the device end open so that the program may close and reopen it without hanging us up.
int openTerminal(std::string& path, int& device) {
    // O_NOCTTY keeps the terminal from becoming this process's controlling terminal.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    // Both grantpt and unlockpt must succeed before the device end can be opened.
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::cerr << "zentaro-modsim: cannot open a pseudo-terminal: " << std::strerror(errno)
                  << "\n";
        return -1;
    }
    const char* name = ::ptsname(master);
    if (!name) {
        std::cerr << "zentaro-modsim: ptsname: " << std::strerror(errno) << "\n";
        return -1;
    }
    path = name;
    device = ::open(name, O_RDWR | O_NOCTTY);
    if (device < 0) {
        std::cerr << "zentaro-modsim: cannot open " << path << ": " << std::strerror(errno) << "\n";
        return -1;
    }
    // Raw bytes both ways until the program sets the line up itself.
    termios t{};
    // If the settings cannot be read, the line keeps its defaults.
    if (::tcgetattr(device, &t) == 0) {
        ::cfmakeraw(&t);
        ::cfsetspeed(&t, B115200);
        ::tcsetattr(device, TCSANOW, &t);
    }
    return master;
}

// Empty when the file cannot be opened or is empty.
std::string firstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Writes the lock file of the device at `path` the way serial-port programs on this system
// mark a port in use (Qt's serial port among them): "LCK.." and the device's path below /dev
// with "/" as "_", in the first lock folder that can be read and written, holding this
// process's id, its program name, the host name and the machine's and the boot's ids. Gives
// the lock file's path, or an empty text when no folder takes it.
std::string lockDevice(const std::string& path) {
    // "/dev/ttyS0" becomes "ttyS0", and "/dev/pts/3" becomes "pts/3" and then "pts_3", giving
    // "LCK..pts_3".
    std::string name = path.rfind("/dev/", 0) == 0 ? path.substr(5) : path;
    std::replace(name.begin(), name.end(), '/', '_');
    // Tried in this order; the first folder that takes the file wins.
    const char* const folders[] = {"/var/lock",         "/etc/locks", "/var/spool/locks",
                                   "/var/spool/uucp",   "/tmp",       "/var/tmp",
                                   "/var/lock/lockdev", "/run/lock"};
    char exe[4096] = {};
    // readlink adds no terminating zero, so the length it returns is used, and one byte is kept
    // free.
    const ssize_t exeLength = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string program = exeLength > 0 ? std::string(exe, std::size_t(exeLength)) : "";
    // When there is no '/', npos + 1 wraps to 0, so the whole name is kept and an empty name stays
    // empty.
    program = program.substr(program.find_last_of('/') + 1);
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    std::string machine = firstLine("/etc/machine-id");
    if (machine.empty())
        machine = firstLine("/var/lib/dbus/machine-id");
    const std::string content = std::to_string(::getpid()) + "\n" + program + "\n" + host + "\n" +
                                machine + "\n" + firstLine("/proc/sys/kernel/random/boot_id") +
                                "\n";
    for (const char* folder : folders) {
        const std::string file = std::string(folder) + "/LCK.." + name;
        // Skips folders this process cannot list, search and write.
        if (::access(folder, R_OK | W_OK | X_OK) != 0)
            continue;
        // O_TRUNC overwrites any leftover lock file of the same name.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            continue;
        // A short write counts as failure: the partial file is removed and the next folder is
        // tried.
        const bool written = ::write(fd, content.data(), content.size()) == ssize_t(content.size());
        ::close(fd);
        if (written)
            return file;
        ::unlink(file.c_str());
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    // Help (1) exits with 0; a usage error (2) exits with 2.
    if (const int r = parseOptions(argc, argv, options))
        return r == 1 ? 0 : 2;

    // No SA_RESTART flag, so a signal breaks off a blocking poll, read or write, and the loop then
    // sees stopRequested.
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    std::string path;
    int device = -1;
    const int master = openTerminal(path, device);
    if (master < 0)
        return 1;
    std::string lockFile;
    if (options.lockPort) {
        // The lock is taken before the path is printed, so whoever reads the first line finds the
        // port already locked.
        lockFile = lockDevice(path);
        if (lockFile.empty()) {
            std::cerr << "zentaro-modsim: no lock folder takes the lock file of " << path << "\n";
            return 1;
        }
    }
    std::cout << path << std::endl;

    // The module keeps a reference to options, which outlives it here.
    Module module(options, master);
    char buffer[4096];
    while (!stopRequested && !module.closed()) {
        pollfd p{master, POLLIN, 0};
        // Waits with no timeout for input or a signal.
        const int ready = ::poll(&p, 1, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            std::cerr << "zentaro-modsim: poll: " << std::strerror(errno) << "\n";
            break;
        }
        // Up to 4096 bytes per read; receive keeps incomplete units until the rest arrives.
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            // EIO: no device end is open, which cannot last while we hold one; wait a little.
            sleepMs(10);
            continue;
        }
        // receive returns false after a hangup or a failed write, and either one ends the loop.
        if (n > 0 && !module.receive(buffer, std::size_t(n)))
            break;
    }
    // Also runs after Ctrl+C or a hangup, so frames received so far reach the memory file.
    module.saveMemory();
    // After a hangup the controller end is already closed.
    if (!module.closed())
        ::close(master);
    ::close(device);
    // The lock file is removed only when main gets this far.
    if (!lockFile.empty())
        ::unlink(lockFile.c_str());
    return 0;
}
