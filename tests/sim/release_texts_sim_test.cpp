// Text loads on each release inside the 32-bit game process: III reads the language at the
// running release's own address and takes its tables from the engine at the release's own
// engine-global pointer; where the game's message-clearing function is known it is called at its
// (translated) address, and where it is not (III 1.1 and Steam) no text the game was given is ever
// freed. Vice City 1.1 and Steam keep the game's own unload, which must free
// nothing of the plug-in's. The addresses come from the tests' own table, not from the plug-in's,
// so that a wrong row fails.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/startup.h"
#include "game/code_patch.h"
#include "sim/freed_blocks.h"
#include "sim/sim_game.h"
#include "support/game_folder.h"
#include "support/main_module.h"
#include "text/stores.h"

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

// A main text and a CLEO text the game was given, then three language changes in the menu, each
// after the translator edited the CSV file and the CLEO file: the menu unloads the texts and loads
// them again. Where the game's messages are cleared first (1.0), the old texts go at once; where
// they cannot be (1.1, Steam), no block holding a text the game was given is ever freed, and
// both still read the same.
TEST_P(IIIReleaseTexts, TextsTheGameMayStillShowStayValid) {
    const bool clears = Release().messagesFunction != 0;
    const auto csv = [](const std::string& intro) {
        return "Table,KeyHash,KeyName,american,french,german\nMAIN,,INTRO," + intro + "," + intro +
               " fr," + intro + " de\nMAIN,,SAME,unchanged,inchang\xc3\xa9,unver\xc3\xa4ndert\n";
    };
    const std::string cleoFile = "CLEO\\CLEO_TEXT\\mod.fxt";
    dir_.Write(kCsv, csv("first text"));
    dir_.Write(cleoFile, "CK1 cleo first\n");
    Load();
    EXPECT_EQ(sim::TheEngine().calls, clears ? Calls{"messages"} : Calls{});
    const char16_t* main = Get("INTRO");  // as a message on screen keeps them
    const char16_t* cleo = Get("CK1");
    const std::string mainText = sim::Utf8(main);
    const std::string cleoText = sim::Utf8(cleo);
    EXPECT_EQ(mainText, "first text de");
    EXPECT_EQ(cleoText, "cleo first");

    sim::WatchFrees();
    sim::TheEngine().calls.clear();
    for (int change = 1; change <= 3; ++change) {
        dir_.Write(kCsv, csv("edit " + std::to_string(change)));
        dir_.Write(cleoFile, "CK1 cleo edit " + std::to_string(change) + "\n");
        *host::GamePtr<std::int8_t>(Release().languageAt) = static_cast<std::int8_t>(change % 3);
        Unload();
        Load();
    }
    EXPECT_EQ(sim::Utf8(Get("INTRO")), "edit 3");
    EXPECT_EQ(sim::Utf8(Get("CK1")), "cleo edit 3");
    ASSERT_FALSE(sim::FreedRecordOverflowed());
    if (clears) {
        // The record sees frees: here the old texts go, after the messages were cleared.
        EXPECT_TRUE(sim::WasFreed(main));
        EXPECT_TRUE(sim::WasFreed(cleo));
        EXPECT_EQ(sim::TheEngine().calls.front(), "messages");
    } else {
        EXPECT_FALSE(sim::WasFreed(main)) << "the block of a main text the game was given";
        EXPECT_FALSE(sim::WasFreed(cleo)) << "the block of a CLEO text the game was given";
        EXPECT_EQ(sim::Utf8(main), mainText);
        EXPECT_EQ(sim::Utf8(cleo), cleoText);
        for (const std::string& call : sim::TheEngine().calls) EXPECT_EQ(call, "free");
        // Each text is kept once: loads of files already seen add no block of texts.
        const std::size_t live = sim::TheEngine().live.size();
        Load();
        Unload();
        Load();
        EXPECT_EQ(sim::TheEngine().live.size(), live);
    }
    sim::StopWatchingFrees();
    Unload();
}

INSTANTIATE_TEST_SUITE_P(Releases, IIIReleaseTexts, ::testing::ValuesIn(kIIIReleases),
                         [](const auto& info) { return std::to_string(info.param->code); });

const testing::ReleaseFacts* const kVCReleases[] = {
    testing::FindRelease("vc_10"), testing::FindRelease("vc_11"), testing::FindRelease("vc_steam")};

