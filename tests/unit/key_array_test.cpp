// BuildKeyArray and FreeTablePair against the stand-in game, read back byte by byte in each
// game's layout; KeyValue.
#include "text/key_array.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/key_hash.h"
#include "game/release.h"
#include "support/release_image.h"
#include "text/kept_texts.h"
#include "text/replacements.h"
#include "text/table_pairs.h"
#include "text_stand_in.h"

namespace glossmill {
namespace {

using host::Game;
using host::GameAddress;
using testing::Row;
using testing::TextGame;
using text::TablePairId;

// The pair's four fields as the game reads them: pointer, count, pointer, size.
struct RawPair {
    GameAddress keyArray;
    std::uint32_t count;  // San Andreas: the whole 32-bit field
    GameAddress textBlock;
    std::uint32_t size;
};
RawPair ReadPair(TablePairId which) {
    const GameAddress at = TextGame::Manager() + (which == TablePairId::Main ? 0x00 : 0x10);
    return {TextGame::Get32(at), TextGame::Get32(at + 4), TextGame::Get32(at + 8),
            TextGame::Get32(at + 12)};
}

std::u16string WideAt(GameAddress at) {
    return std::u16string(host::GamePtr<char16_t>(at));
}
std::string KeyBytesAt(GameAddress entry) {
    return std::string(host::GamePtr<char>(entry + 4), 8);
}

TEST(KeyArrayWide, EntriesAndTextsInTheGamesLayout) {
    for (Game game : {Game::III, Game::VC}) {
        TextGame g(game);
        const testing::RowList rows = {
            Row(u"ZED", u"last"),
            Row(u"ABCDEFGHIJ", u"long key"),                // stored as its first 8 characters
            Row(u"ABCDEFGHXY", u"long key 2"),              // equal to it: left out
            Row(u"\u0141X", u"high"),                       // U+0141 keeps its low byte 0x41
            Row(u"MID", std::u16string(u"cut\0after", 9)),  // cut at the 0, cursor goes on
            Row(u"ABC", u""),
        };
        text::BuildKeyArray(rows, TablePairId::Main);
        const RawPair p = ReadPair(TablePairId::Main);
        ASSERT_NE(p.keyArray, 0u);
        ASSERT_NE(p.textBlock, 0u);
        EXPECT_EQ(p.count, 5u);
        // Text lengths and two terminators each: III and Vice City read one unit past a text
        // that ends with a token.
        EXPECT_EQ(p.size, 5u * 2 + 8u + 4u + 9u + 4u);

        // Sorted by key bytes: ABC, ABCDEFGH (the first row of it), AX (from U+0141 X), MID, ZED.
        struct Expected {
            std::string key;
            std::u16string text;  // as the game reads it
            GameAddress units;    // the room it takes in the block
        };
        const Expected expected[] = {
            {std::string("ABC\0\0\0\0\0", 8), u"", 2},
            {"ABCDEFGH", u"long key", 10},
            {std::string("AX\0\0\0\0\0\0", 8), u"high", 6},
            {std::string("MID\0\0\0\0\0", 8), u"cut", 11},
            {std::string("ZED\0\0\0\0\0", 8), u"last", 6},
        };
        GameAddress cursor = p.textBlock;
        for (GameAddress i = 0; i < 5; ++i) {
            const GameAddress entry = p.keyArray + 12 * i;
            EXPECT_EQ(KeyBytesAt(entry), expected[i].key) << i;
            EXPECT_EQ(TextGame::Get32(entry), cursor) << "texts follow in key-array order " << i;
            EXPECT_EQ(WideAt(TextGame::Get32(entry)), expected[i].text) << i;
            EXPECT_EQ(host::GamePtr<char16_t>(cursor)[expected[i].units - 1], u'\0') << i;
            EXPECT_EQ(host::GamePtr<char16_t>(cursor)[expected[i].units - 2], u'\0') << i;
            cursor += 2 * expected[i].units;
        }
        // The units after the 0 inside MID's text stay in the block, unreferenced.
        const GameAddress mid = TextGame::Get32(p.keyArray + 12 * 3);
        EXPECT_EQ(WideAt(mid + 8), u"after");
    }
}

// A key written twice (a corrected row appended, say) gives the first row's text, wherever the
// game's binary search lands; III and Vice City compare the stored key bytes, San Andreas the
// key hash, whether from a name or written as a hash.
TEST(KeyArray, TheFirstRowOfAKeyWins) {
    for (Game game : {Game::III, Game::VC, Game::SA}) {
        TextGame g(game);
        testing::RowList rows;
        for (int i = 0; i < 40; ++i)
            rows.push_back(Row(u"K" + std::u16string(1, u'A' + i % 26) + u"X", u"t"));
        rows.insert(rows.begin() + 3, Row(u"DUP", u"first"));
        rows.insert(rows.begin() + 20, Row(u"DUP", u"second"));
        rows.push_back(Row(u"DUP", u"third"));
        rows.push_back(Row(u"LONGKEY1", u"first long"));
        rows.push_back(Row(game == Game::SA ? u"longkey1" : u"LONGKEY1 later", u"second long"));
        if (game == Game::SA) {
            rows.push_back(Row(
                u"0x" +
                    [] {
                        char hex[9];
                        std::snprintf(hex, sizeof hex, "%08X", host::SanAndreasKeyHash("DUP"));
                        return std::u16string(hex, hex + 8);
                    }(),
                u"by hash, later"));
        }
        text::BuildKeyArray(rows, TablePairId::Main);
        const auto lookup = [game](const char* key) {
            if (game == Game::SA) return std::string(text::GetTextReplacementSA(nullptr, key));
            const std::u16string wide = testing::Wide(text::GetTextReplacement(nullptr, key));
            return std::string(wide.begin(), wide.end());
        };
        EXPECT_EQ(lookup("DUP"), "first") << host::Describe(game).shortName;
        EXPECT_EQ(lookup("LONGKEY1"), "first long") << host::Describe(game).shortName;
        EXPECT_EQ(ReadPair(TablePairId::Main).count & 0xFFFF, 28u)
            << host::Describe(game).shortName;
        text::FreeTablePair(TablePairId::Main);
    }
}

TEST(KeyArray, OrderKeysCountsTheRowsLeftOutAndKeepsTheFirstFew) {
    for (Game game : {Game::III, Game::VC, Game::SA}) {
        TextGame g(game);
        char hexC[16];
        std::snprintf(hexC, sizeof hexC, "0x%08X", host::SanAndreasKeyHash("C"));
        const testing::RowList rows = {
            Row(u"A", u"0"),         Row(u"B", u"1"), Row(u"A", u"2"),
            Row(u"LONGKEY12", u"3"), Row(u"C", u"4"), Row(u"LONGKEY13", u"5"),
            Row(u"B", u"6"),         Row(u"A", u"7"), Row(std::u16string(hexC, hexC + 10), u"8"),
        };
        std::vector<text::KeyOrderEntry> order;
        text::DuplicateKeys duplicates;
        text::OrderKeys(rows, order, &duplicates);
        // III and Vice City keep 8 bytes: the two long keys are one; San Andreas hashes them
        // apart, but takes a key written as a hash for that hash.
        using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
        const Pairs expected =
            game == Game::SA ? Pairs{{2, 0}, {6, 1}, {7, 0}} : Pairs{{2, 0}, {5, 3}, {6, 1}};
        Pairs found;
        for (const auto& d : duplicates.first) found.emplace_back(d.row, d.keptRow);
        EXPECT_EQ(duplicates.count, 4u) << host::Describe(game).shortName;
        EXPECT_EQ(found, expected) << host::Describe(game).shortName;
        EXPECT_EQ(order.size(), rows.size() - 4);
        // The count adds up over tables.
        text::OrderKeys(rows, order, &duplicates);
        EXPECT_EQ(duplicates.count, 8u);
    }
}

TEST(KeyArraySA, EntriesAndTextsInTheGamesLayout) {
    TextGame g(Game::SA);
    // The upper half of the count field belongs to the game and keeps its value.
    TextGame::Put32(TextGame::Manager() + 4, 0xBEEF0000u);
    const testing::RowList rows = {
        Row(u"LG_28", u"caf\u00e9"),
        Row(u"FEP_STA", u"Start"),
        Row(u"0x10", u"hex"),
        Row(u"EURO", u"\u20ac\u0141"),
    };
    text::BuildKeyArray(rows, TablePairId::Main);
    const RawPair p = ReadPair(TablePairId::Main);
    EXPECT_EQ(p.count, 0xBEEF0004u);
    EXPECT_EQ(p.size, 5u + 6u + 4u + 3u);
    const std::uint32_t euro = host::SanAndreasKeyHash("EURO");
    std::vector<std::pair<std::uint32_t, std::string>> expected = {
        {0x10u, "hex"},
        {0x0056529Du, "Start"},
        {0x008F584Cu, "caf\xE9"},
        {euro, "\x80?"},
    };
    std::sort(expected.begin(), expected.end());
    std::uint32_t offset = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const GameAddress entry = p.keyArray + 8 * static_cast<GameAddress>(i);
        EXPECT_EQ(TextGame::Get32(entry + 4), expected[i].first) << i;
        // The text's address inside the block, as the game's CKeyArray::Update leaves it.
        EXPECT_EQ(TextGame::Get32(entry), p.textBlock + offset) << i;
        EXPECT_EQ(std::string(host::GamePtr<char>(p.textBlock + offset)), expected[i].second);
        offset += static_cast<std::uint32_t>(expected[i].second.size() + 1);
    }

