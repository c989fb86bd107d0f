/*
 * Upper-cases UTF-16 one unit at a time by fixed range offsets, and compares ASCII strings
 * ignoring case through AsciiUpper.
 */
#include "encoding/letter_case.h"

namespace glossmill::encoding {

char16_t UpperCase(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
    // ÷ (U+00F7) lies inside the lower-case Latin-1 range but is no letter, so it is skipped.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);  // à..þ
    if (c == 0xFF) return 0x178;                                                      // ÿ
    // Final sigma ς (U+03C2) maps to Σ (U+03A3), as σ does.
    if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? 0x3A3 : static_cast<char16_t>(c - 0x20);
    if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);  // а..я
    // ѐ..џ lie 0x50 above their capitals: ё (U+0451) becomes Ё (U+0401).
    if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);  // ѐ..џ
    return c;
}

std::u16string UpperCased(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& u : out) u = UpperCase(u);
    return out;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
}

bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view ending) {
    // The size check comes first so that the substr start is never past the end.
    return text.size() >= ending.size() &&
           EqualsIgnoringAsciiCase(text.substr(text.size() - ending.size()), ending);
}

}  // namespace glossmill::encoding