// Vice City 1.1 and Steam: the plug-in's lookup, load and mission-text load at the release's own
// addresses, the game's own unload (the stand-in's, doing what the game's does) left in place.
class VCGameUnloadTexts : public ::testing::TestWithParam<const testing::ReleaseFacts*> {
protected:
    void SetUp() override {
        sim::ResetGameProcess();
        host::SetGameFolder(dir_.Path().c_str());
        sim::PlaceRelease(Game::VC, GetParam()->code);
        // Only the running release's own language number may choose the column.
        for (const testing::ReleaseFacts* r : kVCReleases) {
            const std::int32_t number = r == GetParam() ? 1 : 2;
            std::memcpy(host::GamePtr<void>(r->languageAt), &number, 4);
        }
        dir_.Write(kCsv,
                   "Table,KeyHash,KeyName,american,french,german\n"
                   "MAIN,,INTRO,Hi,Salut,Hallo\nM1,,M1_A,Go,Vas-y,Los\n");
        dir_.Write("CLEO\\CLEO_TEXT\\mod.fxt", "CK1 first\n");
        core::StartPlugin(Game::VC);
    }
    const testing::ReleaseFacts& Release() const { return *GetParam(); }
    GameAddress TheText() const { return Release().textManager; }
    void Load() { sim::CallNoArgs(Release().load, TheText()); }
    void LoadMission(const char* name) { sim::CallNameArg(Release().loadMission, TheText(), name); }
    void GameUnload() { sim::CallNoArgs(Release().gameUnload, TheText()); }
    std::string Get(const char* key) {
        return sim::Utf8(sim::CallLookupWide(Release().lookup, TheText(), key));
    }
    // The text manager object's four table descriptors, as the game's own unload reads them.
    std::vector<unsigned char> GameDescriptors() const {
        const auto* p = host::GamePtr<unsigned char>(TheText());
        return {p, p + 0x20};
    }
    unsigned char MissionFlag() const { return *host::GamePtr<unsigned char>(TheText() + 0x22); }
    std::string MissionName() const {
        return std::string(host::GamePtr<const char>(TheText() + 0x23), 8).c_str();
    }

    testing::TempGameFolder dir_;
};

TEST_P(VCGameUnloadTexts, TextsComeFromTheCsvAndNotThroughTheTextManager) {
    Load();
    LoadMission("M1");
    EXPECT_EQ(Get("INTRO"), "Salut");
    EXPECT_EQ(Get("M1_A"), "Vas-y");
    EXPECT_EQ(Get("CK1"), "first");
    EXPECT_EQ(MissionFlag(), 1);
    EXPECT_EQ(MissionName(), "M1");
    EXPECT_EQ(sim::TheEngine().live.size(), 4u) << "both tables come from the engine";
    EXPECT_EQ(GameDescriptors(), std::vector<unsigned char>(0x20, 0))
        << "the game's unload would hand these to the game's delete[]";
}

TEST_P(VCGameUnloadTexts, GameUnloadFreesNothingOfThePluginsAndTheNextLoadStartsOver) {
    Load();
    LoadMission("M1");
    sim::TheEngine().calls.clear();
    GameUnload();
    EXPECT_EQ(sim::TheEngine().calls, Calls{"messages"}) << "the engine frees nothing";
    EXPECT_EQ(sim::TheEngine().gameDeletes, std::vector<GameAddress>{})
        << "the game's delete[] got a block of the plug-in's";
    EXPECT_EQ(sim::TheEngine().live.size(), 4u);
    EXPECT_EQ(MissionFlag(), 0);
    EXPECT_EQ(MissionName(), "");
    EXPECT_EQ(Get("M1_A"), "M1_A missing") << "the game's unload retires the mission table";
    // The main table and the CLEO texts stay until the next load replaces them.
    EXPECT_EQ(Get("INTRO"), "Salut");

    dir_.Write(
        kCsv, "Table,KeyHash,KeyName,american,french\nMAIN,,INTRO,Hi,Bonjour\nM1,,M1_A,Go,Allez\n");
    dir_.Write("CLEO\\CLEO_TEXT\\mod.fxt", "CK1 second\n");
    sim::TheEngine().calls.clear();
    Load();
    EXPECT_EQ(Get("INTRO"), "Bonjour");
    EXPECT_EQ(Get("CK1"), "second");
    EXPECT_EQ(text::CleoTextCount(), 1u);
    // The messages are cleared before the old main table and the retired mission table go.
    EXPECT_EQ(sim::TheEngine().calls, (Calls{"messages", "free", "free", "free", "free"}));
    EXPECT_EQ(sim::TheEngine().live.size(), 2u) << "only the new main table is left";
    EXPECT_EQ(GameDescriptors(), std::vector<unsigned char>(0x20, 0));

    // A mission table loaded again is served again, until the next game unload.
    LoadMission("M1");
    EXPECT_EQ(Get("M1_A"), "Allez");
    GameUnload();
    EXPECT_EQ(Get("M1_A"), "M1_A missing");
    EXPECT_EQ(sim::TheEngine().gameDeletes, std::vector<GameAddress>{});
}

// A text load while a mission table is served keeps it, as on 1.0.
TEST_P(VCGameUnloadTexts, LoadWithoutAnUnloadKeepsTheMissionTable) {
    Load();
    LoadMission("M1");
    Load();
    EXPECT_EQ(Get("M1_A"), "Vas-y");
    EXPECT_EQ(sim::TheEngine().live.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Releases, VCGameUnloadTexts,
                         ::testing::Values(testing::FindRelease("vc_11"),
                                           testing::FindRelease("vc_steam")),
                         [](const auto& info) { return std::string(info.param->label); });

// A moved executable: every address moves with it, data as well as functions. The text load
// reads the language, takes the engine and clears the messages where they moved to (the unmoved
// addresses hold trap bytes or nothing), and fills the moved text manager.
TEST(ReleaseTextsMoved, EveryAddressMovesWithTheModule) {
    constexpr GameAddress kBase = 0x1400000, kShift = kBase - 0x400000;
    struct {
        const char* release;
        const char* expected;
    } cases[] = {{"iii_100", "messages"},
                 {"vc_10", "messages"},
                 {"vc_11", "messages"},
                 {"sa_1001", "messages 0"}};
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
    testing::SetMainModuleBase(0x400000);
}

}  // namespace
}  // namespace glossmill
