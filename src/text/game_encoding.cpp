#include "text/game_encoding.h"

#include "encoding/code_page_1252.h"
#include "encoding/windows_code_pages.h"
#include "host/os.h"

namespace glossmill::text {
namespace {

bool IsHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

constinit SanAndreasEncodingChoice g_choice;

// The current choice, as the encoder uses it.
struct Target {
    bool utf8 = false;
    std::uint32_t codePage = 0;  // 0: code page 1252 through the project's own table
};

Target CurrentTarget() {
    switch (g_choice.encoding) {
        case SanAndreasEncoding::Utf8:
            return {true, 0};
        case SanAndreasEncoding::WindowsCodePage:
            return {false, g_choice.codePage};
        case SanAndreasEncoding::CodePage1252:
            break;
    }
    return {};
}

unsigned char SingleByte(const Target& target, char16_t unit) {
    if (target.codePage == 0) return encoding::UnitToCodePage1252(unit);
    const int byte = os::EncodeUnitWithCodePage(target.codePage, unit);
    return byte < 0 ? '?' : static_cast<unsigned char>(byte);
}

// Encodes the character that starts at text[i] into `out` (at most 4 bytes) and moves i past it.
// A surrogate pair is one character; a lone surrogate becomes U+FFFD in UTF-8 and '?' in a code
// page.
std::size_t EncodeCharacter(std::u16string_view text, std::size_t& i, const Target& target,
                            char* out) {
    char32_t c = text[i++];
    if (c < 0x80) {  // the same byte in both encodings
        out[0] = static_cast<char>(c);
        return 1;
    }
    const bool pair =
        IsHighSurrogate(static_cast<char16_t>(c)) && i < text.size() && IsLowSurrogate(text[i]);
    if (pair) c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
    if (!target.utf8) {
        out[0] = pair ? '?' : static_cast<char>(SingleByte(target, static_cast<char16_t>(c)));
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

SanAndreasEncodingChoice SanAndreasEncodingOfSetting(std::int32_t setting) {
    if (setting == 2) return {SanAndreasEncoding::Utf8, 0};
    if (setting > 0 && setting != 1252 &&
        encoding::FindWindowsCodePage(static_cast<std::uint32_t>(setting))) {
        return {SanAndreasEncoding::WindowsCodePage, static_cast<std::uint32_t>(setting)};
    }
    return {};
}

void UseSanAndreasEncoding(SanAndreasEncodingChoice choice) {
    // A code page the project cannot convert with counts as code page 1252.
    if (choice.encoding == SanAndreasEncoding::WindowsCodePage &&
        !encoding::FindWindowsCodePage(choice.codePage)) {
        choice = {};
    }
    g_choice = choice;
}

SanAndreasEncodingChoice CurrentSanAndreasEncoding() {
    return g_choice;
}

void AppendGameEncoding(std::u16string_view text, std::string& out) {
    const Target target = CurrentTarget();
    char bytes[4];
    for (std::size_t i = 0; i < text.size() && text[i] != 0;) {
        out.append(bytes, EncodeCharacter(text, i, target, bytes));
    }
}

std::string ToGameEncoding(std::u16string_view text) {
    std::string out;
    AppendGameEncoding(text, out);
    return out;
}

std::size_t EncodeGameTextInto(std::u16string_view text, char* out, std::size_t capacity) {
    const Target target = CurrentTarget();
    std::size_t used = 0;
    char bytes[4];
    for (std::size_t i = 0; i < text.size() && text[i] != 0;) {
        if (text[i] < 0x80 && used + 2 <= capacity) {  // the common case, one byte
            out[used++] = static_cast<char>(text[i++]);
            continue;
        }
        const std::size_t n = EncodeCharacter(text, i, target, bytes);
        if (used + n + 1 > capacity) break;  // keep room for the terminator
        for (std::size_t k = 0; k < n; ++k) out[used++] = bytes[k];
    }
    out[used] = '\0';
    return used;
}

}  // namespace glossmill::text
