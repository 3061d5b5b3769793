#include "settings/settings_file.h"

#include "settings/file_platform.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace zentaro {

namespace fs = std::filesystem;

namespace {

const char* const kDamaged = "not a Zentaro settings file (damaged or foreign data)";
const char* const kTooShort = "the file ends before all settings were read";

// Reading gives up after this much input or this much data past the settings: a real file
// is a few hundred bytes, and no input may keep the program busy for long.
constexpr std::size_t kMaxCompressedInput = std::size_t{64} << 20;
constexpr std::size_t kMaxExtraData = std::size_t{1} << 20;

std::string displayName(const fs::path& path) {
    const auto u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

std::string systemReason(int error) {
    return std::generic_category().message(error);
}

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f)
            std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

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

// A name for the new file beside the target that no other save is likely to choose; the
// file is created exclusively, so a clash only costs another attempt.
fs::path temporaryName(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    fs::path name = target;
    name += ".tmp" + std::to_string(std::random_device{}() % 1000000u) + "-" +
            std::to_string(++counter);
    return name;
}

// The path that a save replaces: a symbolic link is followed, so the link stays a link.
fs::path saveTarget(const fs::path& path) {
    std::error_code ec;
    if (fs::is_symlink(path, ec)) {
        fs::path resolved = fs::canonical(path, ec);
        if (!ec)
            return resolved;
    }
    return path;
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

    const fs::path target = saveTarget(path);
    fs::path temp;
    FilePtr file;
    for (unsigned attempt = 0; !file && attempt < 16; ++attempt) {
        temp = temporaryName(target);
        errno = 0;
        file.reset(platform::openFile(temp, "wbx"));
        if (!file && errno != EEXIST)
            fail(systemReason(errno ? errno : EIO));
    }
    if (!file)
        fail(systemReason(EEXIST));

    // From here on the new file exists and must go again if anything fails.
    auto discard = [&](int error) {
        file.reset();
        std::error_code ignored;
        fs::remove(temp, ignored);
        fail(systemReason(error ? error : EIO));
    };
    errno = 0;
    if (std::fwrite(stream.data(), 1, stream.size(), file.get()) != stream.size() ||
        std::fflush(file.get()) != 0)
        discard(errno);
    if (const std::error_code ec = platform::syncFile(file.get()))
        discard(ec.value());
    errno = 0;
    if (std::fclose(file.release()) != 0)
        discard(errno);
    // A replaced file keeps its permissions.
    std::error_code statusError;
    if (const auto old = fs::status(target, statusError); !statusError && fs::is_regular_file(old))
        fs::permissions(temp, old.permissions(), statusError);
    if (const std::error_code ec = platform::replaceFile(temp, target)) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        fail(ec.message());
    }
    platform::syncFolder(target.parent_path());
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

    errno = 0;
    FilePtr file(platform::openFile(path, "rb"));
    if (!file)
        fail(systemReason(errno ? errno : EIO));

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
            errno = 0;
            const std::size_t got = std::fread(input.data(), 1, input.size(), file.get());
            if (got == 0) {
                if (std::ferror(file.get()))
                    fail(systemReason(errno ? errno : EIO));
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
