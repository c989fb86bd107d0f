// A catalogue that replaces a file keeps that file as a backup, on both OS layers: made only once
// the new catalogue is complete, never at the cost of the file it replaces or of an earlier backup.
#include <gtest/gtest.h>

#include "gxt/catalogue.h"
#include "support/catalogue_lines.h"
#include "support/game_folder.h"
#include "support/gxt_writer.h"

namespace glossmill {
namespace {

using gxt::CatalogueOutcome;
using gxt::ExistingOutput;
using testing::TempGameFolder;

gxt::CatalogueSummary Write(const TempGameFolder& dir) {
    return gxt::WriteKeyCatalogueFromFolders({dir.Join("TEXT")}, dir.Join("gxt.csv"),
                                             ExistingOutput::ReplaceKeepingBackup);
}

TEST(KeyCatalogueBackup, EveryReplacedFileIsKeptUnderAFreeName) {
    TempGameFolder dir;
    dir.Write("TEXT\\american.gxt", testing::MakeKeyBlockGxt({{"abc", u"Hi", {}}}));
    dir.Write("gxt.csv", "my edited texts");
    dir.Write("gxt.csv.bak", "an older backup");

    gxt::CatalogueSummary s = Write(dir);
    ASSERT_EQ(s.outcome, CatalogueOutcome::Written);
    EXPECT_EQ(s.backup, dir.Join("gxt.csv.bak2"));
    EXPECT_EQ(testing::CatalogueLines(dir.Read("gxt.csv")).back(), "MAIN,0xA3830348,abc,Hi");
    EXPECT_EQ(dir.Read("gxt.csv.bak"), "an older backup");
    EXPECT_EQ(dir.Read("gxt.csv.bak2"), "my edited texts");
    EXPECT_FALSE(dir.FileExists("gxt.csv.partial"));

    // A folder at a backup name is passed over too.
    const std::string first = dir.Read("gxt.csv");
    dir.Write("TEXT\\american.gxt", testing::MakeKeyBlockGxt({{"abc", u"Hello", {}}}));
    dir.MakeFolder("gxt.csv.bak3");
    s = Write(dir);
    ASSERT_EQ(s.outcome, CatalogueOutcome::Written);
    EXPECT_EQ(s.backup, dir.Join("gxt.csv.bak4"));
    EXPECT_EQ(dir.Read("gxt.csv.bak4"), first);
    EXPECT_EQ(dir.Read("gxt.csv.bak2"), "my edited texts");

    // With nothing to replace there is nothing to keep.
    TempGameFolder empty;
    empty.Write("TEXT\\american.gxt", testing::MakeKeyBlockGxt({{"abc", u"Hi", {}}}));
    s = Write(empty);
    ASSERT_EQ(s.outcome, CatalogueOutcome::Written);
    EXPECT_EQ(s.backup, "");
    EXPECT_FALSE(empty.FileExists("gxt.csv.bak"));
}

TEST(KeyCatalogueBackup, NoCatalogueNoBackup) {
    TempGameFolder dir;
    dir.Write("gxt.csv", "my edited texts");
    const gxt::CatalogueSummary s = Write(dir);  // no GXT file
    EXPECT_EQ(s.outcome, CatalogueOutcome::NoGxtFiles);
    EXPECT_EQ(dir.Read("gxt.csv"), "my edited texts");
    EXPECT_FALSE(dir.FileExists("gxt.csv.bak"));
}

}  // namespace
}  // namespace glossmill
