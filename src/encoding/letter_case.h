// Letter case of UTF-16 text, for comparisons that ignore it.
#pragma once

#include <string>
#include <string_view>

namespace glossmill::encoding {

// The capital of a letter of the Latin (ASCII and Latin-1), Greek and Cyrillic alphabets, as
// Windows' upper-case table maps them one to one; every other unit as it is.
char16_t UpperCase(char16_t unit);

// The text with UpperCase applied to every unit.
std::u16string UpperCased(std::u16string_view text);

}  // namespace glossmill::encoding
