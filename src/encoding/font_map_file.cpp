/*
 * Turns the bytes of a map file into a font table and a list of problem lines. DecodeFile reads
 * the bytes as UTF-16LE or UTF-8, ParseFontMap cuts the text at each '\n', Characters joins
 * surrogate pairs, and ParseLine reads `code = character` into the shared table. A bad line is
 * reported with its number and skipped, and the lines after it still count.
 */
#include "encoding/font_map_file.h"

#include "encoding/hex_digit.h"
#include "encoding/utf8.h"

namespace glossmill::encoding {
namespace {

bool IsSpace(char32_t c) {
    // '\r' counts as a space so that CRLF lines parse, and a stray U+FEFF in a line is passed over
    // like a space.
    return c == u' ' || c == u'\t' || c == u'\r' || c == 0xFEFF;
}

// A line as characters, surrogate pairs joined; a lone surrogate stays as it is.
std::u32string Characters(std::u16string_view line) {
    std::u32string out;
    for (std::size_t i = 0; i < line.size();) out.push_back(NextCharacter(line, i));
    return out;
}

// Reads hexadecimal digits at s[i...]; false when there are none or the value passes `limit`.
bool ReadHex(const std::u32string& s, std::size_t& i, std::uint32_t limit, std::uint32_t& value) {
    const std::size_t start = i;
    value = 0;
    // The limit is checked after every digit, so the value never grows past it and cannot
    // overflow: with limit 0xFF, "100" reads 0x10, then 0x100, and fails. Leading zeros are
    // allowed, so "0080" reads 0x80.
    for (; i < s.size() && HexDigitValue(s[i]) >= 0; ++i) {
        value = value * 16 + static_cast<std::uint32_t>(HexDigitValue(s[i]));
        if (value > limit) return false;
    }
    return i > start;
}

void SkipSpaces(const std::u32string& s, std::size_t& i) {
    while (i < s.size() && IsSpace(s[i])) ++i;
}

// Parses one line into the table; returns the problem, or an empty string when the line was good
// or held nothing.
std::string ParseLine(const std::u32string& s, FontTable& table) {
    std::size_t i = 0;
    SkipSpaces(s, i);
    if (i == s.size() || s[i] == u';') return {};
    if (i + 1 >= s.size() || s[i] != u'0' || (s[i + 1] != u'x' && s[i + 1] != u'X')) {
        return "expected a code such as 0x80 at the start of the line";
    }
    i += 2;
    std::uint32_t code = 0;
    if (!ReadHex(s, i, 0xFF, code)) return "the code must be 0x01 to 0xFF";
    if (code == 0) return "the code must be 0x01 to 0xFF";
    SkipSpaces(s, i);
    if (i == s.size() || s[i] != u'=') return "expected '=' after the code";
    ++i;
    SkipSpaces(s, i);
    if (i == s.size()) return "no character after '='";
    char32_t character = s[i];
    ++i;
    // Only `U` or `u` directly followed by `+` starts the hexadecimal form; a bare `U` is the
    // letter itself.
    if ((character == u'U' || character == u'u') && i < s.size() && s[i] == u'+') {
        ++i;
        std::uint32_t value = 0;
        if (!ReadHex(s, i, 0x10FFFF, value)) return "U+ must be followed by U+0001 to U+10FFFF";
        character = value;
    } else if (character == 0xFFFD) {
        return "the character is not valid text (write U+FFFD for the replacement character)";
    }
    SkipSpaces(s, i);
    // After the character only spaces and a `;` comment may follow, so `0x80 = ab` fails here.
    if (i < s.size() && s[i] != u';') return "more than one character after '='";
    if (character == 0 || IsSurrogate(character)) {
        return "not a character";
    }
    // `~` opens and closes the games' tokens: no letter can take its place or its code.
    if (code == u'~' || character == u'~') return "'~' is kept for the games' tokens";
    // Add would refuse this too, but checking here lets the duplicate be reported instead of
    // dropped silently.
    if (table.CharacterAt(static_cast<std::uint8_t>(code)) != 0) {
        return "the code is already given on an earlier line";
    }
    table.Add(static_cast<std::uint8_t>(code), character);
    return {};
}

std::u16string DecodeFile(std::string_view bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::u16string text;
        text.reserve(bytes.size() / 2);
        // Two bytes per unit, low byte first; an odd last byte is dropped.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        }
        return text;
    }
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return DecodeUtf8(bytes);
}

}  // namespace

FontMap ParseFontMap(std::string_view bytes) {
    FontMap result;
    const std::u16string text = DecodeFile(bytes);
    std::size_t lineNumber = 0;
    // `<=` makes the text after the last '\n' a line too, so a last line without '\n' is read; a
    // file ending in '\n' yields one more empty line, which ParseLine passes over as blank.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) end = text.size();
        ++lineNumber;
        const std::u16string_view line(text.data() + start, end - start);
        std::string problem = ParseLine(Characters(line), result.table);
        if (!problem.empty()) result.problems.push_back({lineNumber, std::move(problem)});
        start = end + 1;
    }
    return result;
}

}  // namespace glossmill::encoding
