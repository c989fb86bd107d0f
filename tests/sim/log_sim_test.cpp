// The log a user reads, quarnby_mods\Glossmill\glossmill.log, as the game process leaves it after
// its start-up and its text loads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/startup.h"
#include "game/code_patch.h"
#include "game/game_data.h"
#include "sim/sim_game.h"
#include "support/csv_files.h"
#include "support/game_folder.h"

namespace glossmill {
namespace {

using host::Game;

constexpr const char* kLog = "quarnby_mods\\Glossmill\\glossmill.log";
constexpr const char* kIni = "quarnby_mods\\Glossmill\\glossmill.ini";

class LogSim : public ::testing::TestWithParam<Game> {
protected:
    void SetUp() override {
        sim::ResetGameProcess();
        host::SetGameFolder(dir_.Path().c_str());
        game_ = &host::Describe(GetParam());
    }
    // The stand-in executable of a release that gets the redirections.
    void Place() { release_ = &sim::PlaceSupportedRelease(GetParam()); }
    void Start() { core::StartPlugin(GetParam()); }
    void Load() {
        if (game_->game == Game::SA)
            sim::CallByteArg(release_->load, release_->textManager, 1);
        else
            sim::CallNoArgs(release_->load, release_->textManager);
    }
    void SetLanguage(std::uint8_t number) { sim::SetLanguage(number); }
    // The text the game receives for `key`, its units or bytes as characters (ASCII texts).
    std::string Text(const char* key) const {
        const host::GameAddress manager = release_->textManager;
        if (game_->game == Game::SA) return sim::CallLookupBytes(release_->lookup, manager, key);
        return sim::Utf8(sim::CallLookupWide(release_->lookup, manager, key));
    }
    // The settings line as the log writes it, with the defaults of the keys not given.
    std::string SettingsLine(const std::string& enableAndPath,
                             const std::string& rest =
                                 " FontTable=0 EmptyTextFallback=1 "
                                 "LanguageColumn=") const {
        return "settings: " + enableAndPath +
               (game_->writesCharEncodingSetting ? " SACharEncoding=1" : "") + rest;
    }
    std::string Log() const { return dir_.Read(kLog); }
    bool Has(const std::string& line) const {
        return Log().find(line + "\r\n") != std::string::npos;
    }

