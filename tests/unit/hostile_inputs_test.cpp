// Hostile inputs, one table: files whose sizes and offsets lie, CSV files at the limits of what a
// spreadsheet writes, settings and CLEO files full of junk, and tables and keys far larger than
// the games' own. Each case ends with its documented result; none may crash, hang or read or
// write out of bounds (the sanitizer tier runs this file too).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "core/settings.h"
#include "core/text_load.h"
#include "gxt/gxt_reader.h"
#include "sources/cleo_text.h"
#include "sources/csv_reader.h"
#include "support/game_folder.h"
#include "support/readable_text.h"
#include "text/replacements.h"
#include "text_stand_in.h"

namespace glossmill {
namespace {

using host::Game;

// Four bytes with the low byte first, e.g. U32(12) gives 0C 00 00 00.
std::string U32(std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}

std::string Key8(const std::string& name) {
    // Pads with NULs or cuts to exactly 8 bytes: "ABC" becomes ABC and five NULs.
    return (name + std::string(8, '\0')).substr(0, 8);
}

// "count|text0|text1..." of a GXT read, texts as their length in units.
std::string ReadGxt(const std::string& bytes) {
    std::vector<gxt::GxtEntry> entries;
    const bool ok = gxt::ReadGxtBytes(bytes, entries);
    // The flag and count are shown even when the read fails, so entries kept from a partial read
    // still appear.
    std::string out = (ok ? "true " : "false ") + std::to_string(entries.size());
    for (std::size_t i = 0; i < entries.size() && i < 4; ++i) {
        out += "|" + entries[i].KeyName + ":" + std::to_string(entries[i].Text.size());
    }
    return out;
}

// The main rows after reading `bytes` as the CSV file: "rows|key:textlength|...".
std::string ReadCsv(const std::string& bytes, Game game = Game::VC) {
    sources::TextRows rows;
    const bool ok = sources::ReadCustomTextCsvContent(bytes, {0, game}, rows);
    std::string out = (ok ? "true " : "false ") + std::to_string(rows.Main().size());
    for (std::size_t i = 0; i < rows.Main().size() && i < 3; ++i) {
        const sources::TextRow& r = rows.Main()[i];
        // Each unit is narrowed to one char, so only ASCII keys print as themselves.
        out += "|" + std::string(r.key.begin(), r.key.end()) + ":" + std::to_string(r.text.size());
    }
    return out;
}

std::string Utf16(const std::u16string& s) {
    std::string out;
    // Low byte first, to match the FF FE mark used in the cases below.
    for (char16_t u : s) out += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    return out;
}

struct Case {
    const char* name;
    std::function<std::string()> run;
    std::string expected;
};

TEST(HostileInputs, EveryCaseEndsWithItsDocumentedResult) {
    // A TDAT block of 6 bytes holding "Hi" in UTF-16 with its terminator, a text of 2 units; the
    // offsets case captures it by reference.
    const std::string tdatHi = "TDAT" + U32(6) + std::string("H\0i\0\0\0", 6);
    const Case cases[] = {
        // GXT files whose numbers lie.
        {"TKEY claiming 4 GB of key entries in a 20-byte file",
         [] { return ReadGxt("TKEY" + U32(0xFFFFFFF0u) + U32(0) + Key8("ABC")); }, "true 1|ABC:0"},
        {"TDAT claiming 4 GB of text",
         [] {
             // Only 6 text bytes follow the claimed size, yet the expected ABC:2 shows the text is
             // still read up to its terminator within the bytes present.
             return ReadGxt("TKEY" + U32(12) + U32(0) + Key8("ABC") + "TDAT" + U32(0xFFFFFFFFu) +
                            std::string("H\0i\0\0\0", 6));
         },
         "true 1|ABC:2"},
        {"negative and out-of-range text offsets",
         [&] {
             // 36 bytes hold three 12-byte entries with offsets 0xFFFFFFFC, 0x7FFFFFF0 and 0; only
             // OK lands on text, and the expected result lists the entries as NEG, OK, FAR rather
             // than in the order written.
             return ReadGxt("TKEY" + U32(36) + U32(0xFFFFFFFCu) + Key8("NEG") + U32(0x7FFFFFF0u) +
                            Key8("FAR") + U32(0) + Key8("OK") + tdatHi);
         },
         "true 3|NEG:0|OK:2|FAR:0"},
        {"table directory pointing past the end",
         [] { return ReadGxt("TABL" + U32(12) + Key8("MAIN") + U32(0x7FFFFFF0u)); }, "true 0"},
        {"table directory claiming 4 GB",
         [] { return ReadGxt("TABL" + U32(0xFFFFFFFCu) + Key8("MAIN") + U32(8)); }, "true 0"},
        {"hashed table whose text lies past the end",
         [] {
             // The directory of 12 bytes gives MAIN at offset 24, where TKEY begins; its one entry
             // points at text offset 1000 inside a TDAT of 1 byte, and the expected result is one
             // entry with an empty name and an empty text.
             return ReadGxt(U32(0x00080004u) + "TABL" + U32(12) + Key8("MAIN") + U32(24) + "TKEY" +
                            U32(8) + U32(1000) + U32(0x1234) + "TDAT" + U32(1) + "x");
         },
         "true 1|:0"},
        // CSV files.
        {"a 50 MB line",
         [] {
             // 50u << 20 is 52,428,800, the text length expected back.
             return ReadCsv("Table,KeyHash,KeyName,american\nMAIN,,BIG," +
                            std::string(50u << 20, 'x') + "\n");
         },
         "true 1|BIG:52428800"},
        {"100,000 columns",
         [] {
             std::string header = "Table,KeyHash,KeyName";
             std::string row = "MAIN,,WIDE";
             for (int i = 0; i < 100000; ++i) {
                 // The language column sits at index 99990 among filler columns, and its value
                 // found is 5 units long.
                 header += i == 99990 ? ",american" : ",c";
                 row += i == 99990 ? ",found" : ",";
             }
             return ReadCsv(header + "\n" + row + "\n");
         },
         "true 1|WIDE:5"},
        {"NUL characters inside a text stay in it",
         [] {
             // The explicit length of 46 keeps the embedded NULs, so a, NUL, b, NUL gives 4 units.
             return ReadCsv(std::string("Table,KeyHash,KeyName,american\nMAIN,,NUL,a\0b\0\n", 46));
         },
         "true 1|NUL:4"},
        {"an encoded surrogate in UTF-8 gives one U+FFFD per byte",
         [] {
             // The literal is split so the hex escape after the UTF-8 mark does not swallow the a;
             // ED A0 80 encodes a surrogate.
             return testing::HexUnits(
                 sources::DecodeCsvContent("\xEF\xBB\xBF"
                                           "a\xED\xA0\x80z"));
         },
         "0061 FFFD FFFD FFFD 007A"},
        {"a lone surrogate in UTF-16 is kept as it is",
         [] {
             return testing::HexUnits(
                 sources::DecodeCsvContent("\xFF\xFE" + Utf16(u"a") + std::string("\x00\xD8", 2)));
         },
         "0061 D800"},
        {"an odd byte count after the UTF-16 mark drops the last byte",
         [] {
             // Four bytes of ab, then one odd byte.
             return testing::HexUnits(sources::DecodeCsvContent("\xFF\xFE" + Utf16(u"ab") + "c"));
         },
         "0061 0062"},
        // CLEO files of random bytes: whatever parses has keys of 1 to 7 bytes.
        {"CLEO file of random bytes",
         [] {
             // A fixed seed gives the same 1 MiB of bytes on every run.
             std::mt19937 random(42);
             std::string bytes(1 << 20, '\0');
             for (char& c : bytes) c = static_cast<char>(random());
             for (const auto& e : sources::ParseCleoText(bytes)) {
                 if (e.key.empty() || e.key.size() > 7) return std::string("bad key");
             }
             return std::string("keys of 1 to 7 bytes");
         },
         "keys of 1 to 7 bytes"},
    };
    // The case name is printed on a mismatch.
    for (const Case& c : cases) EXPECT_EQ(c.run(), c.expected) << c.name;
}

TEST(HostileInputs, SettingsFileWithHugeLines) {
    testing::TempGameFolder dir;
    const std::string path511(511, 'p');
    dir.Write("quarnby_mods\\Glossmill\\glossmill.ini",
              "[Settings]\r\n; " + std::string(10000, 'c') + "\r\n" + std::string(10000, 'k') +
                  "=v\r\nEnable=0\r\nGxtCsvPath=" + path511 + "\r\n");
    // Reset first, so values left by another test cannot satisfy the checks.
    core::Settings().Reset();
    EXPECT_TRUE(core::Settings().Read());
    EXPECT_FALSE(core::Settings().Enable);
    EXPECT_EQ(std::string(core::Settings().GxtCsvPath), path511);
    // The game folder joined with 511 characters cannot be a usable path: the load reads no CSV
    // file at a cut path and keeps the rows it had.
    testing::TextGame game(Game::VC);
    dir.Write("quarnby_mods\\Glossmill\\glossmill.ini",
              "[Settings]\r\nGxtCsvPath=" + path511 + "\r\n");
    // KEPT goes in beforehand; finding it after the load shows the load left these rows in place.
    ASSERT_TRUE(sources::ReadCustomTextCsvContent("T,H,N,american\nMAIN,1,KEPT,kept\n", {},
                                                  text::CustomTextRows()));
    core::LoadTextReplacement(nullptr);
    EXPECT_EQ(testing::Wide(text::GetTextReplacement(nullptr, "KEPT")), u"kept");
}

TEST(HostileInputs, KeyOfAThousandCharactersIsCutToTheMissingTextBuffer) {
    const std::string key(1000, 'K');
    for (Game g : {Game::III, Game::VC}) {
        testing::TextGame game(g);
        const std::u16string text = testing::Wide(text::GetTextReplacement(nullptr, key.c_str()));
        // A missing key comes back as the key itself, cut to 24 units in III and Vice City.
        EXPECT_EQ(text, std::u16string(24, u'K')) << host::Describe(g).shortName;
    }
    testing::TextGame game(Game::SA);
    // San Andreas cuts it to 31 bytes.
    EXPECT_EQ(std::string(text::GetTextReplacementSA(nullptr, key.c_str())), std::string(31, 'K'));
}

TEST(HostileInputs, HundredThousandCleoEntries) {
    testing::TextGame game(Game::VC);
    // i % 50000 makes each key appear twice; the count of 100,001 shows duplicates are kept rather
    // than merged.
    for (int i = 0; i < 100000; ++i) text::AppendCleoText("K" + std::to_string(i % 50000), u"x");
    text::AppendCleoText("LAST", u"last");
    EXPECT_EQ(text::CleoTextCount(), 100001u);
    // The lowercase lookup finds the key added as LAST.
    EXPECT_EQ(testing::Wide(text::GetTextReplacement(nullptr, "last")), u"last");
    EXPECT_EQ(testing::Wide(text::GetTextReplacement(nullptr, "K49999")), u"x");
}

TEST(HostileInputs, OneTableOfSeventyThousandRows) {
    for (Game g : {Game::VC, Game::SA}) {
        testing::TextGame game(g);
        testing::RowList rows;
        for (int i = 0; i < 70000; ++i) {
            const std::string key = "R" + std::to_string(i);
            rows.push_back(testing::Row(std::u16string(key.begin(), key.end()), u"t"));
        }
        text::BuildKeyArray(rows, text::TablePairId::Main);
        const bool sa = g == Game::SA;
        // For Vice City only the length of the text is compared, shown as that many t characters.
        const auto get = [sa](const char* key) {
            return sa ? std::string(text::GetTextReplacementSA(nullptr, key))
                      : std::string(testing::Wide(text::GetTextReplacement(nullptr, key)).size(),
                                    't');
        };
        EXPECT_EQ(get("R0"), "t") << host::Describe(g).shortName;
        // Row 65534 is the last of the first 65,535 rows, so both games find it.
        EXPECT_EQ(get("R65534"), "t") << host::Describe(g).shortName;
        // Vice City searches all 70,000; San Andreas keeps the first 65,535 rows.
        EXPECT_EQ(get("R69999"), sa ? "R69999 missing" : "t") << host::Describe(g).shortName;
        // Freed before the next game's TextGame is set up.
        text::FreeTablePair(text::TablePairId::Main);
    }
}

}  // namespace
}  // namespace glossmill
