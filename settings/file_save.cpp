/*
 * Saves bytes so that no reader sees a half-written file. The data goes into a temporary file,
 * created exclusively beside the target and named "<target>.zentaro-<8 hex digits>.tmp", and the
 * platform layer then flushes it and moves it into place. writeFileAtomically first follows a
 * symbolic link and sorts the target by kind: devices and pipes are written directly and folders
 * are refused. writeNewFile instead tries name(1), name(2) and so on with a move that never
 * replaces a file. The name checks here decide which files the stale-file cleanup may delete, so
 * temporaryPath and isTemporaryNameOf must agree on the pattern.
 */
#include "settings/file_save.h"

#include "settings/file_platform.h"

#include <atomic>
#include <cstdio>
#include <random>
#include <vector>

namespace zentaro {

namespace fs = std::filesystem;

namespace platform {

namespace {

// FileProblem values get a category of their own, so they never compare equal to system codes that
// carry the same number.
class FileProblemCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "zentaro file"; }
    std::string message(int value) const override {
        switch (static_cast<FileProblem>(value)) {
        case FileProblem::NotRegularFile:
            return "not a regular file (a named pipe, a device or a socket)";
        case FileProblem::NobodyReading:
            return "a named pipe that no program reads from";
        }
        // Reached for any value outside the enum, since the switch has no default.
        return "unknown file problem";
    }
};

} // namespace

std::error_code make_error_code(FileProblem problem) {
    // One category object serves the whole program, because error_code keeps a reference to it and
    // equality between codes compares category addresses.
    static const FileProblemCategory category;
    return {static_cast<int>(problem), category};
}

} // namespace platform

namespace {

const char* const kTemporaryTag = ".zentaro-";
const char* const kTemporaryEnd = ".tmp";
constexpr std::size_t kTemporaryDigits = 8;

// A name for the new file beside the target that no other save is likely to choose; the
// file is created exclusively, so a clash only costs another attempt.
fs::path temporaryPath(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    // The counter, multiplied by an odd constant, keeps names within one process apart even if
    // random_device repeats; for example, target "a.cfg" gives "a.cfg.zentaro-0000abcd.tmp".
    const unsigned value = std::random_device{}() ^ (++counter * 0x9E3779B9u);
    char digits[kTemporaryDigits + 1];
    std::snprintf(digits, sizeof digits, "%08x", value);
    fs::path name = target.filename();
    name += kTemporaryTag;
    name += digits;
    name += kTemporaryEnd;
    return target.parent_path() / name;
}

// Temporary files of this target that saves killed half-way left behind.
void removeStaleTemporaries(const fs::path& target) {
    // An empty parent means the current folder, which directory_iterator needs spelled as ".".
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::vector<fs::path> stale;
    std::error_code ec;
    // Paths are collected first and deleted afterwards, so removal does not disturb the running
    // iteration; an error opening or advancing the iterator just ends the scan.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (isTemporaryNameOf(it->path().filename(), target.filename()))
            stale.push_back(it->path());
    for (const fs::path& path : stale)
        platform::removeStaleTemporary(path);
}

// The path that a save replaces: a symbolic link is followed, so the link stays a link.
fs::path saveTarget(const fs::path& path) {
    std::error_code ec;
    // Only a link that resolves is followed; a dangling link, or any error, returns the path
    // unchanged.
    if (fs::is_symlink(path, ec)) {
        fs::path resolved = fs::canonical(path, ec);
        if (!ec)
            return resolved;
    }
    return path;
}

} // namespace

bool isTemporaryName(const fs::path& name) {
    const fs::path::string_type& text = name.native();
    const fs::path::string_type tag = fs::path(kTemporaryTag).native();
    // For "a.cfg.zentaro-0000abcd.tmp" the tail is 9+8+4 = 21 characters, leaving "a.cfg" as the
    // target; "<=" rejects an empty target part.
    const std::size_t tail =
        tag.size() + kTemporaryDigits + fs::path(kTemporaryEnd).native().size();
    if (text.size() <= tail || text.compare(text.size() - tail, tag.size(), tag) != 0)
        return false;
    return isTemporaryNameOf(name, fs::path(text.substr(0, text.size() - tail)));
}

