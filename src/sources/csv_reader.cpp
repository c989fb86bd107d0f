#include "sources/csv_reader.h"

#include <cstring>
#include <iterator>
#include <new>

#include "sources/csv_row_collector.h"
#include "sources/csv_scan.h"
#include "sources/csv_unquote.h"

namespace glossmill::sources {
namespace {

using csv::RowFields;

// San Andreas takes the key name and, where the row has none, the key hash text. The other games
// take the key name; a row too short to have one (possible only in a file without any language
// column) gets the empty key rather than the key hash text, which those games never use as a key.
std::u16string_view KeyOf(csv::Unquoter& unquoter, const RowFields& row, host::Game game) {
    if (row.count >= 3) {
        const std::u16string_view name = unquoter.Value(row.keyName);
        if (game != host::Game::SA || !name.empty()) return name;
    }
    if (game == host::Game::SA && row.count >= 2) return unquoter.Value(row.keyHash);
    return {};
}

// The read of the decoded text, which lies in `block`: the header, the language column, then
// the rows, scanned, unquoted and collected by table.
bool ReadDecoded(TextBlock& block, std::u16string_view text, const CsvReadOptions& options,
                 TextRows& into, CsvReadReport& report) {
    const CsvHeader header = ReadCsvHeader(text);
    if (!header.found) {
        report.outcome = CsvReadReport::Outcome::OnlySeparatorLine;
        return false;
    }
    const LanguageColumns columns =
        ChooseLanguageColumns(header.cells, options.languageNumber, options.columnName);
    RecordHeader(header.cells, columns, report);
    report.separator = header.separator;
    // The text columns: the chosen one, then the fallbacks for its empty cells.
    std::size_t textColumns[RowFields::kTextColumns] = {columns.chosen};
    if (options.emptyTextFallback) {
        for (std::size_t k = 0; k < std::size(columns.fallbacks); ++k) {
            textColumns[k + 1] = columns.fallbacks[k];
        }
    }

    csv::RowScanner scanner(text, header.dataRowsStart, header.separator, textColumns);
    csv::Unquoter unquoter(block.Units(), scanner, CsvLineBreak(options.game));
    RowCollector collector(text);
    // Only the first few skipped rows are placed, so the count costs nothing on a sound file.
    TextLineCounter lineNumbers(text);
    RowFields row;
    while (scanner.Next(row)) {
        if (row.count <= columns.chosen) {
            if (report.rowsSkipped++ < CsvReadReport::kSkippedLinesKept) {
                report.skippedLines[report.rowsSkipped - 1] =
                    lineNumbers.LineOf(row.table.raw.data());
            }
            continue;
        }
        const std::u16string_view table = unquoter.Value(row.table);
        const std::u16string_view key = KeyOf(unquoter, row, options.game);
        // Without a language column the text is the table field itself, already unquoted.
        std::u16string_view rowText = table;
        if (columns.chosen != 0) {
            rowText = unquoter.Value(row.texts[0]);
            for (std::size_t k = 1; rowText.empty() && k < RowFields::kTextColumns; ++k) {
                if (textColumns[k] != 0 && row.count > textColumns[k]) {
                    rowText = unquoter.Value(row.texts[k]);
                    if (!rowText.empty()) ++report.emptyCellsFilled;
                }
            }
        }
        collector.Add(table, key, rowText);
        ++report.rowsRead;
    }
    into = collector.Assemble(block.Release(), unquoter.Release(), text);
    report.missionTables = into.Missions().size();
    report.outcome = CsvReadReport::Outcome::Read;
    return true;
}

}  // namespace

bool ReadCustomTextCsvFrom(std::size_t size, CsvByteSource& source, const CsvReadOptions& options,
                           TextRows& into) {
    CsvReadReport ignored;
    CsvReadReport& report = options.report ? *options.report : ignored;
    report = CsvReadReport{};
    if (size < 2) {
        report.outcome = CsvReadReport::Outcome::TooShort;
        return false;
    }
    // The first two bytes tell how the block is laid out.
    char head[2];
    if (!source.Read(head, 2)) {
        report.outcome = CsvReadReport::Outcome::Unreadable;
        return false;
    }
    // Out of memory: the rows stay as they were, not a mix of two reads.
    try {
        TextBlock block(size, std::string_view(head, 2));
        std::memcpy(block.Bytes(), head, 2);
        // The rest in one read: a read cut short keeps the previous rows.
        if (!source.Read(block.Bytes() + 2, size - 2)) {
            report.outcome = CsvReadReport::Outcome::Unreadable;
            return false;
        }
        const std::u16string_view text = block.Decode(report);
        return ReadDecoded(block, text, options, into, report);
    } catch (const std::bad_alloc&) {
        report.outcome = CsvReadReport::Outcome::OutOfMemory;
        return false;
    }
}

std::u16string_view CsvLineBreak(host::Game game) {
    return game == host::Game::SA ? csv::kGameLineBreak : csv::kSpaceLineBreak;
}

}  // namespace glossmill::sources
