// Release detection inside the 32-bit game process: each stand-in executable carries its
// release's signature and its functions and data at its own addresses; the jumps land only where
// that release keeps its text functions, every datum is read at the running release's own
// address, and a refused release's memory is left exactly as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/redirections.h"
#include "core/startup.h"
#include "game/code_patch.h"
#include "game/game_data.h"
#include "game/release.h"
#include "sim/sim_game.h"
#include "support/game_folder.h"
#include "support/jump_target.h"
#include "support/main_module.h"

namespace glossmill {
namespace {

using host::Game;

std::vector<unsigned char> Snapshot() {
    const auto* begin = host::GamePtr<unsigned char>(sim::kImageBegin);
    return std::vector<unsigned char>(begin, begin + (sim::kImageEnd - sim::kImageBegin));
}

struct Case {
    Game game;
    int code;
    std::vector<host::GameAddress> jumps;  // empty: the release is refused
};

class ReleaseSim : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { sim::ResetGameProcess(); }
};

TEST_P(ReleaseSim, JumpsOnlyWhereTheReleaseKeepsItsFunctions) {
    const Case& c = GetParam();
    testing::TempGameFolder dir;
    sim::PlaceRelease(c.game, c.code);
    const auto before = Snapshot();
    core::StartPlugin(c.game);
    EXPECT_EQ(host::GameVersion(), c.code);
    // The settings file is kept whatever the release.
    EXPECT_TRUE(dir.FileExists("quarnby_mods\\Glossmill\\glossmill.ini"));
    const auto after = Snapshot();
    if (c.jumps.empty()) {
        EXPECT_TRUE(before == after) << "a refused release must not be written to";
        return;
    }
    const auto rows = core::RedirectionTable(c.game, *host::RedirectedFunctions());
    ASSERT_EQ(rows.size(), c.jumps.size());
    std::vector<unsigned char> expected = before;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].address, c.jumps[i]);
        EXPECT_EQ(testing::JumpTarget(c.jumps[i]), testing::JumpAddressOf(rows[i].replacement));
        const std::size_t at = c.jumps[i] - sim::kImageBegin;
        std::copy(after.begin() + at, after.begin() + at + 5, expected.begin() + at);
    }
    EXPECT_TRUE(expected == after) << "exactly the five bytes of each jump change";
}

// Every release of every game: the 1.0 US executables of San Andreas, told apart three ways, and
// 1.0 EU (1011) share 1.0 US's text functions; 1.01 US (1101), 1.01 EU, 3.0 and the later Steam
// builds keep theirs elsewhere; Vice City 1.1 and Steam keep the game's own unload (the stand-in's
// at the address rules would map 1.0's to stays as it was).
INSTANTIATE_TEST_SUITE_P(
    Releases, ReleaseSim,
    ::testing::Values(Case{Game::III, 100, {0x52C5A0, 0x52C3C0, 0x52C580}},
                      Case{Game::III, 110, {0x52C7E0, 0x52C600, 0x52C7C0}},
                      Case{Game::III, 120, {0x52C770, 0x52C590, 0x52C750}},
                      Case{Game::VC, 100, {0x584F30, 0x5854F0, 0x5850B0, 0x585150}},
                      Case{Game::VC, 110, {0x584F50, 0x585510, 0x585170}},
                      Case{Game::VC, 120, {0x584D60, 0x585320, 0x584F80}},
                      Case{Game::SA, 1001, {0x6A0050, 0x6A01A0, 0x69FF20, 0x69FBF0}},
                      Case{Game::SA, 1002, {0x6A0050, 0x6A01A0, 0x69FF20, 0x69FBF0}},
                      Case{Game::SA, 1000, {0x6A0050, 0x6A01A0, 0x69FF20, 0x69FBF0}},
                      Case{Game::SA, 1011, {0x6A0050, 0x6A01A0, 0x69FF20, 0x69FBF0}},
                      Case{Game::SA, 1101, {}}, Case{Game::SA, 1111, {}}, Case{Game::SA, 3000, {}},
                      Case{Game::SA, 3200, {}}, Case{Game::SA, 3210, {}}),
    [](const auto& info) {
        return std::string(host::Describe(info.param.game).shortName) + "_" +
               std::to_string(info.param.code);
    });

TEST(ReleaseSimUnknown, NoSignatureInstallsNothing) {
    for (Game game : {Game::III, Game::VC, Game::SA}) {
        sim::ResetGameProcess();
        testing::TempGameFolder dir;
        const auto before = Snapshot();
        core::StartPlugin(game);
        EXPECT_EQ(host::GameVersion(), 0);
        EXPECT_TRUE(before == Snapshot()) << host::Describe(game).shortName;
        EXPECT_TRUE(dir.FileExists("quarnby_mods\\Glossmill\\glossmill.ini"));
    }
}

TEST(ReleaseSimUnknown, UnreadableSignatureMemoryIsNoMatch) {
    // A module base far from the mapped image: every signature address is unmapped memory.
    sim::ResetGameProcess(0x70000000);
    testing::TempGameFolder dir;
    core::StartPlugin(Game::III);
    EXPECT_EQ(host::GameVersion(), 0);
    EXPECT_FALSE(host::ReadGameUInt32(0x5C1E70).has_value());
    testing::SetMainModuleBase(0x400000);
}

// Every datum at the running release's own address, moved with the module base like the
// functions: the text manager, III's error-text buffer, the engine object (read through the
// release's engine-global pointer, which every III release has), the message-clearing and
// key-hash functions and the language number. No release reads another's: each stand-in holds
// only its own.
TEST(ReleaseSimData, EveryDatumAtTheRunningReleasesOwnAddress) {
    for (const testing::ReleaseFacts& r : testing::kReleases) {
        if (!r.installs && !r.textManager) continue;  // nothing known to read
        if (r.code == 0) continue;
        const Game game = sim::GameOf(r.game);
        for (host::GameAddress base : {0x400000u, 0x1400000u}) {
            sim::ResetGameProcess(base);
            host::SelectGame(game);
            sim::PlaceRelease(game, r.code);
            const host::GameAddress shift = base - 0x400000;
            const std::string what = std::string(r.label) + " at " + std::to_string(base);
            ASSERT_EQ(host::GameVersion(), r.code) << what;
            EXPECT_EQ(host::TextManagerAddress(), r.textManager + shift) << what;
            EXPECT_EQ(host::MissingTextBufferAddress(), r.missingText ? r.missingText + shift : 0)
                << what;
            EXPECT_EQ(host::EngineObjectAddress(), r.enginePointer ? sim::EngineObject() : 0)
                << what;
            const auto clear = host::ClearMessagesOfRunningRelease();
            EXPECT_EQ(clear ? clear->address : 0,
                      r.messagesFunction ? r.messagesFunction + shift : 0)
                << what;
            const auto keyHash = host::KeyHashFunctionOfRunningRelease();
            EXPECT_EQ(keyHash.value_or(0), r.keyHashFunction ? r.keyHashFunction + shift : 0)
                << what;
            EXPECT_EQ(host::LanguageNumberAddress().value_or(0), r.languageAt + shift) << what;
        }
    }
    testing::SetMainModuleBase(0x400000);
}

}  // namespace
}  // namespace glossmill
