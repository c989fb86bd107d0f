// Every cell of a custom-text CSV file, for the tool's commands that compare and carry texts:
// the file decoded and split as the plug-in's reader does it (the same decoding, separator line,
// header, separator and rows, quoted fields over line breaks included), but with all columns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sources/csv_read_report.h"

namespace glossmill::sources {

struct CsvCells {
    bool headerFound = false;  // false: the text holds nothing, or nothing but a separator line
    CsvReadReport::Encoding encoding = CsvReadReport::Encoding::Utf8;
    char16_t separator = u',';
    std::vector<std::u16string> header;
    // The data rows' cells, each row as many as it has fields.
    std::vector<std::vector<std::u16string>> rows;
    // The line of the file where each row starts (1-based).
    std::vector<std::size_t> lines;
};

// Reads the file's bytes. A line break inside a quoted field becomes `lineBreak` (CsvLineBreak of
// the game), as it does for the game.
CsvCells ReadCsvCells(std::string_view bytes, std::u16string_view lineBreak);

}  // namespace glossmill::sources
