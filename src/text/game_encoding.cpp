#include "text/game_encoding.h"

#include "encoding/code_page_1252.h"

namespace glossmill::text {
namespace {

constinit SanAndreasEncoding g_encoding = SanAndreasEncoding::CodePage1252;

bool IsHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Encodes the character that starts at text[i] into `out` (at most 4 bytes) and moves i past it.
// A surrogate pair is one character; a lone surrogate becomes U+FFFD in UTF-8 and '?' in 1252.
std::size_t EncodeCharacter(std::u16string_view text, std::size_t& i, bool utf8, char* out) {
    char32_t c = text[i++];
    if (c < 0x80) {  // the same byte in both encodings
        out[0] = static_cast<char>(c);
        return 1;
    }
    const bool pair =
        IsHighSurrogate(static_cast<char16_t>(c)) && i < text.size() && IsLowSurrogate(text[i]);
    if (pair) c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
    if (!utf8) {
        out[0] =
            pair ? '?' : static_cast<char>(encoding::UnitToCodePage1252(static_cast<char16_t>(c)));
        return 1;
    }
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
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

}  // namespace

void UseSanAndreasEncoding(SanAndreasEncoding encoding) {
    g_encoding = encoding;
}

SanAndreasEncoding CurrentSanAndreasEncoding() {
    return g_encoding;
}

void AppendGameEncoding(std::u16string_view text, std::string& out) {
    const bool utf8 = g_encoding == SanAndreasEncoding::Utf8;
    char bytes[4];
    for (std::size_t i = 0; i < text.size() && text[i] != 0;) {
        out.append(bytes, EncodeCharacter(text, i, utf8, bytes));
    }
}

std::string ToGameEncoding(std::u16string_view text) {
    std::string out;
    AppendGameEncoding(text, out);
    return out;
}

std::size_t EncodeGameTextInto(std::u16string_view text, char* out, std::size_t capacity) {
    const bool utf8 = g_encoding == SanAndreasEncoding::Utf8;
    std::size_t used = 0;
    char bytes[4];
    for (std::size_t i = 0; i < text.size() && text[i] != 0;) {
        if (text[i] < 0x80 && used + 2 <= capacity) {  // the common case, one byte
            out[used++] = static_cast<char>(text[i++]);
            continue;
        }
        const std::size_t n = EncodeCharacter(text, i, utf8, bytes);
        if (used + n + 1 > capacity) break;  // keep room for the terminator
        for (std::size_t k = 0; k < n; ++k) out[used++] = bytes[k];
    }
    out[used] = '\0';
    return used;
}

}  // namespace glossmill::text
