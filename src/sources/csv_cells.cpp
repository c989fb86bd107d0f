#include "sources/csv_cells.h"

#include <algorithm>

#include "sources/csv_decode.h"
#include "sources/csv_header.h"
#include "sources/csv_scan.h"
#include "sources/csv_unquote.h"

namespace glossmill::sources {

CsvCells ReadCsvCells(std::string_view bytes, std::u16string_view lineBreak) {
    CsvCells cells;
    CsvReadReport report;
    const std::u16string content = DecodeCsvContent(bytes, &report);
    cells.encoding = report.encoding;
    CsvHeader header = ReadCsvHeader(content);
    cells.headerFound = header.found && !content.empty();
    if (!cells.headerFound) return cells;
    cells.header = std::move(header.cells);
    cells.separator = header.separator;
    const std::size_t noColumns[csv::RowFields::kTextColumns] = {};
    csv::RowScanner scanner(content, header.dataRowsStart, header.separator, noColumns);
    std::vector<csv::RawField> fields;
    std::size_t line = 1, counted = 0;
    while (scanner.NextRow(fields)) {
        const std::size_t rowStart =
            static_cast<std::size_t>(fields[0].raw.data() - content.data());
        line += static_cast<std::size_t>(
            std::count(content.begin() + counted, content.begin() + rowStart, u'\n'));
        counted = rowStart;
        std::vector<std::u16string>& row = cells.rows.emplace_back();
        row.reserve(fields.size());
        for (const csv::RawField& field : fields) {
            row.push_back(field.quoted ? csv::FieldValue(field, lineBreak)
                                       : std::u16string(field.raw));
        }
        cells.lines.push_back(line);
    }
    return cells;
}

}  // namespace glossmill::sources
