// Release detection inside the 32-bit game process: each stand-in executable carries its
// release's signature; the jumps land only where that release keeps its text functions, and a
// refused release's memory is left exactly as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/redirections.h"
#include "core/startup.h"
#include "game/code_patch.h"
#include "game/game_data.h"
#include "game/release.h"
#include "platform/os.h"
#include "sim/sim_game.h"
#include "support/game_folder.h"
#include "support/release_image.h"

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
    testing::PlaceReleaseSignature(c.game, c.code);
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
        const auto jump = host::EncodeJump(c.jumps[i], host::FunctionAddress(rows[i].replacement));
        std::memcpy(&expected[c.jumps[i] - sim::kImageBegin], jump.data(), jump.size());
    }
    EXPECT_TRUE(expected == after) << "exactly the five bytes of each jump change";
}

// Every release of every game: 1.0 EU of San Andreas (1011) shares 1.0 US's text functions;
// 1.01 US (1101), 1.01 EU, the Steam releases and Vice City 1.1 and Steam keep theirs elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Releases, ReleaseSim,
    ::testing::Values(Case{Game::III, 100, {0x52C5A0, 0x52C3C0, 0x52C580}},
                      Case{Game::III, 110, {0x52C7E0, 0x52C600, 0x52C7C0}},
                      Case{Game::III, 120, {0x52C770, 0x52C590, 0x52C750}},
                      Case{Game::VC, 100, {0x584F30, 0x5854F0, 0x5850B0, 0x585150}},
                      Case{Game::VC, 110, {}}, Case{Game::VC, 120, {}},
                      Case{Game::SA, 1001, {0x6A0050, 0x6A01A0, 0x69FF20, 0x69FBF0}},
                      Case{Game::SA, 1002, {0x6A0050, 0x6A01A0, 0x69FF20, 0x69FBF0}},
                      Case{Game::SA, 1011, {0x6A0050, 0x6A01A0, 0x69FF20, 0x69FBF0}},
                      Case{Game::SA, 1101, {}}, Case{Game::SA, 1111, {}}, Case{Game::SA, 3200, {}},
                      Case{Game::SA, 3210, {}}),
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
    os::SetMainModuleBaseForTests(0x400000);
    host::ResetHostForTests();
}

TEST(ReleaseSimData, GtaIIIAddressesFollowReleaseAndModuleBase) {
    struct {
        int code;
        host::GameAddress textManager, missingText;
    } cases[] = {{100, 0x941520, 0x95CCB6}, {110, 0x9416D8, 0x95CE6E}, {120, 0x951818, 0x96CFAE}};
    for (const auto& c : cases) {
        for (host::GameAddress base : {0x400000u, 0x1400000u}) {
            sim::ResetGameProcess(base);
            host::SelectGame(Game::III);
            testing::PlaceReleaseSignature(Game::III, c.code);
            EXPECT_EQ(host::TextManagerAddress(), c.textManager + base - 0x400000) << c.code;
            EXPECT_EQ(host::MissingTextBufferAddress(), c.missingText + base - 0x400000);
        }
    }
    os::SetMainModuleBaseForTests(0x400000);
    host::ResetHostForTests();
}

TEST(ReleaseSimData, OnlyGtaIII10UsesTheEngineAllocator) {
    for (int code : {100, 110, 120}) {
        sim::ResetGameProcess();
        host::SelectGame(Game::III);
        sim::InstallEngine(host::kGameIII);
        testing::PlaceReleaseSignature(Game::III, code);
        EXPECT_EQ(host::EngineObjectAddress() != 0, code == 100) << code;
    }
}

}  // namespace
}  // namespace glossmill
