/*
 * Converts between code page 1252 bytes and UTF-16 units through one 32-entry table for bytes 0x80
 * to 0x9F; every other byte maps to the unit of the same value. Decoding goes byte for byte, and
 * encoding goes character by character, searching the table in reverse and falling back to '?'.
 */
#include "encoding/code_page_1252.h"

#include <array>

#include "encoding/utf8.h"

namespace glossmill::encoding {
namespace {

// Units of the bytes 0x80 to 0x9F; the unassigned bytes keep their own value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char16_t CodePage1252ToUnit(unsigned char byte) {
    // For example, byte 0x85 reads entry 5 of the table.
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

unsigned char UnitToCodePage1252(char16_t unit) {
    // Units outside the ranges that map straight through are searched in the table, so the unit
    // 0x0081 read from byte 0x81 returns to 0x81.
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<unsigned char>(unit);
    for (unsigned i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == unit) return static_cast<unsigned char>(0x80 + i);
    }
    return '?';
}

std::u16string DecodeCodePage1252(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (char c : bytes) out.push_back(CodePage1252ToUnit(static_cast<unsigned char>(c)));
    return out;
}

std::string EncodeCodePage1252(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    // NextCharacter moves i past one or two units, so a pair yields a single output byte.
    for (std::size_t i = 0; i < text.size() && text[i] != 0;) {
        const char32_t c = NextCharacter(text, i);
        // A character above U+FFFF: one character, one default character.
        out.push_back(
            c >= 0x10000 ? '?' : static_cast<char>(UnitToCodePage1252(static_cast<char16_t>(c))));
    }
    return out;
}

}  // namespace glossmill::encoding
