// The settings library's Windows file code, run under Wine (or on Windows): saving and loading
// under Unicode names, and every failure leaving the old file as it was, no temporary file
// behind and a UTF-8 message that names the file. Plain C++, no Qt.
//
//   windows_file_check --area FOLDER [--read-only-folder FOLDER] [--edition-tool EXE]
//                      [--code-page N]
//
// FOLDER is an empty folder to work in. The read-only folder holds "keep.orvik", which the
// caller wrote and made unwritable; without it that case is skipped. The edition tool is
// zentaro_make_edition_file, started with Unicode arguments. N is the ANSI code page the run
// must have (1250 under a Polish locale): there the system's reasons have letters that code
// page writes differently from UTF-8, so that a narrow call shows.
// Prints one line per case and ends with "N passed, N failed"; exits 1 when any failed.
#include "settings/file_platform.h"
#include "settings/file_save.h"
#include "settings/settings_file.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace zentaro;
namespace fs = std::filesystem;

namespace {

using Bytes = std::string;

std::string utf8(const std::wstring& text) {
    // The first call, with a null buffer, returns the byte count and the second fills a string of
    // that size. A failed first call returns 0 and yields an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(std::max(size, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

std::string utf8(const fs::path& path) {
    return utf8(path.wstring());
}

fs::path pathOf(const char8_t* text) {
    // Building the path from a char8_t string makes the literal's UTF-8 bytes the name, whatever
    // the ANSI code page is.
    return fs::path(std::u8string(text));
}

// Strict UTF-8: no stray continuation bytes, overlong forms, surrogates or values past U+10FFFF.
bool isValidUtf8(const std::string& text) {
    // MB_ERR_INVALID_CHARS makes the call return 0 on any bad sequence. An empty input also
    // returns 0, so it is accepted separately.
    const int count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                          static_cast<int>(text.size()), nullptr, 0);
    return text.empty() || count > 0;
}

Bytes readAll(const fs::path& path) {
    // A file that cannot be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool writeAll(const fs::path& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Closing before testing the stream makes an error while flushing the last bytes count as a
    // failed write.
    out.close();
    return bool(out);
}

std::set<std::wstring> entries(const fs::path& folder) {
    std::set<std::wstring> names;
    std::error_code ec;
    // With the error_code overloads, a missing or unreadable folder gives the names read so far
    // instead of throwing. Names stay wide so Unicode names compare exactly.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.insert(it->path().filename().wstring());
    return names;
}

std::string listed(const std::set<std::wstring>& names) {
    std::string out;
    for (const std::wstring& n : names)
        out += (out.empty() ? "" : ", ") + utf8(n);
    return "[" + out + "]";
}

// Settings filled with noise, so that every byte of a round trip counts.
struct Sample {
    SettingsRecord record;
    UserNotesBlock notes;
    // Each byte is the low eight bits of one draw from a generator seeded with seed, so equal
    // seeds give equal samples. Loads start from a sample with another seed, so a load that leaves
    // bytes untouched fails the comparison.
    explicit Sample(unsigned seed) {
        std::mt19937 rng(seed);
        for (auto& b : record.bytes())
            b = static_cast<std::uint8_t>(rng());
        for (auto& b : notes.bytes())
            b = static_cast<std::uint8_t>(rng());
    }
    bool operator==(const Sample& other) const {
        return record == other.record && notes == other.notes;
    }
};

// Thrown by expect and caught on its own in run, so a failed check prints its text while any other
// exception is reported as unexpected.
struct Failure {
    std::string what;
};

void expect(bool ok, const std::string& what) {
    if (!ok)
        throw Failure{what};
}

// The message of a save or load that must fail; "" when it succeeded.
std::string failureOf(const std::function<void()>& call) {
    // Only SettingsFileError is caught; any other exception reaches run and fails the case as
    // unexpected.
    try {
        call();
    } catch (const SettingsFileError& e) {
        return e.what();
    }
    return {};
}

// A failed save: the message is UTF-8, names the file and gives a reason; the old bytes are
// there; the folder holds what it held before.
void expectCleanFailure(const std::string& message, const fs::path& file, const Bytes& oldBytes,
                        const std::set<std::wstring>& before) {
    expect(!message.empty(), "the save succeeded");
    expect(isValidUtf8(message), "the message is not valid UTF-8: " + message);
    expect(message.find(utf8(file.filename())) != std::string::npos,
           "the message does not name the file: " + message);
    // A message ending in a space, colon or line break would carry an empty reason after the file
    // name.
    expect(message.back() != ' ' && message.back() != ':' && message.back() != '\n',
           "the message gives no reason: " + message);
    expect(readAll(file) == oldBytes, "the old file changed");
    // Comparing whole folder listings catches a leftover temporary file as well as a deleted or
    // renamed original.
    const auto after = entries(file.parent_path());
    expect(after == before, "the folder changed: " + listed(before) + " became " + listed(after));
}

struct Options {
    fs::path area;
    fs::path readOnlyFolder;
    fs::path editionTool;
    unsigned codePage = 0;
};

class Check {
public:
    explicit Check(Options options) : options_(std::move(options)) {}

