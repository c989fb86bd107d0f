// Faults inside the game process: files that vanish, turn into folders or change between two
// text loads, a game folder where nothing can be created, and a disk that fills up while the key
// catalogue is written. The game keeps running, and no file of the user's is lost or left
// half-written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/settings.h"
#include "core/startup.h"
#include "game/code_patch.h"
#include "game/game_data.h"
#include "platform/os.h"
#include "sim/sim_game.h"
#include "support/game_folder.h"
#include "support/gxt_writer.h"
#include "text/stores.h"

namespace glossmill {
namespace {

using host::Game;

constexpr const char* kCsv = "quarnby_mods\\Glossmill\\gxt.csv";
constexpr const char* kIni = "quarnby_mods\\Glossmill\\glossmill.ini";

// Vice City 1.0 throughout: 16-bit texts, and a mission table.
class Faults : public ::testing::Test {
protected:
    void SetUp() override {
        sim::ResetGameProcess();
        host::SetGameFolder(dir_.Path().c_str());
        release_ = &sim::PlaceRelease(Game::VC, 100);
    }
    void Start() {
        core::StartPlugin(Game::VC);
        manager_ = host::TextManagerAddress();
        std::memset(host::GameToHost(manager_), 0, 0x2C);
    }
    void Load() { sim::CallNoArgs(release_->load, manager_); }
    std::string Get(const char* key) {
        return sim::Utf8(sim::CallLookupWide(release_->lookup, manager_, key));
    }
    std::size_t FilesIn(const std::string& relative) {
        std::size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir_.Join(relative))) {
            (void)e;
            ++n;
        }
        return n;
    }

    testing::TempGameFolder dir_;
    host::GameAddress manager_ = 0;
    const testing::ReleaseFacts* release_ = nullptr;
};

TEST_F(Faults, CsvThatVanishesOrCannotBeOpenedKeepsThePreviousRows) {
    dir_.Write(kCsv, "Table,KeyHash,KeyName,american\nMAIN,,INTRO,first\n");
    Start();
    Load();
    EXPECT_EQ(Get("INTRO"), "first");

    dir_.Remove(kCsv);  // deleted
    Load();
    EXPECT_EQ(Get("INTRO"), "first");

    dir_.MakeFolder(kCsv);  // a folder in its place: it cannot be opened as a file
    Load();
    EXPECT_EQ(Get("INTRO"), "first");

    dir_.Remove(kCsv);  // replaced by another file: its rows are read
    dir_.Write(kCsv, "Table,KeyHash,KeyName,american\nMAIN,,INTRO,second\n");
    Load();
    EXPECT_EQ(Get("INTRO"), "second");

    dir_.Write(kCsv, "x");  // a 1-byte file: nothing to read, the rows stay
    Load();
    EXPECT_EQ(Get("INTRO"), "second");
}

TEST_F(Faults, NothingCanBeCreatedInTheGameFolder) {
    // A file where the plug-in's folder should be: no folder, no settings file, no catalogue.
    dir_.Write("quarnby_mods", "not a folder");
    dir_.Write("TEXT\\american.gxt", testing::MakeKeyBlockGxt({{"INTRO", u"Hi", std::nullopt}}));
    Start();
    EXPECT_EQ(dir_.Read("quarnby_mods"), "not a folder");
    EXPECT_TRUE(core::Settings().Enable) << "the defaults stand";
    EXPECT_EQ(*host::GamePtr<unsigned char>(release_->lookup), 0xE9);
    dir_.Write("CLEO\\CLEO_TEXT\\a.fxt", "CK from cleo\n");
    Load();
    EXPECT_EQ(Get("CK"), "from cleo") << "the game runs, with the CLEO texts";
    EXPECT_EQ(Get("INTRO"), "INTRO missing");
}

TEST_F(Faults, FolderWhereTheSettingsFileShouldBe) {
    dir_.MakeFolder(kIni);
    dir_.Write("TEXT\\american.gxt", testing::MakeKeyBlockGxt({{"INTRO", u"Hi", std::nullopt}}));
    Start();
    EXPECT_TRUE(dir_.FolderExists(kIni));
    EXPECT_TRUE(core::Settings().Enable);
    EXPECT_STREQ(core::Settings().GxtCsvPath, core::kDefaultCsvPath);
    Load();
    EXPECT_EQ(Get("INTRO"), "Hi") << "the catalogue written at the first run is read";
}

TEST_F(Faults, DiskThatFillsUpWhileTheCatalogueIsWritten) {
    // Many keys, so that the catalogue is far larger than the space left on the "disk".
    std::vector<testing::GxtKey> keys;
    for (int i = 0; i < 4000; ++i) {
        keys.push_back(
            {"K" + std::to_string(i), u"a text of some length, again and again", std::nullopt});
    }
    dir_.Write("TEXT\\american.gxt", testing::MakeKeyBlockGxt(keys));
    // The file-size limit stands in for a full disk: writes past 64 KiB fail.
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Start();
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(dir_.FileExists(kCsv)) << "no half catalogue where the user's file belongs";
    EXPECT_TRUE(dir_.FileExists("quarnby_mods\\Glossmill\\glossmill.log"));
    EXPECT_EQ(FilesIn("quarnby_mods/Glossmill"), 2u)
        << "the settings file and the log, no temporary";
    Load();
    EXPECT_EQ(Get("K1"), "K1 missing") << "the game runs on";
}

}  // namespace
}  // namespace glossmill
