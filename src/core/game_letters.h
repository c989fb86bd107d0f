// What a game gets and draws for a typed text under the settings: the font table (or none) and
// San Andreas's encoding. The text load's own conversions decide what the game gets; the font's
// glyphs at those codes decide what it draws. The tool's show, check and find use this to say
// the same as the game.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/font_table.h"
#include "encoding/font_text.h"
#include "game/games.h"
#include "text/game_encoding.h"

namespace glossmill::core {

// One character of a typed text that the game does not draw as typed.
struct LetterChange {
    std::size_t at = 0;    // its first unit in the typed text
    std::u16string typed;  // as typed (a surrogate pair is one character)
    std::u16string drawn;  // what the game draws in its place, as show prints it; empty: nothing
    bool lost = false;     // it reaches the game as '?'
};

// How a text holds its characters: letters (a CSV cell, a .fxt file with a mark), which the font
// table turns into codes; or font codes as their author typed them (FontTable=0, or a .fxt file
// without a mark), which reach the game as they are.
enum class TypedText { Letters, Codes };

class GameLetters {
public:
    // `table`: the table the FontTable setting gives; none for FontTable=0. Without one, codes
    // are drawn as the stock font draws them (San Andreas in a code page other than 1252: as its
    // letters; in UTF-8: as Unicode).
    GameLetters(const host::GameDescription& game, const std::optional<encoding::FontTable>& table,
                text::SanAndreasEncodingChoice encoding);

    // Whether letters go through a font table on their way to the game.
    bool ConvertsLetters() const { return letters_.has_value(); }

    // The text as the text load hands it to the table builder: III and Vice City units, which the
    // game gets as they are; San Andreas units, which its encoding turns into bytes.
    std::u16string ToGame(std::u16string_view typed, TypedText kind) const;
    // The bytes San Andreas gets for a text (its encoding applied to ToGame).
    std::string ToGameBytes(std::u16string_view typed, TypedText kind) const;

    // What the game draws for the texts it gets, as show prints it: `~...~` tokens as they stand,
    // every code as the letter the font has there, a code without a known glyph as \x{E9}.
    std::u16string DrawnUnits(std::u16string_view units) const;  // III, Vice City
    std::u16string DrawnBytes(std::string_view bytes) const;     // San Andreas
    // DrawnUnits or DrawnBytes of ToGame, whichever the game takes.
    std::u16string Drawn(std::u16string_view typed, TypedText kind) const;

    // Every character of `typed` outside tokens that the game does not draw as typed, in text
    // order (tokens, `~n~` among them, are the token check's). Letters: whatever
    // is drawn otherwise (a plain form, '?', another glyph). Codes: what the text's author could
    // not have meant: a code without a known glyph, a plain form, '?'.
    std::vector<LetterChange> Changes(std::u16string_view typed, TypedText kind) const;

private:
    // Appends the drawing of one code; false when the font has no known glyph there.
    bool AppendDrawnCode(std::uint32_t code, std::u16string& out) const;
    std::u16string DrawnWith(std::u16string_view typed, TypedText kind, bool& unknown) const;

    const host::GameDescription* game_;
    text::SanAndreasEncodingChoice encoding_;
    std::optional<encoding::FontText> letters_;  // letters to codes, with a table
    encoding::FontTable glyphs_;                 // the glyphs drawn at codes
    // San Andreas: the bytes are drawn as Unicode (UTF-8) or as a code page's letters.
    bool utf8_ = false;
    std::uint32_t codePageGlyphs_ = 0;
};

}  // namespace glossmill::core