    int run() {
        // Each entry pairs the printed name with the member function that runs the case. A case
        // reports a skip by setting skip_ and returning.
        const std::pair<const char*, void (Check::*)()> cases[] = {
            {"round trip under Polish and supplementary-plane names", &Check::unicodeNames},
            {"saving over an existing file", &Check::overExistingFile},
            {"saving over a file another handle holds open", &Check::overHeldFile},
            {"saving over a file held open for a moment", &Check::overBrieflyHeldFile},
            {"saving over a read-only file", &Check::overReadOnlyFile},
            {"saving keeps the file's attributes", &Check::keepsAttributes},
            {"saving into a read-only folder", &Check::intoReadOnlyFolder},
            {"a temporary file name that already exists", &Check::temporaryNameTaken},
            {"leftovers of interrupted saves", &Check::staleTemporaries},
            {"system reasons as UTF-8", &Check::systemReasons},
            {"devices are written to, never replaced or read", &Check::devices},
            {"the edition tool takes Unicode arguments", &Check::editionToolArguments},
        };
        int passed = 0, failed = 0;
        for (const auto& [name, method] : cases) {
            // Exactly one counter grows per case, so their sum gives each case its own subfolder:
            // the third case works in .../2, and one case's leftovers never meet another's.
            folder_ = options_.area / pathOf(u8"Ustawienia klientów") /
                      std::to_string(passed + failed + skipped_);
            fs::create_directories(folder_);
            skip_.clear();
            try {
                (this->*method)();
                if (!skip_.empty()) {
                    std::printf("skip %s: %s\n", name, skip_.c_str());
                    ++skipped_;
                } else {
                    std::printf("ok   %s\n", name);
                    ++passed;
                }
            } catch (const Failure& f) {
                std::printf("FAIL %s: %s\n", name, f.what.c_str());
                ++failed;
            } catch (const std::exception& e) {
                std::printf("FAIL %s: unexpected %s\n", name, e.what());
                ++failed;
            }
            std::fflush(stdout);
        }
        std::printf("%d passed, %d failed, %d skipped\n", passed, failed, skipped_);
        // Skips do not count against the run; only failures make the exit status 1.
        return failed == 0 ? 0 : 1;
    }

private:
    void unicodeNames() {
        for (const fs::path& name : {pathOf(u8"Łódź 1.orvik"), pathOf(u8"zażółć gęślą jaźń.orvik"),
                                     pathOf(u8"moduł \U0001F642 \U0001D11E.orvik")}) {
            // Each name is saved, loaded into a differently seeded sample and compared. The last
            // name holds two characters outside the Basic Multilingual Plane, which take surrogate
            // pairs in UTF-16.
            const fs::path file = folder_ / name;
            const Sample saved(1);
            SaveSettingsFile(file, saved.record, saved.notes);
            Sample loaded(2);
            LoadSettingsFile(file, loaded.record, loaded.notes);
            expect(loaded == saved, "loaded settings differ from the saved ones: " + utf8(name));
            // The folder must hold exactly the saved file, so no temporary file is left. Removing
            // it keeps the next name's check to one entry.
            expect(entries(folder_) == std::set<std::wstring>{name.wstring()},
                   "folder holds " + listed(entries(folder_)));
            fs::remove(file);
        }
    }

