/*
 * Tests saving and loading settings files: SaveSettingsFile writes a SettingsRecord followed by a
 * UserNotesBlock as one zlib stream, and LoadSettingsFile reads it back or throws
 * SettingsFileError with a reason, a path and an operation while leaving its outputs as they were.
 * The helpers build and inspect streams with zlib directly, so the checks do not rely on the code
 * under test to judge its own output. QtTest calls init before every test, so each test gets a
 * fresh temporary folder, and many tests end by listing that folder to show that no temporary file
 * is left behind. The Unix-only tests use named pipes, sockets, pseudo-terminals, symbolic links,
 * file locks and forked processes to check how special files and interrupted saves are handled.
 */
#include "settings/file_save.h"
#include "settings/settings_file.h"
#include "tests/settings/file_size_limit.h"

#include <QtTest>

#include <zlib.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <thread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

using namespace zentaro;
namespace fs = std::filesystem;

// Lets QTest data columns hold std::string, so the _data functions can pass raw file contents to
// QFETCH.
Q_DECLARE_METATYPE(std::string)

namespace {

using Bytes = std::string;

Bytes readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const fs::path& p, const Bytes& data) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    // The file is truncated on opening, so a shorter content fully replaces a longer one that is
    // already there.
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// windowBits: 15 zlib, -15 raw deflate, 31 gzip.
Bytes deflateWith(const Bytes& data, int level, int windowBits = 15) {
    // Window bits 15, memory level 8 and the default strategy are zlib's own defaults, so at level
    // 6 this produces the same bytes as a plain compress call; savedFileFormat relies on that.
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        qFatal("deflateInit2");
    // deflateBound is the most the data can grow to, plus slack, so one Z_FINISH call always ends
    // the stream; the buffer is then cut to total_out.
    Bytes out(deflateBound(&zs, data.size()) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    if (deflate(&zs, Z_FINISH) != Z_STREAM_END)
        qFatal("deflate");
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

Bytes inflateAll(const Bytes& stream) {
    // The output buffer is fixed at 64 KiB, so a stream that inflates to more than that also
    // yields the marker string.
    Bytes out(1 << 16, '\0');
    uLongf size = out.size();
    // On failure a readable marker is returned instead of aborting, so a QCOMPARE against settings
    // data shows the mismatch.
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(stream.data()), stream.size()) != Z_OK)
        return "<not a complete zlib stream>";
    out.resize(size);
    return out;
}

void fillRandom(std::span<std::uint8_t> bytes, std::mt19937& rng) {
    // Each byte takes the low eight bits of one generator draw.
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(rng());
}

// The settings data of a record and notes block filled with noise, reserved bytes and the
// tails behind the short strings included.
struct Sample {
    // The record and notes are filled with seeded noise, so two samples with different seeds
    // almost surely differ and a load that wrote nothing would be noticed.
    SettingsRecord record;
    UserNotesBlock notes;
    explicit Sample(unsigned seed) {
        std::mt19937 rng(seed);
        fillRandom(record.bytes(), rng);
        fillRandom(notes.bytes(), rng);
    }
    // Record bytes first, then notes bytes: the layout the saved stream is expected to inflate to,
    // as the tests compare it with inflateAll output.
    Bytes data() const {
        Bytes d(reinterpret_cast<const char*>(record.bytes().data()), SettingsRecord::kSize);
        d.append(reinterpret_cast<const char*>(notes.bytes().data()), UserNotesBlock::kSize);
        return d;
    }
};

// Names as UTF-16 on every system: a narrow string would be the code page's on Windows.
QStringList folderEntries(const fs::path& folder) {
    QStringList names;
    for (const auto& e : fs::directory_iterator(folder))
        names << QString::fromStdU16String(e.path().filename().u16string());
    // Sorted so the listing can be compared with a fixed QStringList whatever order the directory
    // yields.
    names.sort();
    return names;
}

} // namespace

class TestSettingsFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void saveThenLoadRestoresEverything();
    void savedFileFormat();
    void saveReplacesAnExistingFile();
    void unicodeFileName();
    void loadAccepts_data();
    void loadAccepts();
    void loadRejectsAndChangesNothing_data();
    void loadRejectsAndChangesNothing();
    void systemErrors();
    void failedSaveKeepsTheOldFile();
    void saveKeepsLinksAndPermissions();
    void nonRegularFilesAreNotLoaded_data();
    void nonRegularFilesAreNotLoaded();
    void devicesAndPipesAreWrittenNotReplaced_data();
    void devicesAndPipesAreWrittenNotReplaced();
    void otherSpecialFilesAreNotReplaced();
    void leftoversOfInterruptedSavesGo();
    void killedSavesLeaveNothingBehind();
    void damagedFilesChangeNothing();

private:
    // Replaced in init before each test; dropping the previous QTemporaryDir removes its folder
    // with everything that test left.
    std::unique_ptr<QTemporaryDir> dir_;
    // Converted through UTF-16 so a temporary path with non-ASCII characters reaches
    // std::filesystem unchanged.
    fs::path folder() const { return fs::path(dir_->path().toStdU16String()); }
};

void TestSettingsFile::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestSettingsFile::saveThenLoadRestoresEverything() {
    const Sample saved(1);
    const fs::path file = folder() / "a.orvik";
    // Seed 1 is saved and seed 2 is loaded into, so the equality checks below pass only if the
    // load overwrote every byte.
    SaveSettingsFile(file, saved.record, saved.notes);

    Sample loaded(2);
    LoadSettingsFile(file, loaded.record, loaded.notes);
    QVERIFY(loaded.record == saved.record);
    QVERIFY(loaded.notes == saved.notes);
    // Only the target is listed, so the save left no temporary file beside it.
    QCOMPARE(folderEntries(folder()), QStringList{"a.orvik"});
}

void TestSettingsFile::savedFileFormat() {
    // Independent of the loader: plain zlib sees the record, then the notes, and nothing else.
    SettingsRecord record;
    LoadFactoryDefaults(record);
    record.setCallingTimer(10);
    UserNotesBlock notes;
    const fs::path file = folder() / "defaults.orvik";
    SaveSettingsFile(file, record, notes);

    const Bytes stream = readAll(file);
    QVERIFY(stream.size() > 2);
    // 0x78 0x9C is the zlib header for a 32 KiB window at the default level, so the file is a bare
    // zlib stream with no wrapper of its own.
    QCOMPARE(std::uint8_t(stream[0]), std::uint8_t{0x78});
    QCOMPARE(std::uint8_t(stream[1]), std::uint8_t{0x9C});
    const Bytes data = inflateAll(stream);
    QCOMPARE(data.size(), kSettingsFileDataSize);
    // setCallingTimer(10) must show up as the byte 10 at offset 10 of the inflated data.
    QCOMPARE(std::uint8_t(data[10]), std::uint8_t{10});
    QCOMPARE(std::uint8_t(data[1225]), std::uint8_t{1});
    QVERIFY(std::all_of(data.begin() + 1228, data.end(), [](char c) { return c == 0; }));
    // The settings written with the usual parameters compress to this exact stream.
    QCOMPARE(stream, deflateWith(data, 6));
}

void TestSettingsFile::saveReplacesAnExistingFile() {
    const fs::path file = folder() / "a.orvik";
    // A much larger old file: after the save, the whole content must be the new stream with
    // nothing of the old file left at its end.
    writeAll(file, Bytes(100000, 'x'));
    const Sample s(3);
    SaveSettingsFile(file, s.record, s.notes);
    QCOMPARE(inflateAll(readAll(file)), s.data());
    QCOMPARE(folderEntries(folder()), QStringList{"a.orvik"});
}

