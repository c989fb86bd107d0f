// The shipped plug-ins in the game's process, one scenario per process (ctest runs each with a
// --gtest_filter): the .asi file loaded as the game's ASI loader loads it, then the game calling
// its text functions at their addresses.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "pe/crash_report.h"
#include "pe/game_process.h"
#include "pe/scenario.h"
#include "pe/stand_ins.h"

namespace glossmill::pe {
namespace {

constexpr const char* kCsvRelative = "quarnby_mods\\Glossmill\\gxt.csv";
constexpr const char* kSettingsRelative = "quarnby_mods\\Glossmill\\glossmill.ini";

const std::string kCsv =
    "sep=,\r\n"
    "Table,KeyHash,KeyName,american,french\r\n"
    "MAIN,,INTRO,Welcome,Bienvenue\r\n"
    "MAIN,,QUOTE,\"Hello, \"\"world\"\"\",Caf\xc3\xa9\r\n"
    "MAIN,,CLEOKEY,from the csv,du csv\r\n"
    "M1,,M1_A,Mission text,Texte de mission\r\n";
const std::string kCleo = "; comment\r\nCLEOKEY from cleo \xe9\r\nCK2\tsecond\r\n";
const char* const kKeys[] = {"INTRO", "QUOTE", "CLEOKEY", "cleokey", "CK2", "M1_A", "NOPE"};

// One scenario's game: the release named by the test's parameter, its folder on the drive.
class Scenario : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        InstallCrashReport();
        release_ = FindRelease(GetParam());
        ASSERT_NE(release_, nullptr) << GetParam();
        game_ = &FactsOf(release_->game);
    }

    // The game folder below the drive, before the game starts.
    std::string Folder() const { return drive_.Root() + "/Games/Rockstar Games/GTA"; }
    void Prepare(const std::string& relative, const std::string& bytes) {
        WriteFile(Folder(), relative, bytes);
    }
    void PrepareTexts() {
        Prepare(kCsvRelative, kCsv);
        Prepare("CLEO\\CLEO_TEXT\\mod.fxt", kCleo);
    }
    void Start(bool avoidPreferredBase = false) {
        GameSetup setup;
        setup.release = release_;
        setup.dllFile = PluginFile(release_->game);
        setup.avoidPreferredBase = avoidPreferredBase;
        StartGame(setup, drive_.Root());
        SetGameLanguage(0);
    }
    bool HasMissions() const { return release_->loadMission != 0 && game_->id != GameId::III; }
    // The engine blocks still alive after an unload: none; or, where the game's message-clearing
    // function is not known, the key array and text block of the table replaced last, kept for
    // a message the game may still show; or, where the game's own unload stays, those of the main
    // table, which stays until the next load.
    std::uint32_t BlocksKeptAfterUnload() const {
        if (release_->gameUnload) return 2u;
        return release_->messagesFunction || !release_->enginePointer ? 0u : 2u;
    }
    // What the game receives for a key found nowhere, in the form of GameLookupRaw.
    std::string MissingRaw(const std::string& key) const {
        std::string line;
        char hex[8];
        for (char c : key + " missing") {
            std::snprintf(hex, sizeof hex, game_->textsAreBytes ? "%02X" : "%04X",
                          static_cast<unsigned>(c));
            line += (line.empty() ? "" : " ") + std::string(hex);
        }
        return line;
    }

