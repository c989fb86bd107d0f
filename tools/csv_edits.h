// The changes a command makes to a CSV file that stays in its own form: columns inserted, cells
// set, rows removed, rows appended. Applied to the file's bytes, they give the new file's bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glossmill::tool {

struct CsvEdits {
    // Columns inserted into the header: each its name and the index it takes in the new header,
    // ascending; the columns after it move one on.
    std::vector<std::pair<std::size_t, std::u16string>> newColumns;
    // Cells set in rows of the file: data row (0-based), column of the new header, value.
    struct Cell {
        std::size_t row = 0;
        std::size_t column = 0;
        std::u16string value;
    };
    std::vector<Cell> cells;        // ascending by row, then column
    std::vector<bool> removedRows;  // by data row; shorter: the rest are kept
    // Rows appended after the last, their cells in the new header's order.
    std::vector<std::vector<std::u16string>> addedRows;
};

// The bytes of the file after `edits`, by the CSV patcher: every byte that no edit touches kept
// (encoding and marks, separator line, separator, quoting, line ends). `rows`: the data rows the
// edits were made for. False, with `problem`, when the file cannot be changed so (a letter its
// encoding cannot hold).
bool ApplyCsvEdits(std::string_view bytes, const CsvEdits& edits, std::size_t rows,
                   std::string& out, std::string& problem);

}  // namespace glossmill::tool
