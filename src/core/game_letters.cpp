#include "core/game_letters.h"

#include <cstdio>

#include "core/font_setting.h"
#include "encoding/utf8.h"
#include "encoding/windows_code_pages.h"

namespace glossmill::core {
namespace {

void AppendUnknown(std::uint32_t code, std::u16string& out) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "\\x{%02X}", static_cast<unsigned>(code));
    for (const char* p = hex; *p; ++p) out.push_back(static_cast<char16_t>(*p));
}

}  // namespace

GameLetters::GameLetters(const host::GameDescription& game,
                         const std::optional<encoding::FontTable>& table,
                         text::SanAndreasEncodingChoice encoding)
    : game_(&game), encoding_(encoding) {
    const bool sa = game.textsAreBytes;
    utf8_ = sa && encoding.encoding == text::SanAndreasEncoding::Utf8;
    if (table) {
        if (const auto units = GameFontCodeUnits(game, encoding)) letters_.emplace(*table, *units);
    }
    if (utf8_) return;  // fonts that draw Unicode: no table applies
    if (table) {
        glyphs_ = *table;
    } else if (sa && encoding.encoding == text::SanAndreasEncoding::WindowsCodePage &&
               encoding::FindWindowsCodePage(encoding.codePage)) {
        codePageGlyphs_ = encoding.codePage;  // a font laid out in that code page
    } else {
        glyphs_ = encoding::StockFontTable(game.stockFont);
    }
}

std::u16string GameLetters::ToGame(std::u16string_view typed, TypedText kind) const {
    if (kind == TypedText::Letters && letters_) return letters_->ToGameCodes(typed);
    return std::u16string(typed);
}

std::string GameLetters::ToGameBytes(std::u16string_view typed, TypedText kind) const {
    return text::ToGameEncoding(ToGame(typed, kind), encoding_);
}

bool GameLetters::AppendDrawnCode(std::uint32_t code, std::u16string& out) const {
    const char32_t letter = code <= 0xFF ? glyphs_.CharacterAt(static_cast<std::uint8_t>(code)) : 0;
    if (letter != 0) {
        encoding::AppendUtf16(letter, out);
    } else if (code == u'\\') {
        out += u"\\\\";  // so that \x{...} always means a code
    } else if (code >= 0x20 && code < 0x7F) {
        out.push_back(static_cast<char16_t>(code));
    } else {
        AppendUnknown(code, out);
        return false;
    }
    return true;
}

std::u16string GameLetters::DrawnUnits(std::u16string_view units) const {
    std::u16string out;
    for (std::size_t i = 0; i < units.size();) {
        if (units[i] == u'~') {
            const std::size_t end = encoding::TokenEnd(units, i);
            out.append(units.substr(i, end - i));
            i = end;
            continue;
        }
        AppendDrawnCode(units[i++], out);
    }
    return out;
}

std::u16string GameLetters::DrawnBytes(std::string_view bytes) const {
    if (utf8_) {
        std::u16string out;
        for (const char16_t u : encoding::DecodeUtf8(bytes)) {
            if (u == u'\\') {
                out += u"\\\\";
            } else if (u < 0x20) {
                AppendUnknown(u, out);
            } else {
                out.push_back(u);
            }
        }
        return out;
    }
    const encoding::WindowsCodePage* page =
        codePageGlyphs_ ? encoding::FindWindowsCodePage(codePageGlyphs_) : nullptr;
    std::u16string out;
    for (std::size_t i = 0; i < bytes.size();) {
        if (bytes[i] == '~') {
            std::size_t end = bytes.find('~', i + 1);
            end = end == std::string_view::npos ? bytes.size() : end + 1;
            for (; i < end; ++i) out.push_back(static_cast<unsigned char>(bytes[i]));
            continue;
        }
        const unsigned char byte = static_cast<unsigned char>(bytes[i++]);
        if (!page || byte < 0x80) {
            AppendDrawnCode(byte, out);
            continue;
        }
        // The code page's letter; a byte it leaves unassigned has no known glyph.
        const char16_t unit = encoding::CodePageToUnit(*page, byte);
        if ((unit >= 0x80 && unit < 0xA0) || (unit >= 0xE000 && unit <= 0xF8FF)) {
            AppendUnknown(byte, out);
        } else {
            out.push_back(unit);
        }
    }
    return out;
}

std::u16string GameLetters::Drawn(std::u16string_view typed, TypedText kind) const {
    return game_->textsAreBytes ? DrawnBytes(ToGameBytes(typed, kind))
                                : DrawnUnits(ToGame(typed, kind));
}

std::vector<LetterChange> GameLetters::Changes(std::u16string_view typed, TypedText kind) const {
    std::vector<LetterChange> changes;
    const bool sa = game_->textsAreBytes;
    const bool letters = kind == TypedText::Letters && letters_;
    const std::u16string marker = u"\\x{";
    for (std::size_t i = 0; i < typed.size();) {
        const std::size_t start = i;
        if (typed[i] == u'~') {
            i = encoding::TokenEnd(typed, i);
            continue;
        }
        const char32_t c = encoding::NextCharacter(typed, i);
        const std::u16string_view character = typed.substr(start, i - start);
        std::u16string game;
        if (letters) {
            letters_->AppendGameCode(c, game);
        } else {
            game = character;
        }
        std::u16string drawn;
        bool lost = false, plain = false;
        if (sa) {
            const std::string bytes = text::ToGameEncoding(game, encoding_);
            drawn = DrawnBytes(bytes);
            lost = c != u'?' && bytes == "?";
            if (letters) {
                plain = !lost && game == encoding::PlainFormOf(c);
            } else {
                // A character past ASCII that came out as ASCII took its plain form.
                bool ascii = true;
                for (char b : bytes) ascii = ascii && static_cast<unsigned char>(b) < 0x80;
                plain = !lost && !utf8_ && c >= 0x80 && ascii;
            }
        } else {
            drawn = DrawnUnits(game);
            lost = c != u'?' && game == u"?";
            plain = !lost && letters && game == encoding::PlainFormOf(c);
        }
        const bool unknown = drawn.find(marker) != std::u16string::npos;
        // A C1 control stands for the font code of its value, in every kind of text.
        const bool code = c >= 0x80 && c < 0xA0;
        // The drawing shows a backslash doubled.
        const std::u16string asShown = c == u'\\' ? u"\\\\" : std::u16string(character);
        if (lost || plain || unknown || (letters && !code && drawn != asShown)) {
            changes.push_back({start, std::u16string(character), lost ? u"?" : drawn, lost});
        }
    }
    return changes;
}

}  // namespace glossmill::core
