/*
 * Turns the bytes of a series table into checked units, and supplies the CSV, file-name and
 * error-text helpers the series uses. parseCsv removes a byte order mark, converts from
 * Windows-1250 when the bytes are not valid UTF-8, takes the separator from the first line and
 * splits records while honouring quotes. readSeriesTable maps the first record's headers to field
 * elements, then turns each later non-blank record into a unit whose non-empty cells are applied
 * to a copy of the base settings. Every problem becomes a SeriesError with a spreadsheet row and
 * column. unitSettings later replays a unit's stored cells over the base, so it relies on
 * readSeriesTable having accepted them.
 */
#include "fields/series_table.h"

#include "fields/field_assignment.h"
#include "settings/cp1250.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace zentaro::fields {

namespace {

// parseCsv removes this before anything else, so neither the encoding test nor the first header
// cell sees it.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool isUtf8(std::string_view s) {
    // Each pass consumes one whole sequence: the lead byte fixes how many continuation bytes
    // follow and the smallest code point that length may encode, so C0 80 (0 written in two bytes)
    // gives c = 0 < least 0x80 and fails.
    for (std::size_t at = 0; at < s.size();) {
        const auto b0 = static_cast<unsigned char>(s[at]);
        int extra = 0;
        char32_t c = 0;
        char32_t least = 0;
        if (b0 < 0x80) {
            ++at;
            continue;
        }
        if ((b0 & 0xE0) == 0xC0) {
            extra = 1, c = b0 & 0x1F, least = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2, c = b0 & 0x0F, least = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3, c = b0 & 0x07, least = 0x10000;
        } else {
            // A continuation byte in lead position, or a lead byte of 0xF8 or above, is not UTF-8.
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            // A sequence cut short by the end of the text is rejected rather than read past.
            if (at + k >= s.size())
                return false;
            const auto b = static_cast<unsigned char>(s[at + k]);
            if ((b & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (b & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        at += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// The separator of the first line: the one of ";" and "," that occurs more often outside
// quotes; ";" when neither does or both equally (the Polish spreadsheets' default).
char detectSeparator(std::string_view text) {
    // Only the first line counts; a quote toggles the state, so separators and line breaks inside
    // a quoted header cell are ignored. For name;"a,b",c this counts one of each, and the tie
    // gives ';'.
    int semicolons = 0;
    int commas = 0;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted && c == ';')
            ++semicolons;
        else if (!quoted && c == ',')
            ++commas;
    }
    return commas > semicolons ? ',' : ';';
}

// Only spaces and tabs are removed, not line breaks.
std::string trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

// A record with no cells at all also counts as empty.
bool allEmpty(const std::vector<std::string>& record) {
    return std::all_of(record.begin(), record.end(),
                       [](const std::string& c) { return trimmed(c).empty(); });
}

// A file name as a file system that ignores letter case (Windows, macOS) compares it: the
// letters of Windows-1250, Polish ones included, in lower case; other characters as they are.
std::string caseFolded(std::string_view utf8) {
    // Text that Windows-1250 cannot hold exactly is only lowered byte by byte with std::tolower.
    // The folded result is in Windows-1250 bytes and serves only as a comparison key.
    const std::optional<std::string> cp1250 = cp1250FromUtf8Exact(utf8);
    if (!cp1250) {
        std::string out(utf8);
        for (char& c : out)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    }
    std::string out = *cp1250;
    for (char& ch : out) {
        const auto c = static_cast<unsigned char>(ch);
        unsigned char lower = c;
        // Upper-case ASCII and the range 0xC0 to 0xDE, except 0xD7, lie 0x20 below their lower
        // case; the other letters are paired one by one.
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            lower = static_cast<unsigned char>(c + 0x20);
        else if (c == 0x8A || c == 0x8C || c == 0x8D || c == 0x8E || c == 0x8F)
            lower = static_cast<unsigned char>(c + 0x10); // Š Ś Ť Ž Ź
        else if (c == 0xA3)
            lower = 0xB3; // Ł
        else if (c == 0xA5)
            lower = 0xB9; // Ą
        else if (c == 0xAA)
            lower = 0xBA; // Ş
        else if (c == 0xAF)
            lower = 0xBF; // Ż
        else if (c == 0xBC)
            lower = 0xBE; // Ľ
        ch = static_cast<char>(lower);
    }
    return out;
}

} // namespace

CsvText parseCsv(std::string_view bytes) {
    CsvText out;
    if (bytes.starts_with(kBom))
        bytes.remove_prefix(kBom.size());
    std::string converted;
    // The whole text is tested before splitting, so a single invalid byte sends every cell through
    // the Windows-1250 conversion; `converted` owns the bytes that `bytes` then views.
    if (!isUtf8(bytes)) {
        out.windows1250 = true;
        converted = utf8FromCp1250(bytes);
        bytes = converted;
    }
    out.separator = detectSeparator(bytes);

    std::vector<std::string> record;
    std::string cell;
    bool quoted = false;   // inside a quoted part
    bool anything = false; // the record has begun
    const auto endCell = [&] {
        record.push_back(std::move(cell));
        cell.clear();
    };
    const auto endRecord = [&] {
        endCell();
        out.records.push_back(std::move(record));
        record.clear();
        anything = false;
    };
    // A quote opens quoted mode anywhere in a cell, not only at its start, so ab"c;d"e becomes the
    // single cell abc;de.
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const char c = bytes[k];
        if (quoted) {
            if (c != '"') {
                cell += c;
            } else if (k + 1 < bytes.size() && bytes[k + 1] == '"') {
                cell += '"';
                ++k;
            } else {
                quoted = false;
            }
            continue;
        }
        anything = true;
        if (c == '"') {
            quoted = true;
        } else if (c == out.separator) {
            endCell();
        } else if (c == '\r' || c == '\n') {
            // CRLF is taken as one break; a lone CR or LF also ends a record.
            if (c == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n')
                ++k;
            endRecord();
        } else {
            cell += c;
        }
    }
    out.unclosedQuote = quoted;
    // The text's last record is added unless the text ends right after a line break, so a trailing
    // newline adds no empty record and an empty text gives no records; a text ending inside quotes
    // keeps its partial cell.
    if (anything || quoted || !cell.empty() || !record.empty())
        endRecord();
    // A quoted line break inside a cell may come as CRLF; the cell keeps LF only.
    for (auto& r : out.records)
        for (std::string& c : r)
            std::erase(c, '\r');
    return out;
}

// The separator is ignored. Leading or trailing spaces also force quotes, so a reader that trims
// cells keeps them. Example: say "hi" becomes "say ""hi""".
std::string csvCell(std::string_view text, char separator) {
    // Either separator is quoted, so that the reader's guess from the header cannot go wrong.
    (void)separator;
    if (text.find_first_of("\"\n\r;,") == std::string_view::npos &&
        (text.empty() || (text.front() != ' ' && text.back() != ' ')))
        return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// Bijective base 26, so 28 gives 'B' from (27 % 26), then n = 1 gives 'A': "AB". Zero or a
// negative column gives an empty string.
std::string columnLetter(int column) {
    std::string out;
    for (int n = column; n > 0; n = (n - 1) / 26)
        out.insert(out.begin(), static_cast<char>('A' + (n - 1) % 26));
    return out;
}

// Bytes from 0x80 up pass unchanged, so the UTF-8 letters of a name are kept.
std::string safeFileStem(std::string_view unitName) {
    std::string out;
    for (const char ch : unitName) {
        const auto c = static_cast<unsigned char>(ch);
        const bool forbidden = c < 0x20 || c == 0x7F ||
                               std::string_view("\\/:*?\"<>|").find(ch) != std::string_view::npos;
        out += forbidden ? '_' : ch;
    }
    const auto strip = [](char c) { return c == ' ' || c == '.'; };
    while (!out.empty() && strip(out.front()))
        out.erase(out.begin());
    while (!out.empty() && strip(out.back()))
        out.pop_back();
    // Names Windows keeps for its devices, whatever the extension.
    std::string upper;
    // Only the part before the first dot is compared, so con.txt becomes con_.txt.
    for (const char c : out.substr(0, out.find('.')))
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static const std::set<std::string> reserved = {
        "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
        "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    if (reserved.contains(upper))
        out.insert(upper.size(), "_");
    return out;
}

// Row 0 and column 0 are left out; when both are 0 only the message remains.
std::string SeriesError::text() const {
    std::string out;
    if (row > 0)
        out += "row " + std::to_string(row);
    if (column > 0)
        out += (out.empty() ? "" : ", ") + std::string("column ") + columnLetter(column) +
               (header.empty() ? "" : " (" + header + ")");
    return out.empty() ? message : out + ": " + message;
}

SeriesTable readSeriesTable(std::string_view bytes, const Settings& base, const Edition& edition) {
    SeriesTable table;
    const CsvText csv = parseCsv(bytes);
    table.separator = csv.separator;
    table.windows1250 = csv.windows1250;
    // The header is filled in only once the headers have been read; the unclosed-quote error comes
    // earlier and carries none.
    const auto error = [&](int row, int column, std::string message) {
        SeriesError e{row, column, {}, std::move(message)};
        if (column > 0 && column <= int(table.headers.size()))
            e.header = table.headers[static_cast<std::size_t>(column - 1)];
        table.errors.push_back(std::move(e));
    };
    // The row given is the count of records, that is, the table's last row.
    if (csv.unclosedQuote)
        error(int(csv.records.size()), 0, "a quoted cell is not closed before the table ends");
    // Returns with no units, so ok() is false.
    if (csv.records.empty() || allEmpty(csv.records.front())) {
        error(1, 0, "the table has no header line (the unit's name, then a field per column)");
        return table;
    }
    for (const std::string& h : csv.records.front())
        table.headers.push_back(trimmed(h));
    // Trailing empty headers are what a spreadsheet leaves after the last column.
    while (table.headers.size() > 1 && table.headers.back().empty())
        table.headers.pop_back();

    // Indexed like the headers; entry 0 (the name column) and rejected headers stay empty, and
    // their cells are skipped below.
    std::vector<std::optional<FieldElement>> columns(table.headers.size());
    std::map<int, int> firstColumnOf; // element offset -> column
    for (std::size_t c = 1; c < table.headers.size(); ++c) {
        const int column = int(c) + 1;
        const std::string& h = table.headers[c];
        if (h.empty()) {
            error(1, column, "the column has no field name");
            continue;
        }
        std::string why;
        const std::optional<FieldElement> e = parseElementName(h, why);
        if (!e) {
            error(1, column, "not a field: " + why);
            continue;
        }
        // Duplicates are keyed by block and byte offset, not by header text; the 1 << 16 term
        // keeps a Notes offset apart from the same offset in the other block.
        const int key = (e->field->block == Block::Notes ? 1 << 16 : 0) + e->offset();
        if (const auto [it, added] = firstColumnOf.emplace(key, column); !added) {
            error(1, column,
                  "the same field as column " + columnLetter(it->second) + " (" + e->name() + ")");
            continue;
        }
        columns[c] = e;
    }

    // Keyed by the case-folded stem, so "Unit A" and "unit a" collide, as their files would on a
    // file system that ignores case.
    std::map<std::string, int> rowOfStem;
    for (std::size_t r = 1; r < csv.records.size(); ++r) {
        const std::vector<std::string>& record = csv.records[r];
        const int row = int(r) + 1;
        // A blank row is skipped but still counted, since the row comes from the record index;
        // `number` counts units only.
        if (allEmpty(record))
            continue;
        SeriesUnit unit;
        unit.row = row;
        unit.number = int(table.units.size()) + 1;
        unit.name = trimmed(record.front());
        unit.stem = safeFileStem(unit.name);
        // A unit with a name error is still checked and kept, so the other errors of its row are
        // reported too.
        if (unit.name.empty()) {
            error(row, 1, "the unit has no name");
        } else if (unit.stem.empty()) {
            error(row, 1, "the name \"" + unit.name + "\" leaves nothing for a file name");
        } else {
            if (const auto [it, added] = rowOfStem.emplace(caseFolded(unit.stem), row); !added)
                error(row, 1,
                      "the unit's files would have the same name as those of row " +
                          std::to_string(it->second) + " (" + unit.stem + ")");
        }
        // Each unit starts from a fresh copy of the base. Cells are applied in column order, so
        // each check sees the cells before it.
        Settings s = base;
        for (std::size_t c = 1; c < record.size(); ++c) {
            const int column = int(c) + 1;
            const std::string& value = record[c];
            // Only a cell of no characters keeps the base value; a cell of blanks is passed on to
            // be checked.
            if (value.empty())
                continue;
            // The columns list is as long as the headers that remain after trailing empty ones are
            // dropped, so any value to their right is reported.
            if (c >= columns.size()) {
                if (c >= table.headers.size())
                    error(row, column, "a value in a column without a header");
                continue;
            }
            if (!columns[c])
                continue; // the header's error says it
            // A cell is stored only when accepted, so unitSettings replays exactly the accepted
            // cells.
            try {
                setElementStrictly(*columns[c], value, s, edition);
                unit.cells.push_back(SeriesCell{*columns[c], value, column});
            } catch (const InputError& e) {
                error(row, column, e.reason());
            }
        }
        // The base's user numbers, where no cell replaces them, must also be ones the window
        // programs.
        for (int n = 1; n <= kUserCount; ++n) {
            std::string why;
            const FieldElement e = *parseElementName("userNumber." + std::to_string(n), why);
            // A cell replaces a base number only when it names the same field and the same offset.
            const bool given =
                std::any_of(unit.cells.begin(), unit.cells.end(), [&](const SeriesCell& c) {
                    return c.element.offset() == e.offset() && c.element.field == e.field;
                });
            if (given)
                continue;
            if (std::optional<std::string> bad = strictValueError(e, s, edition))
                error(row, 0, "the base's " + e.name() + ": " + *bad);
        }
        table.units.push_back(std::move(unit));
    }
    // Reported only when nothing else was, so a header error is not followed by this one too.
    if (table.units.empty() && table.errors.empty())
        error(0, 0, "the table lists no units");
    return table;
}

// Applies the cells in the order readSeriesTable checked them, so the result matches what was
// validated.
Settings unitSettings(const Settings& base, const SeriesUnit& unit, const Edition& edition) {
    Settings s = base;
    for (const SeriesCell& cell : unit.cells)
        setElementStrictly(cell.element, cell.value, s, edition);
    return s;
}

} // namespace zentaro::fields