    // What `glossmill show --raw` gives for the keys in this folder, one line each.
    std::string Shown(int language, const char* mission = nullptr) {
        std::string args = "show " + Quoted(Folder()) + " --game " + game_->shortName +
                           " --raw --language " + std::to_string(language);
        if (mission) args += std::string(" --mission ") + mission;
        for (const char* key : kKeys) args += std::string(" ") + key;
        return RunTool(args);
    }
    std::string Looked() {
        std::string out;
        for (const char* key : kKeys) out += GameLookupRaw(key) + "\n";
        return out;
    }
    void ExpectInstalled() {
        for (std::uint32_t f : {release_->lookup, release_->load, release_->unload}) {
            if (f == 0) continue;  // the game's own unload stays
            EXPECT_TRUE(Plugin().Contains(JumpTarget(f)))
                << "no jump into the plug-in at 0x" << std::hex << f;
        }
        if (HasMissions()) {
            EXPECT_TRUE(Plugin().Contains(JumpTarget(release_->loadMission)));
        }
        if (release_->gameUnload) {
            EXPECT_FALSE(Plugin().Contains(JumpTarget(release_->gameUnload)))
                << "the game's own unload was redirected";
        }
    }
    // With `settings` as the settings file: nothing installed, no catalogue written, and the log
    // saying why.
    void ExpectDisabledBy(const std::string& settings) {
        Prepare(kSettingsRelative, settings);
        Start();
        for (std::uint32_t f : {release_->lookup, release_->load, release_->unload})
            EXPECT_EQ(JumpTarget(f), 0u) << std::hex << f;
        EXPECT_FALSE(FileExists(Folder() + "/quarnby_mods/Glossmill/gxt.csv"));
        EXPECT_NE(ReadFile(Folder() + "/quarnby_mods/Glossmill/glossmill.log")
                      .find("\r\ntexts: not replaced: Enable=0 in the settings file"),
                  std::string::npos);
        EXPECT_TRUE(StopPlugin());
    }
    unsigned Count(GameCall::Kind kind) const {
        unsigned n = 0;
        for (const GameCall& c : GameCalls()) n += c.kind == kind;
        return n;
    }

    DriveFolder drive_;
    const ReleaseFacts* release_ = nullptr;
    const GameFacts* game_ = nullptr;
};

class Installs : public Scenario {};
class Missions : public Scenario {};
class Refuses : public Scenario {};

// The first start in a folder holding only the game's GXT file: the settings file and the key
// catalogue written, the catalogue the same bytes as the tool writes for the same folder.
TEST_P(Installs, FirstRun) {
    Prepare("TEXT\\american.gxt", GxtFileFor(release_->game));
    Prepare("TEXT\\french.gxt", GxtFileFor(release_->game));
    const std::string reference = drive_.Root() + "/reference";
    WriteFile(reference, "TEXT/american.gxt", GxtFileFor(release_->game));
    WriteFile(reference, "TEXT/french.gxt", GxtFileFor(release_->game));
    RunTool("catalogue " + Quoted(reference) + " --game " + game_->shortName + " -o " +
            Quoted(reference + "/expected.csv") + " >/dev/null");
    const std::string expected = ReadFile(reference + "/expected.csv");
    ASSERT_GT(expected.size(), 2u) << "the tool wrote no catalogue";

    Start();
    ExpectInstalled();
    const std::string settings = ReadFile(Folder() + "/quarnby_mods/Glossmill/glossmill.ini");
    std::string want =
        "; glossmill.ini - Glossmill configuration\r\n; Settings for custom GXT replacement\r\n";
    if (game_->id == GameId::SA) want += "; SACharEncoding: 1 = ANSI 1252, 2 = UTF8\r\n";
    want +=
        "; FontTable: 1 = the CSV file holds real letters, converted to the game's stock font, 0 = "
        "it holds font codes, or the name of a map file\r\n"
        "; EmptyTextFallback: 1 = an empty cell of the CSV file shows the american text of its "
        "row, else the english one; 0 = it stays empty\r\n"
        "; LanguageColumn: the CSV column to read whatever the game's language (empty: the "
        "game's language picks it)\r\n";
    want += "[Settings]\r\nEnable=1\r\nGxtCsvPath=quarnby_mods\\Glossmill\\gxt.csv\r\n";
    if (game_->id == GameId::SA) want += "SACharEncoding=1\r\n";
    want += "FontTable=1\r\nEmptyTextFallback=1\r\nLanguageColumn=\r\n";
    EXPECT_EQ(settings, want);
    EXPECT_EQ(ReadFile(Folder() + "/quarnby_mods/Glossmill/gxt.csv"), expected);
    EXPECT_FALSE(FileExists(Folder() + "/quarnby_mods/Glossmill/gxt.csv.partial"));
    EXPECT_TRUE(StopPlugin());
}

