// Text loads on each release inside the 32-bit game process: III reads the language at the
// running release's own address; where the game's message-clearing function is known it is
// called at its (translated) address, and where it is not (III 1.1 and Steam) the tables the game
// may still show outlive the next load. The addresses are written out here, not taken from the
// game descriptions, so that a wrong description fails.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/startup.h"
#include "game/code_patch.h"
#include "platform/os.h"
#include "sim/sim_game.h"
#include "support/game_folder.h"
#include "support/release_image.h"

namespace glossmill {
namespace {

using host::Game;
using host::GameAddress;
using Calls = std::vector<std::string>;

constexpr const char* kCsv = "quarnby_mods\\Glossmill\\gxt.csv";

struct IIIRelease {
    int code;
    GameAddress lookup, load, unload, textManager, language;
    bool clearsMessages;
};

constexpr IIIRelease kIIIReleases[] = {
    {100, 0x52C5A0, 0x52C3C0, 0x52C580, 0x941520, 0x941238, true},
    {110, 0x52C7E0, 0x52C600, 0x52C7C0, 0x9416D8, 0x9413F0, false},
    {120, 0x52C770, 0x52C590, 0x52C750, 0x951818, 0x951530, false},
};

class IIIReleaseTexts : public ::testing::TestWithParam<IIIRelease> {
protected:
    void SetUp() override {
        sim::ResetGameProcess();
        host::SetGameFolder(dir_.Path().c_str());
        sim::InstallEngine(host::kGameIII);
        testing::PlaceReleaseSignature(Game::III, GetParam().code);
        // Each release's language byte holds a different number; only the running release's
        // own must choose the column.
        for (const IIIRelease& r : kIIIReleases) {
            *host::GamePtr<std::int8_t>(r.language) = r.code == GetParam().code ? 2 : 1;
        }
        core::StartPlugin(Game::III);
        std::memset(host::GamePtr<void>(GetParam().textManager), 0, 0x10);
    }
    void Load() { sim::CallNoArgs(GetParam().load, GetParam().textManager); }
    void Unload() { sim::CallNoArgs(GetParam().unload, GetParam().textManager); }
    const char16_t* Get(const char* key) {
        return sim::CallLookupWide(GetParam().lookup, GetParam().textManager, key);
    }

    testing::TempGameFolder dir_;
};

TEST_P(IIIReleaseTexts, LanguageAtTheReleasesOwnAddress) {
    dir_.Write(kCsv, "Table,KeyHash,KeyName,american,french,german\nMAIN,,INTRO,Hi,Salut,Hallo\n");
    Load();
    EXPECT_EQ(sim::Utf8(Get("INTRO")), "Hallo");
}

TEST_P(IIIReleaseTexts, TextsTheGameMayStillShowStayValid) {
    const bool clears = GetParam().clearsMessages;
    dir_.Write(kCsv, "Table,KeyHash,KeyName,american\nMAIN,,INTRO,first text\n");
    Load();
    EXPECT_EQ(sim::TheEngine().calls, clears ? Calls{"messages"} : Calls{});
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
        EXPECT_EQ(sim::Utf8(Get("INTRO")), "INTRO missing");
        EXPECT_EQ(sim::Utf8(second), "second one") << "and outlives the unload";
        Load();
        EXPECT_EQ(sim::Utf8(Get("INTRO")), "second one");
    }
    Unload();
}

INSTANTIATE_TEST_SUITE_P(Releases, IIIReleaseTexts, ::testing::ValuesIn(kIIIReleases),
                         [](const auto& info) { return std::to_string(info.param.code); });

// A moved executable: the message-clearing function is called where it moved to (the unmoved
// address holds trap bytes), while Vice City's and San Andreas's data stay at their fixed
// addresses. (III's moved data would lie beyond the simulated image.)
TEST(ReleaseTextsMoved, MessagesClearedAtTheTranslatedAddress) {
    constexpr GameAddress kBase = 0x1400000, kShift = kBase - 0x400000;
    struct {
        Game game;
        int code;
        GameAddress load;
        const char* expected;
    } cases[] = {{Game::VC, 100, 0x5854F0, "messages"}, {Game::SA, 1001, 0x6A01A0, "messages 0"}};
    for (const auto& c : cases) {
        sim::ResetGameProcess(kBase);
        testing::TempGameFolder dir;
        testing::PlaceReleaseSignature(c.game, c.code);
        sim::InstallEngine(host::Describe(c.game));
        core::StartPlugin(c.game);
        const GameAddress manager = c.game == Game::VC ? 0x94B220 : 0xC1B340;
        std::memset(host::GamePtr<void>(manager), 0, 0x2C);
        if (c.game == Game::SA)
            sim::CallByteArg(c.load + kShift, manager, 1);
        else
            sim::CallNoArgs(c.load + kShift, manager);
        EXPECT_EQ(sim::TheEngine().calls, Calls{c.expected}) << host::Describe(c.game).shortName;
    }
    os::SetMainModuleBaseForTests(0x400000);
    host::ResetHostForTests();
}

}  // namespace
}  // namespace glossmill
