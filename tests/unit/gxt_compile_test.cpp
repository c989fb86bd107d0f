// The plug-in's rows compiled into a GXT file of each game, read back through the GXT readers:
// layout, table order, key order for the game's search, San Andreas's key hashes and encodings.
#include "text/gxt_compile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "game/key_hash.h"
#include "gxt/gxt_reader.h"
#include "text/game_encoding.h"
#include "text_stand_in.h"

namespace glossmill {
namespace {

using gxt::GxtEntryView;
using host::Game;
using testing::Row;
using testing::TextGame;

std::vector<GxtEntryView> ReadBack(const std::string& bytes) {
    std::vector<GxtEntryView> entries;
    EXPECT_TRUE(gxt::ScanGxtBytes(bytes, entries));
    return entries;
}

// The keys of one table in key-entry order (the writer stores the texts in that order, so text
// offset order is entry order).
std::vector<std::string> Keys(const std::vector<GxtEntryView>& entries, std::string_view table) {
    std::vector<std::string> keys;
    for (const GxtEntryView& e : entries) {
        if (e.table == table) keys.emplace_back(e.keyName);
    }
    return keys;
}

std::vector<std::string> Tables(const std::vector<GxtEntryView>& entries) {
    std::vector<std::string> tables;
    for (const GxtEntryView& e : entries) {
        if (tables.empty() || tables.back() != e.table) tables.emplace_back(e.table);
    }
    return tables;
}

TEST(CompileGxt, ThreeWithKeysInTheOrderOfTheGamesSearch) {
    TextGame game(Game::III);
    const testing::RowList rows = {Row(u"b", u"lower"), Row(u"B", u"upper"),
                                   Row(u"LONGKEY123", u"x"), Row(u"A\u0141", u"wide"),
                                   Row(u"AB", u"ab")};
    const testing::RowList m1 = {Row(u"K", u"k")};
    const std::vector<sources::TextTable> missions = {{u"M1", m1}};
    const text::CompiledGxt out = text::CompileGxt(rows, missions);
    ASSERT_TRUE(out.error.empty()) << out.error;
    EXPECT_EQ(gxt::RecogniseGxtLayout(out.bytes), gxt::GxtLayout::KeyBlock);
    const auto entries = ReadBack(out.bytes);
    // Ordered by the stored bytes as the game's strncmp compares them: "AA" (U+0141 keeps 0x41).
    EXPECT_EQ(Keys(entries, "MAIN"), (std::vector<std::string>{"AA", "AB", "B", "LONGKEY1", "b"}));
    EXPECT_EQ(out.tables, 1u);
    EXPECT_EQ(out.keys, 5u);
    // The cut key, the wide key and the mission table the game cannot load are each reported.
    ASSERT_EQ(out.warnings.size(), 3u);
    EXPECT_NE(out.warnings[0].find("M1 left out"), std::string::npos) << out.warnings[0];
    EXPECT_NE(out.warnings[1].find("A\\u0141 is kept as AA"), std::string::npos);
    EXPECT_NE(out.warnings[2].find("LONGKEY123 is kept as LONGKEY1"), std::string::npos);
}

TEST(CompileGxt, ViceCityMainFirstThenTablesByName) {
    TextGame game(Game::VC);
    const testing::RowList empty = {Row(u"X", u"x")},
                           ambulae = {Row(u"Z1", u"z"), Row(u"A1", u"a")},
                           bcesar2 = {Row(u"B", u"b")}, tooLong = {Row(u"T", u"t")},
                           main = {Row(u"M", u"main")};
    const std::vector<sources::TextTable> missions = {
        {u"", empty}, {u"AMBULAE", ambulae}, {u"BCESAR2", bcesar2}, {u"TOOLONGNAME", tooLong}};
    const text::CompiledGxt out = text::CompileGxt(main, missions);
    ASSERT_TRUE(out.error.empty()) << out.error;
    const auto entries = ReadBack(out.bytes);
    EXPECT_EQ(Tables(entries), (std::vector<std::string>{"MAIN", "AMBULAE", "BCESAR2"}));
    EXPECT_EQ(Keys(entries, "AMBULAE"), (std::vector<std::string>{"A1", "Z1"}));
    EXPECT_EQ(out.tables, 3u);
    EXPECT_EQ(out.keys, 4u);
    EXPECT_EQ(out.warnings.size(), 2u);  // the empty name and the long one
}

TEST(CompileGxt, SanAndreasHashesKeysAndEncodesTextsAsThePluginDoes) {
    for (const int encoding : {1, 2}) {
        SCOPED_TRACE(encoding);
        TextGame game(Game::SA);
        core::Settings().SACharEncoding = encoding;
        text::UseSanAndreasEncoding(core::Settings().SanAndreasTextEncoding());
        const testing::RowList rows = {Row(u"FEP_STA", u"caf\u00E9"),
                                       Row(u"0x0000001A", u"by hash"),
                                       Row(u"fec_msl", u"lower case name")};
        const testing::RowList ambulae = {Row(u"0X02", u"\u20AC")};
        const std::vector<sources::TextTable> missions = {{u"AMBULAE", ambulae}};
        const text::CompiledGxt out = text::CompileGxt(rows, missions);
        ASSERT_TRUE(out.error.empty()) << out.error;
        EXPECT_TRUE(out.warnings.empty());
        EXPECT_EQ(out.bytes.substr(0, 8), std::string("\x04\x00\x08\x00TABL", 8));
        std::vector<GxtEntryView> entries = ReadBack(out.bytes);
        ASSERT_EQ(entries.size(), 4u);
        // Key entries sorted by hash; texts in the same order.
        const std::uint32_t sta = host::SanAndreasKeyHash("FEP_STA");
        const std::uint32_t msl = host::SanAndreasKeyHash("FEC_MSL");
        EXPECT_EQ(sta, 0x0056529Du);
        EXPECT_EQ(entries[0].keyHash, 0x0000001Au);
        EXPECT_EQ(entries[1].keyHash, sta);
        EXPECT_EQ(entries[2].keyHash, msl);
        EXPECT_EQ(entries[3].keyHash, 0x00000002u);
        EXPECT_EQ(entries[3].table, "AMBULAE");
        EXPECT_EQ(entries[1].text, encoding == 2 ? "caf\xC3\xA9" : "caf\xE9");
        EXPECT_EQ(entries[3].text, encoding == 2 ? "\xE2\x82\xAC" : "\x80");
    }
}

TEST(CompileGxt, TooManyKeysForTheGamesSearchIsAnError) {
    struct Case {
        Game game;
        std::size_t limit;
    };
    for (const Case c : {Case{Game::III, 32767}, Case{Game::VC, 32767}, Case{Game::SA, 65535}}) {
        TextGame game(c.game);
        testing::RowList rows(c.limit, Row(u"K", u""));
        EXPECT_TRUE(text::CompileGxt(rows, {}).error.empty());
        rows.push_back(Row(u"K", u""));
        const text::CompiledGxt out = text::CompileGxt(rows, {});
        EXPECT_TRUE(out.bytes.empty());
        EXPECT_NE(out.error.find("MAIN has " + std::to_string(c.limit + 1) + " keys"),
                  std::string::npos)
            << out.error;
    }
}

}  // namespace
}  // namespace glossmill
