// Changes to an existing custom-text CSV file in the file's own form: cells set, columns added,
// rows added and removed, and every other byte left as it was (its encoding and marks, the
// separator line, the separator, each field's quoting, the line ends, blank lines, cells nobody
// asked to change). The key catalogue's writer makes new files; this keeps the ones users made.
//
// The file is scanned as the reader scans it (the same separator, the same quoted fields over
// several lines, the same skipped empty lines). Rows keep the ids they were given: the file's
// data rows are 0 to OriginalRows() - 1 in order, each added row takes the next id, and a removed
// row keeps its id (RowRemoved). Columns are indexes into the current header, and move when a
// column is inserted before them.
//
// New text is written in the file's encoding: UTF-16 in its byte order; UTF-8 for a file with a
// UTF-8 mark, or without a mark unless it was read in the ANSI code page; that code page
// otherwise, where a letter it cannot hold makes Write fail. A new field is quoted as the key
// catalogue quotes: when it holds a quote, the separator, a carriage return or a line feed.
// New rows end as the header row ends (CR LF or LF).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sources/csv_read_report.h"

namespace glossmill::sources {

class CsvPatch {
public:
    using RowId = std::size_t;
    static constexpr RowId kAtEnd = static_cast<RowId>(-1);

    CsvPatch();
    ~CsvPatch();
    CsvPatch(CsvPatch&&) noexcept;
    CsvPatch& operator=(CsvPatch&&) noexcept;

    // Reads the file's bytes (kept by the caller until the patch is written). False, with
    // `problem` ("no header row"), when the file has no header row.
    bool Open(std::string_view bytes, std::string& problem);

    // How the file was read: its encoding and separator.
    CsvReadReport::Encoding Encoding() const;
    char16_t Separator() const;

    // The header's cells, as they are now (a catalogue's second mark is not part of the first).
    std::size_t Columns() const;
    const std::u16string& ColumnName(std::size_t column) const;
    // The first column of exactly this name.
    std::optional<std::size_t> FindColumn(std::u16string_view name) const;

    // Row ids: the file's data rows, then the added rows.
    std::size_t Rows() const;
    std::size_t OriginalRows() const;
    bool RowRemoved(RowId row) const;
    // The line of the file on which an original row starts (1 is the file's first line); 0 for
    // an added row.
    std::size_t LineOf(RowId row) const;
    // The fields the row has now (a short row has fewer than Columns()).
    std::size_t Fields(RowId row) const;
    // A cell's text as it is now: quotes dropped, line breaks as they stand in the file; empty
    // past the row's last field.
    std::u16string Cell(RowId row, std::size_t column) const;

    // Sets a cell. A row shorter than `column` gets empty fields up to it (not when the value is
    // empty: a missing cell is empty already).
    void SetCell(RowId row, std::size_t column, std::u16string_view text);
    // Sets a header cell.
    void SetColumnName(std::size_t column, std::u16string_view name);
    // Inserts a column at index `at` (at most Columns()): the header gets `name` there, and every
    // row that has a field at `at` or beyond gets an empty field there; a row that ends before
    // `at` is left as it is.
    void InsertColumn(std::size_t at, std::u16string_view name);
    // Adds a row of these cells before the original row `before` (kAtEnd: after the last row);
    // rows added before the same row keep the order they were added in. Returns its id.
    RowId AddRow(const std::vector<std::u16string>& cells, RowId before = kAtEnd);
    // Removes a row, with its line end (an added row is not written).
    void RemoveRow(RowId row);

    // Whether anything was changed since Open.
    bool Changed() const;
    // The file with every change. False, with `problem`, when new text cannot be written in the
    // file's encoding (a letter the ANSI code page lacks, or new bytes of an ANSI file that would
    // make the reader take it for UTF-8).
    bool Write(std::string& bytes, std::string& problem) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace glossmill::sources
