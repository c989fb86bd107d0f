// The choice of the custom-text CSV file's language column for the game's current language.
#pragma once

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

}  // namespace glossmill::sources