// A text load from the CSV file and the CLEO texts, in two languages: the game receives what
// `glossmill show` prints for the same folder; then the unload gives every block back.
TEST_P(Installs, LoadAndLookups) {
    PrepareTexts();
    Start();
    GameLoad();
    EXPECT_EQ(Looked(), Shown(0));
    // The plug-in's log, written at the start-up and replaced at the load.
    const std::string log = ReadFile(Folder() + "/quarnby_mods/Glossmill/glossmill.log");
    EXPECT_EQ(log.rfind("Glossmill ", 0), 0u) << log;
    EXPECT_NE(log.find("\r\ntexts: replaced "), std::string::npos) << log;
    EXPECT_NE(log.find("\r\ntext load:\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\r\nCSV file: quarnby_mods\\Glossmill\\gxt.csv, "), std::string::npos)
        << log;
    SetGameLanguage(1);
    GameLoad();
    EXPECT_EQ(Looked(), Shown(1));
    EXPECT_EQ(GameLookupRaw("INTRO"), game_->textsAreBytes ? "42 69 65 6E 76 65 6E 75 65"
                                                           : "0042 0069 0065 006E 0076 0065 006E "
                                                             "0075 0065");
    if (release_->enginePointer) {
        EXPECT_GT(Count(GameCall::Allocate), 0u) << "tables come from the engine";
    } else {
        EXPECT_EQ(Count(GameCall::Allocate), 0u) << "this release's engine is not known";
    }
    if (release_->keyHashFunction) {
        EXPECT_GT(Count(GameCall::KeyHash), 0u);
    }
    GameUnload();
    if (!release_->gameUnload) {
        const std::string missing = game_->textsAreBytes
                                        ? "49 4E 54 52 4F 20 6D 69 73 73 69 6E 67"
                                        : "0049 004E 0054 0052 004F 0020 006D 0069 "
                                          "0073 0073 0069 006E 0067";
        EXPECT_EQ(GameLookupRaw("INTRO"), missing) << "after the unload";
    }
    EXPECT_EQ(Count(GameCall::GameDelete), 0u)
        << "the game's delete[] got a block of the plug-in's";
    EXPECT_EQ(LiveEngineBlocks(), BlocksKeptAfterUnload()) << "every other engine block is freed";
    EXPECT_TRUE(StopPlugin());
}

// A second load after the user changed the CSV file reads the new file.
TEST_P(Installs, SecondLoadAfterCsvChanged) {
    PrepareTexts();
    Start();
    GameLoad();
    WriteFile(Folder(), kCsvRelative,
              "Table,KeyHash,KeyName,american\r\nMAIN,,INTRO,Changed\r\nMAIN,,NEW,new row\r\n");
    GameLoad();
    EXPECT_EQ(Looked(), Shown(0));
    EXPECT_NE(GameLookupRaw("NEW"), GameLookupRaw("NOPE")) << "the new row is there";
}

// A settings file saved as UTF-8 names, beyond what the ANSI code page holds, the CSV file
// (opened through the wide file functions) and its column: the game shows what the tool shows.
TEST_P(Installs, UnicodeSettings) {
    const std::string csv = "quarnby_mods\\Glossmill\\\xD1\x80\xD1\x83\xD1\x81.csv";  // рус.csv
    Prepare(csv, "Table,KeyHash,KeyName,american,espa\xC3\xB1ol\r\nMAIN,,INTRO,Hello,Hola\r\n");
    Prepare(kSettingsRelative, "[Settings]\r\nGxtCsvPath=" + csv +
                                   "\r\nLanguageColumn=espa\xC3\xB1ol\r\nFontTable=1\r\n");
    Start();
    GameLoad();
    EXPECT_EQ(GameLookupRaw("INTRO"), game_->textsAreBytes ? "48 6F 6C 61" : "0048 006F 006C 0061");
    EXPECT_EQ(Looked(), Shown(0));
    bool openedWide = false;
    for (const std::string& path : Log().fileOpens) {
        openedWide |= path.find("\xD1\x80\xD1\x83\xD1\x81.csv") != std::string::npos;
    }
    EXPECT_TRUE(openedWide) << "the CSV file was not opened by its Unicode name";
    EXPECT_TRUE(StopPlugin());
}

