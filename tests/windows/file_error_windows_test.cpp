// Why a file call failed, in the cases only Windows has: a file another program holds open without
// sharing it, and a read-only file. The OS layer reports them from GetLastError.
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

TEST(FileErrorWindows, AReadOnlyFile) {
    testing::TempGameFolder dir;
    dir.Write("gxt.csv", "texts");
    const std::string path = dir.Join("gxt.csv");
    ASSERT_TRUE(SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(os::OpenShared(path.c_str(), "wb"), nullptr);
    EXPECT_EQ(os::LastFileError(), FileError::Denied);
    SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
}  // namespace glossmill
