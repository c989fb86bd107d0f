/*
 * Keeps two views of one mapping: characterAt_ is indexed by code, and byCharacter_ is a sorted
 * array of packed (character, code) pairs that binary search uses for the reverse. Add keeps both
 * views in step, and StockFontTable fills a table from the fixed letters and the two per-game
 * codes.
 */
#include "encoding/font_table.h"

#include <algorithm>

#include "encoding/utf8.h"

namespace glossmill::encoding {
namespace {

// The stock fonts' letters at 0x80 to 0xAF, in the fonts' order: upper-case letters, ß, lower
// case, then Ñ ñ ¿.
constexpr std::array<char16_t, 48> kStockLetters = {
    u'À', u'Á', u'Â', u'Ä', u'Æ', u'Ç', u'È', u'É', u'Ê', u'Ë', u'Ì', u'Í', u'Î', u'Ï', u'Ò', u'Ó',
    u'Ô', u'Ö', u'Ù', u'Ú', u'Û', u'Ü', u'ß', u'à', u'á', u'â', u'ä', u'æ', u'ç', u'è', u'é', u'ê',
    u'ë', u'ì', u'í', u'î', u'ï', u'ò', u'ó', u'ô', u'ö', u'ù', u'ú', u'û', u'ü', u'Ñ', u'ñ', u'¿',
};

// The character sits above the code's 8 bits, so pairs sort by character first; Pair(c, 0) is the
// smallest key for c, which lower_bound uses to find c's entry.
constexpr std::uint64_t Pair(char32_t character, std::uint8_t code) {
    return (std::uint64_t{character} << 8) | code;
}

}  // namespace

bool FontTable::Add(std::uint8_t code, char32_t character) {
    if (code == 0 || character == 0 || character > 0x10FFFF) return false;
    if (IsSurrogate(character)) return false;
    if (characterAt_[code] != 0) return false;
    characterAt_[code] = character;
    ++codes_;
    if (CodeOf(character) >= 0) return true;  // the first code stays the character's code
    // Code 0 is refused, so there are at most 255 pairs, and shifting by one slot stays inside the
    // 256-entry array.
    const auto end = byCharacter_.begin() + static_cast<std::ptrdiff_t>(count_);
    const auto at = std::lower_bound(byCharacter_.begin(), end, Pair(character, 0));
    std::move_backward(at, end, end + 1);
    *at = Pair(character, code);
    ++count_;
    return true;
}

int FontTable::CodeOf(char32_t character) const {
    const auto end = byCharacter_.begin() + static_cast<std::ptrdiff_t>(count_);
    const auto at = std::lower_bound(byCharacter_.begin(), end, Pair(character, 0));
    if (at == end || (*at >> 8) != character) return -1;
    return static_cast<int>(*at & 0xFF);
}

FontTable StockFontTable(StockFontCodes codes) {
    FontTable table;
    for (std::size_t i = 0; i < kStockLetters.size(); ++i) {
        table.Add(static_cast<std::uint8_t>(0x80 + i), kStockLetters[i]);
    }
    // Add's result is ignored here: a code of 0, or one that already holds a stock letter (0x80 to
    // 0xAF), leaves that character out.
    table.Add(codes.invertedExclamation, u'¡');
    table.Add(codes.degree, u'°');
    return table;
}

}  // namespace glossmill::encoding