void removeStaleTemporariesIn(const fs::path& folder, std::chrono::seconds age) {
    std::vector<fs::path> stale;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isTemporaryName(it->path().filename()))
            continue;
        std::error_code timeError;
        const auto written = fs::last_write_time(it->path(), timeError);
        // A file whose time cannot be read is kept, and removeStaleTemporary still decides for
        // itself whether to delete.
        if (!timeError && now - written > age)
            stale.push_back(it->path());
    }
    for (const fs::path& path : stale)
        platform::removeStaleTemporary(path);
}

bool isTemporaryNameOf(const fs::path& name, const fs::path& target) {
    const fs::path::string_type& text = name.native();
    const fs::path::string_type prefix = target.native() + fs::path(kTemporaryTag).native();
    const fs::path::string_type end = fs::path(kTemporaryEnd).native();
    if (target.empty() || text.size() != prefix.size() + kTemporaryDigits + end.size() ||
        text.compare(0, prefix.size(), prefix) != 0 ||
        text.compare(text.size() - end.size(), end.size(), end) != 0)
        return false;
    // Only lowercase hex digits are accepted, matching what "%08x" writes.
    for (std::size_t k = prefix.size(); k < prefix.size() + kTemporaryDigits; ++k) {
        const auto c = text[k];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

std::optional<std::string>
writeFileAtomically(const fs::path& path, std::span<const unsigned char> data, FileAccess access) {
    const fs::path target = saveTarget(path);
    // The kind is judged on the resolved target, so a link to a device is written through.
    switch (platform::pathKind(target)) {
    case platform::PathKind::Folder:
        return platform::describeError(std::make_error_code(std::errc::is_a_directory));
    case platform::PathKind::Other:
        return platform::describeError(platform::FileProblem::NotRegularFile);
    case platform::PathKind::Stream:
        if (const std::error_code error = platform::writeToStream(target, data))
            return platform::describeError(error);
        return std::nullopt;
    case platform::PathKind::Missing:
    case platform::PathKind::Regular:
        break;
    }

    if (!target.filename().empty())
        removeStaleTemporaries(target);
    platform::TemporaryFile temp;
    // Starting from file_exists enters the loop, which repeats only while a fresh name clashed,
    // for at most 16 tries.
    std::error_code error = std::make_error_code(std::errc::file_exists);
    for (unsigned attempt = 0; attempt < 16 && error == std::errc::file_exists; ++attempt)
        error = temp.create(temporaryPath(target), access == FileAccess::OwnerOnly);
    if (!error)
        error = temp.write(data);
    if (!error)
        error = temp.finish(target);
    // finish flushes before replace moves the file over the target, so the target changes only
    // after all data is written.
    if (!error)
        error = temp.replace(target);
    if (error)
        return platform::describeError(error); // the temporary file is gone with `temp`
    platform::syncFolder(target.parent_path());
    return std::nullopt;
}

std::optional<fs::path> writeNewFile(const std::function<fs::path(int)>& name,
                                     std::span<const unsigned char> data, FileAccess access,
                                     std::string& reason) {
    const fs::path first = name(1);
    platform::TemporaryFile temp;
    std::error_code error = std::make_error_code(std::errc::file_exists);
    for (unsigned attempt = 0; attempt < 16 && error == std::errc::file_exists; ++attempt)
        error = temp.create(temporaryPath(first), access == FileAccess::OwnerOnly);
    if (!error)
        error = temp.write(data);
    if (!error)
        error = temp.finish({});
    // Enough numbers for any number of saves in one second.
    constexpr int kMostNames = 10000;
    // Only file_exists moves on to the next number, and any other error stops the loop; the clear
    // is skipped at the last number, so that clash is what reason reports.
    for (int n = 1; !error && n <= kMostNames; ++n) {
        const fs::path path = name(n);
        error = temp.placeNew(path);
        if (!error) {
            platform::syncFolder(path.parent_path());
            return path;
        }
        if (error != std::errc::file_exists)
            break;
        if (n < kMostNames)
            error.clear();
    }
    // Also reached when creating or writing failed before any name was tried.
    reason = platform::describeError(error);
    return std::nullopt;
}

} // namespace zentaro