void TestSettingsFile::unicodeFileName() {
    const fs::path file = folder() / fs::path(u8"zażółć gęślą.orvik");
    const Sample s(4);
    SaveSettingsFile(file, s.record, s.notes);
    Sample back(5);
    LoadSettingsFile(file, back.record, back.notes);
    QVERIFY(back.record == s.record);

    try {
        // The missing file's name is non-ASCII too, to check that what() carries it as UTF-8 and
        // path() keeps it exactly.
        LoadSettingsFile(folder() / fs::path(u8"brak ćmy.orvik"), back.record, back.notes);
        QFAIL("loading a missing file succeeded");
    } catch (const SettingsFileError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("brak ćmy.orvik")), e.what());
        QCOMPARE(QString::fromStdU16String(e.path().u16string()),
                 QString::fromStdU16String((folder() / fs::path(u8"brak ćmy.orvik")).u16string()));
    }
}

void TestSettingsFile::loadAccepts_data() {
    QTest::addColumn<std::string>("content");
    const Bytes data = Sample(6).data();
    // Every row must load to Sample(6); the loader accepts any compression level, ignores bytes
    // after a complete stream, and reads only the first kSettingsFileDataSize bytes of a longer
    // one.
    QTest::newRow("usual stream") << deflateWith(data, 6);
    QTest::newRow("stored, no compression") << deflateWith(data, 0);
    QTest::newRow("best compression") << deflateWith(data, 9);
    QTest::newRow("bytes after the stream") << deflateWith(data, 6) + Bytes(200000, '\x5A');
    QTest::newRow("another stream after it") << deflateWith(data, 6) + deflateWith("xyz", 6);
    QTest::newRow("longer stream") << deflateWith(data + Bytes(5000, '\x11'), 6);
    // The tail here is 3 << 20 = 3,145,728 zero bytes, which the loader need not inflate or check
    // once the settings are read.
    QTest::newRow("far longer stream, unchecked tail")
        << deflateWith(data + Bytes(3 << 20, '\0'), 9);
}

void TestSettingsFile::loadAccepts() {
    QFETCH(std::string, content);
    const fs::path file = folder() / "in.orvik";
    writeAll(file, content);
    Sample loaded(7);
    LoadSettingsFile(file, loaded.record, loaded.notes);
    QCOMPARE(loaded.data(), Sample(6).data());
}

void TestSettingsFile::loadRejectsAndChangesNothing_data() {
    QTest::addColumn<std::string>("content");
    QTest::addColumn<QString>("reason");
    const Bytes stream = deflateWith(Sample(8).data(), 6);
    const QString damaged = "the file is damaged or not a Zentaro settings file";
    const QString tooShort = "the file ends before all settings were read";

    QTest::newRow("text file") << Bytes("[settings]\r\ncallingTimer=10\r\n") << damaged;
    QTest::newRow("empty file") << Bytes() << tooShort;
    // Cuts keep the stream valid so far but end before all the data, giving tooShort rather than
    // damaged.
    QTest::newRow("header only") << stream.substr(0, 2) << tooShort;
    QTest::newRow("cut in the middle") << stream.substr(0, stream.size() / 2) << tooShort;
    // Dropping the last four bytes removes the Adler-32 check value of the zlib trailer: all data
    // inflates, but the stream cannot be verified, so it counts as damaged.
    QTest::newRow("check value missing") << stream.substr(0, stream.size() - 4) << damaged;
    Bytes wrongCheck = stream;
    // Flipping the lowest bit of the last byte changes only the check value, not the data.
    wrongCheck.back() ^= 0x01;
    QTest::newRow("wrong check value") << wrongCheck << damaged;
    // A complete, valid zlib stream whose data is expected to be shorter than the settings need.
    QTest::newRow("short stream") << deflateWith(Bytes(2355, 'a'), 6) << tooShort;
    // Window bits 31 give a gzip wrapper and -15 raw deflate; both are refused rather than
    // accepted as zlib.
    QTest::newRow("gzip instead of zlib") << deflateWith(Sample(8).data(), 6, 31) << damaged;
    QTest::newRow("raw deflate") << deflateWith(Sample(8).data(), 6, -15) << damaged;
}

