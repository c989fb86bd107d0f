// glossmill check over one CSV file: the problems that change what the game shows (errors) or
// that probably are mistakes (warnings), each with its line, found with the plug-in's own reader
// functions: the same decoding, separator and rows (quoted fields over line breaks included).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/games.h"
#include "letter_check.h"

namespace glossmill::tool {

struct CheckProblem {
    std::size_t line = 0;  // 1-based; 0 for the file as a whole
    bool error = false;
    std::string message;
};

struct CsvCheckOptions {
    // The game's key rule and its letters (font table, San Andreas's encoding).
    LetterRules letters;
    // The column whose cells are checked, by name as headers are compared; empty: every column
    // after KeyName (unless a language number is given).
    std::u16string language;
    // Else the game's language number whose column is checked: the column the game reads then.
    std::optional<int> languageNumber;
    // The settings' LanguageColumn (empty: none), which takes the place of the menu's choice.
    std::u16string languageColumnSetting;
};

// The problems of a CSV file's bytes, in line order (the line where each row starts).
std::vector<CheckProblem> CheckCsv(std::string_view bytes, const CsvCheckOptions& options);

}  // namespace glossmill::tool
