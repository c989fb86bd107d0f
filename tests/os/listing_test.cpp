#include <gtest/gtest.h>

#include <algorithm>

#include "host/folder_listing.h"
#include "support/game_folder.h"

namespace glossmill {
namespace {

std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(FolderListing, PlainFilesWithTheExtensionIgnoringCase) {
    testing::TempGameFolder dir;
    dir.Write("TEXT\\american.gxt", "x");
    dir.Write("TEXT\\FRENCH.GXT", "x");
    dir.Write("TEXT\\notes.txt", "x");
    dir.Write("TEXT\\american.gxt.bak", "x");
    dir.MakeFolder("TEXT\\old.gxt");
    const auto names = host::ListFilesWithExtension(dir.Join("TEXT").c_str(), ".gxt");
    EXPECT_EQ(Sorted(names), (std::vector<std::string>{"FRENCH.GXT", "american.gxt"}));
}

TEST(FolderListing, MissingOrEmptyFolderGivesNothing) {
    testing::TempGameFolder dir;
    EXPECT_TRUE(host::ListFilesWithExtension(dir.Join("none").c_str(), ".fxt").empty());
    dir.MakeFolder("empty");
    EXPECT_TRUE(host::ListFilesWithExtension(dir.Join("empty").c_str(), ".fxt").empty());
}

}  // namespace
}  // namespace glossmill
