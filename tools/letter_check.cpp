#include "letter_check.h"

#include <cstdio>

#include "encoding/code_page_1252.h"
#include "encoding/font_text.h"
#include "encoding/utf8.h"
#include "platform/os.h"

namespace glossmill::tool {
namespace {

// The character as a message shows it: itself in quotes, or its number when it draws nothing
// visible.
std::string Shown(std::u16string_view character, char32_t c) {
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(c));
    if (c < 0x20 || (c >= 0x7F && c <= 0xA0) || encoding::IsSurrogate(c)) return number;
    return "'" + encoding::EncodeUtf8(character) + "' (" + number + ")";
}

// Whether San Andreas's encoding has a byte for the character (UTF-8 has one for everything).
bool Encodable(char32_t c, const text::SanAndreasEncodingChoice& choice) {
    switch (choice.encoding) {
        case text::SanAndreasEncoding::Utf8:
            return true;
        case text::SanAndreasEncoding::WindowsCodePage:
            return c <= 0xFFFF &&
                   os::EncodeUnitWithCodePage(choice.codePage, static_cast<char16_t>(c)) >= 0;
        default:
            return c == u'?' ||
                   (c <= 0xFFFF && encoding::UnitToCodePage1252(static_cast<char16_t>(c)) != '?');
    }
}

std::uint32_t CodePageOf(const text::SanAndreasEncodingChoice& choice) {
    return choice.encoding == text::SanAndreasEncoding::WindowsCodePage ? choice.codePage : 1252;
}

}  // namespace

std::optional<LetterProblem> FindLetterProblem(std::u16string_view text, const LetterRules& rules,
                                               const std::string& where) {
    const bool sa = rules.game == host::Game::SA;
    // San Andreas hands UTF-8 to fonts that draw Unicode: no table applies, nothing is a code.
    const bool unicodeFont = sa && rules.encoding.encoding == text::SanAndreasEncoding::Utf8;
    const encoding::FontTable* table = rules.table && !unicodeFont ? &*rules.table : nullptr;
    // Without a table, letters typed as Unicode are drawn at their own codes: the stock fonts
    // have none of them there. San Andreas in another code page is drawn by a font of its own.
    const bool stockCodes =
        !sa || rules.encoding.encoding == text::SanAndreasEncoding::CodePage1252;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == u'~') {
            i = encoding::TokenEnd(text, i);
            continue;
        }
        const std::size_t start = i;
        const char32_t c = encoding::NextCharacter(text, i);
        const std::u16string_view character = text.substr(start, i - start);
        if (c < 0x7F) continue;
        if (table && (table->CodeOf(c) >= 0 || !encoding::PlainFormOf(c).empty())) continue;
        if (sa && !Encodable(c, rules.encoding)) {
            const std::uint32_t codePage = CodePageOf(rules.encoding);
            return LetterProblem{
                true, Shown(character, c) + where + " has no byte in code page " +
                          std::to_string(codePage) + ": San Andreas shows it as ? (with " +
                          "SACharEncoding=" + (codePage == 1252 ? "1" : std::to_string(codePage)) +
                          ")"};
        }
        if (table) {
            return LetterProblem{false, Shown(character, c) + where + " has no code in " +
                                            rules.tableName +
                                            ": the game draws another glyph or nothing there"};
        }
        if (stockCodes && c >= 0xC0 && c <= 0xFF) {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(c));
            const bool stockHasIt =
                encoding::StockFontTable(host::Describe(rules.game).stockFont).CodeOf(c) >= 0;
            return LetterProblem{
                false, Shown(character, c) + where + " is drawn at code " + code +
                           ", where the stock fonts have no letter" +
                           (stockHasIt ? ": with FontTable=1 it becomes the font's own code "
                                         "(glossmill convert --font-table on switches the file)"
                                       : " (they have no such letter at all)")};
        }
    }
    return std::nullopt;
}

}  // namespace glossmill::tool
