// A catalogue that replaces a file keeps that file as its backup, on both OS layers: made only
// once the new catalogue is complete, never at the cost of the file it replaces.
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

CatalogueOutcome Write(const TempGameFolder& dir) {
    return gxt::WriteKeyCatalogueFromFolders({dir.Join("TEXT")}, dir.Join("gxt.csv"),
                                             ExistingOutput::ReplaceKeepingBackup)
        .outcome;
}

TEST(KeyCatalogueBackup, TheReplacedFileIsKeptAsBak) {
    TempGameFolder dir;
    dir.Write("TEXT\\american.gxt", testing::MakeKeyBlockGxt({{"abc", u"Hi", {}}}));
    dir.Write("gxt.csv", "my edited texts");
    dir.Write("gxt.csv.bak", "an older backup");
    EXPECT_EQ(gxt::BackupCataloguePath(dir.Join("gxt.csv")), dir.Join("gxt.csv.bak"));

    ASSERT_EQ(Write(dir), CatalogueOutcome::Written);
    EXPECT_EQ(testing::CatalogueLines(dir.Read("gxt.csv")).back(), "MAIN,0xA3830348,abc,Hi");
    EXPECT_EQ(dir.Read("gxt.csv.bak"), "my edited texts");
    EXPECT_FALSE(dir.FileExists("gxt.csv.partial"));

    // With nothing to replace there is nothing to keep.
    dir.Remove("gxt.csv");
    dir.Remove("gxt.csv.bak");
    ASSERT_EQ(Write(dir), CatalogueOutcome::Written);
    EXPECT_FALSE(dir.FileExists("gxt.csv.bak"));
}

TEST(KeyCatalogueBackup, NothingIsReplacedWithoutABackupOrACatalogue) {
    TempGameFolder dir;
    dir.Write("TEXT\\american.gxt", testing::MakeKeyBlockGxt({{"abc", u"Hi", {}}}));
    dir.Write("gxt.csv", "my edited texts");
    dir.MakeFolder("gxt.csv.bak");  // the file cannot be renamed to its backup
    EXPECT_EQ(Write(dir), CatalogueOutcome::BackupFailed);
    EXPECT_EQ(dir.Read("gxt.csv"), "my edited texts");
    EXPECT_TRUE(dir.FolderExists("gxt.csv.bak"));
    EXPECT_FALSE(dir.FileExists("gxt.csv.partial"));

    dir.Remove("gxt.csv.bak");
    dir.Remove("TEXT");  // no GXT file: no catalogue, and no backup either
    EXPECT_EQ(Write(dir), CatalogueOutcome::NoGxtFiles);
    EXPECT_EQ(dir.Read("gxt.csv"), "my edited texts");
    EXPECT_FALSE(dir.FileExists("gxt.csv.bak"));
}

}  // namespace
}  // namespace glossmill
