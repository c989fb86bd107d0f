// A game font's letters: which character the glyph at each font code draws. The games' texts are
// font codes, not Unicode; a font table lets translators write real letters that become the
// codes the font draws them at, and shows the codes of the games' files as letters again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace glossmill::encoding {

class FontTable {
public:
    // Gives `code` the character `character`. False, and the table unchanged, for code 0, for
    // character 0 or a surrogate, or when the code already has a character. A character given
    // at two codes keeps the first one for conversions to codes.
    bool Add(std::uint8_t code, char32_t character);

    // The character drawn at `code`, or 0 when the table holds none there.
    char32_t CharacterAt(std::uint8_t code) const { return characterAt_[code]; }
    // The code `character` is drawn at, or -1 when the table holds none for it.
    int CodeOf(char32_t character) const;

    // How many codes have a character.
    std::size_t Size() const { return codes_; }

private:
    std::array<char32_t, 256> characterAt_{};
    // Every (character, code) pair, sorted by character, the first code given for a character.
    std::array<std::uint64_t, 256> byCharacter_{};
    std::size_t count_ = 0;  // entries of byCharacter_
    std::size_t codes_ = 0;
};

// Where a game's stock font draws ¡ and °; its letters at 0x80 to 0xAF are the same in every
// game.
struct StockFontCodes {
    std::uint8_t invertedExclamation;
    std::uint8_t degree;
};

FontTable StockFontTable(StockFontCodes codes);

}  // namespace glossmill::encoding