    void overExistingFile() {
        const fs::path file = folder_ / pathOf(u8"stary plik Źdźbło.orvik");
        // The old file is a large block of one letter, unlike any sample, so the load can only
        // match if the new content replaced it.
        expect(writeAll(file, Bytes(100000, 'x')), "cannot prepare the old file");
        const Sample s(3);
        SaveSettingsFile(file, s.record, s.notes);
        Sample back(4);
        LoadSettingsFile(file, back.record, back.notes);
        expect(back == s, "the new settings were not saved");
        expect(entries(folder_) == std::set<std::wstring>{file.filename().wstring()},
               "folder holds " + listed(entries(folder_)));
        const DWORD attributes = GetFileAttributesW(file.c_str());
        // Saving must not leave the read-only attribute on the new file.
        expect(!(attributes & FILE_ATTRIBUTE_READONLY), "the saved file is read-only");
    }

    // A settings file saved in the case's folder, and what a failed save must leave.
    struct OldFile {
        fs::path path;
        Bytes bytes;
        std::set<std::wstring> folder;
    };
    OldFile oldFile(const char8_t* name, unsigned seed) {
        // The bytes and the listing are taken right after a successful save, before the case makes
        // the next save fail, so expectCleanFailure compares against them.
        const fs::path file = folder_ / pathOf(name);
        const Sample old(seed);
        SaveSettingsFile(file, old.record, old.notes);
        return {file, readAll(file), entries(folder_)};
    }

    // Opened as most programs open a file to read it: others may read and write, not delete.
    static HANDLE holdOpen(const fs::path& file) {
        // Without FILE_SHARE_DELETE the file can be neither deleted nor renamed over while this
        // handle stays open.
        return CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    void overHeldFile() {
        const auto [file, oldBytes, before] = oldFile(u8"otwarty ąę.orvik", 5);
        const HANDLE holder = holdOpen(file);
        expect(holder != INVALID_HANDLE_VALUE, "cannot open the file to hold it");
        const Sample fresh(6);
        // The save is timed so the printed line shows how long it kept trying before giving up.
        const auto start = std::chrono::steady_clock::now();
        const std::string message =
            failureOf([&] { SaveSettingsFile(file, fresh.record, fresh.notes); });
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        // The handle is closed before any check, because a failing expect throws and would leave
        // it open.
        CloseHandle(holder);
        // Some systems allow the replacement anyway, so the case is skipped rather than failed.
        if (message.empty()) {
            skip_ = "this system lets a file held open without delete sharing be replaced";
            return;
        }
        expectCleanFailure(message, file, oldBytes, before);
        std::printf("     (gave up after %lld ms: %s)\n", static_cast<long long>(waited.count()),
                    message.c_str());
    }

    void overBrieflyHeldFile() {
        const fs::path file = folder_ / pathOf(u8"chwilowo otwarty.orvik");
        const Sample old(7);
        SaveSettingsFile(file, old.record, old.notes);
        const HANDLE holder = holdOpen(file);
        expect(holder != INVALID_HANDLE_VALUE, "cannot open the file to hold it");
        // Another thread releases the file after 300 ms, so the save succeeds only if it keeps
        // retrying at least that long.
        std::thread release([holder] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            CloseHandle(holder);
        });
        const Sample fresh(8);
        const std::string message =
            failureOf([&] { SaveSettingsFile(file, fresh.record, fresh.notes); });
        // Joined before the checks so the handle is surely closed and the thread finished, even
        // when an expect throws.
        release.join();
        expect(message.empty(), "the save did not wait for the file: " + message);
        Sample back(9);
        LoadSettingsFile(file, back.record, back.notes);
        expect(back == fresh, "the new settings were not saved");
        // One entry: the saved file, with no temporary left behind.
        expect(entries(folder_).size() == 1, "folder holds " + listed(entries(folder_)));
    }