    testing::TempGameFolder dir_;
    const host::GameDescription* game_ = nullptr;
    const testing::ReleaseFacts* release_ = nullptr;
};

TEST_P(LogSim, MissingCsvFileIsNamedAndTheLogStaysSmall) {
    Place();
    dir_.Write(kIni, "[Settings]\r\nEnable=1\r\nGxtCsvPath=texts\\mine.csv\r\n");
    Start();
    const std::string startup = Log();
    EXPECT_EQ(
        startup.rfind(
            std::string("Glossmill ") + GLOSSMILL_VERSION + " for " + game_->title + "\r\n", 0),
        0u)
        << startup;
    EXPECT_TRUE(Has("texts: replaced (the game's text functions are redirected to Glossmill)"))
        << startup;
    Load();
    Load();  // a second load replaces the first one's lines
    const std::string log = Log();
    EXPECT_EQ(log.rfind(startup, 0), 0u) << "the start-up's lines stay on top";
    EXPECT_TRUE(Has(SettingsLine("Enable=1 GxtCsvPath=texts\\mine.csv"))) << log;
    EXPECT_TRUE(Has("font table: none (FontTable=0: the CSV file holds the games' font codes)"))
        << log;
    EXPECT_TRUE(Has("CSV file: none read: texts\\mine.csv does not exist")) << log;
    EXPECT_TRUE(Has("CLEO texts: 0 files in CLEO\\CLEO_TEXT, 0 entries read")) << log;
    EXPECT_EQ(log.find("text load:"), log.rfind("text load:")) << log;
    EXPECT_LT(log.size(), 2048u);
}

TEST_P(LogSim, ReadCsvFileIsDescribedRowsSkippedIncluded) {
    Place();
    dir_.Write("quarnby_mods\\Glossmill\\gxt.csv",
               "sep=,\r\nTable,KeyHash,KeyName,american\r\nMAIN,,A,a\r\nMAIN,,B\r\nM1,,C,c\r\n");
    dir_.Write("CLEO\\CLEO_TEXT\\a.fxt", "K1 one\r\nK2 two\r\n");
    Start();
    Load();
    const std::string log = Log();
    EXPECT_TRUE(Has("settings file quarnby_mods\\Glossmill\\glossmill.ini: read")) << log;
    EXPECT_TRUE(Has("CSV file: quarnby_mods\\Glossmill\\gxt.csv, UTF-8 (no mark), separator comma"))
        << log;
    EXPECT_TRUE(Has("language 0: column 4 \"american\"")) << log;
    EXPECT_TRUE(Has("rows read: 2")) << log;
    EXPECT_TRUE(Has("rows skipped: 1 (line 4): fewer fields than the language column needs"))
        << log;
    EXPECT_TRUE(Has(game_->hasMissionTable
                        ? "mission tables: 1"
                        : "tables other than MAIN: 1 (never shown: this game has no mission "
                          "tables)"))
        << log;
    EXPECT_TRUE(Has("CLEO texts: 1 file in CLEO\\CLEO_TEXT, 2 entries read")) << log;
}

TEST_P(LogSim, UnknownReleaseSaysNothingWasReplaced) {
    core::StartPlugin(GetParam());  // no release's signature in the image
    const std::string log = Log();
    EXPECT_TRUE(Has("game release: not recognised (no known release's signature found)")) << log;
    EXPECT_TRUE(
        Has("texts: not replaced: Glossmill does not know where this release keeps its "
            "text functions (the game shows its own texts)"))
        << log;
}

TEST_P(LogSim, DisabledPluginSaysSoAndWhatTheSettingsHold) {
    Place();
    dir_.Write(kIni, "[Settings]\r\nEnable=0\r\nColour=red\r\n");
    Start();
    const std::string log = Log();
    EXPECT_TRUE(Has(SettingsLine("Enable=0 GxtCsvPath=quarnby_mods\\Glossmill\\gxt.csv"))) << log;
    EXPECT_TRUE(Has("settings file line 3: Colour: unknown key, ignored")) << log;
    EXPECT_TRUE(
        Has("texts: not replaced: Enable=0 in the settings file (the game shows its own "
            "texts; set Enable=1 and restart the game)"))
        << log;
}

// A settings file saved by Notepad as "Unicode" (UTF-16LE with its mark): applied as Windows
// reads it, and its lines reported as they are, not as keys before any section.
TEST_P(LogSim, Utf16SettingsFileIsAppliedAndReadAsWindowsReadsIt) {
    Place();
    dir_.Write(kIni, testing::Utf16File(u"; mine\r\n[Settings]\r\nGxtCsvPath=texts\\mine.csv\r\n"
                                        u"Colour=red\r\n"));
    dir_.Write("texts\\mine.csv", "Table,KeyHash,KeyName,american\r\nMAIN,,A,from mine\r\n");
    Start();
    Load();
    const std::string log = Log();
    EXPECT_TRUE(Has(SettingsLine("Enable=1 GxtCsvPath=texts\\mine.csv"))) << log;
    EXPECT_TRUE(Has("settings file line 4: Colour: unknown key, ignored")) << log;
    EXPECT_EQ(log.find("before any section"), std::string::npos) << log;
    EXPECT_EQ(Text("A"), "from mine");
}

// Excel's "Unicode Text" save of a partly translated column chosen by name: UTF-16 with tabs, a
// cell over two lines, a corrected row appended for a key that already has one, empty cells.
TEST_P(LogSim, TabSeparatedFileWithDuplicatesAndFilledCells) {
    Place();
    dir_.Write(kIni, "[Settings]\r\nEnable=1\r\nFontTable=0\r\nLanguageColumn=russian\r\n");
    dir_.Write("quarnby_mods\\Glossmill\\gxt.csv",
               testing::Utf16File(u"Table\tKeyHash\tKeyName\tamerican\trussian\r\n"
                                  u"MAIN\t\tHELLO\thello\tprivet\r\n"                  // line 2
                                  u"MAIN\t\tBYE\tbye\t\r\n"                            // 3: filled
                                  u"MAIN\t\tTWO\t\"one\r\ntwo\"\t\"dva\r\nodin\"\r\n"  // 4 to 6
                                  u"MAIN\t\tSHORT\r\n"                                 // 7: skipped
                                  u"MAIN\t\tHELLO\thello again\tprivet 2\r\n"  // 8: left out
                                  u"M1\t\tMKEY\tm\tm\r\n"));                   // 9
    Start();
    Load();
    const std::string log = Log();
    EXPECT_TRUE(Has(SettingsLine("Enable=1 GxtCsvPath=quarnby_mods\\Glossmill\\gxt.csv",
                                 " FontTable=0 EmptyTextFallback=1 LanguageColumn=russian")))
        << log;
    EXPECT_TRUE(
        Has("CSV file: quarnby_mods\\Glossmill\\gxt.csv, UTF-16 (little-endian, with its "
            "mark), separator tab"))
        << log;
    EXPECT_TRUE(Has("language 0: LanguageColumn=russian names column 5 \"russian\"")) << log;
    EXPECT_TRUE(Has("rows read: 5")) << log;
    EXPECT_TRUE(Has("rows skipped: 1 (line 7): fewer fields than the language column needs"))
        << log;
    EXPECT_TRUE(
        Has("empty cells: 1 filled from the american or english column of their row "
            "(EmptyTextFallback=1)"))
        << log;
    EXPECT_TRUE(
        Has("duplicate keys: 1 row left out, the first row of each key wins: line 8 "
            "\"HELLO\" in MAIN (kept: line 2)"))
        << log;
    // What the log says is what the game got.
    EXPECT_EQ(Text("HELLO"), "privet");
    EXPECT_EQ(Text("BYE"), "bye");
    // A line break in a cell: San Andreas's ~n~; a space in III and Vice City, which break no
    // line at ~n~.
    EXPECT_EQ(Text("TWO"), GetParam() == Game::SA ? "dva~n~odin" : "dva odin");
}

// Excel's plain "CSV" in a French locale, read by a game set to Spanish: the ANSI code page,
// semicolons, and no Spanish column.
TEST_P(LogSim, AnsiFileWithoutTheLanguagesColumn) {
    Place();
    dir_.Write("quarnby_mods\\Glossmill\\gxt.csv",
               "Table;KeyHash;KeyName;english;french\r\nMAIN;;CAFE;caf\xE9;caf\xE9\r\n");
    Start();
    SetLanguage(4);
    Load();
    const std::string log = Log();
    EXPECT_TRUE(
        Has("CSV file: quarnby_mods\\Glossmill\\gxt.csv, the ANSI code page 1252 (no "
            "mark, and not valid UTF-8), separator semicolon"))
        << log;
    EXPECT_TRUE(
        Has("language 4: the header has no column of this language, so column 4 "
            "\"english\" is read"))
        << log;
}

// A UTF-8 file with one letter typed in code page 1252 keeps every other letter, and says where
// that byte stands; UTF-16 big-endian CSV and CLEO files are read as such.
TEST_P(LogSim, StrayByteAndBigEndianFiles) {
    Place();
    dir_.Write(kIni, "[Settings]\r\nEnable=1\r\nFontTable=0\r\n");
    dir_.Write("quarnby_mods\\Glossmill\\gxt.csv",
               "Table,KeyHash,KeyName,american\r\nMAIN,,START,D\xC3\xA9marrer\r\n"
               "MAIN,,CAFE,caf\xE9\r\n");
    dir_.Write("CLEO\\CLEO_TEXT\\be.fxt", testing::Utf16BigEndianFile(u"BEKEY \u00E9t\u00E9\r\n"));
    // What the game receives for a text of Latin-1 letters, as Text() shows it: 1252 bytes in
    // San Andreas, else the units.
    const auto letters = [this](const std::u16string& text) {
        if (game_->game != Game::SA) return sim::Utf8(text.c_str());
        return std::string(text.begin(), text.end());
    };
    Start();
    Load();
    std::string log = Log();
    EXPECT_TRUE(Has("CSV file: quarnby_mods\\Glossmill\\gxt.csv, UTF-8 (no mark), separator comma"))
        << log;
    EXPECT_TRUE(
        Has("bytes not UTF-8: 1 on 1 line (line 3): each is read on its own in the ANSI "
            "code page 1252, the rest of the file as UTF-8"))
        << log;
    EXPECT_TRUE(Has("CLEO file be.fxt: UTF-16 (big-endian, with its mark), 1 entry")) << log;
    EXPECT_EQ(Text("START"), letters(u"D\u00E9marrer"));
    EXPECT_EQ(Text("CAFE"), letters(u"caf\u00E9"));
    EXPECT_EQ(Text("BEKEY"), letters(u"\u00E9t\u00E9"));

    dir_.Write("quarnby_mods\\Glossmill\\gxt.csv",
               testing::Utf16BigEndianFile(u"Table,KeyHash,KeyName,american\r\n"
                                           u"MAIN,,START,Commencer \u00E0\r\n"));
    Load();
    log = Log();
    EXPECT_TRUE(
        Has("CSV file: quarnby_mods\\Glossmill\\gxt.csv, UTF-16 (big-endian, with its mark), "
            "separator comma"))
        << log;
    EXPECT_EQ(log.find("bytes not UTF-8"), std::string::npos) << log;
    EXPECT_EQ(Text("START"), letters(u"Commencer \u00E0"));
}

// A community font's map file with broken lines, and CLEO files in each encoding.
TEST_P(LogSim, MapFileProblemsAndTheEncodingOfEachCleoFile) {
    Place();
    dir_.Write(kIni, "[Settings]\r\nEnable=1\r\nFontTable=cyrillic.txt\r\n");
    dir_.Write("quarnby_mods\\Glossmill\\cyrillic.txt",
               "; Cyrillic at 0x80\n0x80 = \xD0\x91\n0x81 \xD0\x92\n0x82 = U+0413\n0x80 = X\n");
    dir_.Write("quarnby_mods\\Glossmill\\gxt.csv", "Table,KeyHash,KeyName,american\nMAIN,,A,a\n");
    dir_.Write("CLEO\\CLEO_TEXT\\a_plain.fxt", "K1 one\r\n");
    dir_.Write("CLEO\\CLEO_TEXT\\b_utf8.fxt", "\xEF\xBB\xBFK2 two\r\nK3 three\r\n");
    dir_.Write("CLEO\\CLEO_TEXT\\c_utf16.fxt", testing::Utf16File(u"K4 four\r\n"));
    Start();
    Load();
    const std::string log = Log();
    EXPECT_TRUE(Has("font table: map file cyrillic.txt in quarnby_mods\\Glossmill, 2 codes"))
        << log;
    EXPECT_TRUE(
        Has("map file cyrillic.txt line 3: expected '=' after the code; the line is "
            "skipped"))
        << log;
    EXPECT_TRUE(
        Has("map file cyrillic.txt line 5: the code is already given on an earlier line; "
            "the line is skipped"))
        << log;
    EXPECT_TRUE(Has("CLEO texts: 3 files in CLEO\\CLEO_TEXT, 4 entries read")) << log;
    // A file without a mark: San Andreas reads it in the ANSI code page, III and Vice City take
    // each byte as its own font code.
    EXPECT_TRUE(Has(GetParam() == Game::SA
                        ? "CLEO file a_plain.fxt: the ANSI code page 1252 (no mark), 1 entry"
                        : "CLEO file a_plain.fxt: no mark: each byte is the font code of its "
                          "value, as the file's author typed it, 1 entry"))
        << log;
    EXPECT_TRUE(Has("CLEO file b_utf8.fxt: UTF-8 with its mark, 2 entries")) << log;
    EXPECT_TRUE(Has("CLEO file c_utf16.fxt: UTF-16 (little-endian, with its mark), 1 entry"))
        << log;
}

std::string GameName(const ::testing::TestParamInfo<Game>& info) {
    return host::Describe(info.param).shortName;
}

INSTANTIATE_TEST_SUITE_P(AllGames, LogSim, ::testing::Values(Game::III, Game::VC, Game::SA),
                         GameName);

// The log names the recognised release and what Glossmill does there: nothing on a release that
// lacks a fact the replacements need (San Andreas 1.01 US: its text functions), everything but
// the unload where the game's own stays (Vice City 1.1 and Steam).
TEST(LogSimRelease, RecognisedReleaseSaysWhatWasReplaced) {
    struct {
        const char* label;
        const char* releaseLine;
        const char* textsLine;
    } cases[] = {
        {"sa_1101", "game release: 1.01 US (1101)",
         "texts: not replaced: Glossmill does not know where this release keeps CText::Get (the "
         "game shows its own texts)"},
        {"vc_11", "game release: 1.1 (110)",
         "texts: replaced (the game's text functions are redirected to Glossmill, but for "
         "CText::Unload, which stays the game's own)"},
        {"vc_steam", "game release: Steam (120)",
         "texts: replaced (the game's text functions are redirected to Glossmill, but for "
         "CText::Unload, which stays the game's own)"},
    };
    for (const auto& c : cases) {
        const testing::ReleaseFacts& r = *testing::FindRelease(c.label);
        const Game game = sim::GameOf(r.game);
        sim::ResetGameProcess();
        testing::TempGameFolder dir;
        sim::PlaceRelease(game, r.code);
        core::StartPlugin(game);
        const std::string log = dir.Read(kLog);
        EXPECT_NE(log.find(std::string("\r\n") + c.releaseLine + "\r\n"), std::string::npos) << log;
        EXPECT_NE(log.find(std::string("\r\n") + c.textsLine + "\r\n"), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace glossmill
