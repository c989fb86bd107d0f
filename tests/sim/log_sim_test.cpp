// The log a user reads, quarnby_mods\Glossmill\glossmill.log, as the game process leaves it after
// its start-up and its text loads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/startup.h"
#include "host/game_data.h"
#include "host/sdk.h"
#include "sim/sim_game.h"
#include "support/game_folder.h"
#include "support/release_image.h"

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
        sim::InstallEngine(*game_);
        sim::InstallKeyHash();
        const host::LanguageSetting& l = game_->language;
        std::memset(host::GameToHost(l.object + l.offset), 0, l.is32Bit ? 4 : 1);
    }
    void Start() {
        core::StartPlugin(GetParam());
        std::memset(host::GameToHost(host::TextManagerAddress()), 0, 0x2C);
    }
    void Load() {
        if (game_->game == Game::SA)
            sim::CallByteArg(game_->functions.load, host::TextManagerAddress(), 1);
        else
            sim::CallNoArgs(game_->functions.load, host::TextManagerAddress());
    }
    std::string Log() const { return dir_.Read(kLog); }
    bool Has(const std::string& line) const {
        return Log().find(line + "\r\n") != std::string::npos;
    }

    testing::TempGameFolder dir_;
    const host::GameDescription* game_ = nullptr;
};

TEST_P(LogSim, MissingCsvFileIsNamedAndTheLogStaysSmall) {
    testing::PlaceSupportedRelease(GetParam());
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
    EXPECT_TRUE(Has("settings: Enable=1 GxtCsvPath=texts\\mine.csv" +
                    std::string(game_->writesCharEncodingSetting ? " SACharEncoding=1" : "")))
        << log;
    EXPECT_TRUE(Has("CSV file: none read: texts\\mine.csv does not exist")) << log;
    EXPECT_TRUE(Has("CLEO texts: 0 files in CLEO\\CLEO_TEXT, 0 entries read")) << log;
    EXPECT_EQ(log.find("text load:"), log.rfind("text load:")) << log;
    EXPECT_LT(log.size(), 2048u);
}

TEST_P(LogSim, ReadCsvFileIsDescribedRowsSkippedIncluded) {
    testing::PlaceSupportedRelease(GetParam());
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
    testing::PlaceSupportedRelease(GetParam());
    dir_.Write(kIni, "[Settings]\r\nEnable=0\r\nColour=red\r\n");
    Start();
    const std::string log = Log();
    EXPECT_TRUE(Has("settings: Enable=0 GxtCsvPath=quarnby_mods\\Glossmill\\gxt.csv" +
                    std::string(game_->writesCharEncodingSetting ? " SACharEncoding=1" : "")))
        << log;
    EXPECT_TRUE(Has("settings file line 3: Colour: unknown key, ignored")) << log;
    EXPECT_TRUE(
        Has("texts: not replaced: Enable=0 in the settings file (the game shows its own "
            "texts; set Enable=1 and restart the game)"))
        << log;
}

std::string GameName(const ::testing::TestParamInfo<Game>& info) {
    return host::Describe(info.param).shortName;
}

INSTANTIATE_TEST_SUITE_P(AllGames, LogSim, ::testing::Values(Game::III, Game::VC, Game::SA),
                         GameName);

}  // namespace
}  // namespace glossmill
