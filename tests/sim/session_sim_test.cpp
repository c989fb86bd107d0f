// A game session inside the 32-bit game process: start-up in a game folder holding a CSV file and
// CLEO texts, then the game calling its own text functions at their real addresses, with the
// engine allocator reached through the engine-global pointer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/startup.h"
#include "game/code_patch.h"
#include "game/game_data.h"
#include "game/release.h"
#include "platform/os.h"
#include "sim/sim_game.h"
#include "support/game_folder.h"
#include "text/stores.h"

namespace glossmill {
namespace {

using host::Game;
using host::GameAddress;

constexpr const char* kCsv = "quarnby_mods\\Glossmill\\gxt.csv";

const std::string kFirstCsv =
    "sep=,\n"
    "Table,KeyHash,KeyName,american,french\n"
    "MAIN,,INTRO,Welcome,Bienvenue\n"
    "MAIN,,CLEOKEY,from the csv,du csv\n"
    "MAIN,,QUOTE,\"Hello, \"\"world\"\"\",\"Salut\"\n"
    "M1,,M1_A,Mission text,Texte de mission\n"
    "M\xc3\xa9,,ME_A,accented table,\n";

class Session : public ::testing::TestWithParam<Game> {
protected:
    void SetUp() override {
        game_ = &sim::ResetSupportedGame(GetParam(), dir_.Path());
        release_ = &sim::PlacedRelease();
        dir_.Write(kCsv, kFirstCsv);
        dir_.Write("CLEO\\CLEO_TEXT\\mod.fxt", "; a comment\r\nCLEOKEY from cleo\r\n");
        core::StartPlugin(GetParam());
        manager_ = host::TextManagerAddress();
        // The game constructed its text manager with empty tables before it loads any text.
        std::memset(host::GameToHost(manager_), 0, 0x2C);
        SetLanguage(0);
    }
    void TearDown() override {
        if (!unloaded_) Unload(0);
    }

    bool Sa() const { return game_->game == Game::SA; }

    void Load(std::uint8_t keepMission = 1) {
        if (Sa())
            sim::CallByteArg(release_->load, manager_, keepMission);
        else
            sim::CallNoArgs(release_->load, manager_);
    }
    // San Andreas: 0 unloads the mission table too, as at the game's shutdown.
    void Unload(std::uint8_t keepMission = 0) {
        if (Sa())
            sim::CallByteArg(release_->unload, manager_, keepMission);
        else
            sim::CallNoArgs(release_->unload, manager_);
        unloaded_ = true;
    }
    void LoadMission(const char* name) { sim::CallNameArg(release_->loadMission, manager_, name); }
    // The text as the game receives it, made readable (III, VC: 16-bit units; SA: bytes).
    std::string Get(const char* key) {
        if (Sa()) return sim::CallLookupBytes(release_->lookup, manager_, key);
        return sim::Utf8(sim::CallLookupWide(release_->lookup, manager_, key));
    }
    void SetLanguage(int number) { sim::SetLanguage(number); }
    std::uint8_t ManagerByte(std::uint32_t offset) {
        return *host::GamePtr<std::uint8_t>(manager_ + offset);
    }

