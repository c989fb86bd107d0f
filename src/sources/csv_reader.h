// The read of the custom-text CSV file into rows. The file: UTF-16LE after FF FE, UTF-16BE after
// FE FF, UTF-8 after EF BB BF; without a mark UTF-8, each byte that is not part of a UTF-8
// sequence read on its own in the ANSI code page (a file with no multi-byte UTF-8 sequence at all
// is read in that code page); an optional "sep=" line; a header row (Table, KeyHash, KeyName,
// then one column per language) whose separator, comma, tab or semicolon, splits every row; data
// rows, whose quoted fields may span lines.
//
// The read's parts, each in its own file: where the bytes come from (csv_file_source.cpp), their
// decoding (csv_decode.h), the header (csv_header.h), the scan of the rows (csv_scan.h, with the
// scan kinds in csv_scan_kinds.h), the fields' values (csv_unquote.h), the rows grouped by table
// (csv_row_collector.h), line numbers for the log (csv_line_numbers.h); csv_reader.cpp runs them
// in order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/games.h"
#include "sources/csv_decode.h"
#include "sources/csv_header.h"
#include "sources/csv_line_numbers.h"
#include "sources/csv_read_report.h"
#include "sources/language_columns.h"
#include "sources/text_rows.h"

namespace glossmill::sources {

// What a read needs to know besides the file: the language whose column it takes, the game whose
// key column rule applies, a column chosen by name whatever the language (empty: none), whether
// an empty cell takes the text of the american, then the english column of its row; and where
// to say what it saw, if anywhere.
struct CsvReadOptions {
    int languageNumber = 0;
    host::Game game = host::Game::III;
    std::u16string_view columnName = {};
    bool emptyTextFallback = false;
    CsvReadReport* report = nullptr;
};

// Reads the file's bytes into `rows`, replacing what they held. Returns false when the content
// cannot be used (shorter than 2 bytes, or nothing but a separator line) or memory runs out; the
// rows are then left exactly as they were.
bool ReadCustomTextCsvContent(std::string_view bytes, const CsvReadOptions& options,
                              TextRows& rows);

// Reads the file at `path` (absolute, in UTF-8: os::OpenSharedUtf8; nullptr reads nothing) whole,
// as ReadCustomTextCsvContent does. Returns false, the rows left as they were, when the file cannot
// be opened or read whole, is shorter than 2 bytes, or does not fit in memory.
bool ReadCustomTextCsvFile(const char* path, const CsvReadOptions& options, TextRows& rows);

// The bytes of a CSV file in order, for a read: Read(to, size) reads the next `size` of them into
// `to`; false when they cannot be had. A read asks for the first two bytes, then for the rest.
class CsvByteSource {
public:
    virtual bool Read(char* to, std::size_t size) = 0;

protected:
    ~CsvByteSource() = default;
};

// Reads a CSV file of `size` bytes from `source`, as ReadCustomTextCsvFile reads a file. Returns
// false, the rows left as they were, as ReadCustomTextCsvFile does, also when the source fails
// part way.
bool ReadCustomTextCsvFrom(std::size_t size, CsvByteSource& source, const CsvReadOptions& options,
                           TextRows& rows);

// What a line break inside a quoted field becomes in `game`'s texts: San Andreas's ~n~, which
// breaks the line there; a space in III and Vice City, which break no line at ~n~.
std::u16string_view CsvLineBreak(host::Game game);

}  // namespace glossmill::sources
