// The head of the custom-text CSV file's decoded text: an optional "sep=" line for spreadsheet
// programs, then the header row (Table, KeyHash, KeyName, then one column per language), whose
// separator (comma, tab or semicolon) splits every row.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sources/csv_read_report.h"
#include "sources/language_columns.h"

namespace glossmill::sources {

// What the head of the decoded text holds: the header row's cells, the separator, and where the
// data rows start.
struct CsvHeader {
    bool found = true;  // false: the text holds nothing but a separator line
    std::vector<std::u16string> cells;
    char16_t separator = u',';
    std::size_t dataRowsStart = 0;
};
CsvHeader ReadCsvHeader(std::u16string_view text);

// One line (without its line feed and final carriage return) to its field values, split as the
// reader splits a row; at least one. A field is quoted when it starts with a double quote; every
// other double quote is an ordinary unit.
std::vector<std::u16string> SplitCsvLine(std::u16string_view line, char16_t separator = u',');

// The header row of the decoded text, as the reader takes it (after a separator line); empty
// when there is none.
std::vector<std::u16string> CsvHeaderRow(std::u16string_view content);

// Where the data rows of the decoded text start: after the separator line and the header row;
// `separator`, when given, receives the separator that the header row names.
std::size_t CsvDataRowsStart(std::u16string_view content, char16_t* separator = nullptr);

// Puts the header's facts into the report: its cell count, and the language column chosen by
// `columns` with its name.
void RecordHeader(const std::vector<std::u16string>& cells, const LanguageColumns& columns,
                  CsvReadReport& report);

}  // namespace glossmill::sources
