// The settings report: what a module was set up to do, as a document for the customer and the
// next installer. Its content is built here from the settings view (fields/settings_view.h):
// every table row is a setting the window shows, with the window's captions, and a value in
// the words of the window and its dialogs. report_pdf.h lays the document out on A4 pages.
//
// The document, in the edition's language: a title with the date, the settings file's name
// and the program's version; then the window's tabs as sections, the users first and the
// basic settings last. A tab whose groups are rows of like settings (users, inputs, special
// inputs, output confirmations) becomes a table with one row per group, split into one line
// per reaction where the settings have two; a row in which nothing is set is left out and
// named in a line under the table. The other groups become tables of captions and values,
// with "—" for an empty setting. The SIM PIN and the SMS access code read "****" unless
// the options include them.
//
// Plain C++ over the fields library; the edition is passed in.
#pragma once

#include "edition/edition.h"
#include "fields/record_fields.h"

#include <string>
#include <vector>

namespace zentaro::report {

struct ReportOptions {
    bool includeCodes = false; // the SIM PIN and the SMS access code in clear
    std::string fileName;      // the settings file's name without its folder; empty for none
    std::string date;          // the day the report is made, as printed
};

struct ReportCell {
    std::string text; // lines separated by "\n"
    int rowSpan = 1;
    int columnSpan = 1;
    bool covered = false; // lies under another cell's span; its text is empty
};

struct ReportRow {
    std::vector<ReportCell> cells; // one per column, covered cells included
    bool heading = false;          // a group's caption across the table
};

struct ReportTable {
    std::string title;               // a caption above the table, may be empty
    std::vector<std::string> header; // column headings; empty: no heading row
    std::vector<double> widths;      // share of the page's width per column, summing to 1
    std::vector<ReportRow> rows;     // may be empty: then only the note is printed
    std::string note;                // a line under the table, may be empty
};

struct ReportSection {
    std::string heading; // the tab's caption
    std::vector<ReportTable> tables;
};

struct SettingsReport {
    std::string title;
    std::vector<std::string> facts; // date, file, program, masked codes: one line each
    std::vector<ReportSection> sections;
    std::string pageFooter; // "%1" this page, "%2" the number of pages
};

inline constexpr const char* kNothing = "—";
inline constexpr const char* kMasked = "****";

SettingsReport buildReport(const fields::Settings& s, const Edition& edition,
                           const ReportOptions& options);

} // namespace zentaro::report
