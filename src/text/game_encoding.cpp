#include "text/game_encoding.h"

#include "encoding/code_page_1252.h"
#include "encoding/font_text.h"
#include "encoding/utf8.h"
#include "encoding/windows_code_pages.h"
#include "platform/os.h"

namespace glossmill::text {
namespace {

constinit SanAndreasEncodingChoice g_choice;

// The current choice, as the encoder uses it.
struct Target {
    bool utf8 = false;
    std::uint32_t codePage = 0;  // 0: code page 1252 through the project's own table
};

Target TargetOf(const SanAndreasEncodingChoice& choice) {
    switch (choice.encoding) {
        case SanAndreasEncoding::Utf8:
            return {true, 0};
        case SanAndreasEncoding::WindowsCodePage:
            // A code page the project cannot convert with counts as code page 1252.
            if (!encoding::FindWindowsCodePage(choice.codePage)) return {};
            return {false, choice.codePage};
        case SanAndreasEncoding::CodePage1252:
            break;
    }
    return {};
}

Target CurrentTarget() {
    return TargetOf(g_choice);
}

// The byte of a unit in the target code page, or -1 when it has none.
int SingleByte(const Target& target, char16_t unit) {
    if (target.codePage == 0) {
        const unsigned char byte = encoding::UnitToCodePage1252(unit);
        return byte == '?' && unit != u'?' ? -1 : byte;
    }
    return os::EncodeUnitWithCodePage(target.codePage, unit);
}

// Encodes the character that starts at text[i] into `out` (at most 4 bytes) and moves i past it.
// A surrogate pair is one character; a lone surrogate becomes U+FFFD in UTF-8. A character the
// code page has no byte for becomes its plain form (€ → EUR, « → "), else '?': never a byte that
// stands for another letter.
std::size_t EncodeCharacter(std::u16string_view text, std::size_t& i, const Target& target,
                            char* out) {
    const char32_t c = encoding::NextCharacter(text, i);
    if (c < 0x80 || target.utf8) return encoding::PutUtf8(c, out);  // ASCII: the same byte in both
    // A character above U+FFFF (a pair) has no byte in any code page.
    const int byte = c >= 0x10000 ? -1 : SingleByte(target, static_cast<char16_t>(c));
    if (byte >= 0) {
        out[0] = static_cast<char>(byte);
        return 1;
    }
    const std::u16string_view fallback = encoding::FallbackOf(c);
    for (std::size_t k = 0; k < fallback.size(); ++k) out[k] = static_cast<char>(fallback[k]);
    return fallback.size();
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

namespace {

void AppendWith(const Target& target, std::u16string_view text, std::string& out) {
    char bytes[4];
    for (std::size_t i = 0; i < text.size() && text[i] != 0;) {
        out.append(bytes, EncodeCharacter(text, i, target, bytes));
    }
}

}  // namespace

void AppendGameEncoding(std::u16string_view text, std::string& out) {
    AppendWith(CurrentTarget(), text, out);
}

std::string ToGameEncoding(std::u16string_view text) {
    std::string out;
    AppendGameEncoding(text, out);
    return out;
}

std::string ToGameEncoding(std::u16string_view text, SanAndreasEncodingChoice choice) {
    std::string out;
    AppendWith(TargetOf(choice), text, out);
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
