/*
 * Converts text between letters and the UTF-16 units that stand for font codes in the games'
 * texts. The constructor builds four lookups from a FontTable and a FontCodeUnits array: direct
 * arrays for letters and units below U+0100, and sorted packed arrays searched by binary search
 * for the rest. AppendCodes, AppendGameCodes and AppendLetters share one loop, which copies
 * `~...~` tokens whole through CopyToken and converts each character between them. The To*
 * functions run them into a fresh string.
 */
#include "encoding/font_text.h"

#include <algorithm>

#include "encoding/code_page_1252.h"
#include "encoding/composition.h"
#include "encoding/utf8.h"

namespace glossmill::encoding {

std::u16string_view PlainFormOf(char32_t c) {
    switch (c) {
        case 0x00A0:  // no-break space (French before ! ? : ;)
        case 0x2002:  // en space
        case 0x2003:  // em space
        case 0x2007:  // figure space (thousands)
        case 0x2009:  // thin space
        case 0x202F:  // narrow no-break space
            return u" ";
        case 0x2018:  // ‘
        case 0x2019:  // ’
        case 0x201A:  // ‚
        case 0x2039:  // ‹
        case 0x203A:  // ›
            return u"'";
        case 0x00AB:  // «
        case 0x00BB:  // »
        case 0x201C:  // “
        case 0x201D:  // ”
        case 0x201E:  // „
            return u"\"";
        case 0x2026:  // …
            return u"...";
        case 0x2010:  // hyphen
        case 0x2011:  // non-breaking hyphen
        case 0x2013:  // –
        case 0x2014:  // —
        case 0x2022:  // •
        case 0x2212:  // minus sign
            return u"-";
        case 0x0153:  // œ
            return u"oe";
        case 0x0152:  // Œ
            return u"OE";
        case 0x20AC:  // €
            return u"EUR";
        case 0x2122:  // ™
            return u"TM";
        case 0x00A9:  // ©
            return u"(C)";
        case 0x00AE:  // ®
            return u"(R)";
        case 0x2116:  // № (Russian)
            return u"No";
        default:
            return {};
    }
}

std::u16string_view FallbackOf(char32_t c) {
    const std::u16string_view plain = PlainFormOf(c);
    return plain.empty() ? u"?" : plain;
}

std::size_t TokenEnd(std::u16string_view text, std::size_t i) {
    // The search starts past the opening `~`: for "~w~Hi" at 0 the close is at 2, so the token
    // ends at 3.
    const std::size_t close = text.find(u'~', i + 1);
    return close == std::u16string_view::npos ? text.size() : close + 1;
}

namespace {

// The plain forms a conversion of files applies: only the punctuation that typing puts in by
// itself, which no game text holds as a code, so that a file of codes turned into letters and
// back keeps every code it had.
std::u16string_view FilePlainFormOf(char32_t c) {
    switch (c) {
        case 0x2018:
        case 0x2019:
        case 0x201C:
        case 0x201D:
        case 0x2026:
        case 0x2013:
        case 0x2014:
            return PlainFormOf(c);
        default:
            return {};
    }
}

// Copies the `~...~` token that opens at text[i], if one does, to `out` as it is and moves i
// past it.
bool CopyToken(std::u16string_view text, std::size_t& i, std::u16string& out) {
    if (text[i] != u'~') return false;
    const std::size_t end = TokenEnd(text, i);
    out.append(text.substr(i, end - i));
    i = end;
    return true;
}

// Requires count < N so that the one-slot shift stays inside the array; the constructor adds at
// most one entry per code, 255 in all.
template <std::size_t N>
void InsertSorted(std::array<std::uint64_t, N>& items, std::size_t& count, std::uint64_t value) {
    const auto end = items.begin() + static_cast<std::ptrdiff_t>(count);
    const auto at = std::lower_bound(items.begin(), end, value);
    std::move_backward(at, end, end + 1);
    *at = value;
    ++count;
}

}  // namespace

FontCodeUnits SameValueUnits() {
    FontCodeUnits units{};
    for (unsigned c = 0; c < units.size(); ++c) units[c] = static_cast<char16_t>(c);
    return units;
}

FontCodeUnits CodePage1252Units() {
    FontCodeUnits units{};
    for (unsigned c = 0; c < units.size(); ++c) {
        units[c] = CodePage1252ToUnit(static_cast<unsigned char>(c));
    }
    return units;
}

FontText::FontText(const FontTable& table, const FontCodeUnits& units) : sortedUnits_(units) {
    // Sorted once so that AppendGameCode can binary-search whether a character is some code's
    // unit.
    std::sort(sortedUnits_.begin(), sortedUnits_.end());
    unitOfLatin_.fill(-1);
    letterOfLowUnit_.fill(0);
    // Code 0 is skipped, since FontTable::Add never gives it a character.
    for (unsigned code = 1; code < 256; ++code) {
        const char32_t letter = table.CharacterAt(static_cast<std::uint8_t>(code));
        if (letter == 0) continue;
        const char16_t unit = units[code];
        // Every code with a letter gets a unit-to-letter entry, so ToLetters shows each of a
        // letter's codes as that letter. The letter-to-unit direction below takes only the
        // letter's first code.
        if (unit < 0x100) {
            letterOfLowUnit_[unit] = letter;
        } else {
            // Packed as unit << 32 | letter so that entries sort by unit; the letter, at most 21
            // bits, fits below.
            InsertSorted(letterOfHighUnit_, letterOfHighUnitCount_,
                         (std::uint64_t{unit} << 32) | letter);
        }
        // A letter at several codes is typed as the first of them.
        if (table.CodeOf(letter) != static_cast<int>(code)) continue;
        if (letter < 0x100) {
            unitOfLatin_[letter] = unit;
        } else {
            // Packed as letter << 16 | unit so that entries sort by letter, with the 16-bit unit
            // in the low bits.
            InsertSorted(unitOfOther_, unitOfOtherCount_, (std::uint64_t{letter} << 16) | unit);
        }
    }
}

int FontText::UnitOfLetter(char32_t letter) const {
    if (letter < 0x100) return unitOfLatin_[letter];
    const auto end = unitOfOther_.begin() + static_cast<std::ptrdiff_t>(unitOfOtherCount_);
    // letter << 16 is the smallest key with that letter, so lower_bound lands on its entry if one
    // exists.
    const auto at = std::lower_bound(unitOfOther_.begin(), end, std::uint64_t{letter} << 16);
    if (at == end || (*at >> 16) != letter) return -1;
    return static_cast<int>(*at & 0xFFFF);
}

char32_t FontText::LetterOfUnit(char16_t unit) const {
    if (unit < 0x100) return letterOfLowUnit_[unit];
    const auto end =
        letterOfHighUnit_.begin() + static_cast<std::ptrdiff_t>(letterOfHighUnitCount_);
    const auto at = std::lower_bound(letterOfHighUnit_.begin(), end, std::uint64_t{unit} << 32);
    if (at == end || (*at >> 32) != unit) return 0;
    return static_cast<char32_t>(*at & 0xFFFFFFFF);
}

void FontText::AppendCodes(std::u16string_view text, std::u16string& out) const {
    for (std::size_t i = 0; i < text.size();) {
        if (CopyToken(text, i, out)) continue;
        const std::size_t start = i;
        const char32_t c = NextCharacter(text, i);
        if (const int unit = UnitOfLetter(c); unit >= 0) {
            out.push_back(static_cast<char16_t>(unit));
        } else if (const std::u16string_view plain = FilePlainFormOf(c); !plain.empty()) {
            out.append(plain);
        } else {
            out.append(text.substr(start, i - start));
        }
    }
}

void FontText::AppendGameCode(char32_t c, std::u16string& out) const {
    if (const int unit = UnitOfLetter(c); unit >= 0) {
        out.push_back(static_cast<char16_t>(unit));
    } else if (c < 0xA0) {
        out.push_back(static_cast<char16_t>(c));
    } else if (const std::u16string_view plain = PlainFormOf(c); !plain.empty()) {
        out.append(plain);
    } else if (c <= 0xFFFF &&
               std::binary_search(sortedUnits_.begin(), sortedUnits_.end(),
                                  static_cast<char16_t>(c)) &&
               LetterOfUnit(static_cast<char16_t>(c)) == 0) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        out.push_back(u'?');
    }
}

