// The custom-text CSV file: UTF-16LE after FF FE, UTF-16BE after FE FF, UTF-8 after EF BB BF;
// without a mark UTF-8, each byte that is not part of a UTF-8 sequence read on its own in the ANSI
// code page (a file with no multi-byte UTF-8 sequence at all is read in that code page); an
// optional "sep=" line; a header row (Table, KeyHash,
// KeyName, then one column per language) whose separator, comma, tab or semicolon, splits every
// row; data rows, whose quoted fields may span lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/games.h"
#include "sources/language_columns.h"
#include "sources/text_rows.h"

namespace glossmill::sources {

// What one read of the CSV file saw, for the plug-in's log and the tool: the reader fills it and
// knows nothing of where it goes.
struct CsvReadReport {
    enum class Outcome {
        NotRead,            // no read was made
        Read,               // the rows were replaced by the file's
        Missing,            // nothing at the path
        Folder,             // a folder at the path
        Unreadable,         // there, but it could not be opened or read whole
        TooShort,           // fewer than 2 bytes
        OnlySeparatorLine,  // nothing after the "sep=" line
        OutOfMemory,
    };
    // Ansi: no mark, and bytes that are not UTF-8 but no multi-byte UTF-8 sequence: read in the
    // ANSI code page `codePage`.
    enum class Encoding { Utf16, Utf16BigEndian, Utf8, Utf8WithMark, Ansi };
    static constexpr std::size_t kSkippedLinesKept = 5;
    static constexpr std::size_t kStrayLinesKept = 5;
    static constexpr std::size_t kColumnNameSize = 40;

    Outcome outcome = Outcome::NotRead;
    Encoding encoding = Encoding::Utf8;
    std::uint32_t codePage = 0;  // the ANSI code page of an Ansi read, or of the stray bytes
    // Bytes of a file without a mark that are not part of a UTF-8 sequence, each read on its own
    // in the ANSI code page, and the lines (1-based) that hold them, the first few by number. An
    // Ansi read counts every byte above 0x7F and places none on its line.
    std::size_t strayBytes = 0;
    std::size_t strayLines = 0;
    std::size_t strayLineNumbers[kStrayLinesKept] = {};
    char16_t separator = u',';
    std::size_t headerFields = 0;
    std::size_t languageColumn = 0;  // 0: the header has no language column
    ColumnChoice columnChoice = ColumnChoice::NoColumn;
    char16_t columnName[kColumnNameSize] = {};  // its header cell, cut to fit
    std::size_t columnNameSize = 0;
    std::size_t rowsRead = 0;
    // Rows too short to reach the language column; the first few by line number (1-based).
    std::size_t rowsSkipped = 0;
    std::size_t skippedLines[kSkippedLinesKept] = {};
    std::size_t missionTables = 0;
    // Empty cells of the language column that took the text of the american or english column
    // of their row.
    std::size_t emptyCellsFilled = 0;

    std::u16string_view ColumnName() const { return {columnName, columnNameSize}; }
};

// Why a file that is there gives nothing, as the log and glossmill check both say it: "X cannot
// be read (...)". A file another program holds open without sharing it is the usual cause.
inline constexpr const char* kUnreadableFileReason =
    "cannot be read (open in another program that locks it?)";

// The encoding as a user reads it: "UTF-16 (little-endian, with its mark)", "UTF-16 (big-endian,
// with its mark)", "UTF-8 with its mark", "UTF-8 (no mark)", "the ANSI code page"; the report's
// codePage gives the ANSI code page's number.
const char* CsvEncodingName(CsvReadReport::Encoding encoding);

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

// The file's bytes to UTF-16 text: UTF-16LE after FF FE, UTF-16BE after FE FF; UTF-8 after
// EF BB BF (invalid sequences as U+FFFD); without a mark UTF-8 with each stray byte read in the
// ANSI code page, or the ANSI code page throughout when no multi-byte UTF-8 sequence is there.
// `report`, when given, receives the encoding, the code page and the stray bytes' lines.
std::u16string DecodeCsvContent(std::string_view bytes, CsvReadReport* report = nullptr);

// One line (without its line feed and final carriage return) to its fields; at least one. A field
// is quoted when it starts with a double quote; every other double quote is an ordinary unit.
std::vector<std::u16string> SplitCsvLine(std::u16string_view line, char16_t separator = u',');

// The header row of the decoded text, as the reader takes it (after a separator line); empty
// when there is none.
std::vector<std::u16string> CsvHeaderRow(std::u16string_view content);

// Where the data rows of the decoded text start: after the separator line and the header row;
// `separator`, when given, receives the separator that the header row names.
std::size_t CsvDataRowsStart(std::u16string_view content, char16_t* separator = nullptr);

// Reads the file's bytes into `rows`, replacing what they held. Returns false when the content
// cannot be used (shorter than 2 bytes, or nothing but a separator line) or memory runs out; the
// rows are then left exactly as they were.
bool ReadCustomTextCsvContent(std::string_view bytes, const CsvReadOptions& options,
                              TextRows& rows);

// Reads the file at `path` (absolute; nullptr reads nothing) whole, as ReadCustomTextCsvContent
// does. Returns false, the rows left as they were, when the file cannot be opened or read whole,
// is shorter than 2 bytes, or does not fit in memory.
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

// The line numbers (counted from 1) of places in a read's decoded text (TextRows::SourceText()),
// by counting line breaks up to them: quoted fields over several lines count every line. Places
// asked for in increasing order cost one pass over the text together.
class TextLineCounter {
public:
    explicit TextLineCounter(std::u16string_view text) : text_(text) {}
    // 0 when `at` lies outside the text.
    std::size_t LineOf(const char16_t* at);

private:
    std::u16string_view text_;
    std::size_t counted_ = 0;
    std::size_t line_ = 1;
};

}  // namespace glossmill::sources
