// Files that others published (the shared real data), read in place and never copied. The build
// names their folder in GLOSSMILL_REALDATA; where it names none, or the folder is not there, the
// tests that need them are skipped.
#pragma once

#include <filesystem>
#include <string>

namespace glossmill::testing {

// The folder of one kind of real file ("gxt", "fxt"); empty when the build names no real data.
inline std::filesystem::path RealDataFolder(const char* kind) {
#ifdef GLOSSMILL_REALDATA
    return std::filesystem::path(GLOSSMILL_REALDATA) / kind;
#else
    (void)kind;
    return {};
#endif
}

// Why a test cannot read the real files of `folder`; empty when it can.
inline std::string MissingRealData(const std::filesystem::path& folder) {
    if (!folder.empty() && std::filesystem::is_directory(folder)) return {};
    return "skipped: the real files are not there (" + folder.string() + ")";
}

}  // namespace glossmill::testing

// Ends the test as skipped when the real files of `folder` are not there.
#define SKIP_WITHOUT_REAL_DATA(folder)                                             \
    if (const std::string missing = ::glossmill::testing::MissingRealData(folder); \
        !missing.empty())                                                          \
    GTEST_SKIP() << missing
