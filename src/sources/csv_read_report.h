// What one read of the custom-text CSV file saw: the reader fills it in, and the plug-in's log and
// the tool say it to the user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sources/language_columns.h"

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

}  // namespace glossmill::sources