// A large UTF-16 CSV file reads whole, its last row included, and leaves no handle open.
TEST_P(Installs, LargeUtf16CsvReadsWhole) {
    std::string text = "Table,KeyHash,KeyName,american\r\n";
    for (int i = 0; i < 20000; ++i) {
        text += "MAIN,,PAD" + std::to_string(i) + ",padding row " + std::to_string(i) + "\r\n";
    }
    text += "MAIN,,INTRO,The last row\r\n";
    std::string bytes = "\xFF\xFE";
    for (char c : text) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    Prepare(kCsvRelative, bytes);
    Start();
    const unsigned atAttach = OpenHandles();
    GameLoad();
    EXPECT_EQ(Looked(), Shown(0));
    EXPECT_NE(GameLookupRaw("INTRO"), GameLookupRaw("NOPE")) << "the last row is there";
    EXPECT_LE(OpenHandles(), atAttach) << "the file's handle is closed";
}

// Memory runs out inside the read of a changed CSV file: the plug-in catches it inside, the game
// goes on with the previous rows, and the next load reads the file again.
TEST_P(Installs, AllocationFailureInCsvRead) {
    PrepareTexts();
    Start();
    GameLoad();
    const std::string before = Looked();
    WriteFile(Folder(), kCsvRelative, "Table,KeyHash,KeyName,american\r\nMAIN,,INTRO,Changed\r\n");
    Log().failMallocAfterRead = 0;
    GameLoad();
    EXPECT_TRUE(Log().mallocFailed) << "no allocation failed inside the CSV read";
    EXPECT_EQ(Looked(), before) << "the previous rows stay";
    GameLoad();
    EXPECT_EQ(Looked(), Shown(0)) << "the next load reads the file";
    EXPECT_NE(Looked(), before);
    GameUnload();
    EXPECT_EQ(LiveEngineBlocks(), BlocksKeptAfterUnload());
}

// Enable=0 in an existing settings file: nothing is installed, no catalogue is written.
TEST_P(Installs, Disabled) {
    ExpectDisabledBy("[Settings]\r\nEnable=0\r\n");
}

// The same settings saved by Notepad as "Unicode": UTF-16LE after its mark.
TEST_P(Installs, DisabledInUnicodeSettings) {
    std::string settings = "\xFF\xFE";
    for (const char c : std::string("; saved as Unicode\r\n[Settings]\r\nEnable=0\r\n"))
        settings += std::string{c, '\0'};
    ExpectDisabledBy(settings);
}

// The plug-in's preferred base is taken: it runs from elsewhere with its relocations applied.
TEST_P(Installs, AwayFromPreferredBase) {
    PrepareTexts();
    Start(true);
    EXPECT_NE(Plugin().base, Plugin().preferredBase);
    ExpectInstalled();
    GameLoad();
    EXPECT_EQ(Looked(), Shown(0));
    GameUnload();
    EXPECT_TRUE(StopPlugin());
}

// The game exits with its texts loaded: DLL_PROCESS_DETACH runs the static destructors. The C++
// runtime's static mutexes keep the semaphores they made at attach (the process is ending); the
// plug-in's own work leaves no kernel object behind.
TEST_P(Installs, DetachWithTextsLoaded) {
    PrepareTexts();
    Start();
    const unsigned atAttach = OpenHandles();
    GameLoad();
    GameLoad();
    EXPECT_TRUE(StopPlugin());
    EXPECT_LE(OpenHandles(), atAttach) << "text loads left kernel objects open";
}

