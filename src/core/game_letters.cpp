#include "core/game_letters.h"

#include <cstdio>

#include "core/font_setting.h"
#include "encoding/composition.h"
#include "encoding/utf8.h"
#include "encoding/windows_code_pages.h"

namespace glossmill::core {
namespace {

void AppendMarked(const char* marker, std::uint32_t code, std::u16string& out) {
    char hex[24];
    std::snprintf(hex, sizeof hex, "\\%s{%02X}", marker, static_cast<unsigned>(code));
    for (const char* p = hex; *p; ++p) out.push_back(static_cast<char16_t>(*p));
}

void AppendUnknown(std::uint32_t code, std::u16string& out) {
    AppendMarked("x", code, out);
}

// What the stock fonts draw at an ASCII code in place of its character: a symbol (returned), or
// a button or arrow icon (`icon` set). 0: the ASCII character itself (° and ¡ are in the font
// tables).
char32_t StockAsciiGlyph(host::Game game, std::uint32_t code, bool& icon) {
    icon = false;
    switch (game) {
        case host::Game::III:
            icon = std::u16string_view(u";<=>[]{|").find(static_cast<char16_t>(code)) !=
                   std::u16string_view::npos;
            return 0;
        case host::Game::VC:
            if (code == u'#') return U'®';
            if (code == u'@') return U'™';
            if (code == u'`') return U'©';
            icon = code == u'<' || code == u'>' || code == u'{';
            return 0;
        case host::Game::SA:
            return code == u'#' ? U'®' : 0;
    }
    return 0;
}

// Vice City's renderer draws nothing for codes from 0xBC up with its fonts.
constexpr std::uint32_t kViceCityBlankFrom = 0xBC;

std::string HexCodes(std::u16string_view units) {
    std::string out;
    char hex[16];
    for (const char16_t u : units) {
        std::snprintf(hex, sizeof hex, "%s0x%02X", out.empty() ? "" : " ", unsigned{u});
        out += hex;
    }
    return out;
}

std::string HexCodes(std::string_view bytes) {
    std::string out;
    char hex[16];
    for (const char b : bytes) {
        std::snprintf(hex, sizeof hex, "%s0x%02X", out.empty() ? "" : " ",
                      unsigned{static_cast<unsigned char>(b)});
        out += hex;
    }
    return out;
}

bool IsAsciiLetter(char32_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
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
        return;
    } else {
        // III and Vice City without a table: a community font, drawn here as the stock one.
        glyphs_ = encoding::StockFontTable(game.stockFont);
        fontKnown_ = sa;
    }
    stockAscii_ = true;
}

std::u16string GameLetters::ToGame(std::u16string_view typed, TypedText kind) const {
    if (kind == TypedText::Codes) return std::u16string(typed);
    if (letters_) return letters_->ToGameCodes(typed);  // composes as it converts
    return encoding::Composed(typed);
}

std::string GameLetters::ToGameBytes(std::u16string_view typed, TypedText kind) const {
    return text::ToGameEncoding(ToGame(typed, kind), encoding_);
}

GameLetters::Glyph GameLetters::AppendDrawnCode(std::uint32_t code, std::u16string& out) const {
    const char32_t letter = code <= 0xFF ? glyphs_.CharacterAt(static_cast<std::uint8_t>(code)) : 0;
    // Shown as the font's letter or the code, since a map file may say the player's font draws
    // there; what Vice City's renderer does is said by the result.
    const bool blank = game_->game == host::Game::VC && code >= kViceCityBlankFrom;
    if (letter != 0) {
        encoding::AppendUtf16(letter, out);
        return blank ? Glyph::Blank : Glyph::Letter;
    }
    if (blank) {
        AppendUnknown(code, out);
        return Glyph::Blank;
    }
    if (stockAscii_ && code < 0x80) {
        bool icon = false;
        if (const char32_t symbol = StockAsciiGlyph(game_->game, code, icon); symbol != 0) {
            encoding::AppendUtf16(symbol, out);
            return Glyph::Letter;
        }
        if (icon) {
            AppendMarked("icon", code, out);
            return Glyph::Icon;
        }
    }
    if (code == u'\\') {
        out += u"\\\\";  // so that \x{...} always means a code
    } else if (code >= 0x20 && code < 0x7F) {
        out.push_back(static_cast<char16_t>(code));
    } else {
        AppendUnknown(code, out);
        return Glyph::Unknown;
    }
    return Glyph::Letter;
}

namespace {

// The worse of two drawings, for a character that becomes several codes.
GameLetters::Glyph Worse(GameLetters::Glyph a, GameLetters::Glyph b) {
    return static_cast<int>(a) >= static_cast<int>(b) ? a : b;
}

}  // namespace

std::u16string GameLetters::DrawnUnitsWith(std::u16string_view units, Glyph& worst) const {
    std::u16string out;
    for (std::size_t i = 0; i < units.size();) {
        if (units[i] == u'~') {
            const std::size_t end = encoding::TokenEnd(units, i);
            out.append(units.substr(i, end - i));
            i = end;
            continue;
        }
        worst = Worse(worst, AppendDrawnCode(units[i++], out));
    }
    return out;
}

std::u16string GameLetters::DrawnUnits(std::u16string_view units) const {
    Glyph worst = Glyph::Letter;
    return DrawnUnitsWith(units, worst);
}

std::u16string GameLetters::DrawnBytesWith(std::string_view bytes, Glyph& worst) const {
    if (utf8_) {
        std::u16string out;
        for (const char16_t u : encoding::DecodeUtf8(bytes)) {
            if (u == u'\\') {
                out += u"\\\\";
            } else if (u < 0x20) {
                AppendUnknown(u, out);
                worst = Worse(worst, Glyph::Unknown);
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
            worst = Worse(worst, AppendDrawnCode(byte, out));
            continue;
        }
        // The code page's letter; a byte it leaves unassigned has no known glyph.
        const char16_t unit = encoding::CodePageToUnit(*page, byte);
        if ((unit >= 0x80 && unit < 0xA0) || (unit >= 0xE000 && unit <= 0xF8FF)) {
            AppendUnknown(byte, out);
            worst = Worse(worst, Glyph::Unknown);
        } else {
            out.push_back(unit);
        }
    }
    return out;
}

std::u16string GameLetters::DrawnBytes(std::string_view bytes) const {
    Glyph worst = Glyph::Letter;
    return DrawnBytesWith(bytes, worst);
}

std::u16string GameLetters::Drawn(std::u16string_view typed, TypedText kind) const {
    return game_->textsAreBytes ? DrawnBytes(ToGameBytes(typed, kind))
                                : DrawnUnits(ToGame(typed, kind));
}

std::vector<LetterChange> GameLetters::Changes(std::u16string_view typed, TypedText kind) const {
    // Letters reach the game composed: the changes are those of the composed text.
    std::u16string composed;
    if (kind == TypedText::Letters && encoding::MayNeedComposition(typed)) {
        composed = encoding::Composed(typed);
        typed = composed;
    }
    std::vector<LetterChange> changes;
    const bool sa = game_->textsAreBytes;
    const bool letters = kind == TypedText::Letters;
    const bool throughTable = letters && letters_;
    for (std::size_t i = 0; i < typed.size();) {
        const std::size_t start = i;
        if (typed[i] == u'~') {
            i = encoding::TokenEnd(typed, i);
            continue;
        }
        const char32_t c = encoding::NextCharacter(typed, i);
        const std::u16string_view character = typed.substr(start, i - start);
        std::u16string game;
        if (throughTable) {
            letters_->AppendGameCode(c, game);
        } else {
            game = character;
        }
        LetterChange change{start, std::u16string(character), {}, {},
                            false, LetterFate::OtherGlyph};
        Glyph glyph = Glyph::Letter;
        bool plain = false;
        std::uint32_t firstCode = 0;
        if (sa) {
            const std::string bytes = text::ToGameEncoding(game, encoding_);
            change.codes = HexCodes(bytes);
            change.drawn = DrawnBytesWith(bytes, glyph);
            change.lost = c != u'?' && bytes == "?";
            firstCode = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
            if (throughTable) {
                plain = !change.lost && game == encoding::PlainFormOf(c);
            } else {
                // A character past ASCII that came out as ASCII took its plain form.
                bool ascii = true;
                for (char b : bytes) ascii = ascii && static_cast<unsigned char>(b) < 0x80;
                plain = !change.lost && !utf8_ && c >= 0x80 && ascii;
            }
        } else {
            change.codes = HexCodes(game);
            change.drawn = DrawnUnitsWith(game, glyph);
            change.lost = c != u'?' && game == u"?";
            firstCode = game.empty() ? 0 : game[0];
            plain = !change.lost && throughTable && game == encoding::PlainFormOf(c);
        }
        // A C1 control stands for the font code of its value, in every kind of text.
        const bool code = c >= 0x80 && c < 0xA0;
        // The drawing shows a backslash doubled.
        const std::u16string asShown = c == u'\\' ? u"\\\\" : std::u16string(character);
        if (change.lost) {
            change.fate = LetterFate::Lost;
            change.drawn = u"?";
        } else if (!fontKnown_) {
            continue;  // a community font's glyphs: the tool cannot tell
        } else if (plain) {
            change.fate = LetterFate::PlainForm;
        } else if (glyph == Glyph::Blank) {
            change.fate = LetterFate::Blanked;
            change.drawn.clear();
        } else if (glyph == Glyph::Unknown) {
            change.fate = LetterFate::NoKnownGlyph;
        } else if (glyph == Glyph::Icon) {
            change.fate = LetterFate::Icon;
        } else if (letters && !code && change.drawn != asShown) {
            change.fate = LetterFate::OtherGlyph;
        } else if (!letters && (firstCode == 0x91 || firstCode == 0x92) && start > 0 &&
                   i < typed.size() && IsAsciiLetter(typed[start - 1]) && IsAsciiLetter(typed[i])) {
            // A font code between two letters that code page 1252 holds as an apostrophe: a
            // file written in the ANSI code page, not in font codes ("don’t" drawn "donÙt").
            change.fate = LetterFate::OtherGlyph;
            change.typed = firstCode == 0x92 ? u"’" : u"‘";
        } else {
            continue;
        }
        changes.push_back(std::move(change));
    }
    return changes;
}

}  // namespace glossmill::core