    text::FreeTablePair(TablePairId::Main);
    const RawPair freed = ReadPair(TablePairId::Main);
    EXPECT_EQ(freed.keyArray, 0u);
    EXPECT_EQ(freed.textBlock, 0u);
    EXPECT_EQ(freed.count, 0xBEEF0000u) << "only the 16-bit count is written";
    EXPECT_EQ(freed.size, 0u);
}

TEST(KeyArraySA, Utf8SettingEncodesTheTexts) {
    TextGame g(Game::SA);
    text::UseSanAndreasEncoding(text::SanAndreasEncoding::Utf8);
    text::BuildKeyArray(testing::RowList{Row(u"0x1", u"caf\u00e9 \u0141")}, TablePairId::Mission);
    const RawPair p = ReadPair(TablePairId::Mission);
    EXPECT_EQ(std::string(host::GamePtr<char>(p.textBlock)), "caf\xC3\xA9 \xC5\x81");
    EXPECT_EQ(p.size, 9u);
}

TEST(KeyArraySA, MoreRowsThanTheSixteenBitCountKeepsTheFirstRows) {
    TextGame g(Game::SA);
    testing::RowList rows;
    for (unsigned i = 0; i < 70000; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "0x%X", 70000 - i);  // descending: the sort has work
        rows.push_back(Row(std::u16string(key, key + std::strlen(key)), u"t"));
    }
    text::BuildKeyArray(rows, TablePairId::Main);
    const RawPair p = ReadPair(TablePairId::Main);
    EXPECT_EQ(p.count & 0xFFFF, 0xFFFFu);
    EXPECT_EQ(p.size, 2u * 0xFFFF);
    // The rows kept are the first 65,535 of the file: keys 70000 down to 4466.
    EXPECT_EQ(TextGame::Get32(p.keyArray + 4), 70000u - 0xFFFE);
    EXPECT_EQ(TextGame::Get32(p.keyArray + 8 * 0xFFFE + 4), 70000u);
}

