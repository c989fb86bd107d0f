// The games' stock font tables and the conversion of texts between letters and font codes.
#include "encoding/font_text.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "encoding/code_page_1252.h"
#include "game/games.h"
#include "support/readable_text.h"

namespace glossmill {
namespace {

using encoding::FontText;

// The stock fonts' letters at 0x80 to 0xAF, as code points, in code order.
constexpr char16_t kLetters[48] = {
    0xC0, 0xC1, 0xC2, 0xC4, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD2, 0xD3,
    0xD4, 0xD6, 0xD9, 0xDA, 0xDB, 0xDC, 0xDF, 0xE0, 0xE1, 0xE2, 0xE4, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA,
    0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF2, 0xF3, 0xF4, 0xF6, 0xF9, 0xFA, 0xFB, 0xFC, 0xD1, 0xF1, 0xBF,
};

struct GameFont {
    host::Game game;
    unsigned char invertedExclamation;
    unsigned char degree;
    bool bytes;  // San Andreas: codes are held as the code page 1252 units of their bytes
};

constexpr GameFont kGames[] = {
    {host::Game::III, 0xB0, 0x5F, false},
    {host::Game::VC, 0x5E, 0x5F, false},
    {host::Game::SA, 0x5E, 0x7C, true},
};

FontText StockText(const GameFont& g) {
    const host::GameDescription& game = host::Describe(g.game);
    return FontText(encoding::StockFontTable(game.stockFont),
                    g.bytes ? encoding::CodePage1252Units() : encoding::SameValueUnits());
}

char16_t UnitOf(const GameFont& g, unsigned char code) {
    return g.bytes ? encoding::CodePage1252ToUnit(code) : code;
}

TEST(FontText, EveryGameTableBothWays) {
    for (const GameFont& g : kGames) {
        const FontText text = StockText(g);
        const char* name = host::Describe(g.game).shortName;
        std::u16string letters, codes;
        for (unsigned i = 0; i < 48; ++i) {
            letters.push_back(kLetters[i]);
            codes.push_back(UnitOf(g, static_cast<unsigned char>(0x80 + i)));
        }
        letters += u"¡°";
        codes.push_back(UnitOf(g, g.invertedExclamation));
        codes.push_back(UnitOf(g, g.degree));
        EXPECT_EQ(testing::HexUnits(text.ToCodes(letters)), testing::HexUnits(codes)) << name;
        EXPECT_EQ(testing::HexUnits(text.ToLetters(codes)), testing::HexUnits(letters)) << name;
    }
}

TEST(FontText, SpanishSentencePerGame) {
    const std::u16string typed = u"¡Qué día! ¿Está aquí el 1°? Ñandú, pingüino";
    const struct {
        host::Game game;
        std::string bytes;  // the codes, one per character
    } cases[] = {
        {host::Game::III,
         "\xB0Qu\x9E"
         " d\xA2"
         "a! \xAF"
         "Est\x98 aqu\xA2 el 1_? \xAD"
         "and\xAA, ping\xAC"
         "ino"},
        {host::Game::VC,
         "^Qu\x9E"
         " d\xA2"
         "a! \xAF"
         "Est\x98 aqu\xA2 el 1_? \xAD"
         "and\xAA, ping\xAC"
         "ino"},
        {host::Game::SA,
         "^Qu\x9E"
         " d\xA2"
         "a! \xAF"
         "Est\x98 aqu\xA2 el 1|? \xAD"
         "and\xAA, ping\xAC"
         "ino"},
    };
    for (const auto& c : cases) {
        const GameFont& g = kGames[static_cast<int>(c.game)];
        std::u16string expected;
        for (unsigned char b : c.bytes) expected.push_back(UnitOf(g, b));
        const FontText text = StockText(g);
        EXPECT_EQ(testing::HexUnits(text.ToCodes(typed)), testing::HexUnits(expected))
            << host::Describe(c.game).shortName;
        EXPECT_EQ(text.ToLetters(expected), typed);
    }
}

TEST(FontText, TokensAreNeverConverted) {
    const FontText iii = StockText(kGames[0]);  // ° is `_` in III
    const FontText sa = StockText(kGames[2]);   // ¡ is `^`, ° is `|` in San Andreas
    const struct {
        const FontText* text;
        std::u16string codes;
        std::u16string letters;
    } cases[] = {
        {&iii, u"Rotation: ~1~_", u"Rotation: ~1~°"},
        {&iii, u"~k~~PED_FIREWEAPON~ _", u"~k~~PED_FIREWEAPON~ °"},
        {&iii, u"_~n~_", u"°~n~°"},
        {&iii, u"a_~b_c", u"a°~b_c"},  // an unclosed token runs to the end
        {&sa, u"~^|~^|", u"~^|~¡°"},
        {&sa, u"~~|", u"~~°"},  // an empty token
        {&sa, u"N|1", u"N°1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text->ToLetters(c.codes), c.letters);
        EXPECT_EQ(c.text->ToCodes(c.letters), c.codes);
    }
    // Letters inside a token stay letters; plain forms too.
    EXPECT_EQ(iii.ToCodes(u"~é’~é’"), u"~é’~\x9E'");
    EXPECT_EQ(iii.ToLetters(u"~\x9E~\x9E"), u"~\x9E~é");
}

TEST(FontText, PlainFormsOnTheWayToTheGame) {
    const FontText vc = StockText(kGames[1]);
    EXPECT_EQ(vc.ToCodes(u"‘It’s’ “done”… 1–2—3"), u"'It's' \"done\"... 1-2-3");
    // The way back leaves them alone: they are no font code's letter.
    EXPECT_EQ(vc.ToLetters(u"’“…–"), u"’“…–");
    // In San Andreas the units of the codes 0x85 and 0x91 to 0x97 are these characters: the codes
    // read back as their letters (0x92 Ù, 0x93 Ú, 0x85 Ç, 0x96 ß), and typed, they are plain forms.
    const FontText sa = StockText(kGames[2]);
    EXPECT_EQ(testing::HexUnits(sa.ToCodes(u"’")), testing::HexUnits(u"'"));
    EXPECT_EQ(sa.ToLetters(u"\u2019\u201C\u2026\u2013"), u"ÙÚÇß");
}

TEST(FontText, CharactersOutsideTheTablePassUnchanged) {
    const FontText vc = StockText(kGames[1]);
    const std::u16string outside = u"å Б ø € \U0001F600 \xD800 ~x";
    EXPECT_EQ(vc.ToCodes(outside), outside);
    // Units that are no code of the table: 0xE1 (a code page 1252 á in a mod's file), 0xB0 in
    // Vice City, anything above 0xFF.
    const std::u16string units = u"\u00E1\u00B0\u0411\u00FF";
    EXPECT_EQ(vc.ToLetters(units), units);
    // Such a unit comes back as the stock code of its letter: the one lossy case.
    EXPECT_EQ(testing::HexUnits(vc.ToCodes(vc.ToLetters(u"\u00E1"))), testing::HexUnits(u"\u0098"));
}

// Every code a game text can hold comes back from its letter, San Andreas's 0x85 and 0x91 to
// 0x97 included, although their units are characters that become plain forms when typed. The
// exception: a code outside the table whose unit is itself one of the table's letters (0xE1 is á
// in code page 1252) comes back as the code the stock font draws that letter at.
TEST(FontText, EveryCodeRoundTripsThroughItsLetter) {
    for (const GameFont& g : kGames) {
        const FontText text = StockText(g);
        const encoding::FontTable table =
            encoding::StockFontTable(host::Describe(g.game).stockFont);
        int lossy = 0;
        for (unsigned code = 1; code < 256; ++code) {
            const char16_t unit = UnitOf(g, static_cast<unsigned char>(code));
            std::u16string expected(1, unit);
            if (table.CharacterAt(static_cast<std::uint8_t>(code)) == 0 &&
                table.CodeOf(unit) >= 0) {
                expected[0] = UnitOf(g, static_cast<unsigned char>(table.CodeOf(unit)));
                ++lossy;
            }
            EXPECT_EQ(testing::HexUnits(text.ToCodes(text.ToLetters(std::u16string(1, unit)))),
                      testing::HexUnits(expected))
                << host::Describe(g.game).shortName << " " << code;
        }
        // The 48 letters at their code page 1252 positions (0xBF, 0xC0 to 0xFC), and ° at 0xB0
        // where 0xB0 is no code (III draws ¡ there); 0xA1 is ì in every game, never ¡.
        EXPECT_EQ(lossy, g.game == host::Game::III ? 48 : 49) << host::Describe(g.game).shortName;
    }
}

TEST(FontText, TableKeepsTheFirstCodeOfALetter) {
    encoding::FontTable table;
    EXPECT_TRUE(table.Add(0x98, U'á'));
    EXPECT_TRUE(table.Add(0xE1, U'á'));  // a font that draws á twice
    EXPECT_FALSE(table.Add(0x98, U'b'));
    EXPECT_FALSE(table.Add(0, U'b'));
    EXPECT_FALSE(table.Add(0x41, 0xD800));
    EXPECT_TRUE(table.Add(0x90, U'\U0001F600'));
    EXPECT_EQ(table.Size(), 3u);
    EXPECT_EQ(table.CodeOf(U'á'), 0x98);
    EXPECT_EQ(table.CodeOf(U'b'), -1);
    const FontText text(table, encoding::SameValueUnits());
    EXPECT_EQ(text.ToLetters(u"\x98\xE1\x90"), u"áá\U0001F600");
    EXPECT_EQ(text.ToCodes(u"áá\U0001F600"), u"\x98\x98\x90");
}

}  // namespace
}  // namespace glossmill