    void overReadOnlyFile() {
        const auto [file, oldBytes, before] = oldFile(u8"tylko do odczytu ół.orvik", 10);
        expect(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY), "cannot set read-only");
        const Sample fresh(11);
        const std::string message =
            failureOf([&] { SaveSettingsFile(file, fresh.record, fresh.notes); });
        // Cleared before the checks, since a failing expect throws and would otherwise leave a
        // read-only file in the work area.
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        expectCleanFailure(message, file, oldBytes, before);
    }

    void intoReadOnlyFolder() {
        if (options_.readOnlyFolder.empty()) {
            skip_ = "no read-only folder was given";
            return;
        }
        const fs::path file = options_.readOnlyFolder / "keep.orvik";
        const Bytes oldBytes = readAll(file);
        const auto before = entries(options_.readOnlyFolder);
        // An empty read means keep.orvik is missing or empty, and then the case could not tell a
        // changed file from an absent one.
        expect(!oldBytes.empty(), "the read-only folder holds no keep.orvik");
        const Sample fresh(12);
        expectCleanFailure(failureOf([&] { SaveSettingsFile(file, fresh.record, fresh.notes); }),
                           file, oldBytes, before);
        // A second save tries to create a new name in the same folder. It must fail too, naming
        // that new file, and leave the listing unchanged.
        const fs::path other = options_.readOnlyFolder / pathOf(u8"nowy ż.orvik");
        const std::string message =
            failureOf([&] { SaveSettingsFile(other, fresh.record, fresh.notes); });
        expect(!message.empty() && isValidUtf8(message) &&
                   message.find(utf8(other.filename())) != std::string::npos,
               "a new file: " + message);
        expect(entries(options_.readOnlyFolder) == before, "the read-only folder changed");
    }

    void temporaryNameTaken() {
        // The name has the temporary-name shape used in staleTemporaries: the target name, an
        // eight-hex-digit tag and .tmp.
        const fs::path taken = folder_ / pathOf(u8"zajęte.orvik.zentaro-0123abcd.tmp");
        expect(writeAll(taken, "someone else's"), "cannot prepare the file");
        platform::TemporaryFile temp;
        // create must refuse an existing name with file_exists and keep its content, rather than
        // truncate or reuse it.
        const std::error_code error = temp.create(taken);
        expect(error == std::errc::file_exists,
               "creating over an existing file gave: " + platform::describeError(error));
        expect(readAll(taken) == "someone else's", "the existing file changed");
    }

    static void setAge(const fs::path& file, int minutes) {
        // Sets only the last-write time. The calls' failures are ignored, so an unopened handle
        // just leaves the time unchanged.
        const HANDLE h = CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        ULARGE_INTEGER t{};
        t.LowPart = now.dwLowDateTime;
        t.HighPart = now.dwHighDateTime;
        // FILETIME counts 100 ns steps, so 10 minutes is 10 x 60 x 10,000,000 = 6,000,000,000
        // steps, subtracted on the joined 64-bit value.
        t.QuadPart -= static_cast<ULONGLONG>(minutes) * 60 * 10'000'000;
        const FILETIME then{t.LowPart, t.HighPart};
        SetFileTime(h, nullptr, nullptr, &then);
        CloseHandle(h);
    }