void TestSettingsFile::loadRejectsAndChangesNothing() {
    QFETCH(std::string, content);
    QFETCH(QString, reason);
    const fs::path file = folder() / "bad.orvik";
    writeAll(file, content);
    const Sample before(9);
    // before and target share a seed, so comparing them after the refusal shows that the load
    // changed nothing in its outputs.
    Sample target(9);
    try {
        LoadSettingsFile(file, target.record, target.notes);
        QFAIL("the file was accepted");
    } catch (const SettingsFileError& e) {
        QCOMPARE(QString::fromStdString(e.reason()), reason);
        QVERIFY2(QString::fromUtf8(e.what()).contains("bad.orvik"), e.what());
        QVERIFY(e.operation() == SettingsFileError::Operation::Load);
    }
    QVERIFY(target.record == before.record);
    QVERIFY(target.notes == before.notes);
}

void TestSettingsFile::systemErrors() {
    Sample s(10);
    const fs::path sub = folder() / "sub";
    fs::create_directory(sub);
    // Returns the reason of a SettingsFileError, or "no error" when the call returns normally.
    auto reasonOf = [](auto&& call) -> std::string {
        try {
            call();
        } catch (const SettingsFileError& e) {
            return e.reason();
        }
        return "no error";
    };
#ifdef Q_OS_WIN
    // Windows words it in the system's language, through FormatMessageW.
    QVERIFY(reasonOf([&] { LoadSettingsFile(folder() / "none.orvik", s.record, s.notes); }) !=
            "no error");
    QVERIFY(reasonOf([&] { SaveSettingsFile(folder() / "no" / "x.orvik", s.record, s.notes); }) !=
            "no error");
#else
    const std::string noSuchFile = std::generic_category().message(ENOENT);
    QCOMPARE(reasonOf([&] { LoadSettingsFile(folder() / "none.orvik", s.record, s.notes); }),
             noSuchFile);
    // A save into a folder that does not exist fails with ENOENT, so the save does not create the
    // missing folder.
    QCOMPARE(reasonOf([&] { SaveSettingsFile(folder() / "no" / "x.orvik", s.record, s.notes); }),
             noSuchFile);
#endif
#ifdef Q_OS_LINUX
    const std::string isDir = std::generic_category().message(EISDIR);
    QCOMPARE(reasonOf([&] { LoadSettingsFile(sub, s.record, s.notes); }), isDir);
    QCOMPARE(reasonOf([&] { SaveSettingsFile(sub, s.record, s.notes); }), isDir);
#endif
    // Neither the failed load nor the failed save of the directory path touched it: it is still an
    // empty directory and the only entry.
    QVERIFY(fs::is_directory(sub));
    QCOMPARE(folderEntries(folder()), QStringList{"sub"});
    QVERIFY(fs::is_empty(sub));
}

void TestSettingsFile::failedSaveKeepsTheOldFile() {
    const fs::path file = folder() / "keep.orvik";
    const Sample old(11);
    SaveSettingsFile(file, old.record, old.notes);
    const Bytes oldBytes = readAll(file);
    const Sample fresh(12);

    // A folder standing where the file should go: nothing in it changes.
    const fs::path asFolder = folder() / "taken.orvik";
    fs::create_directory(asFolder);
    writeAll(asFolder / "inside", "data");
    // Saving onto a path that is a directory throws, and the file inside it keeps its content.
    QVERIFY_THROWS_EXCEPTION(SettingsFileError,
                             SaveSettingsFile(asFolder, fresh.record, fresh.notes));
    QCOMPARE(readAll(asFolder / "inside"), Bytes("data"));

#ifdef Q_OS_UNIX
    // Writing fails half-way, as on a full disk; a file size limit stops even root.
    std::string reason;
    {
        // The braces end the limit's lifetime before the file is read and compared below.
        const FileSizeLimit limit(16);
        try {
            SaveSettingsFile(file, fresh.record, fresh.notes);
        } catch (const SettingsFileError& e) {
            reason = e.reason();
        }
    }
    // The failed write reports EFBIG, and the check below shows that the old file is still whole.
    QCOMPARE(reason, std::generic_category().message(EFBIG));
#endif
    QCOMPARE(readAll(file), oldBytes);
    QCOMPARE(folderEntries(folder()), (QStringList{"keep.orvik", "taken.orvik"}));
}

