// The settings file: first-run bytes, reading, and the header rewrite, on both OS layers.
#include "core/settings.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/first_run.h"
#include "core/profile_file.h"
#include "game/games.h"
#include "support/game_folder.h"

namespace glossmill {
namespace {

using core::FirstRunStep;
using core::Settings;
using testing::HexDump;
using testing::TempGameFolder;

// Settings() is never given the temporary folder, so each test relies on TempGameFolder to make
// this relative path resolve inside it.
constexpr const char* kIni = "quarnby_mods\\Glossmill\\glossmill.ini";

TEST(SettingsFile, FirstRunWritesDefaultsWithTheBuildsHeader) {
    // These comment lines are shared by every game. SA adds only its SACharEncoding comment line,
    // above them, and its key, between GxtCsvPath and FontTable.
    const std::string comments =
        "; FontTable: 1 = the CSV file holds real letters, converted to the game's stock font, 0 = "
        "it holds font codes, or the name of a map file\r\n"
        "; EmptyTextFallback: 1 = an empty cell of the CSV file shows the american text of its "
        "row, else the english one; 0 = it stays empty\r\n"
        "; LanguageColumn: the CSV column to read whatever the game's language (empty: the game's "
        "language picks it)\r\n";
    const std::string iiiAndVc =
        "; glossmill.ini - Glossmill configuration\r\n"
        "; Settings for custom GXT replacement\r\n" +
        comments +
        "[Settings]\r\n"
        "Enable=1\r\n"
        "GxtCsvPath=quarnby_mods\\Glossmill\\gxt.csv\r\n"
        "FontTable=1\r\n"
        "EmptyTextFallback=1\r\n"
        "LanguageColumn=\r\n";
    const std::string sa =
        "; glossmill.ini - Glossmill configuration\r\n"
        "; Settings for custom GXT replacement\r\n"
        "; SACharEncoding: 1 = ANSI 1252, 2 = UTF8\r\n" +
        comments +
        "[Settings]\r\n"
        "Enable=1\r\n"
        "GxtCsvPath=quarnby_mods\\Glossmill\\gxt.csv\r\n"
        "SACharEncoding=1\r\n"
        "FontTable=1\r\n"
        "EmptyTextFallback=1\r\n"
        "LanguageColumn=\r\n";
    const std::pair<host::Game, std::string> cases[] = {
        {host::Game::III, iiiAndVc}, {host::Game::VC, iiiAndVc}, {host::Game::SA, sa}};
    // Each game gets a fresh folder, so every first run starts without an ini and must create both
    // the folder and the file.
    for (const auto& [game, expected] : cases) {
        TempGameFolder dir;
        // SelectGame changes which game the code works for, so the test sets III again at the end,
        // and later tests do not run as SA.
        host::SelectGame(game);
        // Settings() returns one shared object, so it is reset before each first run; a value left
        // by an earlier test would otherwise be written as a default.
        Settings().Reset();
        FirstRunStep(Settings());
        EXPECT_TRUE(dir.FolderExists("quarnby_mods\\Glossmill"));
        // The game's short name is added to a failure to tell the three cases apart.
        EXPECT_EQ(dir.Read(kIni), expected) << host::Describe(game).shortName << "\n"
                                            << HexDump(dir.Read(kIni), 400);
    }
    host::SelectGame(host::Game::III);
}

TEST(SettingsFile, FirstRunStepLeavesAnExistingFileAlone) {
    TempGameFolder dir;
    dir.Write(kIni, "[Settings]\r\nEnable=0\r\n");
    Settings().Reset();
    // An ini that already exists stays byte for byte, even one with a single key.
    FirstRunStep(Settings());
    EXPECT_EQ(dir.Read(kIni), "[Settings]\r\nEnable=0\r\n");
}

TEST(SettingsFile, FirstRunNeverReplacesTheUsersCsv) {
    TempGameFolder dir;
    dir.Write("quarnby_mods\\Glossmill\\gxt.csv", "my edited texts");
    dir.Write("TEXT\\american.gxt", "not even a gxt file");
    Settings().Reset();
    // First run still creates the ini when gxt.csv is already there. An american.gxt that is not a
    // real GXT file is present too, and the user's CSV keeps its bytes.
    FirstRunStep(Settings());
    EXPECT_TRUE(dir.FileExists(kIni));
    EXPECT_EQ(dir.Read("quarnby_mods\\Glossmill\\gxt.csv"), "my edited texts");
}

TEST(SettingsFile, FolderWhereTheFileShouldBeKeepsTheDefaults) {
    TempGameFolder dir;
    // A folder sits exactly where the ini should be, so first run cannot create the file there.
    dir.MakeFolder(kIni);
    Settings().Reset();
    FirstRunStep(Settings());
    // Read fails, and every field keeps the value Reset gave it: enabled, the default CSV path and
    // encoding 1.
    EXPECT_FALSE(Settings().Read());
    EXPECT_TRUE(Settings().Enable);
    EXPECT_STREQ(Settings().GxtCsvPath, core::kDefaultCsvPath);
    EXPECT_EQ(Settings().SACharEncoding, 1);
}

TEST(SettingsRead, KeysKeepCurrentValuesWhenMissingOrEmpty) {
    struct Case {
        const char* name;
        const char* file;
        bool enable;
        const char* path;
        // Reset gives Enable true, the default CSV path and encoding 1. Each case lists what
        // should remain after a read that changes only the keys present with a value.
        int encoding;
    } cases[] = {
        {"only Enable=0", "[Settings]\r\nEnable=0\r\n", false, core::kDefaultCsvPath, 1},
        {"empty path keeps the current one", "[Settings]\r\nGxtCsvPath=\r\n", true,
         core::kDefaultCsvPath, 1},
        {"all keys", "[Settings]\r\nEnable=5\r\nGxtCsvPath=mods\\my.csv\r\nSACharEncoding=2\r\n",
         true, "mods\\my.csv", 2},
        {"Enable=-1 is true", "[Settings]\r\nEnable=-1\r\n", true, core::kDefaultCsvPath, 1},
    };
    // Any nonzero integer enables, so both 5 and -1 give true, and only 0 turns Enable off.
    for (const Case& c : cases) {
        TempGameFolder dir;
        dir.Write(kIni, c.file);
        Settings().Reset();
        // Read returns true whenever the file exists, even if it sets one key or none.
        EXPECT_TRUE(Settings().Read()) << c.name;
        EXPECT_EQ(Settings().Enable, c.enable) << c.name;
        EXPECT_STREQ(Settings().GxtCsvPath, c.path) << c.name;
        EXPECT_EQ(Settings().SACharEncoding, c.encoding) << c.name;
    }
}

// The empty-cell fallback keeps its value when its key is missing; the column name does not: an
// emptied or removed LanguageColumn turns the choice by name off at the next read.
TEST(SettingsRead, EmptyTextFallbackAndLanguageColumn) {
    TempGameFolder dir;
    Settings().Reset();
    dir.Write(kIni, "[Settings]\r\nEmptyTextFallback=0\r\nLanguageColumn=russian\r\n");
    EXPECT_TRUE(Settings().Read());
    EXPECT_FALSE(Settings().EmptyTextFallback);
    EXPECT_STREQ(Settings().LanguageColumn, "russian");
    // The second file has neither key. EmptyTextFallback keeps the false from the first read,
    // while LanguageColumn is cleared to "".
    dir.Write(kIni, "[Settings]\r\nEnable=1\r\n");
    EXPECT_TRUE(Settings().Read());
    EXPECT_FALSE(Settings().EmptyTextFallback);
    EXPECT_STREQ(Settings().LanguageColumn, "");
    // Only Reset brings the fallback back to true.
    Settings().Reset();
    EXPECT_TRUE(Settings().EmptyTextFallback);
}

TEST(SettingsRead, NoFileChangesNothing) {
    TempGameFolder dir;
    Settings().Reset();
    // 7 is set by hand, so a read that touched the field would show; without a file, Read returns
    // false and changes nothing.
    Settings().SACharEncoding = 7;
    EXPECT_FALSE(Settings().Read());
    EXPECT_EQ(Settings().SACharEncoding, 7);
}

// `text` saved as "Unicode": its mark, then its units in the byte order asked for.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
    // The mark comes first: FE FF for big-endian, FF FE for little-endian.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t u : text) {
        // Each unit is split into its high and low byte, and the order depends on the byte order
        // asked for. For example, U+00E9 gives E9 00 in little-endian and 00 E9 in big-endian.
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// A settings file saved as UTF-16 is read as Unicode (its values held as UTF-8); a key the
// profile calls write to it keeps the file UTF-16.
TEST(SettingsRead, AUtf16FileIsReadAndKeptAsUtf16) {
    for (const bool bigEndian : {false, true}) {
        TempGameFolder dir;
        // The é in the path checks a letter outside ASCII, not just the byte order of plain
        // letters.
        dir.Write(kIni, Utf16Bytes(u"[Settings]\r\nEnable=0\r\nGxtCsvPath=mods\\caf\u00E9.csv\r\n"
                                   u"SACharEncoding=2\r\n",
                                   bigEndian));
        Settings().Reset();
        EXPECT_TRUE(Settings().Read()) << bigEndian;
        EXPECT_FALSE(Settings().Enable) << bigEndian;
        // The same é comes back as the two UTF-8 bytes C3 A9.
        EXPECT_STREQ(Settings().GxtCsvPath, "mods\\caf\xC3\xA9.csv") << bigEndian;
        EXPECT_EQ(Settings().SACharEncoding, 2) << bigEndian;

        const core::ProfileFile file(dir.Join(kIni));
        // The literal is split after \xE7 because a hex escape takes every hex digit after it, and
        // "a" would otherwise join the escape.
        file.WriteString("Settings", "LanguageColumn",
                         "fran\xE7"
                         "ais");
        const std::string bytes = dir.Read(kIni);
        // After the write the file still starts with its original mark, so it stayed UTF-16 in the
        // same byte order.
        EXPECT_EQ(bytes.substr(0, 2), bigEndian ? "\xFE\xFF" : "\xFF\xFE") << HexDump(bytes, 200);
        // The written bytes read back unchanged, and Enable is still 0, so the write left the
        // other keys intact.
        EXPECT_EQ(file.ReadString("Settings", "LanguageColumn", ""),
                  "fran\xE7"
                  "ais")
            << bigEndian;
        EXPECT_EQ(file.ReadInt("Settings", "Enable", 1), 0) << bigEndian;
    }
}

TEST(SettingsRead, PathOf511CharactersIsKeptWhole) {
    TempGameFolder dir;
    const std::string longPath(511, 'p');
    // The stored path is 512 characters. The field keeps the first 511 and drops the trailing x,
    // matching the 511-character cut of a read.
    dir.Write(kIni, "[Settings]\r\nGxtCsvPath=" + longPath + "x\r\n");
    Settings().Reset();
    EXPECT_TRUE(Settings().Read());
    EXPECT_EQ(std::string(Settings().GxtCsvPath), longPath);
}

TEST(RewriteWithHeader, Cases) {
    struct Case {
        const char* name;
        const char* before;
        const char* header;
        std::string after;
    } cases[] = {
        {"comments go, sections are separated, header on top",
         "; old\r\n[A]\r\nx=1\r\n# note\r\n[B]\r\ny=2\r\n", "; h\n",
         "; h\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
        {"header without final line feed", "[A]\r\n", "; h", "; h\r\n[A]\r\n"},
        {"empty header", "[A]\r\n", "", "[A]\r\n"},
        {"blank and indented lines stay", "[A]\r\n\r\n  ; kept\r\n", "; h\n",
         "; h\r\n[A]\r\n\r\n  ; kept\r\n"},
        {"long line read in pieces", nullptr, "", ""},
    };
    for (const Case& c : cases) {
        TempGameFolder dir;
        std::string before = c.before ? c.before : "";
        std::string expected = c.after;
        if (!c.before) {
            // 511 characters, then a piece that begins with ';' and is dropped as a comment.
            before = "[A]\r\n" + std::string(511, 'k') + ";rest\r\n";
            // The result ends just after the 511 k's with no CRLF, because the line's end was in
            // the dropped piece.
            expected = "[A]\r\n" + std::string(511, 'k');
        }
        dir.Write("p.ini", before);
        // The rewrite goes through a temporary ProfileFile, so no state from an earlier case
        // carries over.
        core::ProfileFile(dir.Join("p.ini")).RewriteWithHeader(c.header);
        EXPECT_EQ(dir.Read("p.ini"), expected) << c.name << "\n" << HexDump(dir.Read("p.ini"));
    }
}

TEST(RewriteWithHeader, MissingFileStaysMissing) {
    TempGameFolder dir;
    // Rewriting a file that does not exist creates nothing, not even a header-only file.
    core::ProfileFile(dir.Join("none.ini")).RewriteWithHeader("; h\n");
    EXPECT_FALSE(dir.FileExists("none.ini"));
}

TEST(CreateFoldersForFile, CreatesEveryFolderOnThePath) {
    TempGameFolder dir;
    // Both separator kinds split the path, and every missing folder is created. The last component
    // is taken as the file name, so no folder named file.ini is made.
    core::CreateFoldersForFile(dir.Join("a\\b/c\\file.ini").c_str());
    EXPECT_TRUE(dir.FolderExists("a\\b\\c"));
    EXPECT_FALSE(dir.FolderExists("a\\b\\c\\file.ini"));
    // Calling again when every folder already exists changes nothing.
    core::CreateFoldersForFile(dir.Join("a\\b/c\\file.ini").c_str());  // again: no harm
    EXPECT_TRUE(dir.FolderExists("a\\b\\c"));
    // A bare name with no separator has no folder to create; the test checks only that the call
    // returns.
    core::CreateFoldersForFile("nofolder.ini");  // no separator: nothing to do
}

}  // namespace
}  // namespace glossmill