    void staleTemporaries() {
        // Six leftovers meet one save of the target. Two are ten minutes old with this target and
        // a hex tag, so both must go, the read-only one included. young is fresh, held is open
        // without sharing, otherTarget belongs to another file and notOurs has a tag that is not
        // hex, so those four must stay.
        const fs::path file = folder_ / pathOf(u8"moduł.orvik");
        const fs::path stale = folder_ / pathOf(u8"moduł.orvik.zentaro-0123abcd.tmp");
        const fs::path staleReadOnly = folder_ / pathOf(u8"moduł.orvik.zentaro-4567cdef.tmp");
        const fs::path young = folder_ / pathOf(u8"moduł.orvik.zentaro-89abcdef.tmp");
        const fs::path held = folder_ / pathOf(u8"moduł.orvik.zentaro-00000001.tmp");
        const fs::path otherTarget = folder_ / pathOf(u8"inny.orvik.zentaro-0123abcd.tmp");
        const fs::path notOurs = folder_ / pathOf(u8"moduł.orvik.zentaro-notatki.tmp");
        for (const fs::path& p : {stale, staleReadOnly, young, held, otherTarget, notOurs})
            expect(writeAll(p, "half a save"), "cannot prepare " + utf8(p.filename()));
        // Every leftover except young is aged ten minutes, so only young counts as a save that may
        // still be running.
        for (const fs::path& p : {stale, staleReadOnly, held, otherTarget, notOurs})
            setAge(p, 10);
        // Read-only must not protect a stale leftover; the expected listing requires it gone.
        SetFileAttributesW(staleReadOnly.c_str(), FILE_ATTRIBUTE_READONLY);
        // A save still writing it: not shared, so it stays.
        const HANDLE holder = CreateFileW(held.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        const Sample s(13);
        SaveSettingsFile(file, s.record, s.notes);
        // The unshared handle is closed only after the save, so the save saw a leftover it could
        // not remove.
        CloseHandle(holder);
        // The saved file plus the four leftovers that must survive.
        const std::set<std::wstring> expected = {
            file.filename().wstring(), young.filename().wstring(), held.filename().wstring(),
            otherTarget.filename().wstring(), notOurs.filename().wstring()};
        expect(entries(folder_) == expected, "folder holds " + listed(entries(folder_)));
    }

    // The system's text for an error, as UTF-8, without the full stop and line break.
    static std::string systemText(DWORD error) {
        wchar_t* system = nullptr;
        // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the call allocate the text and store its address in
        // system, which LocalFree releases. Language 0 lets the system choose, and when no text
        // exists system stays null and the result is empty.
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                           FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&system), 0, nullptr);
        std::wstring text = system ? system : L"";
        LocalFree(system);
        // The characters are stripped in any order until none is left at the end, since a failure
        // message must end with the bare text.
        while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' ||
                                 text.back() == L'.' || text.back() == L' '))
            text.pop_back();
        return utf8(text);
    }

    // Failures whose reason comes from the system: each message names the file and ends with
    // the system's own text, whole, as UTF-8, without a line break.
    void systemReasons() {
        // Each reason pairs a label and the system error code the failure is expected to carry
        // with a function that provokes it on its file.
        struct Reason {
            const char* what;
            DWORD error;
            std::function<std::string(const fs::path&)> fail;
            fs::path file;
        };
        const Reason reasons[] = {
            {"loading a missing file", ERROR_FILE_NOT_FOUND,
             [](const fs::path& file) {
                 Sample s(14);
                 return failureOf([&] { LoadSettingsFile(file, s.record, s.notes); });
             },
             folder_ / pathOf(u8"brak ćmy \U0001F642.orvik")},
            {"saving over a read-only file", ERROR_ACCESS_DENIED,
             [](const fs::path& file) {
                 const Sample s(14);
                 SaveSettingsFile(file, s.record, s.notes);
                 SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
                 const std::string message =
                     failureOf([&] { SaveSettingsFile(file, s.record, s.notes); });
                 SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
                 return message;
             },
             folder_ / pathOf(u8"zablokowany ŹŻ.orvik")},
        };
        bool beyondAscii = false;
        for (const Reason& r : reasons) {
            const std::string message = r.fail(r.file);
            // The system's text for the error code in the current locale, which the message's tail
            // must match exactly.
            const std::string expected = systemText(r.error);
            const std::string where = std::string(r.what) + ": ";
            expect(!message.empty(), where + "succeeded");
            expect(isValidUtf8(message), where + "not valid UTF-8: " + message);
            expect(message.find(utf8(r.file.filename())) != std::string::npos,
                   where + "the file is not named: " + message);
            expect(!expected.empty(), where + "the system has no text for the error");
            // The message must be longer than the system text and end with it, so the file name
            // precedes the whole reason.
            expect(message.size() > expected.size() &&
                       message.compare(message.size() - expected.size(), std::string::npos,
                                       expected) == 0,
                   where + "the reason is not the system's text \"" + expected + "\": " + message);
            expect(message.find('\r') == std::string::npos &&
                       message.find('\n') == std::string::npos,
                   where + "a line break in: " + message);
            // A char with its top bit set is a byte of a multi-byte UTF-8 sequence, that is, part
            // of a letter outside ASCII.
            beyondAscii = beyondAscii || std::any_of(expected.begin(), expected.end(),
                                                     [](char c) { return c & 0x80; });
            std::printf("     (%s)\n", message.c_str());
        }
        // Under a code page other than UTF-8 some reason must have letters outside ASCII, or
        // this case could not tell the wide calls from the narrow ones.
        if (options_.codePage != 0 && options_.codePage != CP_UTF8)
            expect(beyondAscii, "under code page " + std::to_string(options_.codePage) +
                                    " no reason has letters outside ASCII");
    }

    // A hidden or system file stays so when saved over. Archive is set, as on any file written.
    void keepsAttributes() {
        // A probe file first shows whether the file system keeps the hidden and system attributes.
        // It is reset and removed before the real cases so it does not count in the final listing.
        const fs::path probe = folder_ / "probe";
        expect(writeAll(probe, "probe"), "cannot prepare the probe");
        SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
        const DWORD kept = GetFileAttributesW(probe.c_str());
        SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove(probe);
        if (kept == INVALID_FILE_ATTRIBUTES || !(kept & FILE_ATTRIBUTE_HIDDEN) ||
            !(kept & FILE_ATTRIBUTE_SYSTEM)) {
            skip_ = "this file system keeps no hidden or system attribute";
            return;
        }
        // Each case gives the attributes set before the second save and those expected after it.
        // Hidden and system survive and archive is always added, so a plain file ends with archive
        // alone.
        const struct {
            const char8_t* name;
            DWORD before;
            DWORD after;
        } cases[] = {
            {u8"ukryty ą.orvik", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE,
             FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE},
            {u8"ukryty bez archiwum ę.orvik", FILE_ATTRIBUTE_HIDDEN,
             FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE},
            {u8"systemowy ukryty ó.orvik",
             FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE,
             FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE},
            {u8"zwykły ł.orvik", FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_ARCHIVE},
        };
        // Only these four bits are compared, so other attributes the system may add do not matter.
        const DWORD shown = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_READONLY;
        for (const auto& c : cases) {
            const fs::path file = folder_ / pathOf(c.name);
            const Sample old(17);
            SaveSettingsFile(file, old.record, old.notes);
            expect(SetFileAttributesW(file.c_str(), c.before), "cannot set the attributes");
            const Sample fresh(18);
            SaveSettingsFile(file, fresh.record, fresh.notes);
            Sample back(19);
            LoadSettingsFile(file, back.record, back.notes);
            expect(back == fresh, utf8(file.filename()) + ": the new settings were not saved");
            const DWORD after = GetFileAttributesW(file.c_str()) & shown;
            // 96 bytes fit the fixed text plus three hexadecimal values of up to eight digits
            // each.
            char text[96];
            std::snprintf(text, sizeof text, ": attributes 0x%lx became 0x%lx, not 0x%lx",
                          static_cast<unsigned long>(c.before), static_cast<unsigned long>(after),
                          static_cast<unsigned long>(c.after));
            expect(after == c.after, utf8(file.filename()) + text);
            // Reset so the file can be removed when the work area is cleared.
            SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        // One file per case and no temporaries.
        expect(entries(folder_).size() == std::size(cases),
               "folder holds " + listed(entries(folder_)));
    }

    void devices() {
        const Sample s(15);
        // NUL is the null device: saving to it must succeed and create nothing in the case folder.
        SaveSettingsFile("NUL", s.record, s.notes);
        expect(entries(folder_).empty(), "a file appeared: " + listed(entries(folder_)));
        Sample loaded(16);
        const std::string message =
            failureOf([&] { LoadSettingsFile("NUL", loaded.record, loaded.notes); });
        // The load must fail with a message containing "not a regular file", and the target must
        // stay as a fresh Sample(16) is, with no bytes read in.
        expect(message.find("not a regular file") != std::string::npos,
               "loading NUL: " + (message.empty() ? std::string("accepted") : message));
        expect(loaded == Sample(16), "loading NUL changed the settings");
        // A folder given as the file must fail as well, with a message that is valid UTF-8.
        const std::string folderMessage =
            failureOf([&] { LoadSettingsFile(folder_, loaded.record, loaded.notes); });
        expect(!folderMessage.empty() && isValidUtf8(folderMessage), "loading a folder");
    }

    void editionToolArguments() {
        if (options_.editionTool.empty()) {
            skip_ = "no edition tool was given";
            return;
        }
        // The output folder's name holds non-ASCII and supplementary-plane characters, so a tool
        // that reads its arguments through the ANSI code page cannot reach it.
        const fs::path buildFolder = folder_ / pathOf(u8"kompilacja Łódź \U0001F642");
        fs::create_directories(buildFolder);
        const fs::path output = buildFolder / "zentaro_pl_version.rc";
        // Both paths are quoted so their spaces stay within one argument each.
        std::wstring command = L"\"" + options_.editionTool.wstring() + L"\" rc pl \"" +
                               output.wstring() + L"\" zentaro.ico";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        // CreateProcessW may modify the command buffer, so it gets the string's writable data.
        expect(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process),
               "cannot start the edition tool");
        // Waits up to 60 s. A tool still running then reports STILL_ACTIVE, which is non-zero and
        // fails the case, and code stays 1 if the exit code cannot be read.
        WaitForSingleObject(process.hProcess, 60000);
        DWORD code = 1;
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        expect(code == 0, "the edition tool failed with " + std::to_string(code));
        const Bytes script = readAll(output);
        // Finding the icon and version lines in the file at the requested path shows the tool
        // received the Unicode output path intact.
        expect(script.find("MAINICON ICON \"zentaro.ico\"") != Bytes::npos &&
                   script.find("VERSIONINFO") != Bytes::npos,
               "the script was not written where it was asked to be");
    }

    Options options_;
    // The current case's own subfolder, set by run before each case.
    fs::path folder_;
    // Empty unless the running case decides to skip; then it holds the reason run prints.
    std::string skip_;
    // Kept across cases and summed with passed and failed to number each case's subfolder.
    int skipped_ = 0;
};

} // namespace

