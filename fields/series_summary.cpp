/*
 * Keeps a per-unit record of a series run and reads and writes it as a semicolon-separated CSV
 * file in the series folder. Entries are keyed by unit name: record overwrites an existing entry
 * in place, so the order is that of each unit's first appearance, and firstNotDone uses isDone to
 * find where a run over a series table should resume. toCsv writes a UTF-8 byte order mark, a
 * header line and one CRLF-ended line per entry. fromCsv skips the first record and notes
 * malformed lines in problems instead of failing. The same two word tables translate enum values
 * to words and back.
 */
#include "fields/series_summary.h"

#include "settings/file_save.h"

#include <array>
#include <fstream>
#include <iterator>
#include <system_error>

namespace zentaro::fields {

namespace {

constexpr char kSeparator = ';';
// fromCsv reads cells by their position in this order: unit 0, result 3, module 5, and so on.
constexpr std::array<const char*, 8> kHeaders = {
    "unit", "date and time", "port", "result", "reason", "module", "backup file", "verification"};

// A value missing from a table gets the word "" from wordOf, which valueOf then refuses when the
// file is read back.
constexpr std::array<std::pair<UnitResult, const char*>, 3> kResults = {{
    {UnitResult::Done, "done"},
    {UnitResult::Failed, "failed"},
    {UnitResult::Skipped, "skipped"},
}};
constexpr std::array<std::pair<ModuleState, const char*>, 4> kModules = {{
    {ModuleState::Unchanged, "unchanged"},
    {ModuleState::PartiallyWritten, "partially written"},
    {ModuleState::WrittenNotVerified, "written but not verified"},
    {ModuleState::Verified, "verified"},
}};

template <class Table, class Value> const char* wordOf(const Table& table, Value v) {
    for (const auto& [value, word] : table)
        if (value == v)
            return word;
    return "";
}

template <class Value, class Table>
std::optional<Value> valueOf(const Table& table, std::string_view word) {
    for (const auto& [value, w] : table)
        if (word == w)
            return value;
    return std::nullopt;
}

} // namespace

const char* resultWord(UnitResult r) {
    return wordOf(kResults, r);
}
std::optional<UnitResult> resultFromWord(std::string_view word) {
    return valueOf<UnitResult>(kResults, word);
}
const char* moduleWord(ModuleState m) {
    return wordOf(kModules, m);
}
std::optional<ModuleState> moduleFromWord(std::string_view word) {
    return valueOf<ModuleState>(kModules, word);
}

const SummaryEntry* SeriesSummary::find(std::string_view unit) const {
    for (const SummaryEntry& e : entries_)
        if (e.unit == unit)
            return &e;
    return nullptr;
}

bool SeriesSummary::isDone(std::string_view unit) const {
    const SummaryEntry* e = find(unit);
    return e && e->result == UnitResult::Done;
}

// Replacing in place keeps each unit's original position and avoids duplicates.
void SeriesSummary::record(const SummaryEntry& entry) {
    for (SummaryEntry& e : entries_)
        if (e.unit == entry.unit) {
            e = entry;
            return;
        }
    entries_.push_back(entry);
}

// Returns table.units.size() when every unit is done; a unit absent from the summary counts as not
// done.
std::size_t SeriesSummary::firstNotDone(const SeriesTable& table) const {
    for (std::size_t k = 0; k < table.units.size(); ++k)
        if (!isDone(table.units[k].name))
            return k;
    return table.units.size();
}

std::string SeriesSummary::toCsv() const {
    // The UTF-8 byte order mark comes first; each cell then goes through csvCell with the
    // separator.
    std::string out = "\xEF\xBB\xBF";
    const auto line = [&](const std::array<std::string, 8>& cells) {
        for (std::size_t k = 0; k < cells.size(); ++k)
            out += (k ? std::string(1, kSeparator) : std::string()) + csvCell(cells[k], kSeparator);
        out += "\r\n";
    };
    std::array<std::string, 8> header;
    std::copy(kHeaders.begin(), kHeaders.end(), header.begin());
    line(header);
    for (const SummaryEntry& e : entries_)
        line({e.unit, e.when, e.port, resultWord(e.result), e.reason, moduleWord(e.module),
              e.backupFile, e.verification});
    return out;
}

SeriesSummary SeriesSummary::fromCsv(std::string_view bytes, std::vector<std::string>& problems) {
    SeriesSummary summary;
    const CsvText csv = parseCsv(bytes);
    // Record 0 is the header. It is skipped without being checked, so the data lines must follow
    // the column order of kHeaders.
    for (std::size_t r = 1; r < csv.records.size(); ++r) {
        const std::vector<std::string>& c = csv.records[r];
        // An empty line parses as a single empty cell and is passed over silently.
        if (c.size() == 1 && c[0].empty())
            continue;
        const std::string where = "line " + std::to_string(r + 1);
        // Fewer than 8 cells is a problem; any cells beyond the eighth are ignored.
        if (c.size() < kHeaders.size()) {
            problems.push_back(where + ": " + std::to_string(c.size()) + " cells, expected " +
                               std::to_string(kHeaders.size()));
            continue;
        }
        const std::optional<UnitResult> result = resultFromWord(c[3]);
        const std::optional<ModuleState> module = moduleFromWord(c[5]);
        if (c[0].empty() || !result || !module) {
            problems.push_back(where + ": no unit, or a result or module state it does not know");
            continue;
        }
        // A unit listed twice keeps the values of its later line, through record's replace.
        summary.record({c[0], c[1], c[2], *result, c[4], *module, c[6], c[7]});
    }
    return summary;
}

SeriesSummary loadSeriesSummary(const std::filesystem::path& folder,
                                std::vector<std::string>& problems) {
    const std::filesystem::path path = folder / kSeriesSummaryFile;
    std::error_code ec;
    // A missing file, or an error while checking for it, gives an empty summary and adds no
    // problem.
    if (!std::filesystem::exists(path, ec))
        return {};
    // Binary mode hands the byte order mark and CRLF line endings to parseCsv unchanged.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problems.push_back(std::string(kSeriesSummaryFile) + ": cannot be read");
        return {};
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return SeriesSummary::fromCsv(bytes, problems);
}

std::optional<std::string> saveSeriesSummary(const std::filesystem::path& folder,
                                             const SeriesSummary& summary) {
    const std::string text = summary.toCsv();
    // The whole text is written through writeFileAtomically, and its result is returned as it is.
    return writeFileAtomically(
        folder / kSeriesSummaryFile,
        std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

} // namespace zentaro::fields