TEST(KeyArray, EmptyRowsChangeNothing) {
    for (Game game : {Game::III, Game::VC, Game::SA}) {
        TextGame g(game);
        g.InstallEngine();
        text::BuildKeyArray(testing::RowList{Row(u"A", u"a")}, TablePairId::Main);
        text::FreeTablePair(TablePairId::Main);
        g.RemoveEngine();
        text::BuildKeyArray(testing::RowList{}, TablePairId::Main);
        const RawPair p = ReadPair(TablePairId::Main);
        EXPECT_EQ(p.keyArray, 0u);
        EXPECT_EQ(p.textBlock, 0u);
        EXPECT_EQ(p.count & 0xFFFF, 0u);
        EXPECT_EQ(p.size, 0u);
        EXPECT_EQ(g.engine.allocations, 2u);
    }
}

TEST(KeyArray, IIIHasNoMissionPair) {
    TextGame g(Game::III);
    const GameAddress after = TextGame::Manager() + 0x10;
    TextGame::Put32(after, 0x12345678u);
    text::BuildKeyArray(testing::RowList{Row(u"A", u"a")}, TablePairId::Mission);
    text::FreeTablePair(TablePairId::Mission);
    EXPECT_EQ(TextGame::Get32(after), 0x12345678u) << "memory after III's object is not touched";
}

