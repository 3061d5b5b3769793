// The few file calls that differ between Windows and POSIX systems. Everything else in the
// settings library is portable C++.
#pragma once

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace zentaro::platform {

// fopen for any path the system can hold, Unicode names on Windows included. On failure
// gives nullptr with errno set.
std::FILE* openFile(const std::filesystem::path& path, const char* mode);

// Pushes the file's written data down to the disk (after fflush).
std::error_code syncFile(std::FILE* file);

// Moves `from` over `to` in one step, replacing `to` when it exists. Both lie in the same
// folder.
std::error_code replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Makes a rename inside `folder` durable where the system needs that; best effort.
void syncFolder(const std::filesystem::path& folder);

} // namespace zentaro::platform
