// The custom-text CSV file: UTF-16LE after FF FE, else UTF-8 (optional EF BB BF); an optional
// "sep=" line; a header row (Table, KeyHash, KeyName, then one column per language); data rows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/games.h"
#include "sources/text_rows.h"

namespace glossmill::sources {

// What a read needs to know besides the file: the language whose column it takes and the game
// whose key column rule applies.
struct CsvReadOptions {
    int languageNumber = 0;
    host::Game game = host::Game::III;
};

// The file's bytes to UTF-16 text.
std::u16string DecodeCsvContent(std::string_view bytes);

// One line (without its line feed and final carriage return) to its fields; at least one.
std::vector<std::u16string> SplitCsvLine(std::u16string_view line);

// The header row of the decoded text, as the reader takes it (after a separator line); empty
// when there is none.
std::vector<std::u16string> CsvHeaderRow(std::u16string_view content);

// Where the data rows of the decoded text start: after the separator line and the header row.
std::size_t CsvDataRowsStart(std::u16string_view content);

// Reads the file's bytes into `rows`, replacing what they held. Returns false when the content
// cannot be used (shorter than 2 bytes, or nothing but a separator line) or memory runs out; the
// rows are then left exactly as they were.
bool ReadCustomTextCsvContent(std::string_view bytes, const CsvReadOptions& options,
                              TextRows& rows);

// Reads the file at `path` (absolute; nullptr reads nothing) with one read of its whole size, as
// ReadCustomTextCsvContent does. Returns false, the rows left as they were, when the file cannot
// be opened or read whole, is shorter than 2 bytes, or does not fit in memory.
bool ReadCustomTextCsvFile(const char* path, const CsvReadOptions& options, TextRows& rows);

// The options of a read in the running game: its current language number and its key rule.
CsvReadOptions GameCsvReadOptions();

}  // namespace glossmill::sources
