// The edits written as a whole new file in the old one's form: its encoding and marks, its
// separator line, separator, quoting of the header and line ends. Cells that no edit touches keep
// their values; a line break inside a quoted cell comes back as the game reads it.
#include "csv_edits.h"

#include <algorithm>

#include "encoding/utf8.h"
#include "sources/csv_cells.h"
#include "sources/csv_decode.h"
#include "sources/csv_header.h"

namespace glossmill::tool {
namespace {

void AppendField(std::u16string& out, std::u16string_view value, char16_t separator,
                 bool quoteAll) {
    const bool quote = quoteAll || value.find_first_of(std::u16string{
                                       separator, u'"', u'\r', u'\n'}) != std::u16string_view::npos;
    if (!quote) {
        out += value;
        return;
    }
    out += u'"';
    for (char16_t u : value) {
        if (u == u'"') out += u'"';
        out += u;
    }
    out += u'"';
}

void AppendRow(std::u16string& out, const std::vector<std::u16string>& cells, char16_t separator,
               bool quoteAll, std::u16string_view lineEnd) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) out += separator;
        AppendField(out, cells[i], separator, quoteAll);
    }
    out += lineEnd;
}

}  // namespace

bool ApplyCsvEdits(std::string_view bytes, const CsvEdits& edits, std::string& out,
                   std::string& problem) {
    sources::CsvReadReport report;
    const std::u16string content = sources::DecodeCsvContent(bytes, &report);
    const sources::CsvHeader header = sources::ReadCsvHeader(content);
    if (!header.found || header.cells.empty()) {
        problem = "no header row";
        return false;
    }
    sources::CsvCells cells = sources::ReadCsvCells(bytes, u"\n");
    // The text before the header row (a "sep=" line) stays as it is.
    std::size_t headerStart = 0;
    if (content.size() >= 4 && content.compare(0, 4, u"sep=") == 0) {
        const std::size_t end = content.find(u'\n');
        headerStart = end == std::u16string::npos ? content.size() : end + 1;
    }
    const std::u16string_view head = std::u16string_view(content).substr(0, headerStart);
    const std::u16string_view headerText = std::u16string_view(content).substr(headerStart);
    const bool quoteAll =
        !headerText.empty() &&
        (headerText[0] == u'"' ||
         (headerText[0] == 0xFEFF && headerText.size() > 1 && headerText[1] == u'"'));
    const std::size_t lf = content.find(u'\n');
    const std::u16string_view lineEnd =
        lf != std::u16string::npos && lf > 0 && content[lf - 1] == u'\r' ? u"\r\n" : u"\n";

    std::u16string text(head);
    std::vector<std::u16string> headerCells = cells.header;
    for (const auto& [at, name] : edits.newColumns) {
        headerCells.insert(
            headerCells.begin() + static_cast<std::ptrdiff_t>(std::min(at, headerCells.size())),
            name);
    }
    // A mark that opens the header row (the catalogue's second one) stays outside its quotes.
    if (!headerCells.empty() && !headerCells[0].empty() && headerCells[0][0] == 0xFEFF) {
        text += u'\uFEFF';
        headerCells[0].erase(0, 1);
    }
    AppendRow(text, headerCells, header.separator, quoteAll, lineEnd);
    std::size_t next = 0;
    for (std::size_t row = 0; row < cells.rows.size(); ++row) {
        std::vector<std::u16string> values(cells.rows[row].begin(), cells.rows[row].end());
        for (const auto& [at, name] : edits.newColumns) {
            if (at <= values.size()) {
                values.insert(values.begin() + static_cast<std::ptrdiff_t>(at), std::u16string());
            }
        }
        while (next < edits.cells.size() && edits.cells[next].row < row) ++next;
        for (; next < edits.cells.size() && edits.cells[next].row == row; ++next) {
            const CsvEdits::Cell& cell = edits.cells[next];
            if (cell.column >= values.size()) values.resize(cell.column + 1);
            values[cell.column] = cell.value;
        }
        if (row < edits.removedRows.size() && edits.removedRows[row]) continue;
        AppendRow(text, values, header.separator, quoteAll, lineEnd);
    }
    for (const std::vector<std::u16string>& values : edits.addedRows) {
        AppendRow(text, values, header.separator, quoteAll, lineEnd);
    }
    out.clear();
    switch (report.encoding) {
        case sources::CsvReadReport::Encoding::Utf16:
        case sources::CsvReadReport::Encoding::Utf16BigEndian: {
            const bool big = report.encoding == sources::CsvReadReport::Encoding::Utf16BigEndian;
            out = big ? "\xFE\xFF" : "\xFF\xFE";
            for (char16_t u : text) {
                const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
                out += big ? high : low;
                out += big ? low : high;
            }
            break;
        }
        case sources::CsvReadReport::Encoding::Utf8WithMark:
            out = "\xEF\xBB\xBF" + encoding::EncodeUtf8(text);
            break;
        default:
            out = encoding::EncodeUtf8(text);
            break;
    }
    return true;
}

}  // namespace glossmill::tool
