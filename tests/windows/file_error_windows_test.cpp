// Why a file call failed, in the cases only Windows has: a file another program holds open without
// sharing it, and the system's other errors as the OS layer reads them from GetLastError.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/os.h"
#include "support/game_folder.h"

namespace glossmill {
namespace {

using os::FileError;

std::wstring Wide(const std::string& path) {
    return std::wstring(path.begin(), path.end());  // the temporary folder's path is ASCII
}

TEST(FileErrorWindows, AFileLockedByAnotherProgram) {
    testing::TempGameFolder dir;
    dir.Write("gxt.csv", "texts");
    const std::string path = dir.Join("gxt.csv");
    // A program that opened it without sharing (as Excel does with a file it has open).
    const HANDLE held = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(os::OpenShared(path.c_str(), "rb"), nullptr);
    EXPECT_EQ(os::LastFileError(), FileError::Locked);
    CloseHandle(held);
    std::FILE* file = os::OpenShared(path.c_str(), "rb");
    EXPECT_NE(file, nullptr);
    if (file) std::fclose(file);
}

// The errors no test can bring about here (Wine lets its root user write a read-only file, and
// the disk is not full), each as the system leaves it.
TEST(FileErrorWindows, TheSystemsErrorsInWords) {
    struct Case {
        DWORD error;
        FileError want;
    } cases[] = {
        {ERROR_ACCESS_DENIED, FileError::Denied},    {ERROR_WRITE_PROTECT, FileError::Denied},
        {ERROR_DISK_FULL, FileError::DiskFull},      {ERROR_HANDLE_DISK_FULL, FileError::DiskFull},
        {ERROR_FILE_TOO_LARGE, FileError::TooLarge}, {ERROR_SHARING_VIOLATION, FileError::Locked},
        {ERROR_LOCK_VIOLATION, FileError::Locked},   {ERROR_PATH_NOT_FOUND, FileError::NotFound},
        {ERROR_GEN_FAILURE, FileError::Other},       {ERROR_SUCCESS, FileError::None},
    };
    for (const Case& c : cases) {
        SetLastError(c.error);
        EXPECT_EQ(os::LastFileError(), c.want) << "error " << c.error;
    }
}

}  // namespace
}  // namespace glossmill
