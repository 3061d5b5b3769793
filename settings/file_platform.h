// The file calls that differ between Windows and POSIX systems. Everything else in the
// settings library is portable C++. Errors come back as std::error_code: errno values on
// POSIX systems, Win32 error codes (system_category) on Windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

namespace zentaro::platform {

// The system's reason for an error as UTF-8 text without a trailing full stop or line break.
std::string describeError(const std::error_code& error);

// Reasons of the program's own, where the system has no words for what went wrong.
enum class FileProblem {
    NotRegularFile = 1, // a named pipe, a device or a socket where a file is meant
    NobodyReading,      // a named pipe that no program reads from
};
std::error_code make_error_code(FileProblem problem);

// What stands at a path a save is about to write.
enum class PathKind {
    Missing, // nothing, or nothing the program can see
    Regular, // a file: replaced as a whole through a temporary file
    Folder,  // refused
    Stream,  // a device, a pipe or a console: written to directly, never replaced
    Other,   // a socket or the like: refused
};
PathKind pathKind(const std::filesystem::path& path);

// A file opened for reading. Opening refuses anything but a regular file and never waits,
// so a named pipe without a writer or a device cannot hold the program.
class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    std::error_code open(const std::filesystem::path& path);
    // Reads up to buffer.size() bytes; 0 at the end of the file.
    std::error_code read(std::span<unsigned char> buffer, std::size_t& got);

private:
    std::intptr_t handle_ = -1;
};

// A new file beside the one a save replaces. It is created exclusively (an existing file of
// the name gives std::errc::file_exists and is left alone), written, pushed to the disk and
// then moved over the target in one step. Dropped without replace(), it is removed again.
// While it exists it is held in a way that tells other saves it is not a stale leftover.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    // `ownerOnly`: readable and writable by the user alone, where the system keeps such rights
    // per file (Windows leaves the folder's rights).
    std::error_code create(const std::filesystem::path& path, bool ownerOnly = false);
    std::error_code write(std::span<const unsigned char> data);
    // Pushes the data to the disk; `like` is the file being replaced, whose access rights the
    // new file takes where the system keeps them per file (empty: none to take).
    std::error_code finish(const std::filesystem::path& like);
    // Moves the file over `target` (in the same folder). A target that another program holds
    // open for a moment is tried again for about a second. On failure the target is as it was
    // and the temporary file has been removed.
    std::error_code replace(const std::filesystem::path& target);
    // Moves the file to `target` only when nothing is there: an existing file gives
    // std::errc::file_exists and is left alone, and the temporary file stays for another try.
    std::error_code placeNew(const std::filesystem::path& target);

private:
    void discard();

    std::filesystem::path path_;
    std::intptr_t handle_ = -1;
};

// Removes `path`, a temporary file an earlier save left behind, unless a save still holds it
// (or, where the system cannot tell, it is too young to be sure). Best effort.
void removeStaleTemporary(const std::filesystem::path& path);

// Writes `data` into an existing device or pipe as it is, without creating or replacing
// anything. A named pipe that nobody reads fails at once instead of waiting.
std::error_code writeToStream(const std::filesystem::path& path,
                              std::span<const unsigned char> data);

// Makes a rename inside `folder` durable where the system needs that; best effort.
void syncFolder(const std::filesystem::path& folder);

} // namespace zentaro::platform

template <> struct std::is_error_code_enum<zentaro::platform::FileProblem> : std::true_type {};
