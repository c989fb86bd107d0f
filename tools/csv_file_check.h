// What makes the game read no text at all from a CSV file, as check and every other command that
// reads one say it: a file with nothing in it, line ends the reader does not split at, a header
// row it cannot split into the Table, KeyHash, KeyName and language columns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "csv_check.h"
#include "sources/csv_header.h"

namespace glossmill::tool {

// What an empty CSV file holds, in words ("nothing", "only a byte order mark", "only the line
// sep=,"); empty when the file holds a header row. The game reads no text from such a file.
std::string EmptyFileContent(std::string_view bytes);

// The one message every command gives for an empty file: "is empty (it holds WHAT): the game
// reads no text from it", to follow the file's path.
std::string EmptyFileMessage(const std::string& what);

// The problems of the head of a decoded file (`content`) that leave the game without a text: line
// ends of a carriage return alone, a separator line that names a separator the reader does not
// split at, a header row of fewer than four fields. `headerLine` is the header row's line.
std::vector<CheckProblem> CheckFileHead(std::u16string_view content,
                                        const sources::CsvHeader& header, std::size_t headerLine);

}  // namespace glossmill::tool