// Which allocator makes and frees each pair, for every game.
TEST(KeyArray, EachPairIsFreedByTheAllocatorThatMadeIt) {
    for (Game game : {Game::VC, Game::SA}) {
        TextGame g(game);
        g.InstallEngine();
        text::BuildKeyArray(testing::RowList{Row(u"A", u"a"), Row(u"B", u"b")}, TablePairId::Main);
        EXPECT_EQ(g.engine.allocations, 2u);
        EXPECT_EQ(g.engine.lastHint, game == Game::SA ? 0x40000u : 0u);
        const RawPair main = ReadPair(TablePairId::Main);
        EXPECT_EQ(g.engine.live, (std::set<GameAddress>{main.keyArray, main.textBlock}));

        g.RemoveEngine();
        text::BuildKeyArray(testing::RowList{Row(u"M", u"m")}, TablePairId::Mission);
        EXPECT_EQ(g.engine.allocations, 2u) << "own allocation without an engine";
        EXPECT_NE(ReadPair(TablePairId::Mission).keyArray, 0u);

        g.InstallEngine();
        text::FreeTablePair(TablePairId::Mission);  // own blocks: the engine is not asked
        EXPECT_EQ(g.engine.frees, 0u);
        text::FreeTablePair(TablePairId::Main);
        EXPECT_EQ(g.engine.frees, 2u);
        EXPECT_TRUE(g.engine.live.empty());
        EXPECT_EQ(g.engine.badFrees, 0u);
        for (TablePairId which : {TablePairId::Main, TablePairId::Mission}) {
            const RawPair p = ReadPair(which);
            EXPECT_EQ(p.keyArray | p.textBlock | (p.count & 0xFFFF) | p.size, 0u);
        }
        text::FreeTablePair(TablePairId::Main);  // freeing an empty pair frees nothing
        EXPECT_EQ(g.engine.frees, 2u);
    }
}

TEST(KeyArray, EngineGoneBeforeTheFreeLetsTheBlocksGo) {
    TextGame g(Game::VC);
    g.InstallEngine();
    text::BuildKeyArray(testing::RowList{Row(u"A", u"a")}, TablePairId::Main);
    g.RemoveEngine();
    text::FreeTablePair(TablePairId::Main);
    EXPECT_EQ(g.engine.frees, 0u);
    EXPECT_EQ(ReadPair(TablePairId::Main).keyArray, 0u);
    // The plug-in's own heap was never handed the engine's blocks: its next block is its first.
    text::BuildKeyArray(testing::RowList{Row(u"A", u"a")}, TablePairId::Main);
    EXPECT_EQ(ReadPair(TablePairId::Main).textBlock, 0xC0000000u);
}

