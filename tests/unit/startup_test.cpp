// Start-up in a temporary game folder, for all three games, against the stand-in game.
#include "core/startup.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "core/text_load.h"
#include "game/code_patch.h"
#include "game/game_memory.h"
#include "game/release.h"
#include "standin/stand_in_memory.h"
#include "support/game_folder.h"
#include "support/release_image.h"
#include "text/replacements.h"

namespace glossmill {
namespace {

using host::Game;

const void* Fn(const void* f) {
    return f;
}

struct Expected {
    Game game;
    std::vector<std::pair<host::GameAddress, const void*>> jumps;
};

std::vector<Expected> ExpectedTables() {
    using namespace text;
    return {
        {Game::III,
         {{0x52C5A0, Fn(reinterpret_cast<const void*>(&GetTextReplacement))},
          {0x52C3C0, Fn(reinterpret_cast<const void*>(&core::LoadTextReplacement))},
          {0x52C580, Fn(reinterpret_cast<const void*>(&core::UnloadTextReplacement))}}},
        {Game::VC,
         {{0x584F30, Fn(reinterpret_cast<const void*>(&GetTextReplacement))},
          {0x5854F0, Fn(reinterpret_cast<const void*>(&core::LoadTextReplacement))},
          {0x5850B0, Fn(reinterpret_cast<const void*>(&core::UnloadTextReplacement))},
          {0x585150, Fn(reinterpret_cast<const void*>(&core::LoadMissionTextReplacement))}}},
        {Game::SA,
         {{0x6A0050, Fn(reinterpret_cast<const void*>(&GetTextReplacementSA))},
          {0x6A01A0, Fn(reinterpret_cast<const void*>(&core::LoadTextReplacementSA))},
          {0x69FF20, Fn(reinterpret_cast<const void*>(&core::UnloadTextReplacementSA))},
          {0x69FBF0, Fn(reinterpret_cast<const void*>(&core::LoadMissionTextReplacementSA))}}},
    };
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::ResetStandInGame();
        host::ResetHostForTests();
        host::ForgetRunningRelease();
    }
};

TEST_F(StartupTest, FirstRunCreatesTheFilesAndInstallsEveryJumpInOrder) {
    for (const Expected& e : ExpectedTables()) {
        testing::TempGameFolder dir;
        host::ResetHostForTests();
        host::SetGameFolder(dir.Path().c_str());
        testing::PlaceSupportedRelease(e.game);
        core::StartPlugin(e.game);
        EXPECT_TRUE(dir.FileExists("quarnby_mods\\Glossmill\\glossmill.ini"));
        const auto& jumps = host::RecordedJumps();
        ASSERT_EQ(jumps.size(), e.jumps.size());
        for (std::size_t i = 0; i < jumps.size(); ++i) {
            EXPECT_EQ(jumps[i].address, e.jumps[i].first) << i;
            EXPECT_EQ(jumps[i].target, e.jumps[i].second) << i;
            EXPECT_EQ(*host::GamePtr<unsigned char>(e.jumps[i].first), 0xE9);
        }
    }
}

TEST_F(StartupTest, DisabledInstallsNothingAndWritesNothing) {
    testing::TempGameFolder dir;
    const std::string ini = "[Settings]\r\nEnable=0\r\n";
    dir.Write("quarnby_mods\\Glossmill\\glossmill.ini", ini);
    core::StartPlugin(Game::VC);
    EXPECT_TRUE(host::RecordedJumps().empty());
    EXPECT_EQ(dir.Read("quarnby_mods\\Glossmill\\glossmill.ini"), ini);
    EXPECT_FALSE(dir.FileExists("quarnby_mods\\Glossmill\\gxt.csv"));
}

TEST_F(StartupTest, ConfiguredPathIsReadAndNothingIsWritten) {
    testing::TempGameFolder dir;
    dir.Write("quarnby_mods\\Glossmill\\glossmill.ini",
              "[Settings]\r\nEnable=1\r\nGxtCsvPath=mods\\texts.csv\r\n");
    testing::PlaceSupportedRelease(Game::SA);
    core::StartPlugin(Game::SA);
    EXPECT_EQ(host::RecordedJumps().size(), 4u);
    EXPECT_STREQ(core::Settings().GxtCsvPath, "mods\\texts.csv");
    EXPECT_FALSE(dir.FileExists("quarnby_mods\\Glossmill\\gxt.csv"));
    EXPECT_FALSE(dir.FileExists("mods\\texts.csv"));
}

TEST_F(StartupTest, GameFolderTooLongForItsPathsTouchesNothing) {
    // A folder whose joined settings path would pass 260 characters: nothing is created under a
    // cut path, the defaults stay, and the jumps are installed.
    const std::string folder = "/nonexistent/" + std::string(240, 'd') + "/";
    host::SetGameFolder(folder.c_str());
    testing::PlaceSupportedRelease(Game::III);
    core::StartPlugin(Game::III);
    EXPECT_TRUE(core::Settings().Enable);
    EXPECT_EQ(host::RecordedJumps().size(), 3u);
}

}  // namespace
}  // namespace glossmill
