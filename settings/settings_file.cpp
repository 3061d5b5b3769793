#include "settings/settings_file.h"

#include "settings/file_platform.h"
#include "settings/file_save.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <vector>

namespace zentaro {

namespace fs = std::filesystem;

namespace {

const char* const kDamaged = "the file is damaged or not a Zentaro settings file";
const char* const kTooShort = "the file ends before all settings were read";

// Reading gives up after this much input or this much data past the settings: a real file
// is a few hundred bytes, and no input may keep the program busy for long.
constexpr std::size_t kMaxCompressedInput = std::size_t{64} << 20;
constexpr std::size_t kMaxExtraData = std::size_t{1} << 20;

std::string displayName(const fs::path& path) {
    const auto u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

std::vector<unsigned char>
deflateSettings(const std::array<unsigned char, kSettingsFileDataSize>& data) {
    z_stream zs{};
    if (deflateInit2(&zs, 6, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    std::vector<unsigned char> out(deflateBound(&zs, data.size()));
    zs.next_in = const_cast<unsigned char*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    // deflateBound guarantees room for the whole stream in one call.
    if (rc != Z_STREAM_END)
        throw std::logic_error("settings data did not compress in one pass");
    return out;
}

} // namespace

SettingsFileError::SettingsFileError(Operation op, const fs::path& path, const std::string& reason,
                                     Kind kind)
    : std::runtime_error((op == Operation::Save ? "Cannot save the settings file \""
                                                : "Cannot open the settings file \"") +
                         displayName(path) + "\": " + reason),
      op_(op), path_(path), reason_(reason), kind_(kind) {}

void SaveSettingsFile(const fs::path& path, const SettingsRecord& record,
                      const UserNotesBlock& notes) {
    auto fail = [&](const std::string& reason) {
        throw SettingsFileError(SettingsFileError::Operation::Save, path, reason);
    };

    std::array<unsigned char, kSettingsFileDataSize> data;
    std::ranges::copy(record.bytes(), data.begin());
    std::ranges::copy(notes.bytes(), data.begin() + SettingsRecord::kSize);
    const std::vector<unsigned char> stream = deflateSettings(data);

    if (const std::optional<std::string> reason = writeFileAtomically(path, stream))
        fail(*reason);
}

fs::path SaveNewSettingsFile(const std::function<fs::path(int)>& name, const SettingsRecord& record,
                             const UserNotesBlock& notes) {
    std::array<unsigned char, kSettingsFileDataSize> data;
    std::ranges::copy(record.bytes(), data.begin());
    std::ranges::copy(notes.bytes(), data.begin() + SettingsRecord::kSize);
    const std::vector<unsigned char> stream = deflateSettings(data);
    std::string reason;
    if (std::optional<fs::path> path = writeNewFile(name, stream, FileAccess::OwnerOnly, reason))
        return *path;
    throw SettingsFileError(SettingsFileError::Operation::Save, name(1), reason);
}

void LoadSettingsFile(const fs::path& path, SettingsRecord& record, UserNotesBlock& notes) {
    auto fail = [&](const std::string& reason) {
        throw SettingsFileError(SettingsFileError::Operation::Load, path, reason);
    };
    auto failContent = [&](SettingsFileError::Kind kind) {
        throw SettingsFileError(SettingsFileError::Operation::Load, path,
                                kind == SettingsFileError::Kind::Damaged ? kDamaged : kTooShort,
                                kind);
    };
    using Kind = SettingsFileError::Kind;

    platform::InputFile file;
    if (const std::error_code error = file.open(path))
        fail(platform::describeError(error));

    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        fail("out of memory");
    struct InflateEnd {
        z_stream* zs;
        ~InflateEnd() { inflateEnd(zs); }
    } endInflate{&zs};

    // The settings are collected here and reach the caller's structures only when the whole
    // stream has been read and its check value matched.
    std::array<unsigned char, kSettingsFileDataSize> data;
    std::array<unsigned char, 4096> surplus; // data past the settings, read and dropped
    std::array<unsigned char, 16384> input;
    std::size_t inputRead = 0;
    std::size_t extraData = 0;
    zs.next_out = data.data();
    zs.avail_out = static_cast<uInt>(data.size());

    // Every pass either reads input, makes zlib consume or produce bytes, or leaves the loop;
    // input and surplus data are both capped, so the loop ends on any file.
    for (;;) {
        const bool settingsComplete = zs.total_out >= kSettingsFileDataSize;
        if (settingsComplete && zs.avail_out == 0) {
            extraData += surplus.size();
            if (extraData > kMaxExtraData)
                break; // a longer stream than settings need; the rest is ignored unchecked
            zs.next_out = surplus.data();
            zs.avail_out = static_cast<uInt>(surplus.size());
        }
        if (zs.avail_in == 0) {
            if (inputRead >= kMaxCompressedInput) {
                if (settingsComplete)
                    break;
                failContent(Kind::Damaged);
            }
            std::size_t got = 0;
            if (const std::error_code error = file.read(input, got))
                fail(platform::describeError(error));
            if (got == 0) {
                // The stream stops before its end: cut short, so its check value is missing.
                failContent(settingsComplete ? Kind::Damaged : Kind::TooShort);
            }
            inputRead += got;
            zs.next_in = input.data();
            zs.avail_in = static_cast<uInt>(got);
        }
        const int rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            if (zs.total_out < kSettingsFileDataSize)
                failContent(Kind::TooShort);
            break; // bytes after the stream's end are not read at all
        }
        if (rc == Z_MEM_ERROR)
            fail("out of memory");
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            failContent(
                Kind::Damaged); // bad header, bad data, wrong check value, preset dictionary
    }

    std::copy_n(data.begin(), SettingsRecord::kSize, record.bytes().begin());
    std::copy_n(data.begin() + SettingsRecord::kSize, UserNotesBlock::kSize, notes.bytes().begin());
}

} // namespace zentaro
