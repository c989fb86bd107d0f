// A file replacement, on both OS layers: the output's name always holds the old file or the new
// one whole, whatever step a crash interrupts; a backup is a second name made before the move; an
// identical replacement writes nothing; a link is followed to the file it leads to.
#include "platform/file_replace.h"

#include <gtest/gtest.h>

#include <cstdlib>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "support/game_folder.h"

namespace glossmill {
namespace {

using os::ExistingFile;
using os::FileWriteOutcome;
using os::ReplacementStep;
using testing::TempGameFolder;

#if !defined(_WIN32)
ReplacementStep stopAt = ReplacementStep::Flushed;

// The process ends there and then, as a kill would end it: nothing is cleaned up.
void StopHere(ReplacementStep step) {
    if (step == stopAt) std::_Exit(0);
}

TEST(FileReplacementDeathTest, AKillAtEveryStepLeavesTheOldFileOrTheNewOne) {
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        ReplacementStep step;
        ExistingFile existing;
        const char* atTarget;
        const char* backup;  // nullptr: none
    };
    const Case cases[] = {
        {ReplacementStep::Flushed, ExistingFile::KeepAsBackup, "old text", nullptr},
        {ReplacementStep::BackupMade, ExistingFile::KeepAsBackup, "old text", "old text"},
        {ReplacementStep::Moved, ExistingFile::KeepAsBackup, "new text", "old text"},
        {ReplacementStep::Flushed, ExistingFile::Replace, "old text", nullptr},
        {ReplacementStep::Moved, ExistingFile::Replace, "new text", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        TempGameFolder dir;
        dir.Write("out.csv", "old text");
        const std::string target = dir.Join("out.csv");
        stopAt = c.step;
        EXPECT_EXIT(
            {
                os::SetReplacementHook(&StopHere);
                os::WriteWholeFileSafely(target, "new text", c.existing);
                std::_Exit(1);  // the step was never reached
            },
            ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(dir.Read("out.csv"), c.atTarget);
        if (c.backup) {
            EXPECT_EQ(dir.Read("out.csv.bak"), c.backup);
        } else {
            EXPECT_FALSE(dir.FileExists("out.csv.bak"));
        }
        // A kill leaves the complete new file under its temporary name until the move.
        if (c.step != ReplacementStep::Moved) {
            EXPECT_EQ(dir.Read("out.csv.partial"), "new text");
        }
    }
}

TEST(FileReplacement, ALinkIsFollowedToTheFileItLeadsTo) {
    TempGameFolder dir;
    dir.MakeFolder("real");
    dir.Write("real/out.csv", "old text");
    ASSERT_EQ(symlink(dir.Join("real/out.csv").c_str(), dir.Join("link.csv").c_str()), 0);
    std::string backup;
    ASSERT_EQ(os::WriteWholeFileSafely(dir.Join("link.csv"), "new text", ExistingFile::KeepAsBackup,
                                       &backup),
              FileWriteOutcome::Written);
    char target[4096] = {};
    ASSERT_GT(readlink(dir.Join("link.csv").c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), dir.Join("real/out.csv"));
    EXPECT_EQ(dir.Read("real/out.csv"), "new text");
    EXPECT_EQ(dir.Read("real/out.csv.bak"), "old text");
    EXPECT_FALSE(dir.FileExists("link.csv.bak"));
    EXPECT_FALSE(dir.FileExists("real/out.csv.partial"));
}
#endif

TEST(FileReplacement, BackupsAreNeverOverwrittenAndAnIdenticalFileIsLeftAlone) {
    TempGameFolder dir;
    dir.Write("out.csv", "old text");
    dir.Write("out.csv.bak", "older text");
    std::string backup;
    const std::string target = dir.Join("out.csv");
    ASSERT_EQ(os::WriteWholeFileSafely(target, "new text", ExistingFile::KeepAsBackup, &backup),
              FileWriteOutcome::Written);
    EXPECT_EQ(backup, dir.Join("out.csv.bak2"));
    EXPECT_EQ(dir.Read("out.csv"), "new text");
    EXPECT_EQ(dir.Read("out.csv.bak"), "older text");
    EXPECT_EQ(dir.Read("out.csv.bak2"), "old text");

    // The same bytes again: no backup, nothing moved.
    ASSERT_EQ(os::WriteWholeFileSafely(target, "new text", ExistingFile::KeepAsBackup, &backup),
              FileWriteOutcome::Written);
    EXPECT_EQ(backup, "");
    EXPECT_FALSE(dir.FileExists("out.csv.bak3"));
    EXPECT_FALSE(dir.FileExists("out.csv.partial"));

    // Keep refuses an existing file even when it holds the same bytes.
    EXPECT_EQ(os::WriteWholeFileSafely(target, "new text", ExistingFile::Keep),
              FileWriteOutcome::TargetExists);
}

}  // namespace
}  // namespace glossmill
