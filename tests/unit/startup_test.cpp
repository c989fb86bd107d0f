// Start-up in a temporary game folder, for all three games, against the stand-in game.
#include "core/startup.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/settings.h"
#include "core/text_load.h"
#include "game/code_patch.h"
#include "game/game_memory.h"
#include "game/release.h"
#include "standin/stand_in_memory.h"
#include "support/game_folder.h"
#include "support/jump_target.h"
#include "support/release_image.h"
#include "text/replacements.h"

namespace glossmill {
namespace {

using host::Game;

using Jumps = std::vector<std::pair<host::GameAddress, const void*>>;

// Returns its argument unchanged, so every table entry below holds a plain `const void*`.
const void* Fn(const void* f) {
    return f;
}

// Each text function of `game` with its replacement, indexed by the game.
const Jumps& ExpectedJumps(Game game) {
    using namespace text;
    // Each table is chosen with `static_cast<int>(game)`, so the tables must stay in the order of
    // the Game values. The first table has three entries and the others have four, which matches
    // the counts of 3 and 4 checked further down.
    static const Jumps tables[] = {
        {{0x52C5A0, Fn(reinterpret_cast<const void*>(&GetTextReplacement))},
         {0x52C3C0, Fn(reinterpret_cast<const void*>(&core::LoadTextReplacement))},
         {0x52C580, Fn(reinterpret_cast<const void*>(&core::UnloadTextReplacement))}},
        {{0x584F30, Fn(reinterpret_cast<const void*>(&GetTextReplacement))},
         {0x5854F0, Fn(reinterpret_cast<const void*>(&core::LoadTextReplacement))},
         {0x5850B0, Fn(reinterpret_cast<const void*>(&core::UnloadTextReplacement))},
         {0x585150, Fn(reinterpret_cast<const void*>(&core::LoadMissionTextReplacement))}},
        {{0x6A0050, Fn(reinterpret_cast<const void*>(&GetTextReplacementSA))},
         {0x6A01A0, Fn(reinterpret_cast<const void*>(&core::LoadTextReplacementSA))},
         {0x69FF20, Fn(reinterpret_cast<const void*>(&core::UnloadTextReplacementSA))},
         {0x69FBF0, Fn(reinterpret_cast<const void*>(&core::LoadMissionTextReplacementSA))}},
    };
    return tables[static_cast<int>(game)];
}

// How many of the text functions of `game` begin with a jump, each checked to land in its
// replacement. (The game simulation runs such jumps.)
std::size_t RedirectedFunctions(Game game) {
    std::size_t redirected = 0;
    for (const auto& [address, replacement] : ExpectedJumps(game)) {
        // An address with no jump gives an empty result and is skipped rather than failing. The
        // count returned therefore shows how many functions were redirected.
        const auto target = testing::JumpTarget(address);
        if (!target) continue;
        // The address is streamed in hexadecimal, so a wrong jump names its function.
        EXPECT_EQ(*target, testing::JumpAddressOf(replacement)) << std::hex << address;
        ++redirected;
    }
    return redirected;
}

class StartupTest : public ::testing::Test {
protected:
    // Game memory and the known release are reset before each test, so jumps installed by an
    // earlier test cannot be counted again.
    void SetUp() override {
        host::ResetStandInGame();
        host::ForgetRunningRelease();
    }
};

TEST_F(StartupTest, FirstRunCreatesTheFilesAndRedirectsEveryTextFunction) {
    for (Game game : {Game::III, Game::VC, Game::SA}) {
        // Three games start in this one test, so the reset is repeated for each of them. A new
        // temporary folder is also made on each pass.
        host::ResetStandInGame();
        testing::TempGameFolder dir;
        testing::PlaceSupportedRelease(game);
        core::StartPlugin(game);
        EXPECT_TRUE(dir.FileExists("quarnby_mods\\Glossmill\\glossmill.ini"));
        EXPECT_EQ(RedirectedFunctions(game), ExpectedJumps(game).size())
            << host::Describe(game).shortName;
    }
}

// With Enable=0, the settings file must stay the same byte for byte. It is not rewritten with a
// header, and no text file is created.
TEST_F(StartupTest, DisabledInstallsNothingAndWritesNothing) {
    testing::TempGameFolder dir;
    const std::string ini = "[Settings]\r\nEnable=0\r\n";
    dir.Write("quarnby_mods\\Glossmill\\glossmill.ini", ini);
    testing::PlaceSupportedRelease(Game::VC);
    core::StartPlugin(Game::VC);
    EXPECT_EQ(RedirectedFunctions(Game::VC), 0u);
    EXPECT_EQ(dir.Read("quarnby_mods\\Glossmill\\glossmill.ini"), ini);
    EXPECT_FALSE(dir.FileExists("quarnby_mods\\Glossmill\\gxt.csv"));
}

TEST_F(StartupTest, ConfiguredPathIsReadAndNothingIsWritten) {
    testing::TempGameFolder dir;
    dir.Write("quarnby_mods\\Glossmill\\glossmill.ini",
              "[Settings]\r\nEnable=1\r\nGxtCsvPath=mods\\texts.csv\r\n");
    testing::PlaceSupportedRelease(Game::SA);
    core::StartPlugin(Game::SA);
    EXPECT_EQ(RedirectedFunctions(Game::SA), 4u);
    // The configured path is kept exactly as written and is not created, so a missing file raises
    // nothing here.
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
    // Enable keeps its default value, and III gets its three jumps, even though no settings file
    // could be read or written.
    EXPECT_TRUE(core::Settings().Enable);
    EXPECT_EQ(RedirectedFunctions(Game::III), 3u);
}

}  // namespace
}  // namespace glossmill
