/*
 * Reads a custom-text CSV file's bytes into CsvCells with every column kept. The bytes are decoded
 * into a text the cells own, the header and separator are read from it, and then csv::RowScanner
 * splits the data rows from where the header ends. Unquoted fields, and quoted fields with no
 * quote or line break inside, become views into that text. Any other quoted field is unquoted into
 * a value that Keep holds. Each row's starting line is found by counting the line feeds since the
 * previous row's start.
 */
#include "sources/csv_cells.h"

#include <algorithm>

#include "sources/csv_decode.h"
#include "sources/csv_header.h"
#include "sources/csv_scan.h"
#include "sources/csv_unquote.h"

namespace glossmill::sources {
namespace {

// The content of a field that is a pair of quotes around units with no quote or line break (its
// value then); a null view for any other field.
std::u16string_view PlainQuotedContent(const csv::RawField& field) {
    const std::u16string_view raw = field.raw;
    // A field shorter than two units, or one not closed by a quote, gets a null view; the caller's
    // `field.quoted` check stands for the opening quote.
    if (raw.size() < 2 || raw.back() != u'"') return {};
    const std::u16string_view inner = raw.substr(1, raw.size() - 2);
    for (char16_t u : inner) {
        if (u == u'"' || u == u'\n' || u == u'\r') return {};
    }
    // `"abc"` gives `abc`; `""` gives an empty view whose data is not null, so the caller, which
    // tests data() and not emptiness, still takes it as the value.
    return inner;
}

}  // namespace

CsvCells ReadCsvCells(std::string_view bytes, std::u16string_view lineBreak) {
    CsvCells cells;
    CsvReadReport report;
    // The text lives behind a unique_ptr so its buffer stays put when the CsvCells moves, and the
    // views into it stay valid.
    cells.text_ = std::make_unique<std::u16string>(DecodeCsvContent(bytes, &report));
    const std::u16string& content = *cells.text_;
    cells.encoding = report.encoding;
    CsvHeader header = ReadCsvHeader(content);
    // An empty text counts as no header even when ReadCsvHeader reports one.
    cells.headerFound = header.found && !content.empty();
    if (!cells.headerFound) return cells;
    cells.header = std::move(header.cells);
    cells.separator = header.separator;
    const std::size_t noColumns[csv::RowFields::kTextColumns] = {};
    csv::RowScanner scanner(content, header.dataRowsStart, header.separator, noColumns);
    std::vector<csv::RawField> fields;
    std::size_t line = 1, counted = 0;
    while (scanner.NextRow(fields)) {
        // The scanner's fields view `content`, so the first field's address gives the row's
        // offset.
        const std::size_t rowStart =
            static_cast<std::size_t>(fields[0].raw.data() - content.data());
        line += static_cast<std::size_t>(
            std::count(content.begin() + counted, content.begin() + rowStart, u'\n'));
        counted = rowStart;
        std::vector<std::u16string_view>& row = cells.rows.emplace_back();
        row.reserve(fields.size());
        for (const csv::RawField& field : fields) {
            if (!field.quoted) {
                row.push_back(field.raw);
            } else if (const std::u16string_view inner = PlainQuotedContent(field);
                       inner.data() != nullptr) {
                row.push_back(inner);
            } else {
                // Each kept value sits behind its own unique_ptr, so growing `kept_` does not move
                // it.
                row.push_back(cells.Keep(csv::FieldValue(field, lineBreak)));
            }
        }
        // `lines` grows in step with `rows`: index i of each describes the same row.
        cells.lines.push_back(line);
    }
    return cells;
}

}  // namespace glossmill::sources
