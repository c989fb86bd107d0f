// What each game gets and draws for the characters translators type, under every FontTable
// setting: the font's code of the letter, a plain form, or '?', never a code the font draws as
// another letter; and the changes check lists for a cell.
#include "core/game_letters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "encoding/font_map_file.h"
#include "encoding/utf8.h"

namespace glossmill {
namespace {

using core::GameLetters;
using core::TypedText;
using host::Game;
using text::SanAndreasEncoding;

enum class Table { Off, Stock, Map };

// A community font's map file: Polish ł and two characters that have plain forms of their own.
constexpr const char* kMapFile = "0x80 = ł\n0x81 = «\n0x82 = €\n";

GameLetters LettersOf(Game game, Table table, text::SanAndreasEncodingChoice encoding = {}) {
    const host::GameDescription& description = host::Describe(game);
    std::optional<encoding::FontTable> font;
    if (table == Table::Stock) font = encoding::StockFontTable(description.stockFont);
    if (table == Table::Map) font = encoding::ParseFontMap(kMapFile).table;
    return GameLetters(description, font, encoding);
}

// The codes the game gets, in hexadecimal: III's and Vice City's units, San Andreas's bytes.
std::string Codes(Game game, const GameLetters& letters, std::u16string_view typed) {
    std::string out;
    char buf[8];
    if (game == Game::SA) {
        for (unsigned char b : letters.ToGameBytes(typed, TypedText::Letters)) {
            std::snprintf(buf, sizeof buf, "%s%02X", out.empty() ? "" : " ", b);
            out += buf;
        }
    } else {
        for (char16_t u : letters.ToGame(typed, TypedText::Letters)) {
            std::snprintf(buf, sizeof buf, "%s%02X", out.empty() ? "" : " ", unsigned{u});
            out += buf;
        }
    }
    return out;
}

// Each row: one character typed, in one game, under one table; the codes the game gets and what
// show prints for them. `games` lists the games a row holds for.
struct Case {
    const char* games;  // "iii vc sa"
    Table table;
    std::u16string typed;
    const char* codes;
    const char* drawn;  // UTF-8
};

TEST(GameLetters, TypographicCharactersPerGameAndTable) {
    const Case cases[] = {
        // The stock table: letters to their codes, typography to plain forms, the rest to '?'.
        {"iii vc sa", Table::Stock, u"\u00A0", "20", " "},
        {"iii vc sa", Table::Stock, u"\u202F", "20", " "},
        {"iii vc sa", Table::Stock, u"\u2007", "20", " "},
        {"iii vc sa", Table::Stock, u"\u2009", "20", " "},
        {"iii vc sa", Table::Stock, u"«", "22", "\""},
        {"iii vc sa", Table::Stock, u"»", "22", "\""},
        {"iii vc sa", Table::Stock, u"‹", "27", "'"},
        {"iii vc sa", Table::Stock, u"›", "27", "'"},
        {"iii vc sa", Table::Stock, u"„", "22", "\""},
        {"iii vc sa", Table::Stock, u"‚", "27", "'"},
        {"iii vc sa", Table::Stock, u"’", "27", "'"},
        {"iii vc sa", Table::Stock, u"œ", "6F 65", "oe"},
        {"iii vc sa", Table::Stock, u"Œ", "4F 45", "OE"},
        {"iii vc sa", Table::Stock, u"€", "45 55 52", "EUR"},
        {"iii vc sa", Table::Stock, u"™", "54 4D", "TM"},
        {"iii vc sa", Table::Stock, u"©", "28 43 29", "(C)"},
        {"iii vc sa", Table::Stock, u"®", "28 52 29", "(R)"},
        {"iii vc sa", Table::Stock, u"•", "2D", "-"},
        {"iii vc sa", Table::Stock, u"—", "2D", "-"},
        {"iii vc sa", Table::Stock, u"…", "2E 2E 2E", "..."},
        {"iii vc sa", Table::Stock, u"ß", "96", "ß"},
        {"iii vc sa", Table::Stock, u"é", "9E", "é"},
        {"iii vc sa", Table::Stock, u"ñ", "AE", "ñ"},
        {"iii", Table::Stock, u"¡", "B0", "¡"},
        {"vc sa", Table::Stock, u"¡", "5E", "¡"},
        {"iii vc", Table::Stock, u"°", "5F", "°"},
        {"sa", Table::Stock, u"°", "7C", "°"},
        {"iii vc sa", Table::Stock, u"ł", "3F", "?"},  // Polish: no stock glyph
        {"iii vc sa", Table::Stock, u"ж", "3F", "?"},  // Russian: no stock glyph
        // A code the table gives no letter stays itself (a community font's glyph, as the catalogue
        // shows it): never a code of another letter.
        {"iii vc sa", Table::Stock, u"ÿ", "FF", "\\x{FF}"},
        {"iii vc sa", Table::Stock, u"´", "B4", "\\x{B4}"},
        {"iii vc sa", Table::Stock, u"\U0001F600", "3F", "?"},
        // A map file: its own codes win over the plain forms; what it lacks is '?' or plain.
        {"iii vc sa", Table::Map, u"ł", "80", "ł"},
        {"iii vc sa", Table::Map, u"«", "81", "«"},
        {"iii vc sa", Table::Map, u"€", "82", "€"},
        {"iii vc sa", Table::Map, u"»", "22", "\""},
        {"iii vc sa", Table::Map, u"\u00A0", "20", " "},
        {"iii vc sa", Table::Map, u"é", "E9", "\\x{E9}"},
        {"iii vc sa", Table::Map, u"ж", "3F", "?"},
        // FontTable=0: the text holds font codes, passed on as they are (San Andreas through code
        // page 1252); show prints the stock font's glyph at each, or the code.
        {"iii vc", Table::Off, u"\u0098", "98", "á"},
        {"sa", Table::Off, u"˜", "98", "á"},
        {"iii vc sa", Table::Off, u"é", "E9", "\\x{E9}"},
        {"iii vc", Table::Off, u"\u00A0", "A0", "ë"},
        {"iii vc", Table::Off, u"€", "20AC", "\\x{20AC}"},
        {"sa", Table::Off, u"€", "80", "À"},
        {"sa", Table::Off, u"ł", "3F", "?"},  // code page 1252 has no byte for it
        {"sa", Table::Off, u"ő", "3F", "?"},
        {"iii vc sa", Table::Off, u"\\", "5C", "\\\\"},
    };
    for (const Case& c : cases) {
        for (Game game : {Game::III, Game::VC, Game::SA}) {
            const std::string name = host::Describe(game).shortName;
            if ((" " + std::string(c.games) + " ").find(" " + name + " ") == std::string::npos)
                continue;
            const GameLetters letters = LettersOf(game, c.table);
            const std::string where = name + " table " + std::to_string(static_cast<int>(c.table)) +
                                      " typed " + encoding::EncodeUtf8(c.typed);
            EXPECT_EQ(Codes(game, letters, c.typed), c.codes) << where;
            EXPECT_EQ(encoding::EncodeUtf8(letters.Drawn(c.typed, TypedText::Letters)), c.drawn)
                << where;
        }
    }
}

// San Andreas with a code page: what the code page holds goes as its byte and shows as its
// letter; what it lacks takes its plain form or '?', never a byte of another letter.
TEST(GameLetters, SanAndreasCodePageWithoutTable) {
    const text::SanAndreasEncodingChoice cp1250{SanAndreasEncoding::WindowsCodePage, 1250};
    const GameLetters letters = LettersOf(Game::SA, Table::Off, cp1250);
    const struct {
        std::u16string typed;
        const char* codes;
        const char* drawn;
    } cases[] = {
        {u"ł", "B3", "ł"},     {u"«", "AB", "«"}, {u"€", "80", "€"},      {u"ß", "DF", "ß"},
        {u"œ", "6F 65", "oe"}, {u"ж", "3F", "?"}, {u"\u202F", "20", " "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Codes(Game::SA, letters, c.typed), c.codes) << encoding::EncodeUtf8(c.typed);
        EXPECT_EQ(encoding::EncodeUtf8(letters.Drawn(c.typed, TypedText::Letters)), c.drawn)
            << encoding::EncodeUtf8(c.typed);
    }
    // A byte the code page leaves unassigned has no known glyph.
    EXPECT_EQ(encoding::EncodeUtf8(letters.DrawnBytes("a\x98")), "a\\x{98}");
}

// San Andreas in UTF-8 draws Unicode: everything goes as typed and nothing is a change.
TEST(GameLetters, SanAndreasUtf8KeepsEveryCharacter) {
    const GameLetters letters = LettersOf(Game::SA, Table::Stock, {SanAndreasEncoding::Utf8, 0});
    const std::u16string typed = u"« œuvre € ł ж »~n~";
    EXPECT_EQ(letters.Drawn(typed, TypedText::Letters), typed);
    EXPECT_TRUE(letters.Changes(typed, TypedText::Letters).empty());
}

std::string Describe(const std::vector<core::LetterChange>& changes) {
    std::string out;
    for (const core::LetterChange& c : changes) {
        out += (out.empty() ? "" : ", ") + std::to_string(c.at) + ":" +
               encoding::EncodeUtf8(c.typed) + "→" + encoding::EncodeUtf8(c.drawn) +
               (c.lost ? "!" : "");
    }
    return out;
}

TEST(GameLetters, ChangesListEveryCharacterNotDrawnAsTyped) {
    const struct {
        Game game;
        Table table;
        TypedText kind;
        std::u16string typed;
        const char* changes;
    } cases[] = {
        // Letters through the stock table: plain forms, '?' (lost), tokens passed over.
        {Game::VC, Table::Stock, TypedText::Letters, u"«\u00A0Ça coûte 5 € ™, ł ~k~~PED_€~ »",
         "0:«→\", 1:\u00A0→ , 13:€→EUR, 15:™→TM, 18:ł→?!, 31:»→\""},
        // The same character twice is listed twice (the check names it once).
        {Game::III, Table::Stock, TypedText::Letters, u"œ œ", "0:œ→oe, 2:œ→oe"},
        // A character typed as a code the font draws as another letter (Vice City's ¡ at ^).
        {Game::VC, Table::Stock, TypedText::Letters, u"^", "0:^→¡"},
        // Tokens are no letters.
        {Game::III, Table::Stock, TypedText::Letters, u"one~n~two ~k~~PED_€~", ""},
        // III and Vice City without a table draw a community font: nothing is known of it.
        {Game::III, Table::Off, TypedText::Letters, u"D\u00E9marrer m\u0098s", ""},
        // Font codes: codes without a known glyph; Vice City blanks them from 0xBC.
        {Game::III, Table::Stock, TypedText::Codes, u"m\u0098s caf\u00E9", "7:é→\\x{E9}"},
        {Game::VC, Table::Stock, TypedText::Codes, u"m\u0098s caf\u00E9", "7:é→"},
        // San Andreas's stock font in code page 1252: ˜ is the byte of á.
        {Game::SA, Table::Off, TypedText::Letters, u"m˜s ł", "1:˜→á, 4:ł→?!"},
        // C1 controls stand for their own codes and are drawn as such.
        {Game::VC, Table::Stock, TypedText::Letters, u"m\u0098s", ""},
        {Game::III, Table::Stock, TypedText::Letters, u"Déjà vu, 1° ¡sí! ¿ß?", ""},
    };
    for (const auto& c : cases) {
        const GameLetters letters = LettersOf(c.game, c.table);
        EXPECT_EQ(Describe(letters.Changes(c.typed, c.kind)), c.changes)
            << host::Describe(c.game).shortName << " " << encoding::EncodeUtf8(c.typed);
    }
}

const char* FateName(core::LetterFate fate) {
    switch (fate) {
        case core::LetterFate::Lost:
            return "lost";
        case core::LetterFate::PlainForm:
            return "plain";
        case core::LetterFate::OtherGlyph:
            return "other";
        case core::LetterFate::Icon:
            return "icon";
        case core::LetterFate::NoKnownGlyph:
            return "unknown";
        case core::LetterFate::Blanked:
            return "blank";
    }
    return "";
}

enum class Mode { Stock, Map, Off1252, Off1251 };

// Each typed character in each game and mode: what check names (the fate of the character, "-"
// when it is drawn as typed, with the drawing it names) and the drawing find matches.
TEST(GameLetters, EveryCharacterIsNamedAsTheGameDrawsIt) {
    const struct {
        const char* games;
        Mode mode;
        TypedText kind;
        std::u16string typed;
        const char* fate;   // "-": drawn as typed
        const char* drawn;  // what show prints and find matches, UTF-8
    } cases[] = {
        // Symbols of the stock fonts at ASCII codes.
        {"vc sa", Mode::Stock, TypedText::Letters, u"#", "other", "®"},
        {"iii", Mode::Stock, TypedText::Letters, u"#", "-", "#"},
        {"vc", Mode::Stock, TypedText::Letters, u"@", "other", "™"},
        {"vc", Mode::Stock, TypedText::Letters, u"`", "other", "©"},
        {"iii vc", Mode::Stock, TypedText::Letters, u"<", "icon", "\\icon{3C}"},
        {"sa", Mode::Stock, TypedText::Letters, u"<", "-", "<"},
        {"iii", Mode::Stock, TypedText::Letters, u"|", "icon", "\\icon{7C}"},
        {"iii", Mode::Map, TypedText::Letters, u";", "icon", "\\icon{3B}"},
        {"vc", Mode::Stock, TypedText::Letters, u";", "-", ";"},
        {"sa", Mode::Stock, TypedText::Letters, u"|", "other", "°"},
        // No glyph: III has none from 0xB0, Vice City blanks from 0xBC, and '?' is lost.
        {"iii sa", Mode::Stock, TypedText::Letters, u"½", "unknown", "\\x{BD}"},
        {"vc", Mode::Stock, TypedText::Letters, u"½", "blank", "\\x{BD}"},
        {"iii vc sa", Mode::Stock, TypedText::Letters, u"ẞ", "lost", "?"},
        {"iii vc sa", Mode::Stock, TypedText::Letters, u"œ", "plain", "oe"},
        // Decomposed letters are composed; a mark that composes with nothing is lost.
        {"iii vc sa", Mode::Stock, TypedText::Letters, u"u\u0308", "-", "ü"},
        {"iii vc sa", Mode::Map, TypedText::Letters, u"l\u0337", "lost", "l?"},
        {"sa", Mode::Off1252, TypedText::Letters, u"u\u0308", "unknown", "\\x{FC}"},
        // A map file's letters; what it lacks has no known glyph (Vice City: blanked).
        {"iii vc sa", Mode::Map, TypedText::Letters, u"ł", "-", "ł"},
        {"iii sa", Mode::Map, TypedText::Letters, u"é", "unknown", "\\x{E9}"},
        {"vc", Mode::Map, TypedText::Letters, u"é", "blank", "\\x{E9}"},
        // San Andreas's stock font in code page 1252: the typographic characters' bytes are
        // letters of the font.
        {"sa", Mode::Off1252, TypedText::Letters, u"„", "other", "Æ"},
        {"sa", Mode::Off1252, TypedText::Letters, u"“", "other", "Ú"},
        {"sa", Mode::Off1252, TypedText::Letters, u"€", "other", "À"},
        {"sa", Mode::Off1252, TypedText::Letters, u"–", "other", "ß"},
        {"sa", Mode::Off1252, TypedText::Letters, u"é", "unknown", "\\x{E9}"},
        // San Andreas with a font laid out in code page 1251: what it holds is itself.
        {"sa", Mode::Off1251, TypedText::Letters, u"ж", "-", "ж"},
        {"sa", Mode::Off1251, TypedText::Letters, u"„", "-", "„"},
        {"sa", Mode::Off1251, TypedText::Letters, u"ł", "lost", "?"},
        // III and Vice City without a table: a community font, not checked letter by letter.
        {"iii", Mode::Off1252, TypedText::Letters, u"„", "-", "\\x{201E}"},
        {"iii", Mode::Off1251, TypedText::Letters, u"ж", "-", "\\x{436}"},
        {"vc", Mode::Off1252, TypedText::Letters, u"„", "-", "\\x{201E}"},
        // An unmarked .fxt file: font codes as typed; an apostrophe of code page 1252 between
        // letters is drawn as a letter.
        {"iii vc", Mode::Stock, TypedText::Codes, u"n\u0092t", "other", "nÙt"},
        {"sa", Mode::Stock, TypedText::Codes, u"n’t", "other", "nÙt"},
        {"iii vc", Mode::Stock, TypedText::Codes, u"\u0098", "-", "á"},
        {"iii vc", Mode::Stock, TypedText::Codes, u"\u0092 ", "-", "Ù "},
    };
    for (const auto& c : cases) {
        for (Game game : {Game::III, Game::VC, Game::SA}) {
            const std::string name = host::Describe(game).shortName;
            if ((" " + std::string(c.games) + " ").find(" " + name + " ") == std::string::npos)
                continue;
            text::SanAndreasEncodingChoice encoding{};
            if (c.mode == Mode::Off1251) encoding = {SanAndreasEncoding::WindowsCodePage, 1251};
            const GameLetters letters = LettersOf(game,
                                                  c.mode == Mode::Stock ? Table::Stock
                                                  : c.mode == Mode::Map ? Table::Map
                                                                        : Table::Off,
                                                  encoding);
            const std::string where = name + " mode " + std::to_string(static_cast<int>(c.mode)) +
                                      " typed " + encoding::EncodeUtf8(c.typed);
            const auto changes = letters.Changes(c.typed, c.kind);
            std::string fate = "-";
            if (!changes.empty()) fate = FateName(changes.back().fate);
            EXPECT_EQ(fate, c.fate) << where;
            EXPECT_EQ(encoding::EncodeUtf8(letters.Drawn(c.typed, c.kind)), c.drawn) << where;
        }
    }
}

}  // namespace
}  // namespace glossmill