void TestSettingsFile::saveKeepsLinksAndPermissions() {
#ifdef Q_OS_UNIX
    const fs::path real = folder() / "real.orvik";
    const fs::path link = folder() / "link.orvik";
    writeAll(real, "old");
    // Mode 0640 is set on the real file; it must survive the save.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The link target is relative, so it resolves next to the link inside the temporary folder.
    fs::create_symlink("real.orvik", link);
    const Sample s(13);
    SaveSettingsFile(link, s.record, s.notes);
    // Saving through the link writes into the file it points to, and the link stays a link.
    QVERIFY(fs::is_symlink(link));
    QCOMPARE(inflateAll(readAll(real)), s.data());
    QCOMPARE(fs::status(real).permissions(),
             fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    QCOMPARE(folderEntries(folder()), (QStringList{"link.orvik", "real.orvik"}));
#else
    QSKIP("symbolic links and permission bits are POSIX matters");
#endif
}

#ifdef Q_OS_UNIX
namespace {

// A file descriptor closed on scope exit.
struct Fd {
    // Holds -1 when nothing is open, so the destructor closes only a descriptor that was obtained.
    int fd = -1;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};

Bytes readAvailable(int fd) {
    Bytes out;
    char buf[4096];
    // Stops at end of file (0) or at -1, which a non-blocking descriptor returns when nothing is
    // waiting, so the call never waits for more data.
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<std::size_t>(n));
    return out;
}

const QString kNotRegular = "not a regular file (a named pipe, a device or a socket)";

// A Unix socket bound at `path`, which makes the socket file.
int boundSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The length check leaves room for the terminating NUL that strcpy copies; a path too long is
    // not bound, no socket file appears, and the caller's is_socket check fails.
    if (fd >= 0 && path.native().size() < sizeof address.sun_path) {
        std::strcpy(address.sun_path, path.c_str());
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    return fd;
}

} // namespace
#endif

void TestSettingsFile::nonRegularFilesAreNotLoaded_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe without a writer") << "fifo";
    QTest::newRow("named pipe holding a settings stream") << "fifo with data";
    QTest::newRow("endless device") << "/dev/zero";
    QTest::newRow("socket") << "socket";
}

// Opening a named pipe with no writer would wait for good, and a device may never run dry: the
// loader refuses whatever is not a regular file, at once.
void TestSettingsFile::nonRegularFilesAreNotLoaded() {
#ifdef Q_OS_UNIX
    QFETCH(QString, kind);
    fs::path path = folder() / "special.orvik";
    Fd held;
    // /dev/zero is used in place and is never created in the folder.
    if (kind == "/dev/zero") {
        path = "/dev/zero";
    } else if (kind == "socket") {
        held.fd = boundSocket(path);
        QVERIFY(fs::is_socket(path));
    } else {
        QCOMPARE(mkfifo(path.c_str(), 0600), 0);
        if (kind == "fifo with data") {
            // On Linux, opening a named pipe read-write returns at once and keeps a writer, so the
            // pipe holds data when the loader looks at it.
            held.fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK); // a writer that stays
            const Bytes stream = deflateWith(Sample(14).data(), 6);
            // The pipe holds a valid settings stream, so the refusal comes from the file's type
            // and not its content.
            QCOMPARE(::write(held.fd, stream.data(), stream.size()), ssize_t(stream.size()));
        }
    }
    const Sample before(15);
    Sample loaded(15);
    try {
        LoadSettingsFile(path, loaded.record, loaded.notes);
        QFAIL("a special file was loaded");
    } catch (const SettingsFileError& e) {
        QCOMPARE(QString::fromStdString(e.reason()), kNotRegular);
    }
    // Both samples share seed 15, so these checks show that the refused load left the outputs as
    // they were.
    QVERIFY(loaded.record == before.record);
    QVERIFY(loaded.notes == before.notes);
