// The summary of a series, "series.csv" in the series' folder: one line per unit that has been
// attempted, with its latest outcome. It is saved whole after every unit, so a crash or a power
// cut loses nothing, and read back when the same table and folder are opened again, so that
// the series goes on with the first unit not done.
//
// Written as UTF-8 with a byte order mark and ";" between cells, which spreadsheets open as
// they are; the result and the module's state are kept as fixed English words so that any
// edition reads back what another wrote. Plain C++.
#pragma once

#include "fields/series_table.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentaro::fields {

inline constexpr char kSeriesSummaryFile[] = "series.csv";

enum class UnitResult { Done, Failed, Skipped };

// What the module holds after a unit ended.
enum class ModuleState {
    Unchanged,          // nothing was written to it
    PartiallyWritten,   // programming broke off
    WrittenNotVerified, // programming ended, the read-back did not confirm it
    Verified,           // every byte sent was read back
};

// "done", "failed", "skipped"; and back (nothing for another word).
const char* resultWord(UnitResult r);
std::optional<UnitResult> resultFromWord(std::string_view word);
// "unchanged", "partially written", "written but not verified", "verified"
const char* moduleWord(ModuleState m);
std::optional<ModuleState> moduleFromWord(std::string_view word);

struct SummaryEntry {
    std::string unit; // UTF-8, the unit's name as in the table
    std::string when; // "2026-12-13 06:17:17", local time
    std::string port; // the port used; empty when skipped before any
    UnitResult result = UnitResult::Failed;
    std::string reason; // why it failed or was skipped
    ModuleState module = ModuleState::Unchanged;
    std::string backupFile;   // the backup's file name in the folder; empty when none was kept
    std::string verification; // what the read-back showed
};

class SeriesSummary {
public:
    const std::vector<SummaryEntry>& entries() const { return entries_; }

    // The unit's latest entry, or nothing.
    const SummaryEntry* find(std::string_view unit) const;
    bool isDone(std::string_view unit) const;

    // Replaces the unit's entry, or appends one for a unit not seen before.
    void record(const SummaryEntry& entry);

    // The index of the first unit of the table not done; units.size() when all are.
    std::size_t firstNotDone(const SeriesTable& table) const;

    std::string toCsv() const;
    // Reads what toCsv wrote (or a spreadsheet saved again). Lines it cannot understand are
    // listed in `problems` and left out.
    static SeriesSummary fromCsv(std::string_view bytes, std::vector<std::string>& problems);

private:
    std::vector<SummaryEntry> entries_;
};

// Loads `folder`/series.csv; an empty summary when there is none. Problems with its lines, and
// a file that cannot be read, are listed in `problems`.
SeriesSummary loadSeriesSummary(const std::filesystem::path& folder,
                                std::vector<std::string>& problems);

// Saves `folder`/series.csv atomically (the folder must exist). Gives the reason when it
// failed, nothing when it succeeded.
std::optional<std::string> saveSeriesSummary(const std::filesystem::path& folder,
                                             const SeriesSummary& summary);

} // namespace zentaro::fields
