// Text loads on each release inside the 32-bit game process: III reads the language at the
// running release's own address and takes its tables from the engine at the release's own
// engine-global pointer; where the game's message-clearing function is known it is called at its
// (translated) address, and where it is not (III 1.1 and Steam) the tables the game may still show
// outlive the next load. The addresses come from the tests' own table, not from the plug-in's,
// so that a wrong row fails.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/startup.h"
#include "game/code_patch.h"
#include "platform/os.h"
#include "sim/sim_game.h"
#include "support/game_folder.h"

namespace glossmill {
namespace {

using host::Game;
using host::GameAddress;
using Calls = std::vector<std::string>;

constexpr const char* kCsv = "quarnby_mods\\Glossmill\\gxt.csv";

const testing::ReleaseFacts* const kIIIReleases[] = {testing::FindRelease("iii_100"),
                                                     testing::FindRelease("iii_110"),
                                                     testing::FindRelease("iii_120")};

class IIIReleaseTexts : public ::testing::TestWithParam<const testing::ReleaseFacts*> {
protected:
    void SetUp() override {
        sim::ResetGameProcess();
        host::SetGameFolder(dir_.Path().c_str());
        sim::PlaceRelease(Game::III, GetParam()->code);
        // Each release's language byte holds a different number; only the running release's
        // own must choose the column.
        for (const testing::ReleaseFacts* r : kIIIReleases) {
            *host::GamePtr<std::int8_t>(r->languageAt) = r == GetParam() ? 2 : 1;
        }
        core::StartPlugin(Game::III);
    }
    const testing::ReleaseFacts& Release() const { return *GetParam(); }
    void Load() { sim::CallNoArgs(Release().load, Release().textManager); }
    void Unload() { sim::CallNoArgs(Release().unload, Release().textManager); }
    const char16_t* Get(const char* key) {
        return sim::CallLookupWide(Release().lookup, Release().textManager, key);
    }

    testing::TempGameFolder dir_;
};

TEST_P(IIIReleaseTexts, LanguageAtTheReleasesOwnAddress) {
    dir_.Write(kCsv, "Table,KeyHash,KeyName,american,french,german\nMAIN,,INTRO,Hi,Salut,Hallo\n");
    Load();
    EXPECT_EQ(sim::Utf8(Get("INTRO")), "Hallo");
}

TEST_P(IIIReleaseTexts, TextsTheGameMayStillShowStayValid) {
    const bool clears = Release().messagesFunction != 0;
    dir_.Write(kCsv, "Table,KeyHash,KeyName,american\nMAIN,,INTRO,first text\n");
    Load();
    EXPECT_EQ(sim::TheEngine().calls, clears ? Calls{"messages"} : Calls{});
    EXPECT_EQ(sim::TheEngine().live.size(), 2u) << "the table's blocks come from the engine";
    const char16_t* shown = Get("INTRO");  // as a message on screen keeps it

    dir_.Write(kCsv, "Table,KeyHash,KeyName,american\nMAIN,,INTRO,second one\n");
    sim::TheEngine().calls.clear();
    Load();
    EXPECT_EQ(sim::Utf8(Get("INTRO")), "second one");
    if (clears) {
        // The game's messages are gone before the engine frees the old table.
        EXPECT_EQ(sim::TheEngine().calls, (Calls{"messages", "free", "free"}));
    } else {
        EXPECT_EQ(sim::TheEngine().calls, Calls{}) << "no function called at 1.0's address";
        EXPECT_EQ(sim::Utf8(shown), "first text") << "the previous table outlives one load";
        const char16_t* second = Get("INTRO");
        Unload();
        EXPECT_EQ(sim::TheEngine().calls, (Calls{"free", "free"})) << "the first table is freed";
        EXPECT_EQ(sim::Utf8(Get("INTRO")), "INTRO missing");
        EXPECT_EQ(sim::Utf8(second), "second one") << "and the second outlives the unload";
        Load();
        EXPECT_EQ(sim::Utf8(Get("INTRO")), "second one");
    }
    Unload();
}

INSTANTIATE_TEST_SUITE_P(Releases, IIIReleaseTexts, ::testing::ValuesIn(kIIIReleases),
                         [](const auto& info) { return std::to_string(info.param->code); });

// A moved executable: every address moves with it, data as well as functions. The text load
// reads the language, takes the engine and clears the messages where they moved to (the unmoved
// addresses hold trap bytes or nothing), and fills the moved text manager.
TEST(ReleaseTextsMoved, EveryAddressMovesWithTheModule) {
    constexpr GameAddress kBase = 0x1400000, kShift = kBase - 0x400000;
    struct {
        const char* release;
        const char* expected;
    } cases[] = {{"iii_100", "messages"}, {"vc_10", "messages"}, {"sa_1001", "messages 0"}};
    for (const auto& c : cases) {
        const testing::ReleaseFacts& r = *testing::FindRelease(c.release);
        const Game game = sim::GameOf(r.game);
        sim::ResetGameProcess(kBase);
        testing::TempGameFolder dir;
        dir.Write(kCsv, "Table,KeyHash,KeyName,american,french\nMAIN,,INTRO,Hi,Salut\n");
        sim::PlaceRelease(game, r.code);
        *host::GamePtr<std::int8_t>(r.languageAt + kShift) = 1;
        core::StartPlugin(game);
        const GameAddress manager = r.textManager + kShift;
        if (game == Game::SA)
            sim::CallByteArg(r.load + kShift, manager, 1);
        else
            sim::CallNoArgs(r.load + kShift, manager);
        EXPECT_EQ(sim::TheEngine().calls, Calls{c.expected}) << c.release;
        EXPECT_EQ(sim::TheEngine().live.size(), 2u) << c.release << ": tables from the engine";
        if (game == Game::SA) {
            EXPECT_STREQ(sim::CallLookupBytes(r.lookup + kShift, manager, "INTRO"), "Salut");
        } else {
            EXPECT_EQ(sim::Utf8(sim::CallLookupWide(r.lookup + kShift, manager, "INTRO")), "Salut")
                << c.release;
        }
    }
    os::SetMainModuleBaseForTests(0x400000);
    host::ResetHostForTests();
}

}  // namespace
}  // namespace glossmill
