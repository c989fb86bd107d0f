// The value of a hexadecimal digit, in whichever character type the text is.
#pragma once

namespace glossmill::encoding {

// 0 to 15 for 0-9, a-f and A-F; -1 for any other character.
constexpr int HexDigitValue(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
    if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
    return -1;
}

// A byte of 8-bit text: a byte above 0x7F is no digit, whatever the signedness of char.
constexpr int HexDigitValue(char c) {
    return HexDigitValue(static_cast<char32_t>(static_cast<unsigned char>(c)));
}

}  // namespace glossmill::encoding
