// Map files of community fonts: good lines fill the table, broken ones are reported by line and
// skipped.
#include "encoding/font_map_file.h"

#include <gtest/gtest.h>

#include "encoding/font_text.h"

namespace glossmill {
namespace {

using encoding::ParseFontMap;

// Turns each problem into one "line: message" row, in the order the parser reported them, so one
// string comparison checks the line numbers, the messages and their order; an empty string means
// nothing was reported.
std::string Problems(const encoding::FontMap& map) {
    std::string out;
    for (const auto& p : map.problems) out += std::to_string(p.line) + ": " + p.message + "\n";
    return out;
}

TEST(FontMapFile, GoodLines) {
    // The input covers the forms a line may take: a UTF-8 byte order mark before a comment, CRLF
    // breaks, 0X and u+ in any case, tabs, a trailing '; comment', a ';' right after '=' read as
    // the character itself, and a last line with no break.
    const encoding::FontMap map = ParseFontMap(
        "\xEF\xBB\xBF; Russian Vice City font\r\n"
        "0x80 = \xD0\x91\r\n"  // Б
        "0x81=U+0413\r\n"      // Г
        "  0X82\t=\tu+00e9   ; é, with a comment\r\n"
        "\r\n"
        "0x3B = ;\n"  // the character ';' itself
        "0x5E = \xC2\xA1 ; inverted exclamation\n"
        "0x90 = U+1F600\n"  // beyond the 16-bit range
        "0xff = U+0044");   // last line without a line break
    EXPECT_EQ(Problems(map), "");
    // Seven entries, because the comment line and the blank line add nothing.
    EXPECT_EQ(map.table.Size(), 7u);
    EXPECT_EQ(map.table.CharacterAt(0x80), U'Б');
    EXPECT_EQ(map.table.CharacterAt(0x81), U'Г');
    EXPECT_EQ(map.table.CharacterAt(0x82), U'é');
    EXPECT_EQ(map.table.CharacterAt(0x3B), U';');
    EXPECT_EQ(map.table.CharacterAt(0x5E), U'¡');
    // The table holds whole code points, so a character above 0xFFFF keeps its single code.
    EXPECT_EQ(map.table.CharacterAt(0x90), U'\U0001F600');
    EXPECT_EQ(map.table.CharacterAt(0xFF), U'D');
    // The table serves the conversions as the stock one does.
    const encoding::FontText text(map.table, encoding::SameValueUnits());
    // Б and é become 0x80 and 0x82, while the Б between tildes is a token's content and stays as
    // typed.
    EXPECT_EQ(text.ToCodes(u"Бé~Б~"), u"\x80\x82~Б~");
    // 0x90 comes back as the surrogate pair of U+1F600 in the UTF-16 result.
    EXPECT_EQ(text.ToLetters(u"\x80\x81\x90"), u"БГ\U0001F600");
}

TEST(FontMapFile, BrokenLinesAreReportedAndSkipped) {
    const encoding::FontMap map = ParseFontMap(
        "0x80 = A\n"
        "80 = B\n"
        "0x100 = C\n"
        "0x00 = D\n"
        "0x81 E\n"
        "0x82 =\n"
        "0x83 = FG\n"
        "0x84 = U+D800\n"
        "0x85 = U+110000\n"
        "0x86 = U+\n"
        "0x80 = H\n"
        "0x7E = I\n"
        "0x87 = ~\n"
        "0x88 = \xFF\n"
        "0xZZ = J\n"
        "0x89 = K\n");
    // The report names 0xZZ's line as out of range rather than badly formed, and both the code
    // 0x7E and the character '~' are refused.
    EXPECT_EQ(Problems(map),
              "2: expected a code such as 0x80 at the start of the line\n"
              "3: the code must be 0x01 to 0xFF\n"
              "4: the code must be 0x01 to 0xFF\n"
              "5: expected '=' after the code\n"
              "6: no character after '='\n"
              "7: more than one character after '='\n"
              "8: not a character\n"
              "9: U+ must be followed by U+0001 to U+10FFFF\n"
              "10: U+ must be followed by U+0001 to U+10FFFF\n"
              "11: the code is already given on an earlier line\n"
              "12: '~' is kept for the games' tokens\n"
              "13: '~' is kept for the games' tokens\n"
              "14: the character is not valid text (write U+FFFD for the replacement "
              "character)\n"
              "15: the code must be 0x01 to 0xFF\n");
    // The good lines around them are kept, the first of a repeated code wins.
    EXPECT_EQ(map.table.Size(), 2u);
    EXPECT_EQ(map.table.CharacterAt(0x80), U'A');
    EXPECT_EQ(map.table.CharacterAt(0x89), U'K');
}

TEST(FontMapFile, Utf16FileWithItsMark) {
    const std::u16string text = u"; Polish\r\n0xA5 = Ą\r\n0xB9 = ą\r\nbroken\r\n";
    // The FF FE mark followed by each unit low byte first makes a UTF-16LE file.
    std::string bytes = "\xFF\xFE";
    for (char16_t u : text) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    const encoding::FontMap map = ParseFontMap(bytes);
    EXPECT_EQ(Problems(map), "4: expected a code such as 0x80 at the start of the line\n");
    EXPECT_EQ(map.table.CharacterAt(0xA5), U'Ą');
    EXPECT_EQ(map.table.CharacterAt(0xB9), U'ą');
}

TEST(FontMapFile, EmptyFileGivesAnEmptyTable) {
    // A file with no bytes, a mark alone, and a file of only comment and blank lines.
    for (const char* bytes : {"", "\xEF\xBB\xBF", "; nothing\n\n"}) {
        const encoding::FontMap map = ParseFontMap(bytes);
        EXPECT_EQ(map.table.Size(), 0u);
        EXPECT_EQ(Problems(map), "");
    }
}

}  // namespace
}  // namespace glossmill
