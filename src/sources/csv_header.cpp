#include "sources/csv_header.h"

#include <algorithm>

#include "sources/csv_scan.h"
#include "sources/csv_unquote.h"

namespace glossmill::sources {
namespace {

using csv::RawField;
using csv::WithoutFinalCarriageReturn;

constexpr std::u16string_view kSeparatorLineStart = u"sep=";

bool StartsWithSeparatorMark(std::u16string_view s) {
    return s.substr(0, kSeparatorLineStart.size()) == kSeparatorLineStart;
}

// The fields of one line (without its line feed), split by the scanner that splits the data rows.
// Every unit of the line belongs to a field: a final carriage return too, as the line's end is
// no row's end here.
std::vector<RawField> LineFields(std::u16string_view line, char16_t separator) {
    const std::size_t noTextColumns[csv::RowFields::kTextColumns] = {};
    csv::RowScanner scanner(line, 0, separator, noTextColumns);
    std::vector<RawField> fields;
    // An empty line, or one of a single carriage return, is no row: one field.
    if (!scanner.NextRow(fields)) return {RawField{line, false}};
    RawField& last = fields.back();
    last.raw = line.substr(static_cast<std::size_t>(last.raw.data() - line.data()));
    return fields;
}

// The "sep=" line that tells spreadsheet programs the separator. Spreadsheet programs write it
// back quoted ("sep=,"), often padded with empty fields, so a first field that begins with "sep="
// marks it as well; otherwise that line would be taken for the header and no language column
// would be found.
bool IsSeparatorLine(std::u16string_view line) {
    if (StartsWithSeparatorMark(line)) return true;
    const RawField first = LineFields(WithoutFinalCarriageReturn(line), u',').front();
    return first.quoted && StartsWithSeparatorMark(csv::FieldValue(first));
}

// Spreadsheet programs save with the separator of the user's locale: a header row that has no
// comma outside quotes but a tab is split at tabs (Excel's "Unicode Text"), else one with a
// semicolon at semicolons (Excel's CSV in French, German, Italian or Spanish); otherwise commas.
char16_t SeparatorOf(std::u16string_view headerLine) {
    for (char16_t separator : {u',', u'\t', u';'}) {
        if (LineFields(headerLine, separator).size() > 1) return separator;
    }
    return u',';
}

}  // namespace

CsvHeader ReadCsvHeader(std::u16string_view text) {
    CsvHeader header;
    csv::LineCursor lines(text);
    std::u16string_view line;
    if (lines.Next(line)) {
        if (IsSeparatorLine(line) && !lines.Next(line)) {
            header.found = false;
        } else {
            line = WithoutFinalCarriageReturn(line);
            header.separator = SeparatorOf(line);
            header.cells = SplitCsvLine(line, header.separator);
        }
    }
    header.dataRowsStart = std::min(lines.Position(), text.size());
    return header;
}

std::vector<std::u16string> SplitCsvLine(std::u16string_view line, char16_t separator) {
    std::vector<std::u16string> values;
    for (const RawField& field : LineFields(line, separator)) {
        values.push_back(csv::FieldValue(field));
    }
    return values;
}

std::vector<std::u16string> CsvHeaderRow(std::u16string_view content) {
    return ReadCsvHeader(content).cells;
}

std::size_t CsvDataRowsStart(std::u16string_view content, char16_t* separator) {
    const CsvHeader header = ReadCsvHeader(content);
    if (separator) *separator = header.separator;
    return header.dataRowsStart;
}

void RecordHeader(const std::vector<std::u16string>& cells, const LanguageColumns& columns,
                  CsvReadReport& report) {
    report.headerFields = cells.size();
    report.languageColumn = columns.chosen;
    report.columnChoice = columns.choice;
    if (columns.chosen == 0) return;
    const std::u16string& name = cells[columns.chosen];
    report.columnNameSize = std::min(name.size(), CsvReadReport::kColumnNameSize);
    std::copy_n(name.begin(), report.columnNameSize, report.columnName);
}

}  // namespace glossmill::sources
