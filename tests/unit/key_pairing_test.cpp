// Pairing the keys of two text sets by the game's identity, never by text.
#include "sources/key_pairing.h"

#include <gtest/gtest.h>

namespace glossmill {
namespace {

using sources::KeyOfRow;
using sources::KeyPair;
constexpr std::size_t kNone = KeyPair::kNone;

struct Expected {
    std::size_t oldIndex, newIndex;
    bool moved;
};

void ExpectPairs(const std::vector<KeyPair>& pairs, const std::vector<Expected>& expected) {
    ASSERT_EQ(pairs.size(), expected.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_EQ(pairs[i].oldIndex, expected[i].oldIndex) << i;
        EXPECT_EQ(pairs[i].newIndex, expected[i].newIndex) << i;
        EXPECT_EQ(pairs[i].moved, expected[i].moved) << i;
    }
}

TEST(PairKeys, SameKeyMovedAddedAndRemoved) {
    const std::vector<KeyOfRow> old = {
        {u"MAIN", u"SAME"},  // 0: same table and key
        {u"MAIN", u"MOVE"},  // 1: now in MIS1 alone
        {u"MAIN", u"TWO"},   // 2: now in two other tables: gone, not moved
        {u"MAIN", u"GONE"},  // 3
        {u"MIS2", u"STAY"},  // 4: an old key of MIS3's identity stays: not a move
        {u"MIS3", u"STAY"},  // 5
        {u"MAIN", u"SAME"},  // 6: a repeated old row pairs as the first
    };
    const std::vector<KeyOfRow> fresh = {
        {u"MAIN", u"NEW"},  {u"MIS1", u"MOVE"}, {u"MIS1", u"TWO"},  {u"MIS2", u"TWO"},
        {u"MAIN", u"SAME"}, {u"MIS3", u"STAY"}, {u"MAIN", u"SAME"},
    };
    ExpectPairs(sources::PairKeys(old, fresh, host::Game::VC), {
                                                                   {0, 4, false},
                                                                   {1, 1, true},
                                                                   {2, kNone, false},
                                                                   {3, kNone, false},
                                                                   {4, kNone, false},
                                                                   {5, 5, false},
                                                                   {6, 4, false},
                                                                   {kNone, 0, false},
                                                                   {kNone, 2, false},
                                                                   {kNone, 3, false},
                                                               });
}

TEST(PairKeys, TheKeyAsTheGameKeepsIt) {
    // III and Vice City keep 8 bytes: a longer key is its first 8. Letter case counts.
    ExpectPairs(sources::PairKeys({{u"MAIN", u"LONGKEY12"}, {u"MAIN", u"abc"}},
                                  {{u"MAIN", u"LONGKEY1"}, {u"MAIN", u"ABC"}}, host::Game::III),
                {{0, 0, false}, {1, kNone, false}, {kNone, 1, false}});
    // San Andreas: a name and its hash are one key (FEP_STA is 0x0056529D), letter case aside.
    ExpectPairs(
        sources::PairKeys({{u"MAIN", u"FEP_STA"}, {u"MIS1", u"fec_msl"}},
                          {{u"MAIN", u"0x0056529D"}, {u"MIS2", u"0x005EDBCF"}}, host::Game::SA),
        {{0, 0, false}, {1, 1, true}});
}

TEST(KeyOfCells, AsThePluginsReaderTakesIt) {
    using Cells = std::vector<std::u16string_view>;
    const Cells named = {u"MAIN", u"0x0056529D", u"FEP_STA", u"text"};
    const Cells hashOnly = {u"MAIN", u"0x0056529D", u"", u"text"};
    EXPECT_EQ(sources::KeyOfCells(named, host::Game::SA).key, u"FEP_STA");
    EXPECT_EQ(sources::KeyOfCells(hashOnly, host::Game::SA).key, u"0x0056529D");
    EXPECT_EQ(sources::KeyOfCells(hashOnly, host::Game::VC).key, u"");
    EXPECT_EQ(sources::KeyOfCells(Cells{u"MAIN"}, host::Game::III).table, u"MAIN");
    EXPECT_EQ(sources::KeyHashOf(u"FEP_STA"), 0x0056529Du);
}

}  // namespace
}  // namespace glossmill
