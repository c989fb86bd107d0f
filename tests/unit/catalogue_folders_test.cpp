// The key catalogue's files: the folders it reads, and the safe writing of its file.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "game/games.h"
#include "gxt/catalogue.h"
#include "support/catalogue_lines.h"
#include "support/game_folder.h"
#include "support/gxt_writer.h"

namespace glossmill {
namespace {

using gxt::CatalogueOutcome;
using testing::CatalogueLines;
using testing::GxtKey;
using testing::TempGameFolder;

// The two games list the same two folder names in opposite order, which lets the cases check that
// the order passed in decides which folder is read first.
const std::array<const char*, 2> kIiiOrder = host::kGameIII.gxtFolders;  // TEXT, then text
const std::array<const char*, 2> kSaOrder = host::kGameSA.gxtFolders;    // text, then TEXT

std::string KeyBlock(std::vector<GxtKey> keys) {
    return testing::MakeKeyBlockGxt(keys);
}

TEST(KeyCatalogueFolders, TheFirstFolderThatListsFilesIsRead) {
    // One valid key-block file, reused by every case that needs a readable GXT.
    const std::string good = KeyBlock({{"abc", u"Hi", {}}});
    // The expected languages are the recognised file names without their extension (y.GXT gives
    // "y"), and the skipped entries are the unrecognised .gxt file names; a folder counts as
    // listing files once it holds any .gxt file, even an unreadable one, and that stops the
    // search.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::array<const char*, 2> order;
        CatalogueOutcome outcome;
        std::vector<std::string> languages;
        std::vector<std::string> skipped;
    } cases[] = {
        {"no GXT file anywhere",
         {{"TEXT\\readme.txt", good}},
         kIiiOrder,
         CatalogueOutcome::NoGxtFiles,
         {},
         {}},
        {"only unrecognised files",
         {{"TEXT\\junk.gxt", "junk"}},
         kIiiOrder,
         CatalogueOutcome::NoneRecognised,
         {},
         {"junk.gxt"}},
        {"the first folder lists files, none readable: the second is not tried",
         {{"TEXT\\junk.gxt", "junk"}, {"text\\american.gxt", good}},
         kIiiOrder,
         CatalogueOutcome::NoneRecognised,
         {},
         {"junk.gxt"}},
        {"an empty first folder: the second is read",
         {{"TEXT\\readme.txt", "x"}, {"text\\french.gxt", good}},
         kIiiOrder,
         CatalogueOutcome::Written,
         {"french"},
         {}},
        {"San Andreas tries text first",
         {{"TEXT\\american.gxt", good}, {"text\\german.gxt", good}},
         kSaOrder,
         CatalogueOutcome::Written,
         {"german"},
         {}},
        {"unrecognised files add no column",
         {{"TEXT\\junk.gxt", "junk"}, {"TEXT\\x.gxt", good}},
         kIiiOrder,
         CatalogueOutcome::Written,
         {"x"},
         {"junk.gxt"}},
        {"sub-folders named .gxt are no files",
         {{"TEXT\\old.gxt\\inner.txt", "x"}, {"TEXT\\y.GXT", good}},
         kIiiOrder,
         CatalogueOutcome::Written,
         {"y"},
         {}},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder, deleted at the end of the iteration, so files from one
        // case never reach the next.
        TempGameFolder dir;
        for (const auto& [path, bytes] : c.files) dir.Write(path, bytes);
        // The final false means an existing output would not be replaced; these folders never hold
        // one.
        const gxt::CatalogueSummary s =
            gxt::WriteKeyCatalogueForGame(dir.Path(), c.order, dir.Join("out.csv"), false);
        EXPECT_EQ(s.outcome, c.outcome) << c.name;
        EXPECT_EQ(s.languages, c.languages) << c.name;
        EXPECT_EQ(s.skipped, c.skipped) << c.name;
        // A catalogue file exists only for Written; the NoGxtFiles, NoneRecognised and failing
        // cases must leave none.
        EXPECT_EQ(dir.FileExists("out.csv"), c.outcome == CatalogueOutcome::Written) << c.name;
        EXPECT_FALSE(dir.FileExists("out.csv.partial")) << c.name;
    }
}

TEST(KeyCatalogueFolders, AnExistingFileIsReplacedOnlyWhenAsked) {
    TempGameFolder dir;
    dir.Write("TEXT\\american.gxt", KeyBlock({{"abc", u"Hi", {}}}));
    // A pre-existing catalogue that must survive a call without replacement, and a stale temporary
    // file that must not block a later write.
    dir.Write("gxt.csv", "my edited texts");
    dir.Write("gxt.csv.partial", "left over from a crash");
    const std::string out = dir.Join("gxt.csv");

    EXPECT_EQ(gxt::WriteKeyCatalogueForGame(dir.Path(), kIiiOrder, out, false).outcome,
              CatalogueOutcome::OutputExists);
    EXPECT_EQ(dir.Read("gxt.csv"), "my edited texts");

    // With replacement asked for, the edited text is overwritten and the stale .partial is gone
    // afterwards.
    EXPECT_EQ(gxt::WriteKeyCatalogueForGame(dir.Path(), kIiiOrder, out, true).outcome,
              CatalogueOutcome::Written);
    // The last line is the key's row: table, stored hash, key name, text.
    EXPECT_EQ(CatalogueLines(dir.Read("gxt.csv")).back(), "MAIN,0xA3830348,abc,Hi");
    EXPECT_FALSE(dir.FileExists("gxt.csv.partial"));
}

TEST(KeyCatalogueFolders, NothingIsLeftWhenTheFileCannotBeWritten) {
    TempGameFolder dir;
    dir.Write("TEXT\\american.gxt", KeyBlock({{"abc", u"Hi", {}}}));
    // The output's folder is missing.
    EXPECT_EQ(gxt::WriteKeyCatalogueForGame(dir.Path(), kIiiOrder, dir.Join("none\\gxt.csv"), true)
                  .outcome,
              CatalogueOutcome::CannotWrite);
    // The writer must not create the missing folder in order to make the write succeed.
    EXPECT_FALSE(dir.FolderExists("none"));
    // The temporary file cannot be created: the output is not written directly instead.
    dir.MakeFolder("gxt.csv.partial");
    EXPECT_EQ(
        gxt::WriteKeyCatalogueForGame(dir.Path(), kIiiOrder, dir.Join("gxt.csv"), false).outcome,
        CatalogueOutcome::CannotWrite);
    // Shows the writer did not fall back to writing gxt.csv directly.
    EXPECT_FALSE(dir.FileExists("gxt.csv"));
}

// A full disk, played by a file size limit: the write fails partway, and neither the catalogue
// nor its temporary file is left behind.
TEST(KeyCatalogueFolders, AFullDiskLeavesNoHalfCatalogue) {
    TempGameFolder dir;
    // A 100000-unit text makes the catalogue far larger than the 64 KiB limit set below, so the
    // write fails partway rather than at the start.
    dir.Write("TEXT\\american.gxt", KeyBlock({{"LONG", std::u16string(100000, u'x'), {}}}));
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 64 * 1024;
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; with the signal
    // ignored, the write returns an error instead.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const CatalogueOutcome outcome =
        gxt::WriteKeyCatalogueForGame(dir.Path(), kIiiOrder, dir.Join("gxt.csv"), false).outcome;
    // The limit and the handler are restored right after the call, so the checks and the folder's
    // deletion run without them.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(outcome, CatalogueOutcome::CannotWrite);
    EXPECT_FALSE(dir.FileExists("gxt.csv"));
    EXPECT_FALSE(dir.FileExists("gxt.csv.partial"));
}

}  // namespace
}  // namespace glossmill
