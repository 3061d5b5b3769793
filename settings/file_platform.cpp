/*
 * Gives each platform the same four file calls: opening a path with a stdio mode, pushing a file's
 * data to the disk, moving one file over another, and making a rename in a folder durable.
 * Failures come back as error codes instead of being thrown.
 */
#include "settings/file_platform.h"

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zentaro::platform {

#ifdef _WIN32

std::FILE* openFile(const std::filesystem::path& path, const char* mode) {
    // The narrow mode is widened char by char for _wfopen; at most seven are copied, so the buffer
    // stays zero-terminated.
    wchar_t wmode[8] = {};
    for (int k = 0; k < 7 && mode[k]; ++k)
        wmode[k] = static_cast<wchar_t>(mode[k]);
    return _wfopen(path.c_str(), wmode);
}

std::error_code syncFile(std::FILE* file) {
    if (_commit(_fileno(file)) != 0)
        return {errno, std::generic_category()};
    return {};
}

std::error_code replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {static_cast<int>(GetLastError()), std::system_category()};
    return {};
}

void syncFolder(const std::filesystem::path&) {
    // MOVEFILE_WRITE_THROUGH already waits for the move to reach the disk.
}

#else

std::FILE* openFile(const std::filesystem::path& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

std::error_code syncFile(std::FILE* file) {
    if (::fsync(::fileno(file)) != 0)
        return {errno, std::generic_category()};
    return {};
}

std::error_code replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return {errno, std::generic_category()};
    return {};
}

void syncFolder(const std::filesystem::path& folder) {
    // An empty folder stands for the current one; failures of open and fsync are ignored.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

#endif

} // namespace zentaro::platform
