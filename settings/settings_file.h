// Settings files ("*.orvik"): one zlib stream whose data is the settings record followed by
// the user notes block, byte for byte.
#pragma once

#include "settings/settings_record.h"

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace zentaro {

// Size of the data in a settings file: the record, then the notes block.
inline constexpr std::size_t kSettingsFileDataSize = SettingsRecord::kSize + UserNotesBlock::kSize;
static_assert(kSettingsFileDataSize == 2356);

// A settings file could not be written or read. what() names the file (UTF-8) and the
// reason, e.g. "Permission denied" or "the file ends before all settings were read".
class SettingsFileError : public std::runtime_error {
public:
    enum class Operation { Save, Load };
    // What went wrong, so that a window can say it in its own language: the system's reason
    // (reason() holds its words), or the file's content.
    enum class Kind { System, Damaged, TooShort };

    SettingsFileError(Operation op, const std::filesystem::path& path, const std::string& reason,
                      Kind kind = Kind::System);

    Operation operation() const { return op_; }
    const std::filesystem::path& path() const { return path_; }
    const std::string& reason() const { return reason_; }
    Kind kind() const { return kind_; }

private:
    Operation op_;
    std::filesystem::path path_;
    std::string reason_;
    Kind kind_;
};

// Writes `record` and `notes` to `path`, creating the file or replacing an existing one.
// The data goes to a new file in the same folder first and replaces `path` only once all of
// it is on the disk, so a failed save leaves any earlier file exactly as it was; an existing
// device or pipe is written to as it is (writeFileAtomically tells the details). Throws
// SettingsFileError.
void SaveSettingsFile(const std::filesystem::path& path, const SettingsRecord& record,
                      const UserNotesBlock& notes);

// Writes `record` and `notes` as a new file readable by the user alone (where the system keeps
// such rights), never over an existing one: under name(1), or name(2), name(3) ... when taken
// (writeNewFile tells the details). Returns the path written. Throws SettingsFileError naming
// name(1).
std::filesystem::path SaveNewSettingsFile(const std::function<std::filesystem::path(int)>& name,
                                          const SettingsRecord& record,
                                          const UserNotesBlock& notes);

// Reads `path` into `record` and `notes`. Either both are replaced whole or, when the file
// cannot be read or is not a complete, intact settings file, neither changes. Only a regular
// file is read: a named pipe, a device or a folder is refused at once, without waiting. Data past
// the first 2356 bytes of the stream, and bytes after the stream's end, are ignored. Throws
// SettingsFileError.
void LoadSettingsFile(const std::filesystem::path& path, SettingsRecord& record,
                      UserNotesBlock& notes);

} // namespace zentaro
