// The first run writes the key catalogue of the game's GXT files as the custom-text CSV file,
// on both OS layers (the rename into place included).
#include <gtest/gtest.h>

#include "core/first_run.h"
#include "core/settings.h"
#include "game/games.h"
#include "gxt/gxt_reader.h"
#include "support/game_folder.h"
#include "support/gxt_writer.h"

namespace glossmill {
namespace {

using namespace std::string_literals;
using testing::HexDump;
using testing::TempGameFolder;
using testing::Utf16Le;

// The path, relative to the game folder, where the first run writes the catalogue, beside
// glossmill.ini.
constexpr const char* kCsv = "quarnby_mods\\Glossmill\\gxt.csv";

// The expected bytes put a UTF-16LE byte-order mark before the sep line and another before the
// header and the single row, and end each line with CR LF.
std::string Catalogue(const std::u16string& row) {
    return "\xFF\xFE"s + Utf16Le(u"sep=,\r\n") + "\xFF\xFE" +
           Utf16Le(u"Table,KeyHash,KeyName,american\r\n" + row + u"\r\n");
}

TEST(FirstRunCatalogue, IsWrittenFromEachGamesTextFolder) {
    // The third field shows up only in the San Andreas row, as its KeyHash, with KeyName left
    // empty.
    const std::vector<testing::GxtKey> keys = {{"abc", u"Hi, there", 0x0056529Du}};
    // There is one case per game, each with its own text folder name and GXT layout. The text
    // holds a comma, so every expected row quotes it.
    const struct {
        host::Game game;
        const char* gxt;
        std::string bytes;
        std::u16string row;
    } cases[] = {
        {host::Game::III, "TEXT\\american.gxt", testing::MakeKeyBlockGxt(keys),
         u"MAIN,0xA3830348,abc,\"Hi, there\""},
        {host::Game::VC, "TEXT\\american.gxt", testing::MakeTableGxt({{"MAIN", keys}}),
         u"MAIN,0xA3830348,abc,\"Hi, there\""},
        {host::Game::SA, "text\\american.gxt", testing::MakeHashedTableGxt({{"MAIN", keys}}),
         u"MAIN,0x0056529D,,\"Hi, there\""},
    };
    for (const auto& c : cases) {
        TempGameFolder dir;
        dir.Write(c.gxt, c.bytes);
        // Each pass selects the game and resets the settings, so the first-run step starts fresh
        // for that game.
        host::SelectGame(c.game);
        core::Settings().Reset();
        core::FirstRunStep(core::Settings());
        const char* game = host::Describe(c.game).shortName;
        ASSERT_TRUE(dir.FileExists(kCsv)) << game;
        EXPECT_EQ(dir.Read(kCsv), Catalogue(c.row)) << game << "\n" << HexDump(dir.Read(kCsv));
        // No leftover .partial file means the catalogue was renamed into place.
        EXPECT_FALSE(dir.FileExists(std::string(kCsv) + ".partial")) << game;
    }
    host::SelectGame(host::Game::III);
}

TEST(FirstRunCatalogue, NoGxtFileLeavesNoCatalogue) {
    TempGameFolder dir;
    dir.Write("TEXT\\readme.txt", "no GXT here");
    // With no .gxt file, the step still writes the settings file but writes no catalogue.
    core::Settings().Reset();
    core::FirstRunStep(core::Settings());
    EXPECT_TRUE(dir.FileExists("quarnby_mods\\Glossmill\\glossmill.ini"));
    EXPECT_FALSE(dir.FileExists(kCsv));
    EXPECT_FALSE(dir.FileExists(std::string(kCsv) + ".partial"));
}

}  // namespace
}  // namespace glossmill
