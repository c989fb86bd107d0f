// Code page 1252 and San Andreas's text encoding (code page 1252 or UTF-8, by SACharEncoding).
#include "text/game_encoding.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/settings.h"
#include "encoding/code_page_1252.h"
#include "encoding/utf8.h"

namespace glossmill {
namespace {

std::string Hex(const std::string& bytes) {
    std::string out;
    char b[4];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02X ", c);
        out += b;
    }
    return out;
}

TEST(CodePage1252, EveryByteRoundTrips) {
    std::set<char16_t> units;
    std::string all;
    for (unsigned b = 0; b < 256; ++b) {
        const char16_t u = encoding::CodePage1252ToUnit(static_cast<unsigned char>(b));
        units.insert(u);
        EXPECT_EQ(encoding::UnitToCodePage1252(u), b) << b;
        if (b != 0) all.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(units.size(), 256u) << "256 distinct units";
    EXPECT_EQ(encoding::EncodeCodePage1252(encoding::DecodeCodePage1252(all)), all);
}

TEST(CodePage1252, KnownCharacters) {
    const struct {
        unsigned char byte;
        char16_t unit;
    } pairs[] = {
        {0x41, u'A'},   {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x8D, 0x008D},
        {0x8F, 0x008F}, {0x90, 0x0090}, {0x92, 0x2019}, {0x99, 0x2122}, {0x9D, 0x009D},
        {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const auto& p : pairs) {
        EXPECT_EQ(encoding::CodePage1252ToUnit(p.byte), p.unit) << int(p.byte);
    }
    // Units without a byte become the code page's default character.
    for (char16_t u : {char16_t(0x0141), char16_t(0x0080), char16_t(0x0100), char16_t(0x20AD),
                       char16_t(0xD800), char16_t(0xFFFD)}) {
        EXPECT_EQ(encoding::UnitToCodePage1252(u), '?') << int(u);
    }
}

class GameEncoding : public ::testing::Test {
protected:
    void TearDown() override {
        text::UseSanAndreasEncoding(text::SanAndreasEncoding::CodePage1252);
    }
    // The encoding the settings file's value `setting` chooses, passed on as the text load does.
    static void UseSetting(int setting) {
        core::PluginSettings settings;
        settings.SACharEncoding = setting;
        text::UseSanAndreasEncoding(settings.SanAndreasTextEncoding());
    }
};

TEST_F(GameEncoding, ByTheSetting) {
    const std::u16string pair = u"\U0001F600";
    const struct {
        std::u16string text;
        int setting;
        std::string bytes;
    } cases[] = {
        {u"", 1, ""},
        {u"", 2, ""},
        {u"caf\u00e9", 1, "caf\xE9"},
        {u"caf\u00e9", 2, "caf\xC3\xA9"},
        {u"caf\u00e9", 0, "caf\xE9"},  // every value but 2 is code page 1252
        {u"caf\u00e9", 3, "caf\xE9"},
        {u"\u0141", 1, "?"},
        {u"\u0141", 2, "\xC5\x81"},
        {u"\u20ac", 1, "\x80"},
        {u"\u20ac", 2, "\xE2\x82\xAC"},
        {pair, 1, "?"},  // one character, one default character
        {pair, 2, "\xF0\x9F\x98\x80"},
        {u"a\xD800z", 1, "a?z"},  // a lone surrogate
        {u"a\xD800z", 2, "a\xEF\xBF\xBDz"},
        {std::u16string(u"ab\0cd", 5), 2, "ab"},  // up to the first 0 unit
    };
    for (const auto& c : cases) {
        UseSetting(c.setting);
        EXPECT_EQ(Hex(text::ToGameEncoding(c.text)), Hex(c.bytes)) << "setting " << c.setting;
        // The system's other encoders agree.
        const std::string other =
            c.setting == 2 ? encoding::EncodeUtf8(c.text) : encoding::EncodeCodePage1252(c.text);
        EXPECT_EQ(Hex(other), Hex(c.bytes)) << "setting " << c.setting;
    }
}

// A Windows code page number hands the texts over in that code page, for fonts laid out in one.
TEST_F(GameEncoding, WindowsCodePageNumbers) {
    const struct {
        std::u16string text;
        int setting;
        std::string bytes;
    } cases[] = {
        {u"Привет, мир", 1251, "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0"},
        {u"Łódź", 1250, "\xA3\xF3\x64\x9F"},
        {u"Γειά", 1253, "\xC3\xE5\xE9\xDC"},
        {u"İğ", 1254, "\xDD\xF0"},
        {u"café", 1251, "caf?"},  // é is not in code page 1251
        {u"Ā\U0001F600\xD800", 1250, "???"},
        {u"€", 1252, "\x80"},
        {u"Б", 932, "?"},  // a code page of another kind: code page 1252, as before
        {u"Б", 65001, "?"},
        {u"é", -1251, "\xE9"},
    };
    for (const auto& c : cases) {
        UseSetting(c.setting);
        EXPECT_EQ(Hex(text::ToGameEncoding(c.text)), Hex(c.bytes)) << "setting " << c.setting;
        std::string out(16, '#');
        const std::size_t n = text::EncodeGameTextInto(c.text, out.data(), out.size());
        EXPECT_EQ(Hex(out.substr(0, n)), Hex(c.bytes)) << "setting " << c.setting;
    }
}

TEST_F(GameEncoding, BoundedFormIsCutAfterTheLastWholeCharacter) {
    const struct {
        std::u16string text;
        int setting;
        std::size_t capacity;
        std::string bytes;
    } cases[] = {
        {u"abc", 2, 4, "abc"},  // fits with its terminator
        {u"abcd", 2, 4, "abc"},
        {u"a\u00e9", 2, 3, "a"},  // not half of C3 A9
        {u"a\u00e9", 2, 4, "a\xC3\xA9"},
        {u"\u20ac\u20ac", 2, 6, "\xE2\x82\xAC"},
        {u"x\U0001F600", 2, 5, "x"},  // a 4-byte sequence stays whole
        {u"x\U0001F600", 2, 6, "x\xF0\x9F\x98\x80"},
        {u"\u00e9\u00e9\u00e9", 1, 3, "\xE9\xE9"},
        {u"abc", 1, 1, ""},
    };
    for (const auto& c : cases) {
        UseSetting(c.setting);
        std::string out(c.capacity + 4, '#');
        const std::size_t n = text::EncodeGameTextInto(c.text, out.data(), c.capacity);
        EXPECT_EQ(n, c.bytes.size());
        EXPECT_EQ(Hex(out.substr(0, n)), Hex(c.bytes));
        EXPECT_EQ(out[n], '\0');
        EXPECT_EQ(out.substr(c.capacity), std::string(4, '#')) << "nothing beyond the capacity";
    }
}

}  // namespace
}  // namespace glossmill
