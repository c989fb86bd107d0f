#include <gtest/gtest.h>

#include "platform/folder_listing.h"
#include "support/game_folder.h"

namespace glossmill {
namespace {

TEST(FolderListing, PlainFilesWithTheExtensionIgnoringCase) {
    testing::TempGameFolder dir;
    dir.Write("TEXT\\american.gxt", "x");
    dir.Write("TEXT\\FRENCH.GXT", "x");
    dir.Write("TEXT\\notes.txt", "x");
    dir.Write("TEXT\\american.gxt.bak", "x");
    dir.Write("TEXT\\mod.gxtx", "x");  // its 8.3 short name MOD~1.GXT matches "*.gxt" on Windows
    dir.MakeFolder("TEXT\\old.gxt");
    const auto names = host::ListFilesWithExtension(dir.Join("TEXT").c_str(), ".gxt");
    EXPECT_EQ(names, (std::vector<std::string>{"american.gxt", "FRENCH.GXT"}));
}

// Windows' file system lists names in the order of their upper-cased spelling, whatever order
// they were made in: `_` sorts after the letters, and `Zmod` after `amod`.
TEST(FolderListing, NamesComeInTheOrderOfTheirUpperCasedSpelling) {
    testing::TempGameFolder dir;
    for (const char* name : {"Zmod.fxt", "a_b.fxt", "ab2.fxt", "b.FXT", "AB.fxt", "amod.fxt"}) {
        dir.Write(std::string("CLEO\\CLEO_TEXT\\") + name, "x");
    }
    const auto names = host::ListFilesWithExtension(dir.Join("CLEO\\CLEO_TEXT").c_str(), ".fxt");
    EXPECT_EQ(names, (std::vector<std::string>{"AB.fxt", "ab2.fxt", "amod.fxt", "a_b.fxt", "b.FXT",
                                               "Zmod.fxt"}));
}

TEST(FolderListing, MissingOrEmptyFolderGivesNothing) {
    testing::TempGameFolder dir;
    EXPECT_TRUE(host::ListFilesWithExtension(dir.Join("none").c_str(), ".fxt").empty());
    dir.MakeFolder("empty");
    EXPECT_TRUE(host::ListFilesWithExtension(dir.Join("empty").c_str(), ".fxt").empty());
}

}  // namespace
}  // namespace glossmill
