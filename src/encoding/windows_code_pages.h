// The single-byte ANSI code pages of Windows (874 and 1250 to 1258) as tables of the project's
// own, the same on every platform. Each maps every byte to one UTF-16 unit and back: the bytes a
// code page leaves unassigned map as Windows maps them (to the C1 control of the same value or to
// a private-use character), so a text converted to units returns to its bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace glossmill::encoding {

struct WindowsCodePage {
    std::uint32_t number;                   // 1251
    const char* name;                       // "Cyrillic"
    std::array<char16_t, 128> upper;        // the units of the bytes 0x80 to 0xFF; below is ASCII
    std::array<std::uint32_t, 128> byUnit;  // (unit << 8) | byte for the upper half, by unit
};

// The table of a code page number, or nullptr when it is not one of these code pages.
const WindowsCodePage* FindWindowsCodePage(std::uint32_t number);

char16_t CodePageToUnit(const WindowsCodePage& page, unsigned char byte);
// The byte of a unit, or -1 when the code page has none.
int UnitToCodePage(const WindowsCodePage& page, char16_t unit);

std::u16string DecodeCodePage(const WindowsCodePage& page, std::string_view bytes);
// Converts up to the first 0 unit; a unit without a byte, and a surrogate pair (one
// character), becomes '?', the code pages' default character.
std::string EncodeCodePage(const WindowsCodePage& page, std::u16string_view text);

}  // namespace glossmill::encoding
