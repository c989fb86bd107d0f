// The choice of the custom-text CSV file's language column for the game's current language.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glossmill::sources {

// The cell without tabs, line feeds, carriage returns and spaces (wherever they stand), with A-Z
// lower-cased; every other code unit is kept.
std::u16string NormaliseHeaderName(std::u16string_view cell);

// The index of the column to read for `languageNumber` (0 american/english, 1 french, 2 german,
// 3 italian, 4 spanish, any other value as 0): the first of cells 3, 4, ... whose normalised name
// is the language's name, else "english" for 0, else "american", else "english", else 3. Returns
// 0 when the header row has no cell beyond the first three (no language column at all).
std::size_t LanguageColumnIndex(const std::vector<std::u16string>& header, int languageNumber);

// Why a read takes the column it takes.
enum class ColumnChoice : std::uint8_t {
    NoColumn,         // the header has no language column
    Language,         // the column of the game's language
    LanguageMissing,  // no column of the game's language: american, else english, else the first
    Named,            // the column the given name names
    NameMissing,      // no column of the given name: american, else english, else the first
};

// The column a read takes and the columns whose cells stand in for its empty cells.
struct LanguageColumns {
    std::size_t chosen = 0;         // as LanguageColumnIndex; 0: no language column
    std::size_t fallbacks[2] = {};  // "american", then "english", where found (0: none)
    ColumnChoice choice = ColumnChoice::NoColumn;
};

// With an empty `columnName`, LanguageColumnIndex for `languageNumber`; otherwise the first of
// cells 3, 4, ... whose normalised name is the normalised `columnName`, else "american", else
// "english", else 3. The fallbacks are the american and english columns other than the chosen.
LanguageColumns ChooseLanguageColumns(const std::vector<std::u16string>& header, int languageNumber,
                                      std::u16string_view columnName);

}  // namespace glossmill::sources
