// The edits applied by the CSV patcher, which keeps every byte that no edit touches.
#include "csv_edits.h"

#include "sources/csv_patch.h"

namespace glossmill::tool {

bool ApplyCsvEdits(std::string_view bytes, const CsvEdits& edits, std::size_t rows,
                   std::string& out, std::string& problem) {
    sources::CsvPatch csv;
    if (!csv.Open(bytes, problem)) return false;
    // The rows the edits number are the reader's; the patcher's must be the same.
    if (csv.OriginalRows() != rows) {
        problem = "the file's rows changed while it was read";
        return false;
    }
    for (const auto& [at, name] : edits.newColumns) csv.InsertColumn(at, name);
    for (const CsvEdits::Cell& cell : edits.cells) csv.SetCell(cell.row, cell.column, cell.value);
    for (std::size_t row = 0; row < edits.removedRows.size(); ++row) {
        if (edits.removedRows[row]) csv.RemoveRow(row);
    }
    for (const std::vector<std::u16string>& cells : edits.addedRows) csv.AddRow(cells);
    return csv.Write(out, problem);
}

}  // namespace glossmill::tool
