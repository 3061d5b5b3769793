// The settings-file loader on any file contents. A load that fails leaves the record and the
// notes exactly as they were; one that succeeds gives settings that save and load back to
// the same bytes. For a stream made here from the input, the loader takes exactly its first
// 2356 bytes, and refuses it only when it holds fewer.
#include "settings/settings_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

using namespace zentaro;
namespace fs = std::filesystem;

namespace {

// A folder of this process's own, removed at exit. In memory where the system has such a
// place: a save waits for the disk, which would slow the fuzzer down a hundredfold.
const fs::path& workFolder() {
    static const fs::path folder = [] {
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path p = base / ("zentaro-fuzz-" + std::to_string(getpid()));
        fs::create_directories(p);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(workFolder(), ignored);
        });
        return p;
    }();
    return folder;
}

template <class Block> void fillWithPattern(Block& block, unsigned seed) {
    for (auto& b : block.bytes()) {
        seed = seed * 1103515245u + 12345u;
        b = std::uint8_t(seed >> 16);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An input whose first byte is odd is the data of a stream, compressed here, so that
    // whole, short and long settings reach the loader as often as damaged streams do.
    std::vector<unsigned char> file(data, data + size);
    std::optional<std::vector<unsigned char>> streamData;
    if (size > 0 && (data[0] & 1)) {
        streamData.emplace(data + 1, data + size);
        uLongf length = compressBound(uLong(streamData->size()));
        file.resize(length);
        if (compress2(file.data(), &length, streamData->data(), uLong(streamData->size()),
                      (data[0] >> 1) % 10) != Z_OK)
            std::abort();
        file.resize(length);
    }
    const fs::path input = workFolder() / "input.orvik";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }
    SettingsRecord record;
    UserNotesBlock notes;
    fillWithPattern(record, 1);
    fillWithPattern(notes, 2);
    const SettingsRecord recordBefore = record;
    const UserNotesBlock notesBefore = notes;
    try {
        LoadSettingsFile(input, record, notes);
    } catch (const SettingsFileError&) {
        if (!(record == recordBefore) || !(notes == notesBefore))
            std::abort(); // a failed load changed something
        if (streamData && streamData->size() >= kSettingsFileDataSize)
            std::abort(); // an intact stream with all the settings was refused
        return 0;
    }
    if (streamData) {
        // Exactly the first 2356 bytes of the stream's data, the rest ignored.
        if (streamData->size() < kSettingsFileDataSize ||
            !std::equal(record.bytes().begin(), record.bytes().end(), streamData->begin()) ||
            !std::equal(notes.bytes().begin(), notes.bytes().end(),
                        streamData->begin() + SettingsRecord::kSize))
            std::abort();
    }

    const fs::path again = workFolder() / "again.orvik";
    SaveSettingsFile(again, record, notes);
    SettingsRecord reread;
    UserNotesBlock rereadNotes;
    LoadSettingsFile(again, reread, rereadNotes);
    if (!(reread == record) || !(rereadNotes == notes))
        std::abort(); // saving what was loaded lost something
    return 0;
}
