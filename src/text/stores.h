// The plug-in's text stores: the rows read from the custom-text CSV file and the CLEO text list.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "sources/text_rows.h"

namespace glossmill::text {

// The rows of the last complete read of the custom-text CSV file: the table "MAIN" and every
// other table by exact name. Empty at start.
sources::TextRows& CustomTextRows();

// The CLEO text list: entries of an 8-bit key (at most 7 characters as the reader stores them)
// and a UTF-16 text, in the order appended. A lookup finds the first entry whose key matches over
// at most 8 characters, ASCII letter case ignored.
void AppendCleoText(std::string_view key, std::u16string text);
// The matching entry's text, ended by two 0 units, or nullptr. Valid until the list is cleared.
const char16_t* FindCleoText(const char* key);
void ClearCleoTexts();
std::size_t CleoTextCount();
// The key of the entry appended `index`-th (index < CleoTextCount()).
std::string_view CleoTextKey(std::size_t index);

}  // namespace glossmill::text
