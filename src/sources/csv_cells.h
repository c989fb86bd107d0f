// Every cell of a custom-text CSV file, for the tool's commands that compare and carry texts:
// the file decoded and split as the plug-in's reader does it (the same decoding, separator line,
// header, separator and rows, quoted fields over line breaks included), but with all columns.
// The cells are views into the decoded text, or into values the cells hold themselves where
// unquoting changed them; they move with the CsvCells.
#pragma once

#include <cstddef>
#include <memory>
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
    std::vector<std::vector<std::u16string_view>> rows;
    // The line of the file where each row starts (1-based).
    std::vector<std::size_t> lines;

    // Keeps `value` for as long as the cells live; a view of it.
    std::u16string_view Keep(std::u16string value) {
        kept_.push_back(std::make_unique<std::u16string>(std::move(value)));
        return *kept_.back();
    }
    // A value changed in place: kept, and the cell viewing it.
    void Replace(std::size_t row, std::size_t column, std::u16string value) {
        rows[row][column] = Keep(std::move(value));
    }

private:
    friend CsvCells ReadCsvCells(std::string_view, std::u16string_view);
    std::unique_ptr<std::u16string> text_;  // the decoded text the cells view
    std::vector<std::unique_ptr<std::u16string>> kept_;
};

// Reads the file's bytes. A line break inside a quoted field becomes `lineBreak` (CsvLineBreak of
// the game), as it does for the game.
CsvCells ReadCsvCells(std::string_view bytes, std::u16string_view lineBreak);

}  // namespace glossmill::sources
