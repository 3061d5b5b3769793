// The file calls of POSIX systems.
#include "settings/file_platform.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zentaro::platform {

namespace {

std::error_code lastError() {
    return {errno, std::generic_category()};
}

int fdOf(std::intptr_t handle) {
    return static_cast<int>(handle);
}

// Writes all of `data`, going on after short writes and interruptions.
std::error_code writeAll(int fd, std::span<const unsigned char> data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        data = data.subspan(static_cast<std::size_t>(n));
    }
    return {};
}

} // namespace

std::string describeError(const std::error_code& error) {
    std::string text = error.message();
    while (!text.empty() && (text.back() == '.' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

PathKind pathKind(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return PathKind::Missing;
    if (S_ISREG(st.st_mode))
        return PathKind::Regular;
    if (S_ISDIR(st.st_mode))
        return PathKind::Folder;
    // Block devices are left out on purpose: a disk is never a place to write settings to.
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))
        return PathKind::Stream;
    return PathKind::Other;
}

InputFile::~InputFile() {
    if (handle_ >= 0)
        ::close(fdOf(handle_));
}

std::error_code InputFile::open(const std::filesystem::path& path) {
    // Without O_NONBLOCK, opening a named pipe waits for a writer, and a serial device may
    // wait for its carrier.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const std::error_code error = lastError();
        struct stat st {};
        if (errno == ENXIO && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return FileProblem::NotRegularFile; // a socket, or a device without its driver
        return error;
    }
    struct stat st {};
    std::error_code error;
    if (::fstat(fd, &st) != 0)
        error = lastError();
    else if (S_ISDIR(st.st_mode))
        error = std::make_error_code(std::errc::is_a_directory);
    else if (!S_ISREG(st.st_mode))
        error = FileProblem::NotRegularFile;
    if (error) {
        ::close(fd);
        return error;
    }
    handle_ = fd;
    return {};
}

std::error_code InputFile::read(std::span<unsigned char> buffer, std::size_t& got) {
    got = 0;
    for (;;) {
        const ssize_t n = ::read(fdOf(handle_), buffer.data(), buffer.size());
        if (n >= 0) {
            got = static_cast<std::size_t>(n);
            return {};
        }
        if (errno != EINTR)
            return lastError();
    }
}

TemporaryFile::~TemporaryFile() {
    discard();
}

std::error_code TemporaryFile::create(const std::filesystem::path& path, bool ownerOnly) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
                          ownerOnly ? 0600 : 0666);
    if (fd < 0)
        return lastError();
    // The lock lasts as long as the file is open and ends with the process: a temporary file
    // whose lock can be taken belongs to a save that no longer runs.
    ::flock(fd, LOCK_EX | LOCK_NB);
    path_ = path;
    handle_ = fd;
    return {};
}

std::error_code TemporaryFile::write(std::span<const unsigned char> data) {
    return writeAll(fdOf(handle_), data);
}

std::error_code TemporaryFile::finish(const std::filesystem::path& like) {
    if (::fsync(fdOf(handle_)) != 0)
        return lastError();
    struct stat st {};
    if (!like.empty() && ::stat(like.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(fdOf(handle_), st.st_mode & 07777); // a replaced file keeps its permissions
    return {};
}

std::error_code TemporaryFile::replace(const std::filesystem::path& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) {
        const std::error_code error = lastError();
        discard();
        return error;
    }
    path_.clear();
    const int fd = fdOf(handle_);
    handle_ = -1;
    ::close(fd); // the data is on the disk already; only the lock goes
    return {};
}

std::error_code TemporaryFile::placeNew(const std::filesystem::path& target) {
    // A second name for the complete file appears in one step, and only where none was.
    if (::link(path_.c_str(), target.c_str()) != 0) {
        const int error = errno;
        if (error != EPERM && error != ENOTSUP && error != EOPNOTSUPP && error != ENOSYS)
            return {error, std::generic_category()};
        // A file system without hard links: the name is taken exclusively first, then the
        // complete file moved over it.
        const int reserved =
            ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
        if (reserved < 0)
            return lastError();
        ::close(reserved);
        if (::rename(path_.c_str(), target.c_str()) != 0) {
            const std::error_code failure = lastError();
            ::unlink(target.c_str());
            return failure;
        }
    } else {
        ::unlink(path_.c_str());
    }
    path_.clear();
    const int fd = fdOf(handle_);
    handle_ = -1;
    ::close(fd);
    return {};
}

void TemporaryFile::discard() {
    if (handle_ < 0)
        return;
    // Removed while still locked, so no other save takes it for a leftover in between.
    ::unlink(path_.c_str());
    ::close(fdOf(handle_));
    handle_ = -1;
    path_.clear();
}

void removeStaleTemporary(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat held {
    }, named{};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino)
        ::unlink(path.c_str());
    ::close(fd);
}

std::error_code writeToStream(const std::filesystem::path& path,
                              std::span<const unsigned char> data) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // ENXIO is a pipe without a reader only for a pipe; /dev/tty without a terminal, or
        // a device whose hardware is gone, says so in the system's own words.
        const std::error_code error = lastError();
        struct stat st {};
        if (error.value() == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
            return FileProblem::NobodyReading;
        return error;
    }
    struct stat st {};
    std::error_code error;
    if (::fstat(fd, &st) != 0)
        error = lastError();
    else if (!S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode))
        error = FileProblem::NotRegularFile; // it changed since it was looked at
    else if (const int flags = ::fcntl(fd, F_GETFL);
             flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        error = lastError();
    if (!error)
        error = writeAll(fd, data);
    if (::close(fd) != 0 && !error && errno != EINTR)
        error = lastError();
    return error;
}

void syncFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace zentaro::platform