// The calls into the game in order: a load frees the blocks of the table it replaces before it
// allocates new ones (where the game's message-clearing function is not known, those of the
// table replaced one load earlier, kept alive for a message still on screen), and frees exactly
// the blocks the engine gave for that table.
TEST_P(Installs, CallsIntoTheGame) {
    PrepareTexts();
    Start();
    if (!release_->enginePointer) GTEST_SKIP() << "this release's tables are not the engine's";
    GameLoad();
    std::size_t from = 0;
    const auto blocksGiven = [&from] {
        std::multiset<std::uint32_t> sizes;
        for (std::size_t i = from; i < GameCalls().size(); ++i) {
            if (GameCalls()[i].kind == GameCall::Allocate) sizes.insert(GameCalls()[i].value);
        }
        return sizes.size();
    };
    const std::size_t given = blocksGiven();
    ASSERT_GT(given, 0u);
    if (!release_->messagesFunction) GameLoad();
    from = GameCalls().size();
    GameLoad();
    bool allocated = false;
    unsigned freed = 0;
    for (std::size_t i = from; i < GameCalls().size(); ++i) {
        const GameCall& c = GameCalls()[i];
        if (c.kind == GameCall::Allocate) allocated = true;
        if (c.kind == GameCall::Free) {
            EXPECT_FALSE(allocated) << "a block freed after the new table was allocated";
            ++freed;
        }
    }
    EXPECT_EQ(freed, given) << "the load frees every block of the table it lets go";
}

// The game's messages may point into the text tables: every load and unload clears them (through
// CMessages::ClearAllMessagesDisplayedByGame) before it frees any table, and only on releases
// where that function's address is known. Elsewhere no table is freed by the call that replaces
// it: the unload frees only the table the load before it replaced.
TEST_P(Installs, MessagesClearedBeforeTablesFreed) {
    PrepareTexts();
    Start();
    GameLoad();
    for (int round = 0; round < 2; ++round) {
        const std::size_t from = GameCalls().size();
        if (round == 0)
            GameLoad();
        else
            GameUnload();
        bool cleared = false;
        for (std::size_t i = from; i < GameCalls().size(); ++i) {
            const GameCall& c = GameCalls()[i];
            if (c.kind == GameCall::ClearMessages) {
                cleared = true;
                if (game_->id == GameId::SA) {
                    EXPECT_EQ(c.value, 0u) << "San Andreas's load and unload pass 0";
                }
            }
            if (c.kind == GameCall::Free && release_->messagesFunction) {
                EXPECT_TRUE(cleared) << (round ? "unload" : "load")
                                     << ": a table was freed before the messages were cleared";
            }
            if (c.kind == GameCall::Free && !release_->messagesFunction) {
                EXPECT_EQ(round, 1) << "the load freed the table it replaced at once";
            }
        }
        if (release_->messagesFunction) {
            EXPECT_TRUE(cleared) << (round ? "unload" : "load") << ": messages not cleared";
        } else {
            EXPECT_FALSE(cleared) << "called a messages function this release does not have there";
        }
    }
}

TEST_P(Missions, MissionTables) {
    PrepareTexts();
    Start();
    GameLoad();
    GameLoadMission("M1");
    EXPECT_EQ(Looked(), Shown(0, "M1"));
    EXPECT_NE(GameLookupRaw("M1_A"), GameLookupRaw("NOPE")) << "the mission row is found";
    GameLoadMission("NOSUCH");
    EXPECT_EQ(Looked(), Shown(0, "NOSUCH"));
    GameUnload();
    EXPECT_EQ(LiveEngineBlocks(), BlocksKeptAfterUnload());
}

