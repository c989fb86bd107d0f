// Texts between real letters and a font's codes. Outside `~...~` tokens (their names are ASCII
// with `_`, never letters) every character the font table holds becomes the unit of its code,
// and the typographic characters that spreadsheets and word processors put in by themselves,
// which no stock font draws, become their plain forms (' " ... - EUR). The reverse turns the
// units of the table's codes back into their letters. For files, everything else passes
// unchanged; for the game, a character the font cannot draw becomes '?' (AppendGameCodes).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "encoding/font_table.h"

namespace glossmill::encoding {

// What a character that typing puts in by itself and no stock font draws becomes (’ → ', « → ",
// œ → oe, € → EUR, a no-break space → a space); ASCII only. Empty for every other character.
std::u16string_view PlainFormOf(char32_t c);

// What a character without a code or a byte in the game's font or encoding becomes: its plain
// form, else "?".
std::u16string_view FallbackOf(char32_t c);

// Where the `~...~` token opening at text[i] ends (one past its closing `~`); a token without its
// closing `~` runs to the end of the text, as the game reads it. Tokens hold ASCII names that no
// conversion touches.
std::size_t TokenEnd(std::u16string_view text, std::size_t i);

// The unit a game's text holds for each font code: III and Vice City hold the code itself, San
// Andreas the unit that its byte conversion turns into the code's byte. No two codes may share a
// unit.
using FontCodeUnits = std::array<char16_t, 256>;

FontCodeUnits SameValueUnits();
FontCodeUnits CodePage1252Units();

class FontText {
public:
    FontText(const FontTable& table, const FontCodeUnits& units);

    // Letters to codes, for files: ’ ‘ “ ” … – — become their plain forms, any other character
    // without a code stays as it is (so that a file of codes comes back whole).
    std::u16string ToCodes(std::u16string_view text) const;
    void AppendCodes(std::u16string_view text, std::u16string& out) const;

    // Letters to codes, for texts on their way to the game: never a unit that the font draws as
    // another letter. Decomposed letters are composed first (normalization form C). A character
    // becomes the unit of its code; else, below U+00A0 (ASCII, and the C1 controls, which only ever
    // stand for the font code of their own value), itself; else its plain form; else itself when it
    // is the unit of a code the table gives no letter (a glyph of a community font, as a catalogue
    // shows it, or nothing); else '?'.
    std::u16string ToGameCodes(std::u16string_view text) const;
    void AppendGameCodes(std::u16string_view text, std::u16string& out) const;
    // The same for one character outside a token.
    void AppendGameCode(char32_t c, std::u16string& out) const;

    // Codes to letters, for texts shown to people.
    std::u16string ToLetters(std::u16string_view text) const;
    void AppendLetters(std::u16string_view text, std::u16string& out) const;

    int UnitOfLetter(char32_t letter) const;     // -1: no code for it
    char32_t LetterOfUnit(char16_t unit) const;  // 0: not a code with a letter

private:
    std::array<std::int32_t, 256> unitOfLatin_;  // letters below U+0100
    std::array<char32_t, 256> letterOfLowUnit_;  // units below U+0100
    // (letter << 16 | unit) and (unit << 32 | letter) for the rest, sorted; `*Count_` used.
    std::array<std::uint64_t, 256> unitOfOther_{};
    std::array<std::uint64_t, 256> letterOfHighUnit_{};
    std::size_t unitOfOtherCount_ = 0;
    std::size_t letterOfHighUnitCount_ = 0;
    std::array<char16_t, 256> sortedUnits_{};  // the units of all codes, sorted
};

}  // namespace glossmill::encoding