int main() {
    int count = 0;
    // Arguments come from the wide command line, since the narrow argv passes through the ANSI
    // code page and could lose Unicode folder names.
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    Options options;
    // Arguments are read as name and value pairs. Unknown names are skipped together with their
    // value, and a lone name at the end is ignored.
    for (int k = 1; args && k + 1 < count; k += 2) {
        const std::wstring name = args[k];
        if (name == L"--area")
            options.area = args[k + 1];
        else if (name == L"--read-only-folder")
            options.readOnlyFolder = args[k + 1];
        else if (name == L"--edition-tool")
            options.editionTool = args[k + 1];
        else if (name == L"--code-page")
            options.codePage = static_cast<unsigned>(std::wcstoul(args[k + 1], nullptr, 10));
    }
    // Releases the array; the option paths hold their own copies of the strings.
    LocalFree(args);
    // The first line tells the caller that the program started, under Wine or not.
    using WineVersion = const char*(__cdecl*)();
    // wine_get_version is looked up in ntdll by name; a null result means the program runs on
    // Windows itself.
    const auto wineVersion = reinterpret_cast<WineVersion>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")));
    std::printf("windows file check started (%s, code page %u)\n",
                wineVersion ? ("Wine " + std::string(wineVersion())).c_str() : "Windows", GetACP());
    std::fflush(stdout);
    // Without a work area no case can run, so the usage line is printed and the exit status is 2.
    if (options.area.empty()) {
        std::printf("usage: windows_file_check --area FOLDER [--read-only-folder FOLDER] "
                    "[--edition-tool EXE] [--code-page N]\n");
        return 2;
    }
    // If the requested code page did not take effect, systemReasons could not tell wide calls from
    // narrow ones, so the run stops before any case.
    if (options.codePage != 0 && options.codePage != GetACP()) {
        std::printf("FAIL the code page is %u, not %u: the locale did not reach the system\n",
                    GetACP(), options.codePage);
        return 1;
    }
    return Check(options).run();
}
