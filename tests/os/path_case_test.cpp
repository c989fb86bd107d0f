// Paths name files as Windows names them: each component matches whatever its letter case, on
// both OS layers, for reading, writing, listing and creating.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/folder_listing.h"
#include "platform/os.h"
#include "sources/csv_reader.h"
#include "support/csv_files.h"
#include "support/game_folder.h"
#include "text/stores.h"

namespace glossmill {
namespace {

using testing::TempGameFolder;

// Reads the file in 256-byte pieces until fread returns 0. A failed open returns "<cannot open>",
// which can never equal the expected text, so the comparison fails and the test does not crash.
std::string ReadWhole(const std::string& path) {
    std::FILE* f = os::OpenShared(path.c_str(), "rb");
    if (!f) return "<cannot open>";
    std::string bytes;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

TEST(PathLetterCase, EveryComponentMatchesWhateverItsCase) {
    TempGameFolder dir;
    dir.Write("CLEO\\CLEO_TEXT\\Mod.fxt", "KEY text");
    dir.Write("quarnby_mods\\Glossmill\\glossmill.ini", "[Settings]\r\nEnable=0\r\n");
    // One spelling is all lower case with backslashes, the other mixed case with forward slashes,
    // so case and separator are checked together.
    for (const char* spelling : {"cleo\\cleo_text\\mod.fxt", "Cleo/Cleo_Text/MOD.FXT"}) {
        const std::string path = dir.Join(spelling);
        EXPECT_EQ(os::FileAttributes(path.c_str()) & os::kAttributeDirectory, 0u) << spelling;
        EXPECT_EQ(ReadWhole(path), "KEY text") << spelling;
    }
    // The listing is asked for through a lower-case folder name, yet returns the name as stored on
    // disk, "Mod.fxt", not a spelling made up from the query.
    EXPECT_EQ(host::ListFilesWithExtension(dir.Join("cleo\\cleo_text").c_str(), ".fxt"),
              std::vector<std::string>{"Mod.fxt"});
    EXPECT_NE(os::FileAttributes(dir.Join("cleo").c_str()) & os::kAttributeDirectory, 0u);
    // Matching folders regardless of case does not make up files: a name that is not there still
    // gives kInvalidAttributes.
    EXPECT_EQ(os::FileAttributes(dir.Join("cleo\\none.fxt").c_str()), os::kInvalidAttributes);

    const std::string ini = dir.Join("QUARNBY_MODS\\glossmill\\GLOSSMILL.INI");
    // The fallback 7 differs from the stored 0, so getting 0 back shows the upper-case path
    // reached the real glossmill.ini.
    EXPECT_EQ(os::ProfileReadInt("Settings", "Enable", 7, ini.c_str()), 0);
    // Writing through another spelling edits the same file, never a second one.
    ASSERT_TRUE(os::ProfileWriteString("Settings", "Enable", "1", ini.c_str()));
    // The stored file keeps its CRLF line ends and only its value changes from 0 to 1.
    EXPECT_EQ(dir.Read("quarnby_mods\\Glossmill\\glossmill.ini"), "[Settings]\r\nEnable=1\r\n");
    // Exactly one .ini is listed, so the write did not create a second file under the caller's
    // spelling.
    EXPECT_EQ(host::ListFilesWithExtension(dir.Join("quarnby_mods\\Glossmill").c_str(), ".ini"),
              std::vector<std::string>{"glossmill.ini"});
    // A folder that exists in another spelling exists.
    EXPECT_FALSE(os::CreateFolder(dir.Join("Quarnby_Mods").c_str()));
}

TEST(PathLetterCase, NewNamesBelowFoldersOfAnotherSpellingKeepTheirOwn) {
    TempGameFolder dir;
    dir.MakeFolder("quarnby_mods\\Glossmill");
    // The new folder is added below the existing lower-case and capitalised folders, and it keeps
    // its own spelling "New".
    EXPECT_TRUE(os::CreateFolder(dir.Join("QUARNBY_MODS\\glossmill\\New").c_str()));
    EXPECT_TRUE(dir.FolderExists("quarnby_mods\\Glossmill\\New"));
    // Creating a file through another spelling of its folders puts it in the existing folder under
    // the name as given, "Made.txt".
    std::FILE* f = os::OpenShared(dir.Join("Quarnby_Mods\\GLOSSMILL\\Made.txt").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("made", f);
    std::fclose(f);
    EXPECT_EQ(host::ListFilesWithExtension(dir.Join("quarnby_mods\\Glossmill").c_str(), ".txt"),
              std::vector<std::string>{"Made.txt"});
    // The source is spelled differently from the stored name, and the destination's folders are
    // spelled differently from theirs. The moved file keeps the destination's own spelling,
    // "Moved.txt".
    EXPECT_TRUE(os::MoveFile(dir.Join("quarnby_mods\\glossmill\\made.TXT").c_str(),
                             dir.Join("QUARNBY_MODS\\Glossmill\\Moved.txt").c_str(), false));
    EXPECT_EQ(dir.Read("quarnby_mods\\Glossmill\\Moved.txt"), "made");
    // Removing through an all-upper-case spelling deletes the stored file.
    EXPECT_TRUE(os::RemoveFile(dir.Join("QUARNBY_MODS\\GLOSSMILL\\MOVED.TXT").c_str()));
    EXPECT_FALSE(dir.FileExists("quarnby_mods\\Glossmill\\Moved.txt"));
}

TEST(PathLetterCase, TheCsvFileIsFoundByASettingOfAnotherSpelling) {
    TempGameFolder dir;
    // The CSV is written as UTF-16 by Utf16File, with one header row and one MAIN row.
    dir.Write("quarnby_mods\\Glossmill\\gxt.csv",
              testing::Utf16File(u"Table,KeyHash,KeyName,american\r\nMAIN,,HELLO,Hello\r\n"));
    sources::TextRows rows;
    // The reader is given a path with every component in another case and must still find gxt.csv.
    EXPECT_TRUE(sources::ReadCustomTextCsvFile(dir.Join("Quarnby_Mods\\glossmill\\GXT.CSV").c_str(),
                                               {0, host::Game::VC}, rows));
    ASSERT_EQ(rows.Main().size(), 1u);
    // Exactly one MAIN row is read, and its text comes back as the UTF-16 "Hello".
    EXPECT_EQ(rows.Main()[0].text, u"Hello");
}

}  // namespace
}  // namespace glossmill
