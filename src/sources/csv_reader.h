// The custom-text CSV file: UTF-16LE after FF FE, else UTF-8 (optional EF BB BF); an optional
// "sep=" line; a header row (Table, KeyHash, KeyName, then one column per language); data rows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/games.h"

namespace glossmill::sources {

// The file's bytes to UTF-16 text.
std::u16string DecodeCsvContent(std::string_view bytes);

// One line (without its line feed and final carriage return) to its fields; at least one.
std::vector<std::u16string> SplitCsvLine(std::u16string_view line);

// Reads the file's bytes into the main rows and the mission table map, taking the column of
// `languageNumber` and the key column rule of `game`. Returns false when the content cannot be
// used; the stores are then left exactly as they were.
bool ReadCustomTextCsvContent(std::string_view bytes, int languageNumber, host::Game game);

// Reads the file at `path` (absolute) with the game's current language number and the active
// game's rules. A file that cannot be opened or used leaves the stores as they were.
void ReadCustomTextCsv(const char* path);

}  // namespace glossmill::sources