void FontText::AppendGameCodes(std::u16string_view text, std::u16string& out) const {
    // Decomposed letters are composed first: the table holds `ü`, not `u` and U+0308.
    std::u16string composed;
    if (MayNeedComposition(text)) {
        composed = Composed(text);
        text = composed;
    }
    for (std::size_t i = 0; i < text.size();) {
        if (CopyToken(text, i, out)) continue;
        AppendGameCode(NextCharacter(text, i), out);
    }
}

std::u16string FontText::ToGameCodes(std::u16string_view text) const {
    std::u16string out;
    // Only a starting size: plain forms such as "..." can make the output longer.
    out.reserve(text.size());
    AppendGameCodes(text, out);
    return out;
}

std::u16string FontText::ToCodes(std::u16string_view text) const {
    std::u16string out;
    out.reserve(text.size());
    AppendCodes(text, out);
    return out;
}

void FontText::AppendLetters(std::u16string_view text, std::u16string& out) const {
    for (std::size_t i = 0; i < text.size();) {
        if (CopyToken(text, i, out)) continue;
        // Works unit by unit, because each code's unit is a single UTF-16 unit; any unit that is
        // not a lettered code's unit is copied unchanged.
        const char16_t u = text[i];
        if (const char32_t letter = LetterOfUnit(u); letter != 0) {
            // A letter above U+FFFF becomes a surrogate pair.
            AppendUtf16(letter, out);
        } else {
            out.push_back(u);
        }
        ++i;
    }
}

std::u16string FontText::ToLetters(std::u16string_view text) const {
    std::u16string out;
    out.reserve(text.size());
    AppendLetters(text, out);
    return out;
}

}  // namespace glossmill::encoding