#else
    QSKIP("named pipes and sockets of this kind are POSIX matters");
#endif
}

void TestSettingsFile::devicesAndPipesAreWrittenNotReplaced_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("link to a pipe, as /dev/stdout") << "stdout";
    QTest::newRow("terminal") << "pty";
}

// Standard output, a pipe or a device is written to as it is; renaming a new file over it would
// take it away from whoever reads it (and, for root, turn a device into a plain file).
void TestSettingsFile::devicesAndPipesAreWrittenNotReplaced() {
#ifdef Q_OS_UNIX
    QFETCH(QString, kind);
    fs::path target = folder() / "out.orvik";
    Fd reader;
    Fd writer;
    if (kind == "fifo") {
        QCOMPARE(mkfifo(target.c_str(), 0600), 0);
        // A non-blocking reader opens without waiting for a writer, and its presence lets the save
        // open the pipe for writing.
        reader.fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK);
    } else if (kind == "stdout") {
        int ends[2];
        QCOMPARE(::pipe(ends), 0);
        reader.fd = ends[0];
        writer.fd = ends[1];
        // The link goes through /proc/self/fd to the pipe's write end, in the way /dev/stdout is a
        // link on Linux.
        fs::create_symlink("/proc/self/fd/" + std::to_string(writer.fd), target);
        ::fcntl(reader.fd, F_SETFL, O_NONBLOCK);
    } else {
        // The pseudo-terminal's master end is the reader; the target becomes the slave device
        // path, which lies outside the temporary folder.
        reader.fd = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(reader.fd >= 0);
        QCOMPARE(::grantpt(reader.fd), 0);
        QCOMPARE(::unlockpt(reader.fd), 0);
        target = ::ptsname(reader.fd);
        writer.fd = ::open(target.c_str(), O_RDWR | O_NOCTTY); // keeps the terminal raw
        // Raw mode passes the stream's bytes through the terminal without line-ending or
        // control-character processing.
        termios raw{};
        ::tcgetattr(writer.fd, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(writer.fd, TCSANOW, &raw);
        ::fcntl(reader.fd, F_SETFL, O_NONBLOCK);
    }
    // fs::status follows links, so for the stdout case this compares the pipe behind the link, and
    // the link itself is checked separately below.
    const auto typeBefore = fs::status(target).type();
    const Sample s(18);
    SaveSettingsFile(target, s.record, s.notes);
    QCOMPARE(fs::status(target).type(), typeBefore);
    if (kind == "stdout")
        QVERIFY(fs::is_symlink(target));
    Bytes got;
    // Polls up to 100 times, 10 ms apart, until at least the two header bytes have arrived, then
    // one more read collects the rest.
    for (int tries = 0; tries < 100 && got.size() < 2; ++tries) {
        got += readAvailable(reader.fd);
        if (got.size() < 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    got += readAvailable(reader.fd);
    QCOMPARE(inflateAll(got), s.data());
    // The pty lies outside the folder, so that case lists no entry and the others list one.
    QVERIFY(folderEntries(folder()).size() <= 1); // the pipe or the link, nothing beside it
#else
    QSKIP("POSIX pipes and terminals");
#endif
}

// What cannot be written as a stream is refused and stays what it was.
void TestSettingsFile::otherSpecialFilesAreNotReplaced() {
#ifdef Q_OS_UNIX
    const Sample s(19);
    // Returns the refusal reason, or "saved" when the save did not throw.
    const auto reasonOf = [&](const fs::path& target) {
        try {
            SaveSettingsFile(target, s.record, s.notes);
        } catch (const SettingsFileError& e) {
            return QString::fromStdString(e.reason());
        }
        return QStringLiteral("saved");
    };

    const fs::path fifo = folder() / "nobody reads.orvik";
    QCOMPARE(mkfifo(fifo.c_str(), 0600), 0);
    // With no reader the pipe cannot take the stream; the save is refused and the named pipe stays
    // in place.
    QCOMPARE(reasonOf(fifo), QStringLiteral("a named pipe that no program reads from"));
    QVERIFY(fs::is_fifo(fifo));

    const fs::path socketPath = folder() / "socket.orvik";
    Fd sock{boundSocket(socketPath)};
    QVERIFY(fs::is_socket(socketPath));
    QCOMPARE(reasonOf(socketPath), kNotRegular);
    QVERIFY(fs::is_socket(socketPath));
    QCOMPARE(folderEntries(folder()), (QStringList{"nobody reads.orvik", "socket.orvik"}));
#else
    QSKIP("named pipes and sockets of this kind are POSIX matters");
#endif
}

// Leftovers of saves that were killed half-way carry the target's name and a mark of their
// own; the next save of the same target removes them, unless a running save still holds one.
void TestSettingsFile::leftoversOfInterruptedSavesGo() {
    const fs::path file = folder() / fs::path(u8"moduł.orvik");
    // These names are the target name, ".zentaro-", eight lowercase hex digits and ".tmp", which a
    // save of this target removes.
    const QStringList stale = {u8"moduł.orvik.zentaro-0123abcd.tmp",
                               u8"moduł.orvik.zentaro-ffffffff.tmp"};
    const QStringList kept = {
        u8"inny.orvik.zentaro-0123abcd.tmp",    // another target's
        u8"moduł.orvik.zentaro-notatki.tmp",    // not a name a save gives
        u8"moduł.orvik.zentaro-0123ABCD.tmp",   // nor this
        u8"moduł.orvik.zentaro-0123abcd.tmp.1", // nor this
        u8"moduł.orvik.zentaro-00000001.tmp",   // a save still writing it
    };
    for (const QString& name : stale + kept)
        writeAll(folder() / fs::path(name.toStdU16String()), "half a save");
    // A directory with a name that matches the pattern is not removed.
    const fs::path folderLike = folder() / fs::path(u8"moduł.orvik.zentaro-0000abcd.tmp");
    fs::create_directory(folderLike);
#ifdef Q_OS_UNIX
    Fd running{::open((folder() / fs::path(kept.last().toStdU16String())).c_str(), O_RDONLY)};
    // An exclusive lock taken on the last kept name stands for a running save that holds its
    // temporary file; the save under test must leave that file.
    QCOMPARE(::flock(running.fd, LOCK_EX | LOCK_NB), 0);
#endif
    const Sample s(20);
    SaveSettingsFile(file, s.record, s.notes);
    QStringList expected = kept;
    expected << u8"moduł.orvik" << u8"moduł.orvik.zentaro-0000abcd.tmp";
#ifndef Q_OS_UNIX
    // Windows keeps young leftovers a while: a running save may be about to move one.
    expected += stale;
#endif
    expected.sort();
    QCOMPARE(folderEntries(folder()), expected);

    // The pattern needs the exact target name before the mark: a shorter prefix of it or an empty
    // name does not match.
    QVERIFY(isTemporaryNameOf(fs::path(u8"moduł.orvik.zentaro-0123abcd.tmp"), u8"moduł.orvik"));
    QVERIFY(!isTemporaryNameOf(fs::path(u8"moduł.orvik.zentaro-0123abcd.tmp"), u8"moduł"));
    QVERIFY(!isTemporaryNameOf(fs::path(".zentaro-0123abcd.tmp"), ""));
}

// Saves killed at random moments: whatever they leave, the next save of the target leaves
// only the target, with the data of that save.
void TestSettingsFile::killedSavesLeaveNothingBehind() {
#ifdef Q_OS_UNIX
    const fs::path file = folder() / "killed.orvik";
    const Sample first(21), last(22);
    SaveSettingsFile(file, first.record, first.notes);
    std::mt19937 rng(7);
    int leftovers = 0;
    for (int round = 0; round < 30; ++round) {
        // Each round forks a child that saves the same data in a loop until it is killed, so a
        // kill can land at any moment of a save.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            for (;;) {
                try {
                    SaveSettingsFile(file, first.record, first.notes);
                } catch (...) {
                    ::_exit(1);
                }
            }
        }
        // Waits a random 200 to 3199 microseconds before the kill.
        std::this_thread::sleep_for(std::chrono::microseconds(200 + rng() % 3000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        for (const QString& name : folderEntries(folder())) {
            if (name == "killed.orvik")
                continue;
            ++leftovers;
            // Every leftover must carry the target's temporary name pattern, so the next save can
            // recognise it.
            QVERIFY2(isTemporaryNameOf(fs::path(name.toStdU16String()), "killed.orvik"),
                     qPrintable(name));
        }
        // The child always saves first's data, so whatever moment the kill came at, the target
        // must still inflate to it whole.
        QCOMPARE(inflateAll(readAll(file)), first.data()); // never torn
    }
    // The children are dead and their locks went with them, so this save removes every leftover.
    SaveSettingsFile(file, last.record, last.notes);
    QCOMPARE(folderEntries(folder()), QStringList{"killed.orvik"});
    QCOMPARE(inflateAll(readAll(file)), last.data());
    qInfo("%d of 30 killed saves left a temporary file", leftovers);
#else
    QSKIP("needs fork and SIGKILL");
#endif
}

void TestSettingsFile::damagedFilesChangeNothing() {
    // Random files and valid files with flipped bits or cut short: each either loads whole or
    // is refused with nothing changed. The sanitizer build watches every read.
    std::mt19937 rng(2024);
    const fs::path file = folder() / "fuzz.orvik";
    const Sample good(16);
    const Bytes stream = deflateWith(good.data(), 6);
    int accepted = 0;
    // Rounds rotate through three kinds: round 0 is random bytes, round 1 the good stream with bit
    // flips, round 2 the good stream cut short, and so on.
    for (int round = 0; round < 600; ++round) {
        Bytes content;
        switch (round % 3) {
        case 0:
            content.resize(rng() % 3000);
            for (char& c : content)
                c = static_cast<char>(rng());
            // Odd rounds of the random kind, such as 3 and 9, start with a zlib header so the data
            // passes the first check and reaches inflation.
            if (round % 2)
                content.replace(0, std::min<std::size_t>(2, content.size()), "\x78\x9C");
            break;
        case 1:
            content = stream;
            // One to three single bits are flipped at random positions; two flips can hit the same
            // bit and cancel out.
            for (unsigned flips = 1 + rng() % 3; flips > 0; --flips)
                content[rng() % content.size()] ^= static_cast<char>(1u << (rng() % 8));
            break;
        default:
            // The cut length is below the stream's size, so at least the last byte is always lost.
            content = stream.substr(0, rng() % stream.size());
            break;
        }
        fs::remove(file); // a fresh file each time: rewriting in place can wait for the disk
        writeAll(file, content);
        Sample target(17);
        const Sample before(17);
        try {
            LoadSettingsFile(file, target.record, target.notes);
            ++accepted;
            // Whatever was accepted is what the stream holds, through plain zlib too.
            QCOMPARE(target.data(), inflateAll(content).substr(0, kSettingsFileDataSize));
        } catch (const SettingsFileError&) {
            // A refused file must leave target equal to before, since both share seed 17.
            QVERIFY(target.record == before.record);
            QVERIFY(target.notes == before.notes);
        }
    }
    qInfo("%d of 600 damaged files loaded", accepted);
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settings_file.moc"
