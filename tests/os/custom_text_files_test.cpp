// The file side of the custom text sources on both OS layers: the CSV file read whole (shared
// with a writer), and the CLEO text folder listed and read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "host/folder_listing.h"
#include "host/os.h"
#include "host/sdk.h"
#include "sources/cleo_text.h"
#include "sources/csv_reader.h"
#include "support/csv_files.h"
#include "support/game_folder.h"
#include "text/stores.h"

namespace glossmill {
namespace {

using host::Game;
using testing::TempGameFolder;

constexpr const char* kCsv = "quarnby_mods\\Glossmill\\gxt.csv";

using testing::Utf16File;

void FillStoresWithPreviousRows() {
    text::MainRows() = {{u"MAIN", u"OLD", u"old"}};
    text::MissionTableMap() = {{u"OLDTAB", {{u"OLDTAB", u"OLD2", u"old2"}}}};
}

bool StoresArePrevious() {
    return text::MainRows().size() == 1 && text::MainRows()[0].key == u"OLD" &&
           text::MissionTableMap().size() == 1 && text::MissionTableMap().count(u"OLDTAB") == 1;
}

TEST(CustomTextCsvFile, ReadsTheWholeFileWhileAnotherHandleWritesIt) {
    TempGameFolder dir;
    dir.Write(kCsv, Utf16File(u"sep=,\r\n\uFEFFTable,KeyHash,KeyName,american,french\r\n"
                              u"MAIN,0x1,HELLO,Hello,Bonjour\r\n"
                              u"AMMU,0x2,BUY,Buy,\"Acheter, vite\"\r\n"));
    const std::string path = dir.Join(kCsv);
    std::FILE* writer = os::OpenShared(path.c_str(), "ab");
    ASSERT_NE(writer, nullptr);
    FillStoresWithPreviousRows();
    EXPECT_TRUE(sources::ReadCustomTextCsvFile(path.c_str(), 1, Game::VC));
    std::fclose(writer);
    ASSERT_EQ(text::MainRows().size(), 1u);
    EXPECT_EQ(text::MainRows()[0].key, u"HELLO");
    EXPECT_EQ(text::MainRows()[0].text, u"Bonjour");
    ASSERT_EQ(text::MissionTableMap().size(), 1u);
    EXPECT_EQ(text::MissionTableMap().at(u"AMMU").at(0).text, u"Acheter, vite");
    text::MainRows().clear();
    text::MissionTableMap().clear();
}

TEST(CustomTextCsvFile, UnusableFilesLeaveTheStoresAsTheyWere) {
    TempGameFolder dir;
    dir.Write("one.csv", "M");
    dir.Write("empty.csv", "");
    dir.Write("sep.csv", "sep=,\r\n");
    dir.MakeFolder("folder.csv");
    const std::string paths[] = {dir.Join("missing.csv"), dir.Join("one.csv"),
                                 dir.Join("empty.csv"), dir.Join("sep.csv"),
                                 dir.Join("folder.csv")};
    for (const std::string& path : paths) {
        FillStoresWithPreviousRows();
        EXPECT_FALSE(sources::ReadCustomTextCsvFile(path.c_str(), 0, Game::SA)) << path;
        EXPECT_TRUE(StoresArePrevious()) << path;
    }
    FillStoresWithPreviousRows();
    EXPECT_FALSE(sources::ReadCustomTextCsvFile(nullptr, 0, Game::SA));
    sources::ReadCustomTextCsv(nullptr);
    EXPECT_TRUE(StoresArePrevious());
    text::MainRows().clear();
    text::MissionTableMap().clear();
}

// Files in listing order, lines in file order; only plain .fxt files (any letter case) are read.
TEST(CleoTextFolder, AppendsEveryFxtFileInListingOrder) {
    TempGameFolder dir;
    dir.Write("CLEO\\CLEO_TEXT\\first.fxt", "; comment\r\nSAME from first\r\nONLY1 one\r\n");
    dir.Write("CLEO\\CLEO_TEXT\\SECOND.FXT", "same from second\nONLY2\ttwo  \nONLY2 later");
    dir.Write("CLEO\\CLEO_TEXT\\notes.txt", "NOTE not read");
    dir.Write("CLEO\\CLEO_TEXT\\old.fxt.bak", "BAK not read");
    dir.MakeFolder("CLEO\\CLEO_TEXT\\folder.fxt");
    const std::string folder = dir.Join("CLEO\\CLEO_TEXT");
    // FIRST.FXT lists before SECOND.FXT, as Windows lists them, though 'S' is a smaller byte.
    EXPECT_EQ(host::ListFilesWithExtension(folder.c_str(), ".fxt"),
              (std::vector<std::string>{"first.fxt", "SECOND.FXT"}));

    text::ClearCleoTexts();
    sources::ReadCleoTextFolder();
    ASSERT_EQ(text::CleoTextCount(), 5u);
    EXPECT_EQ(std::u16string(text::FindCleoText("SAME")), u"from first");
    EXPECT_EQ(std::u16string(text::FindCleoText("only1")), u"one");
    EXPECT_EQ(std::u16string(text::FindCleoText("ONLY2")), u"two  ");
    EXPECT_EQ(text::FindCleoText("NOTE"), nullptr);
    EXPECT_EQ(text::FindCleoText("BAK"), nullptr);
    text::ClearCleoTexts();
}

// Texts go through the system's ANSI code page conversion.
TEST(CleoTextFolder, TextsUseTheAnsiCodePage) {
    TempGameFolder dir;
    dir.Write("CLEO\\CLEO_TEXT\\t.fxt", "HI caf\xE9\r\n");
    text::ClearCleoTexts();
    sources::ReadCleoTextFolder();
    ASSERT_NE(text::FindCleoText("HI"), nullptr);
    EXPECT_EQ(std::u16string(text::FindCleoText("HI")), os::AnsiToUtf16("caf\xE9", 4));
    text::ClearCleoTexts();
}

TEST(CleoTextFolder, MissingFolderOrUnusablePathAddsNothing) {
    TempGameFolder dir;
    text::ClearCleoTexts();
    sources::ReadCleoTextFolder();
    EXPECT_EQ(text::CleoTextCount(), 0u);
    // A game folder so deep that the joined folder path would pass 260 characters.
    const std::string deep = dir.Path() + std::string(250, 'd') + "\\";
    host::SetGameFolder(deep.c_str());
    ASSERT_EQ(host::GameRelativePath("CLEO\\CLEO_TEXT"), nullptr);
    sources::ReadCleoTextFolder();
    EXPECT_EQ(text::CleoTextCount(), 0u);
    host::SetGameFolder(dir.Path().c_str());
}

}  // namespace
}  // namespace glossmill
