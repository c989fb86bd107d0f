// UTF-8 to and from UTF-16, the project's own code, the same on every platform.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glossmill::encoding {

// UTF-16's surrogates: a high one followed by a low one is one character above U+FFFF.
constexpr bool IsHighSurrogate(char32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}
constexpr bool IsSurrogate(char32_t u) {
    return u >= 0xD800 && u <= 0xDFFF;
}

// The character that starts at text[i] (i < text.size()), and moves i past it: a surrogate pair
// is one character (above U+FFFF), a lone surrogate is returned as it is.
constexpr char32_t NextCharacter(std::u16string_view text, std::size_t& i) {
    const char32_t c = text[i++];
    if (IsHighSurrogate(c) && i < text.size() && IsLowSurrogate(text[i])) {
        return 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
    }
    return c;
}

// Writes the character as UTF-16 at `out` (room for 2 units): one unit, or a surrogate pair
// above U+FFFF. Returns the units written.
constexpr std::size_t PutUtf16(char32_t c, char16_t* out) {
    if (c < 0x10000) {
        out[0] = static_cast<char16_t>(c);
        return 1;
    }
    c -= 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (c >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    return 2;
}

inline void AppendUtf16(char32_t c, std::u16string& out) {
    char16_t units[2];
    out.append(units, PutUtf16(c, units));
}

// Writes the character as UTF-8 at `out` (room for 4 bytes); a surrogate, which UTF-8 cannot
// hold, becomes U+FFFD. Returns the bytes written.
constexpr std::size_t PutUtf8(char32_t c, char* out) {
    if (IsSurrogate(c)) c = 0xFFFD;
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

// Decodes UTF-8; every invalid sequence becomes U+FFFD, one for each maximal subpart (the
// Unicode standard's recommended practice): encoded surrogates and overlong forms are invalid.
std::u16string DecodeUtf8(std::string_view bytes);

// DecodeUtf8 into `out`, which has room for bytes.size() units; returns the units written. Every
// unit is written only after the bytes it comes from have been read, and never more units than
// bytes read so far, so the bytes may lie in the upper half of the output's own memory (at byte
// offset bytes.size() of a buffer of bytes.size() units): a file is then decoded in place.
std::size_t DecodeUtf8Into(std::string_view bytes, char16_t* out);

// Whether the bytes are well-formed UTF-8 throughout (what DecodeUtf8 decodes without U+FFFD).
bool IsValidUtf8(std::string_view bytes);

// Text that is UTF-8 but for a few bytes typed or pasted in an 8-bit code page: each byte that
// is not part of a well-formed UTF-8 sequence (a stray byte) is one character of that code page
// on its own, `highBytes[byte - 0x80]`, a unit above 0x7F. A sequence cut short or interrupted is
// no sequence: each of its bytes is a stray byte.
struct StrayByteTable {
    char16_t highBytes[128];
};

// What a decoding with stray bytes met.
struct MixedUtf8Decoding {
    std::size_t units = 0;           // written to the output
    std::size_t strayBytes = 0;      // bytes read on their own in the code page
    bool multiByteSequence = false;  // at least one well-formed sequence of two or more bytes
};

// Told of each stray byte of a text that holds a multi-byte sequence, in order: `unit` is where
// its unit lies in the output, and every unit before it has been written. (Of a text without
// one, which the code page reads whole the same way, it hears nothing.)
class StrayByteListener {
public:
    virtual void StrayByte(std::size_t unit) = 0;

protected:
    ~StrayByteListener() = default;
};

// Decodes UTF-8 with stray bytes into `out`, which has room for bytes.size() units (one unit per
// stray byte, so never more units than bytes). The bytes may lie in the upper half of the
// output's own memory, as for DecodeUtf8Into: no unit is written over a byte not yet read. Without
// stray bytes the output is DecodeUtf8's; with stray bytes and no multi-byte sequence it is the
// code page's reading of every byte.
MixedUtf8Decoding DecodeUtf8WithStrayBytesInto(std::string_view bytes, char16_t* out,
                                               const StrayByteTable& table,
                                               StrayByteListener* listener = nullptr);

// What DecodeUtf8WithStrayBytesInto would find, without writing anything.
MixedUtf8Decoding SurveyUtf8WithStrayBytes(std::string_view bytes);

// Encodes UTF-16 up to its first 0 unit; a lone surrogate becomes U+FFFD (EF BF BD).
std::string EncodeUtf8(std::u16string_view text);

}  // namespace glossmill::encoding