// Vice City 1.1 and Steam: the game's own unload stays in place. It clears the messages and hands
// what the text manager object holds to the game's delete[]: nothing of the plug-in's, whose
// tables live elsewhere. It retires the mission table (the flag it clears), and the next load
// frees it with the main table and reads the files again.
class GameOwnUnload : public Scenario {};
TEST_P(GameOwnUnload, FreesNothingOfThePlugins) {
    PrepareTexts();
    Start();
    ExpectInstalled();
    GameLoad();
    GameLoadMission("M1");
    EXPECT_EQ(Looked(), Shown(0, "M1"));
    const auto* theText = reinterpret_cast<const unsigned char*>(release_->textManager);
    EXPECT_EQ(std::string(theText, theText + 0x20), std::string(0x20, '\0'))
        << "the text manager object holds a table of the plug-in's";
    const std::uint32_t blocks = LiveEngineBlocks();
    EXPECT_EQ(blocks, 4u);

    const std::size_t from = GameCalls().size();
    GameUnload();
    ASSERT_EQ(GameCalls().size(), from + 1) << "the engine was asked to free, or delete[] handed, "
                                               "a block of the plug-in's";
    EXPECT_EQ(GameCalls()[from].kind, GameCall::ClearMessages);
    EXPECT_EQ(LiveEngineBlocks(), blocks);
    EXPECT_EQ(GameLookupRaw("M1_A"), MissingRaw("M1_A")) << "the mission table is retired";

    WriteFile(Folder(), kCsvRelative,
              "Table,KeyHash,KeyName,american\r\nMAIN,,INTRO,Changed\r\nM1,,M1_A,New\r\n");
    GameLoad();
    EXPECT_EQ(Looked(), Shown(0));
    EXPECT_EQ(LiveEngineBlocks(), 2u) << "the load frees the old and the retired table";
    GameLoadMission("M1");
    EXPECT_EQ(Looked(), Shown(0, "M1"));
    EXPECT_EQ(Count(GameCall::GameDelete), 0u);
    EXPECT_TRUE(StopPlugin());
}

// A release the plug-in does not know: the settings file is written, the game's code is not.
TEST_P(Refuses, CodeUntouched) {
    PrepareTexts();
    Start();
    EXPECT_TRUE(CodeBytes() == UntouchedCodeBytes()) << "the game's code was changed";
    EXPECT_TRUE(FileExists(Folder() + "/quarnby_mods/Glossmill/glossmill.ini"));
    EXPECT_TRUE(StopPlugin());
}

// The crash report: the game's own code at an address where the plug-in installed nothing is
// the filler 0xCC, and entering it traps; ctest checks the line that names the address.
class CrashReport : public Scenario {};
TEST_P(CrashReport, NamesTheAddress) {
    Start();
    GameLoad();
    ADD_FAILURE() << "the game's unpatched load function did not trap";
}

INSTANTIATE_TEST_SUITE_P(Release, Installs,
                         ::testing::Values("iii_100", "iii_110", "iii_120", "vc_10", "vc_11",
                                           "vc_steam", "sa_1001", "sa_1002", "sa_1000", "sa_1011"),
                         [](const auto& info) { return std::string(info.param); });
INSTANTIATE_TEST_SUITE_P(Release, GameOwnUnload, ::testing::Values("vc_11", "vc_steam"),
                         [](const auto& info) { return std::string(info.param); });
INSTANTIATE_TEST_SUITE_P(Release, CrashReport, ::testing::Values("iii_unknown"),
                         [](const auto& info) { return std::string(info.param); });
INSTANTIATE_TEST_SUITE_P(Release, Missions,
                         ::testing::Values("vc_10", "vc_11", "vc_steam", "sa_1001", "sa_1000"),
                         [](const auto& info) { return std::string(info.param); });
INSTANTIATE_TEST_SUITE_P(Release, Refuses,
                         ::testing::Values("sa_1101", "sa_1111", "sa_3000", "sa_3200", "sa_3210",
                                           "sa_unknown", "iii_unknown"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace glossmill::pe
