// San Andreas's tables as the game's own search reads them: after the plug-in's text load and
// mission-text load, the game's CKeyArray::Search (a stand-in written from the game's code, which
// other plug-ins call on the game's tables) finds every key of the CSV file and takes the entry's
// first field as the text: the same text, at the same address, as the plug-in's lookup returns.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/startup.h"
#include "game/key_hash.h"
#include "sim/sim_game.h"
#include "support/game_folder.h"
#include "support/game_key_search.h"

namespace glossmill {
namespace {

using host::Game;
using host::GameAddress;

constexpr const char* kCsv = "quarnby_mods\\Glossmill\\gxt.csv";
constexpr int kMainKeys = 700;
constexpr int kMissionKeys = 60;

std::string MainText(int i) {
    return "main text " + std::to_string(i) + (i % 3 ? " ~r~red~w~" : "");
}
std::string MissionText(int i) {
    return "mission " + std::to_string(i * 7);
}

TEST(GameSearchSim, TheGamesSearchFindsEveryText) {
    testing::TempGameFolder dir;
    sim::ResetSupportedGame(Game::SA, dir.Path());
    const testing::ReleaseFacts& release = sim::PlacedRelease();
    std::string csv = "Table,KeyHash,KeyName,american\n";
    for (int i = 0; i < kMainKeys; ++i)
        csv += "MAIN,,KEY_" + std::to_string(i) + "," + MainText(i) + "\n";
    // Keys written as their hash, as the catalogue writes those whose names are not known.
    csv += "MAIN,0x00ABCDEF,,by hash\n";
    for (int i = 0; i < kMissionKeys; ++i)
        csv += "M1,,M1_" + std::to_string(i) + "," + MissionText(i) + "\n";
    dir.Write(kCsv, csv);
    dir.Write("quarnby_mods\\Glossmill\\glossmill.ini", "[Settings]\r\nFontTable=0\r\n");
    core::StartPlugin(Game::SA);
    const GameAddress manager = release.textManager;
    sim::CallByteArg(release.load, manager, 1);
    sim::CallNameArg(release.loadMission, manager, "M1");

    const auto gameSearch = [&](GameAddress pair, std::uint32_t hash) -> const char* {
        return host::GamePtr<const char>(testing::GameKeyArraySearchSA(pair, hash));
    };
    const auto lookup = [&](const char* key) {
        return sim::CallLookupBytes(release.lookup, manager, key);
    };
    for (int i = 0; i < kMainKeys; ++i) {
        const std::string key = "KEY_" + std::to_string(i);
        const char* text = gameSearch(manager, host::SanAndreasKeyHash(key.c_str()));
        ASSERT_NE(text, nullptr) << key;
        EXPECT_EQ(std::string(text), MainText(i)) << key;
        EXPECT_EQ(text, lookup(key.c_str())) << key << ": the lookup returns the same text";
    }
    const char* byHash = gameSearch(manager, 0x00ABCDEFu);
    ASSERT_NE(byHash, nullptr);
    EXPECT_STREQ(byHash, "by hash");
    for (int i = 0; i < kMissionKeys; ++i) {
        const std::string key = "M1_" + std::to_string(i);
        const char* text = gameSearch(manager + 0x10, host::SanAndreasKeyHash(key.c_str()));
        ASSERT_NE(text, nullptr) << key;
        EXPECT_EQ(std::string(text), MissionText(i)) << key;
        EXPECT_EQ(text, lookup(key.c_str())) << key;
    }
    EXPECT_EQ(testing::GameKeyArraySearchSA(manager, host::SanAndreasKeyHash("NOPE")), 0u);
    sim::CallByteArg(release.unload, manager, 0);
}

}  // namespace
}  // namespace glossmill
