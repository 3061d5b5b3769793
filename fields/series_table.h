// The table of a series: one row per unit, the unit's name in the first column and, in every
// other, a field as "zentaro-cli --set" names it ("userNumber.1", "userName.2", "simPin").
// Read as spreadsheets write it: UTF-8 with or without a byte order mark, or Windows-1250
// (whatever is not valid UTF-8); ";" or "," between cells, whichever the header line uses
// outside quotes; quoted cells with separators, doubled quotes and line breaks inside; CRLF or
// LF. An empty cell keeps the base's value.
//
// Every cell is checked as the window's controls would check it; a table with any error is
// not to be programmed. Rows are counted as a spreadsheet shows them: the header is row 1,
// a quoted line break does not start a row.
//
// Plain C++.
#pragma once

#include "edition/edition.h"
#include "fields/record_fields.h"

#include <string>
#include <string_view>
#include <vector>

namespace zentaro::fields {

// The records of a CSV text, each a list of cells, as written (quotes resolved). The
// separator is taken from the first record; a text that is neither UTF-8 nor ASCII is read
// as Windows-1250 and given back as UTF-8. Records with no text in any cell are kept, as
// they count as rows.
struct CsvText {
    std::vector<std::vector<std::string>> records; // UTF-8
    char separator = ';';
    bool windows1250 = false;   // the bytes were not UTF-8
    bool unclosedQuote = false; // the text ended inside a quoted cell
};
CsvText parseCsv(std::string_view bytes);

// One cell of a CSV record, quoted when it holds a quote, a line break or either separator
// (";" and ","), so that any reader guesses the separator right. Texts are UTF-8.
std::string csvCell(std::string_view text, char separator);

// Column 1 is "A", 27 is "AA".
std::string columnLetter(int column);

// A file name stem for a unit's name: the name with the characters no file system takes
// (\ / : * ? " < > |, control characters) as "_", leading and trailing blanks and dots
// removed, and "_" put after a name Windows reserves (CON, NUL, COM1 ...). Empty when nothing
// is left.
std::string safeFileStem(std::string_view unitName);

struct SeriesCell {
    FieldElement element;
    std::string value; // UTF-8, as in the table
    int column = 0;    // 1-based
};

struct SeriesUnit {
    std::string name;              // UTF-8, as in the table (blanks around it removed)
    std::string stem;              // safeFileStem(name): names the unit's files
    int row = 0;                   // the spreadsheet's row
    int number = 0;                // 1 for the table's first unit
    std::vector<SeriesCell> cells; // the cells that are not empty
};

struct SeriesError {
    int row = 0;        // 1-based; the header is row 1; 0 for the table as a whole
    int column = 0;     // 1-based; 0 for the whole row or table
    std::string header; // the column's header, when it has one
    std::string message;

    // "row 3, column C (userNumber.1): 16 characters, the field holds 15"
    std::string text() const;
};

struct SeriesTable {
    std::vector<std::string> headers; // UTF-8, the first column's included
    std::vector<SeriesUnit> units;
    std::vector<SeriesError> errors; // every error found, in reading order
    char separator = ';';
    bool windows1250 = false;

    bool ok() const { return errors.empty() && !units.empty(); }
};

// Reads a table and checks every cell over `base` with the edition's window rules. A table
// without units is an error too.
SeriesTable readSeriesTable(std::string_view bytes, const Settings& base, const Edition& edition);

// The unit's settings: the base with the unit's cells. Throws InputError when a cell cannot
// be set (which readSeriesTable has already reported).
Settings unitSettings(const Settings& base, const SeriesUnit& unit, const Edition& edition);

} // namespace zentaro::fields
