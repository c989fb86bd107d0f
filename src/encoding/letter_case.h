// Letter case of UTF-16 text and of ASCII, for comparisons that ignore it.
#pragma once

#include <string>
#include <string_view>

namespace glossmill::encoding {

// The capital of a letter of the Latin (ASCII and Latin-1), Greek and Cyrillic alphabets, as
// Windows' upper-case table maps them one to one; every other unit as it is.
char16_t UpperCase(char16_t unit);

// The text with UpperCase applied to every unit.
std::u16string UpperCased(std::u16string_view text);

// ASCII letter case, for names, keys and file extensions, whose other bytes compare as they are
// (as the C runtime's functions do in the "C" locale).
constexpr char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view ending);

}  // namespace glossmill::encoding
