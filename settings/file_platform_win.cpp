// The file calls of Windows: wide-character Win32 calls throughout, so that any name the
// system can hold works, and the system's reasons in its own words, as UTF-8.
#include "settings/file_platform.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <climits>

namespace zentaro::platform {

namespace {

std::error_code lastError() {
    return {static_cast<int>(GetLastError()), std::system_category()};
}

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

std::string utf8(const wchar_t* text, int length) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

std::error_code writeAll(HANDLE file, std::span<const unsigned char> data) {
    while (!data.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, data.data(), chunk, &written, nullptr))
            return lastError();
        data = data.subspan(written);
    }
    return {};
}

// Deletes a file even when it carries the read-only attribute, which DeleteFileW refuses.
void removeFile(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    DeleteFileW(path.c_str());
}

// Another program holding the target for a moment: a virus scanner, an indexer, a cloud
// client. Worth waiting for.
bool isPassingConflict(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
           error == ERROR_LOCK_VIOLATION;
}

constexpr ULONGLONG kReplaceRetryMs = 1000;
constexpr DWORD kReplacePauseMs = 50;

// A temporary file closed and not yet moved has no other guard; a save takes far less.
constexpr ULONGLONG kStaleAge100ns = 60ull * 10'000'000ull;

} // namespace

std::string describeError(const std::error_code& error) {
    std::string text;
    if (error.category() == std::system_category()) {
        wchar_t* message = nullptr;
        const DWORD length =
            FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, static_cast<DWORD>(error.value()), 0,
                           reinterpret_cast<wchar_t*>(&message), 0, nullptr);
        if (length > 0 && message)
            text = utf8(message, static_cast<int>(length));
        LocalFree(message);
        if (text.empty())
            text = "Windows error " + std::to_string(error.value());
    } else {
        text = error.message();
    }
    while (!text.empty() &&
           (text.back() == '.' || text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

PathKind pathKind(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return PathKind::Folder;
    // Devices (NUL, CON, COM1, \\.\...) and pipes are told apart from files by their handle.
    const HANDLE probe =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return attributes == INVALID_FILE_ATTRIBUTES ? PathKind::Missing : PathKind::Regular;
    const DWORD type = GetFileType(probe);
    CloseHandle(probe);
    if (type == FILE_TYPE_DISK)
        return PathKind::Regular;
    if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE)
        return PathKind::Stream;
    return PathKind::Other;
}

InputFile::~InputFile() {
    if (handle_ != -1)
        CloseHandle(handleOf(handle_));
}

std::error_code InputFile::open(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::make_error_code(std::errc::is_a_directory);
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return lastError();
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return FileProblem::NotRegularFile;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return {};
}

std::error_code InputFile::read(std::span<unsigned char> buffer, std::size_t& got) {
    DWORD n = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1u << 30));
    if (!::ReadFile(handleOf(handle_), buffer.data(), chunk, &n, nullptr)) {
        got = 0;
        return lastError();
    }
    got = n;
    return {};
}

TemporaryFile::~TemporaryFile() {
    discard();
}

std::error_code TemporaryFile::create(const std::filesystem::path& path, bool) {
    // No sharing: while the file is open, no other save can delete it as a leftover.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
            return std::make_error_code(std::errc::file_exists);
        return {static_cast<int>(error), std::system_category()};
    }
    path_ = path;
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return {};
}

std::error_code TemporaryFile::write(std::span<const unsigned char> data) {
    return writeAll(handleOf(handle_), data);
}

std::error_code TemporaryFile::finish(const std::filesystem::path&) {
    // Access rights come from the folder; a read-only target is refused by replace().
    if (!FlushFileBuffers(handleOf(handle_)))
        return lastError();
    return {};
}

std::error_code TemporaryFile::replace(const std::filesystem::path& target) {
    const HANDLE file = handleOf(handle_);
    handle_ = -1;
    std::error_code error;
    if (!CloseHandle(file))
        error = lastError();

    // A read-only file is not replaced. MoveFileExW refuses it as well, but only after the
    // waiting below, which is meant for passing conflicts.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (!error && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        error = {ERROR_ACCESS_DENIED, std::system_category()};

    const ULONGLONG start = GetTickCount64();
    while (!error) {
        if (MoveFileExW(path_.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            path_.clear();
            return {};
        }
        const DWORD code = GetLastError();
        if (!isPassingConflict(code) || GetTickCount64() - start >= kReplaceRetryMs) {
            error = {static_cast<int>(code), std::system_category()};
            break;
        }
        Sleep(kReplacePauseMs);
    }
    removeFile(path_);
    path_.clear();
    return error;
}

std::error_code TemporaryFile::placeNew(const std::filesystem::path& target) {
    const HANDLE file = handleOf(handle_);
    handle_ = -1;
    if (!CloseHandle(file)) {
        const std::error_code error = lastError();
        removeFile(path_);
        path_.clear();
        return error;
    }
    // Without MOVEFILE_REPLACE_EXISTING an existing target is refused, never replaced.
    if (MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        path_.clear();
        return {};
    }
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) {
        // Held again, so that the next try finds it as create() left it.
        const HANDLE again = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
        if (again != INVALID_HANDLE_VALUE) {
            handle_ = reinterpret_cast<std::intptr_t>(again);
            return std::make_error_code(std::errc::file_exists);
        }
    }
    removeFile(path_);
    path_.clear();
    return {static_cast<int>(code), std::system_category()};
}

void TemporaryFile::discard() {
    if (handle_ == -1)
        return;
    CloseHandle(handleOf(handle_));
    handle_ = -1;
    removeFile(path_);
    path_.clear();
}

void removeStaleTemporary(const std::filesystem::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& t) {
        return (ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime;
    };
    if (ticks(now) < ticks(data.ftLastWriteTime) + kStaleAge100ns)
        return;
    // A file that a running save holds open cannot be deleted: it is not shared.
    removeFile(path);
}

std::error_code writeToStream(const std::filesystem::path& path,
                              std::span<const unsigned char> data) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return lastError();
    std::error_code error;
    if (GetFileType(file) == FILE_TYPE_DISK)
        error = FileProblem::NotRegularFile; // it changed since it was looked at
    else
        error = writeAll(file, data);
    if (!CloseHandle(file) && !error)
        error = lastError();
    return error;
}

void syncFolder(const std::filesystem::path&) {
    // MOVEFILE_WRITE_THROUGH already waits for the move to reach the disk.
}

} // namespace zentaro::platform
