// Saving a file so that it is never seen half-written: the program's settings files, and
// whatever else it writes for the user (images, exports).
#pragma once

#include <filesystem>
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
std::optional<std::string> writeFileAtomically(const std::filesystem::path& path,
                                               std::span<const unsigned char> data);

// Whether `name` (a file name without folder) is one of the temporary files a save of a file
// named `target` creates: "<target>.zentaro-<8 hex digits>.tmp".
bool isTemporaryNameOf(const std::filesystem::path& name, const std::filesystem::path& target);

} // namespace zentaro
