// glossmill check over one CSV file: the problems that change what the game shows (errors), that
// probably are mistakes (warnings) or that are worth knowing (notes), each with its line, found
// with the plug-in's own reader functions: the same decoding, separator and rows (quoted fields
// over line breaks included) and the same decision of which column the game reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/games.h"
#include "letter_check.h"

namespace glossmill::tool {

struct CheckProblem {
    std::size_t line = 0;  // 1-based; 0 for the file as a whole
    bool error = false;
    std::string message;
    bool note = false;       // neither error nor warning: worth knowing
    std::size_t column = 0;  // the cell's column, so that one cell's problems stand together
};

// The game's own texts of its original language (font codes), by OriginalTextKey.
using GameOriginals = std::unordered_map<std::string, std::u16string>;

// A key of GameOriginals: the table's name (UTF-8) and the key as kept (see KeptKey).
inline std::string OriginalTextKey(std::string_view table, std::string_view kept) {
    std::string key(table);
    key += '\0';
    key += kept;
    return key;
}

struct CsvCheckOptions {
    // The game's key rule and its letters (font table, San Andreas's encoding).
    LetterRules letters;
    // The column whose cells are checked, by name as headers are compared; empty: the columns
    // the game reads (unless a language number is given).
    std::u16string language;
    // Else the game's language number whose column is checked: the column the game reads then.
    std::optional<int> languageNumber;
    // The settings' LanguageColumn (empty: none), which takes the place of the menu's choice.
    std::u16string languageColumnSetting;
    // The game's own original texts, when its GXT files are there: the original column's cells
    // are compared with them, so that what the game's own text does already is not reported.
    const GameOriginals* gameOriginals = nullptr;
};

// A key of the file as the game keeps it, with the row that gives it (the first row of a key).
struct CsvKey {
    std::u16string table;
    std::string kept;   // III, Vice City: its bytes (at most 8); San Andreas: its hash, 0x%08X
    std::string shown;  // as messages name it: the name, else (San Andreas) the key hash
    std::size_t line = 0;
};

struct CsvCheckResult {
    std::vector<CheckProblem> problems;    // by line, one cell's together
    std::size_t rows = 0;                  // data rows
    std::vector<std::string> columnsRead;  // names of the columns checked
    std::vector<CsvKey> keys;              // in file order
};

// The problems of a CSV file's bytes, in line order (the line where each row starts).
CsvCheckResult CheckCsv(std::string_view bytes, const CsvCheckOptions& options);

// III and Vice City keep 8 bytes of a key; San Andreas its hash.
std::string KeptKey(host::Game game, std::u16string_view key);

}  // namespace glossmill::tool
