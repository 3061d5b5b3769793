// Saving a file so that it is never seen half-written: the program's settings files, and
// whatever else it writes for the user (images, exports).
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace zentaro {

// Writes `data` to `path`. A regular file (or a new one) is written beside the target under a
// temporary name and replaces it only once all of it is on the disk, so a failed save leaves
// any earlier file exactly as it was and no temporary file behind; temporary files that
// earlier, interrupted saves of the same target left are removed. A symbolic link is followed
// and stays a link; a replaced file keeps its permissions. An existing device or pipe
// (standard output, /dev/null, NUL) is written to directly and never replaced; a folder or
// any other kind of file is refused.
// Returns the reason as UTF-8 text when the save failed, nothing when it succeeded.
// FileAccess::OwnerOnly makes a new file readable by the user alone (POSIX systems; Windows
// leaves the folder's rights); a replaced file keeps its own.
enum class FileAccess { Default, OwnerOnly };
std::optional<std::string> writeFileAtomically(const std::filesystem::path& path,
                                               std::span<const unsigned char> data,
                                               FileAccess access = FileAccess::Default);

// Writes `data` as a new file, never over an existing one: under name(1), or when that is
// taken name(2), name(3) ... The name is claimed and the complete file appears in the same
// step, so two saves at once never get the same name and none is seen half-written. Gives the
// path written, or the reason as UTF-8 text in `reason`.
std::optional<std::filesystem::path>
writeNewFile(const std::function<std::filesystem::path(int)>& name,
             std::span<const unsigned char> data, FileAccess access, std::string& reason);

// Removes the temporary files that saves into `folder` left behind when they were killed,
// whatever file they were for, once they are older than `age`. Nothing else is touched.
void removeStaleTemporariesIn(const std::filesystem::path& folder, std::chrono::seconds age);

// Whether `name` (a file name without folder) is one of the temporary files a save of a file
// named `target` creates: "<target>.zentaro-<8 hex digits>.tmp".
bool isTemporaryNameOf(const std::filesystem::path& name, const std::filesystem::path& target);
// Whether `name` is a temporary file of a save of any file.
bool isTemporaryName(const std::filesystem::path& name);

} // namespace zentaro
