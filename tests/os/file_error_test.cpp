// Why a file call failed, from the system's own error, on both OS layers: the tool's "cannot read"
// and "cannot write" lines name it.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/os.h"
#include "support/game_folder.h"

namespace glossmill {
namespace {

using os::FileError;
using testing::TempGameFolder;

// Returns None when the shared open succeeds, closing the handle at once so no case leaves a file
// open for the next. On failure it reads the system's last file error straight away, before any
// other call can replace it.
FileError ErrorOfOpen(const std::string& path, const char* mode) {
    std::FILE* file = os::OpenShared(path.c_str(), mode);
    if (file) {
        std::fclose(file);
        return FileError::None;
    }
    return os::LastFileError();
}

TEST(FileError, EachFailedOpenSaysWhy) {
    TempGameFolder dir;
    dir.Write("there.csv", "x");
    dir.MakeFolder("folder.csv");
    struct Case {
        const char* what;
        std::string path;
        const char* mode;
        FileError want;
    } cases[] = {
        {"a file that is there", dir.Join("there.csv"), "rb", FileError::None},
        {"no such file", dir.Join("missing.csv"), "rb", FileError::NotFound},
        {"a folder on the path is missing", dir.Join("missing\\x.csv"), "rb", FileError::NotFound},
        {"a new file in a missing folder", dir.Join("missing\\x.csv"), "wb", FileError::NotFound},
        {"a folder read as a file", dir.Join("folder.csv"), "rb", FileError::Folder},
        {"a folder written as a file", dir.Join("folder.csv"), "wb", FileError::Folder},
    };
    // Each case gets its own path and mode, and its "what" text is added to a failure so the
    // mismatch names the case. A path through a missing folder gives NotFound for reading and for
    // creating alike, and a folder gives Folder in both modes.
    for (const Case& c : cases) EXPECT_EQ(ErrorOfOpen(c.path, c.mode), c.want) << c.what;
}

TEST(FileError, AFailedMoveSaysWhy) {
    TempGameFolder dir;
    // Moving a file that does not exist returns false and leaves NotFound as the last error, the
    // same value a failed open gives.
    EXPECT_FALSE(os::MoveFile(dir.Join("missing.csv").c_str(), dir.Join("to.csv").c_str(), false));
    EXPECT_EQ(os::LastFileError(), FileError::NotFound);
}

}  // namespace
}  // namespace glossmill