// III 1.1, whose messages the plug-in cannot clear: every text of a table is kept for as long as
// the game runs, each distinct text (as far as the game reads it, up to its first 0) once. A build
// points its entries at the copies kept before and adds a block of the texts that are new only;
// the free gives back the key array alone.
TEST(KeyArray, TextsKeptOnceWhereTheMessagesCannotBeCleared) {
    TextGame g(Game::III);
    TextGame::Put32(host::TranslateGameAddress(0x5C1E70), 0);  // 1.0's signature gone
    testing::PlaceReleaseSignature(Game::III, 110);
    host::ForgetRunningRelease();
    ASSERT_EQ(host::GameVersion(), 110);
    g.InstallEngine();
    const auto textOf = [](const RawPair& p, std::size_t entry) {
        return TextGame::Get32(p.keyArray + 12 * static_cast<GameAddress>(entry));
    };

    text::BuildKeyArray(
        testing::RowList{Row(u"A", u"first"), Row(u"B", u"same"), Row(u"C", u"same"),
                         Row(u"D", std::u16string(u"same\0x", 6))},
        TablePairId::Main);
    const RawPair first = ReadPair(TablePairId::Main);
    EXPECT_EQ(g.engine.allocations, 2u) << "a block of texts and a key array";
    EXPECT_EQ(first.size, 5u + 2 + 4 + 2) << "\"same\" stored once, two 0 units after each";
    EXPECT_EQ(textOf(first, 1), textOf(first, 2));
    EXPECT_EQ(textOf(first, 1), textOf(first, 3)) << "the game reads \"same\" of both";
    EXPECT_EQ(TextGame::Get16(textOf(first, 0) + 2 * 5 + 2), 0u) << "the second 0 unit";
    const GameAddress firstText = textOf(first, 0);

    text::FreeTablePair(TablePairId::Main);
    EXPECT_EQ(g.engine.live, (std::set<GameAddress>{first.textBlock})) << "only the key array goes";
    EXPECT_EQ(ReadPair(TablePairId::Main).textBlock, 0u);
    EXPECT_EQ(WideAt(firstText), u"first");

    text::BuildKeyArray(testing::RowList{Row(u"A", u"first"), Row(u"B", u"new")},
                        TablePairId::Main);
    const RawPair second = ReadPair(TablePairId::Main);
    EXPECT_EQ(textOf(second, 0), firstText) << "a text kept before is pointed at again";
    EXPECT_EQ(second.size, 3u + 2) << "the new block holds the new text only";
    EXPECT_EQ(WideAt(textOf(second, 1)), u"new");
    text::FreeTablePair(TablePairId::Main);

    // Nothing new: no block of texts, the key array alone.
    const unsigned before = g.engine.allocations;
    text::BuildKeyArray(testing::RowList{Row(u"B", u"new"), Row(u"C", u"same")}, TablePairId::Main);
    const RawPair third = ReadPair(TablePairId::Main);
    EXPECT_EQ(g.engine.allocations, before + 1);
    EXPECT_EQ(third.textBlock, 0u);
    EXPECT_EQ(third.size, 0u);
    EXPECT_EQ(WideAt(textOf(third, 0)), u"new");
    EXPECT_EQ(textOf(third, 1), textOf(first, 1));
    text::FreeTablePair(TablePairId::Main);
    EXPECT_EQ(g.engine.frees, 3u);
    EXPECT_EQ(g.engine.badFrees, 0u);
    EXPECT_EQ(g.engine.live.size(), 2u) << "the two blocks of texts stay";
    text::ForgetKeptTexts();
}

// A failed allocation leaves the pair empty and gives back what was taken.
TEST(KeyArray, FailedAllocationLeavesThePairEmpty) {
    struct Case {
        Game game;
        bool engine;
        long allowed;  // allocations that succeed: 0 fails the text block, 1 the key array
    };
    for (const Case c :
         {Case{Game::III, false, 0}, Case{Game::III, false, 1}, Case{Game::VC, true, 0},
          Case{Game::VC, true, 1}, Case{Game::SA, true, 1}, Case{Game::SA, false, 1}}) {
        TextGame g(c.game);
        if (c.engine) {
            g.InstallEngine();
            g.engine.allocationsAllowed = c.allowed;
        } else {
            testing::LimitOwnAllocations(c.allowed);
        }
        text::BuildKeyArray(testing::RowList{Row(u"A", u"a"), Row(u"B", u"b")}, TablePairId::Main);
        const RawPair p = ReadPair(TablePairId::Main);
        EXPECT_EQ(p.keyArray | p.textBlock | (p.count & 0xFFFF) | p.size, 0u)
            << host::Describe(c.game).shortName << " allowed " << c.allowed;
        EXPECT_TRUE(g.engine.live.empty()) << "the text block is given back";
        testing::LimitOwnAllocations(-1);
        if (!c.engine && c.allowed == 1) {
            // Everything own was freed: the next block starts the heap again.
            text::BuildKeyArray(testing::RowList{Row(u"A", u"a")}, TablePairId::Main);
            EXPECT_EQ(ReadPair(TablePairId::Main).textBlock, 0xC0000000u);
        }
    }
}

// A key written as its hash is that hash (see key_hash_test.cpp for the rule); any other key goes
// through the game's key-hash function, each character narrowed to its low byte.
TEST(KeyValue, HashTextsAndHashedNames) {
    TextGame g(Game::SA);
    const struct {
        std::u16string key;
        std::uint32_t value;
    } cases[] = {
        {u"0x0056529D", 0x0056529Du},
        {u"0x12G4", 0x12u},
        {u"0x", host::SanAndreasKeyHash("0x")},  // two characters: a name
        {u"FEP_STA", 0x0056529Du},
        {u"fep_sta", 0x0056529Du},
        {u"LG_28", 0x008F584Cu},
        {u"\u014CG_28", 0x008F584Cu},  // a unit above U+00FF keeps its low byte: U+014C is 'L'
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::KeyValue(c.key), c.value) << std::string(c.key.begin(), c.key.end());
    }
}

}  // namespace
}  // namespace glossmill
