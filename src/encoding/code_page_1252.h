// Windows code page 1252, the project's own table, the same on every platform: every byte maps to
// one UTF-16 unit and back. The five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the units of the same value, so a text read from a game file returns to its bytes.
#pragma once

#include <string>
#include <string_view>

namespace glossmill::encoding {

char16_t CodePage1252ToUnit(unsigned char byte);
// The byte for a unit, or '?' (the code page's default character) when it has none.
unsigned char UnitToCodePage1252(char16_t unit);

std::u16string DecodeCodePage1252(std::string_view bytes);
// Converts up to the first 0 unit; every unit without a byte becomes '?'. A surrogate pair
// counts as one character and so gives a single '?'.
std::string EncodeCodePage1252(std::u16string_view text);

}  // namespace glossmill::encoding
