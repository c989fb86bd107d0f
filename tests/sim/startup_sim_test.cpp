// Start-up inside the 32-bit game process: the jumps land at the game's real addresses, encoded
// relative to their own position, and point at this build's replacements.
#include <gtest/gtest.h>

#include <vector>

#include "core/redirections.h"
#include "core/startup.h"
#include "game/code_patch.h"
#include "game/release.h"
#include "sim/sim_game.h"
#include "support/game_folder.h"
#include "support/jump_target.h"
#include "support/main_module.h"

namespace glossmill {
namespace {

using host::Game;

// Runs once per game: SetUp starts a fresh process at the usual base 0x400000 and places that
// game's first release that gets the redirections, which release_ then points to in the tests'
// table.
class StartupSim : public ::testing::TestWithParam<Game> {
protected:
    void SetUp() override {
        sim::ResetGameProcess();
        release_ = &sim::PlaceSupportedRelease(GetParam());
    }
    // The redirections the plug-in's own table lists for this game, given the text functions of
    // the placed release.
    std::vector<core::Redirection> Rows() const {
        return core::RedirectionTable(GetParam(), sim::FunctionsOf(*release_));
    }
    // The byte at `offset` of the game's own code at `address`: Vice City's lookup begins with the
    // game's known bytes, every other function of the stand-in game is the filler 0xCC.
    unsigned char GameByte(host::GameAddress address, std::size_t offset) const {
        // Only a Vice City release with a lookup gets bytes here; for any other release this is
        // nullptr, so every byte reads as the filler.
        const std::uint8_t* entry = testing::LookupEntryBytes(*release_);
        return entry && address == release_->lookup ? entry[offset] : 0xCC;
    }
    const testing::ReleaseFacts* release_ = nullptr;
};

TEST_P(StartupSim, FirstRunWritesFilesAndEveryJump) {
    testing::TempGameFolder dir;
    core::StartPlugin(GetParam());
    EXPECT_TRUE(dir.FolderExists("quarnby_mods\\Glossmill"));
    EXPECT_EQ(dir.Read("quarnby_mods\\Glossmill\\glossmill.ini")
                  .rfind("; glossmill.ini - Glossmill configuration\r\n", 0),
              0u);
    const auto rows = Rows();
    // loadMission is 0 on every III release and set on the Vice City and San Andreas releases that
    // install, so III expects 3 rows and the others 4.
    ASSERT_EQ(rows.size(), release_->loadMission ? 4u : 3u);
    for (const core::Redirection& row : rows) {
        EXPECT_EQ(testing::JumpTarget(row.address), testing::JumpAddressOf(row.replacement))
            << row.gameFunction;
        // A jump is E9 plus a 32-bit offset; byte 5 lies just past it and must still be the game's
        // own byte (0xCC, or Vice City's lookup byte).
        EXPECT_EQ(host::GamePtr<unsigned char>(row.address)[5], GameByte(row.address, 5))
            << "the jump is five bytes";
    }
}

TEST_P(StartupSim, DisabledLeavesTheGameUntouched) {
    testing::TempGameFolder dir;
    dir.Write("quarnby_mods\\Glossmill\\glossmill.ini", "[Settings]\r\nEnable=0\r\n");
    core::StartPlugin(GetParam());
    for (const core::Redirection& row : Rows()) {
        // With Enable=0 the first byte of each function stays the game's own: 0xCC, or 0x53 at
        // Vice City's lookup.
        EXPECT_EQ(*host::GamePtr<unsigned char>(row.address), GameByte(row.address, 0))
            << row.gameFunction;
    }
}

TEST_P(StartupSim, MovedModuleShiftsEveryJump) {
    testing::TempGameFolder dir;
    dir.Write("quarnby_mods\\Glossmill\\glossmill.ini", "[Settings]\r\nEnable=1\r\n");
    // 0x1400000 lies 0x1000000 above 0x400000, which is why each table address is shifted by
    // 0x1000000 below.
    sim::ResetGameProcess(0x1400000);
    // Set after the reset, which forgets the kit's cached values, so that the plug-in finds the
    // folder written above.
    host::SetGameFolder(dir.Path().c_str());
    sim::PlaceSupportedRelease(GetParam());
    core::StartPlugin(GetParam());
    for (const core::Redirection& row : Rows()) {
        const host::GameAddress moved = row.address + 0x1000000;
        EXPECT_EQ(testing::JumpTarget(moved), testing::JumpAddressOf(row.replacement))
            << row.gameFunction;
        // Nothing may be written at the unmoved address: its filler stays in place.
        EXPECT_EQ(*host::GamePtr<unsigned char>(row.address), 0xCC);
    }
    // Puts the main module back at its usual base for whatever runs next.
    testing::SetMainModuleBase(0x400000);
}

// Each instance is named by its game's short name.
INSTANTIATE_TEST_SUITE_P(AllGames, StartupSim, ::testing::Values(Game::III, Game::VC, Game::SA),
                         [](const auto& info) {
                             return std::string(host::Describe(info.param).shortName);
                         });

}  // namespace
}  // namespace glossmill