    testing::TempGameFolder dir_;
    const host::GameDescription* game_ = nullptr;
    const testing::ReleaseFacts* release_ = nullptr;
    GameAddress manager_ = 0;
    bool unloaded_ = false;
};

TEST_P(Session, LoadLookupEditAndUnload) {
    Load();
    EXPECT_EQ(Get("INTRO"), "Welcome");
    EXPECT_EQ(Get("QUOTE"), "Hello, \"world\"");
    EXPECT_EQ(Get("CLEOKEY"), "from cleo") << "a CLEO text wins over the CSV row";
    EXPECT_EQ(Get("cleokey"), "from cleo") << "CLEO keys ignore letter case";
    EXPECT_EQ(Get("NOPE"), "NOPE missing");
    EXPECT_EQ(Get(nullptr), "NULL key");
    EXPECT_GT(sim::TheEngine().allocations, 0u) << "tables come from the engine allocator";

    // The user edits the CSV file and switches the game to French: the next load takes both.
    dir_.Write(kCsv, "Table,KeyHash,KeyName,american,french\nMAIN,,INTRO,Hi,Salut\n");
    SetLanguage(1);
    Load();
    EXPECT_EQ(Get("INTRO"), "Salut");
    EXPECT_EQ(Get("QUOTE"), "QUOTE missing");

    Unload();
    for (const char* key : {"INTRO", "CLEOKEY", "M1_A"}) {
        EXPECT_EQ(Get(key), std::string(key) + " missing") << key;
    }
    EXPECT_TRUE(sim::TheEngine().live.empty()) << "every block the engine gave is freed";
}

// What the game receives from a file as Excel saves "CSV" in a French locale (semicolons, the ANSI
// code page, a cell over two lines), with an untranslated cell and a corrected row appended; then
// with a column chosen by name and the fallback turned off in the settings file.
TEST_P(Session, SpreadsheetSaveAndTheColumnSettings) {
    dir_.Write(kCsv,
               "Table;KeyHash;KeyName;american;french;russian\r\n"
               "MAIN;;CAFE;Coffee;Caf\xE9;\r\n"
               "MAIN;;TWO;\"one\r\ntwo\";\"un\r\ndeux\";\r\n"
               "MAIN;;EMPTY;only american;;\r\n"
               "MAIN;;CAFE;later row;plus tard;\r\n"
               "MAIN;;RU;en;fr;ru text\r\n");
    SetLanguage(1);
    Load();
    // é reaches the game as the stock font's code for it (the first run turned FontTable on).
    EXPECT_EQ(Get("CAFE"), Sa() ? "Caf\x9E" : "Caf\\u158") << "the first row of a key wins";
    EXPECT_EQ(Get("TWO"), Sa() ? "un~n~deux" : "un deux");  // no line break token in III, VC
    EXPECT_EQ(Get("EMPTY"), "only american");

    dir_.Write("quarnby_mods\\Glossmill\\glossmill.ini",
               "[Settings]\r\nLanguageColumn=Russian\r\nEmptyTextFallback=0\r\n");
    Load();
    EXPECT_EQ(Get("RU"), "ru text");
    EXPECT_EQ(Get("CAFE"), "");
}

// The settings file in every encoding a player's editor saves it in: LanguageColumn=español names
// the same column (as for every command of the tool), the ANSI file's in code page 1252 here.
TEST_P(Session, LanguageColumnBeyondAsciiInEverySettingsEncoding) {
    dir_.Write(kCsv, "Table,KeyHash,KeyName,american,espa\xC3\xB1ol\r\nMAIN,,GREET,Hello,Hola\r\n");
    const std::u16string text = u"[Settings]\r\nLanguageColumn=espa\u00F1ol\r\n";
    const auto utf16 = [&](bool big) {
        std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
        for (const char16_t u : text) {
            const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
            bytes += big ? std::string{high, low} : std::string{low, high};
        }
        return bytes;
    };
    const std::string utf8 = "[Settings]\r\nLanguageColumn=espa\xC3\xB1ol\r\n";
    const std::pair<const char*, std::string> files[] = {
        {"UTF-8", utf8},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8},
        {"UTF-16LE", utf16(false)},
        {"UTF-16BE", utf16(true)},
        {"ANSI", "[Settings]\r\nLanguageColumn=espa\xF1ol\r\n"},
    };
    for (const auto& [name, bytes] : files) {
        dir_.Write("quarnby_mods\\Glossmill\\glossmill.ini", bytes);
        Load();
        EXPECT_EQ(Get("GREET"), "Hola") << name;
    }
}

TEST_P(Session, RepeatedLoadsGiveTheSameTexts) {
    Load();
    Load();
    EXPECT_EQ(text::CleoTextCount(), 1u) << "the CLEO list is refilled, not appended to";
    EXPECT_EQ(Get("INTRO"), "Welcome");
    EXPECT_EQ(Get("CLEOKEY"), "from cleo");
}

TEST_P(Session, DeletedCsvKeepsThePreviousRows) {
    Load();
    dir_.Remove(kCsv);
    Load();
    EXPECT_EQ(Get("INTRO"), "Welcome");
    EXPECT_EQ(Get("CLEOKEY"), "from cleo");
}

TEST_P(Session, EngineThatFailsLeavesTheTableEmptyAndTheGameRunning) {
    sim::TheEngine().failAllocations = true;
    Load();
    EXPECT_EQ(Get("INTRO"), "INTRO missing");
    EXPECT_EQ(Get("CLEOKEY"), "from cleo");
    sim::TheEngine().failAllocations = false;
    Load();
    EXPECT_EQ(Get("INTRO"), "Welcome");
}

// The game's message-clearing function (San Andreas: with its byte) comes before every free of
// the engine's, as in the game's own text functions: the messages point into the old texts.
TEST_P(Session, MessagesClearedBeforeTheTablesAreFreed) {
    using Calls = std::vector<std::string>;
    const std::string m = Sa() ? "messages 0" : "messages";
    auto& calls = sim::TheEngine().calls;
    Load();
    EXPECT_EQ(calls, Calls{m}) << "called even when there is nothing to free yet";
    calls.clear();
    Load();
    EXPECT_EQ(calls, (Calls{m, "free", "free"}));
    if (release_->loadMission) {
        const std::string fromMission = Sa() ? "messages 1" : "messages";
        calls.clear();
        LoadMission("M1");
        EXPECT_EQ(calls, Calls{fromMission});
        calls.clear();
        LoadMission("M1");
        EXPECT_EQ(calls, (Calls{fromMission, "free", "free"}));
        calls.clear();
        Unload();
        EXPECT_EQ(calls, (Calls{m, "free", "free", "free", "free"}));
    } else {
        calls.clear();
        Unload();
        EXPECT_EQ(calls, (Calls{m, "free", "free"}));
    }
    EXPECT_TRUE(sim::TheEngine().live.empty());
}

// The games with mission tables, and each of them on its own.
class MissionSession : public Session {};
class ViceCitySession : public Session {};
class SanAndreasSession : public Session {};

TEST_P(MissionSession, MissionTexts) {
    Load();
    EXPECT_EQ(Get("M1_A"), "M1_A missing");
    LoadMission("M1");
    EXPECT_EQ(Get("M1_A"), "Mission text");
    EXPECT_EQ(Get("INTRO"), "Welcome");
    const std::uint32_t nameOffset = Sa() ? 0x24 : 0x23;
    EXPECT_STREQ(host::GamePtr<char>(manager_ + nameOffset), "M1");
    EXPECT_EQ(ManagerByte(Sa() ? 0x23 : 0x22), 1);

    // Table names match exactly: another letter case, or the byte 0xE9 (widened to U+FFE9)
    // for a CSV table name holding U+00E9, find nothing.
    for (const char* other : {"m1", "M\xE9"}) {
        LoadMission(other);
        EXPECT_EQ(Get("M1_A"), "M1_A missing") << other;
        EXPECT_EQ(Get("ME_A"), "ME_A missing") << other;
    }
    LoadMission("M1");
    EXPECT_EQ(Get("M1_A"), "Mission text");

    // A table the CSV file does not have: the mission table is emptied.
    LoadMission("NOSUCH");
    EXPECT_EQ(Get("M1_A"), "M1_A missing");
    if (Sa()) {
        EXPECT_EQ(ManagerByte(0x23), 0) << "San Andreas clears the flag and the name";
        EXPECT_EQ(ManagerByte(0x24), 0);
    } else {
        EXPECT_EQ(ManagerByte(0x22), 1) << "Vice City keeps the previous flag and name";
        EXPECT_STREQ(host::GamePtr<char>(manager_ + 0x23), "M1");
    }
}

TEST_P(ViceCitySession, TextLoadKeepsTheMissionTable) {
    Load();
    LoadMission("M1");
    Load();
    EXPECT_EQ(Get("M1_A"), "Mission text");
}

TEST_P(SanAndreasSession, KeepAndUnloadArguments) {
    Load();
    LoadMission("M1");
    Load(1);
    EXPECT_EQ(Get("M1_A"), "Mission text") << "load with 1 keeps the mission table";
    Load(0);
    EXPECT_EQ(Get("M1_A"), "M1_A missing") << "load with 0 unloads it";
    EXPECT_EQ(ManagerByte(0x23), 0);
    EXPECT_EQ(ManagerByte(0x24), 0);

    // The unload's byte means what the load's does.
    LoadMission("M1");
    *host::GamePtr<std::uint8_t>(manager_ + 0x22) = 7;
    sim::CallByteArg(release_->unload, manager_, 1);
    EXPECT_EQ(ManagerByte(0x22), 0) << "unload clears the byte at 0x22";
    EXPECT_EQ(Get("M1_A"), "Mission text") << "unload with 1 keeps the mission table";
    EXPECT_EQ(ManagerByte(0x23), 1);
    EXPECT_STREQ(host::GamePtr<char>(manager_ + 0x24), "M1");
    EXPECT_EQ(Get("INTRO"), "INTRO missing");
    *host::GamePtr<std::uint8_t>(manager_ + 0x22) = 7;
    sim::CallByteArg(release_->unload, manager_, 0);
    EXPECT_EQ(ManagerByte(0x22), 0);
    EXPECT_EQ(Get("M1_A"), "M1_A missing") << "unload with 0 unloads it";
    EXPECT_EQ(ManagerByte(0x23), 0);
    EXPECT_EQ(ManagerByte(0x24), 0);
    EXPECT_TRUE(sim::TheEngine().live.empty());
    unloaded_ = true;
}

std::string GameName(const ::testing::TestParamInfo<Game>& info) {
    return host::Describe(info.param).shortName;
}

INSTANTIATE_TEST_SUITE_P(AllGames, Session, ::testing::Values(Game::III, Game::VC, Game::SA),
                         GameName);
INSTANTIATE_TEST_SUITE_P(WithMissions, MissionSession, ::testing::Values(Game::VC, Game::SA),
                         GameName);
INSTANTIATE_TEST_SUITE_P(Game, ViceCitySession, ::testing::Values(Game::VC), GameName);
INSTANTIATE_TEST_SUITE_P(Game, SanAndreasSession, ::testing::Values(Game::SA), GameName);

}  // namespace
}  // namespace glossmill
