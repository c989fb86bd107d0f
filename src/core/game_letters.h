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

// What becomes of one character of a typed text that the game does not draw as typed.
enum class LetterFate {
    Lost,          // it reaches the game as '?' (error)
    PlainForm,     // it reaches the game as its plain form, ’ as ' (warning)
    OtherGlyph,    // the font draws another character there (error)
    Icon,          // the font draws a button or arrow icon there (error)
    NoKnownGlyph,  // the font has no known glyph there (error)
    Blanked,       // Vice City draws nothing from code 0xBC up with its fonts (warning: a map
                   // file may say the player's font has a glyph there)
};

inline bool IsError(LetterFate fate) {
    return fate != LetterFate::PlainForm && fate != LetterFate::Blanked;
}

// One character of a typed text that the game does not draw as typed.
struct LetterChange {
    std::size_t at = 0;    // its first unit in the (composed) typed text
    std::u16string typed;  // as typed (a surrogate pair is one character); for font codes, the
                           // character code page 1252 shows for the byte
    std::string codes;     // what the game gets: "0x84" (III and Vice City: units, San Andreas:
                           // bytes), several for a plain form
    std::u16string drawn;  // what the game draws in its place, as show prints it; empty: nothing
    bool lost = false;     // it reaches the game as '?'
    LetterFate fate = LetterFate::OtherGlyph;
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
    // Whether the glyphs of the font are known: a font table (the stock one or a map file's), San
    // Andreas's stock font in code page 1252, or a font laid out in the code page or in Unicode
    // that San Andreas's encoding names. III and Vice City without a font table draw a community
    // font's glyphs, which the tool cannot know.
    bool FontKnown() const { return fontKnown_; }

    // The text as the text load hands it to the table builder: III and Vice City units, which the
    // game gets as they are; San Andreas units, which its encoding turns into bytes.
    std::u16string ToGame(std::u16string_view typed, TypedText kind) const;
    // The bytes San Andreas gets for a text (its encoding applied to ToGame).
    std::string ToGameBytes(std::u16string_view typed, TypedText kind) const;

    // What the game draws for the texts it gets, as show prints it: `~...~` tokens as they stand,
    // every code as the letter or symbol the font has there (® at # in San Andreas and Vice
    // City), a button or arrow icon as \icon{3C}, a code without a known glyph as \x{E9}.
    std::u16string DrawnUnits(std::u16string_view units) const;  // III, Vice City
    std::u16string DrawnBytes(std::string_view bytes) const;     // San Andreas
    // DrawnUnits or DrawnBytes of ToGame, whichever the game takes.
    std::u16string Drawn(std::u16string_view typed, TypedText kind) const;

    // Letters are composed (normalization form C) before anything else: the game gets `ü` for
    // `u` and U+0308.
    //
    // Every character of `typed` outside tokens that the game does not draw as typed, in text
    // order (tokens, `~n~` among them, are the token check's). Letters: whatever is drawn
    // otherwise (a plain form, '?', another glyph, an icon, nothing). Codes: what the text's
    // author could not have meant: a code without a known glyph, an icon, a plain form, '?',
    // and an apostrophe of code page 1252 (’ between two letters) that the font draws as a
    // letter. Nothing but '?' where the font is not known (FontKnown).
    std::vector<LetterChange> Changes(std::u16string_view typed, TypedText kind) const;

    // What the font draws at a code.
    enum class Glyph { Letter, Icon, Unknown, Blank };

private:
    // Appends the drawing of one code and says what it is.
    Glyph AppendDrawnCode(std::uint32_t code, std::u16string& out) const;
    std::u16string DrawnUnitsWith(std::u16string_view units, Glyph& worst) const;
    std::u16string DrawnBytesWith(std::string_view bytes, Glyph& worst) const;
    std::u16string DrawnWith(std::u16string_view typed, TypedText kind, bool& unknown) const;

    const host::GameDescription* game_;
    text::SanAndreasEncodingChoice encoding_;
    std::optional<encoding::FontText> letters_;  // letters to codes, with a table
    encoding::FontTable glyphs_;                 // the glyphs drawn at codes
    // San Andreas: the bytes are drawn as Unicode (UTF-8) or as a code page's letters.
    bool utf8_ = false;
    std::uint32_t codePageGlyphs_ = 0;
    bool fontKnown_ = true;
    // A font table's (stock or map file) glyphs below 0x80 are the stock font's: its symbols and
    // icons at some ASCII codes.
    bool stockAscii_ = false;
};

}  // namespace glossmill::core
