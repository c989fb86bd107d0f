/*
 * Tests two host path helpers: ExecutableFolder keeps an executable path up to its last backslash
 * or slash, and GameRelativePath appends a relative path to the folder given to SetGameFolder,
 * which must be called first.
 */
#include "game/code_patch.h"

#include <gtest/gtest.h>

#include <cstring>

namespace glossmill {
namespace {

TEST(ExecutableFolder, CutAfterTheLastSeparator) {
    const struct {
        const char* exe;
        const char* folder;
    } cases[] = {{"C:\\Games\\GTA3\\gta3.exe", "C:\\Games\\GTA3\\"},
                 {"/games/vc/gta-vc.exe", "/games/vc/"},
                 {"C:\\Games/mixed\\gta_sa.exe", "C:\\Games/mixed\\"},
                 {"gta3.exe", ""},
                 {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(host::ExecutableFolder(c.exe), c.folder) << c.exe;
}

TEST(GameRelativePath, JoinsOrRefusesWhatDoesNotFit) {
    host::SetGameFolder("C:\\Games\\VC\\");
    EXPECT_STREQ(host::GameRelativePath("quarnby_mods\\Glossmill\\gxt.csv"),
                 "C:\\Games\\VC\\quarnby_mods\\Glossmill\\gxt.csv");
    const std::string folder = "C:\\Games\\VC\\";
    // Sized so that folder plus name comes to exactly kMaxGamePath characters; one more character,
    // as on the last check, makes GameRelativePath return null.
    const std::string fits(host::kMaxGamePath - folder.size(), 'a');
    ASSERT_NE(host::GameRelativePath(fits.c_str()), nullptr);
    EXPECT_EQ(std::strlen(host::GameRelativePath(fits.c_str())), host::kMaxGamePath);
    EXPECT_EQ(host::GameRelativePath((fits + "b").c_str()), nullptr);
}

}  // namespace
}  // namespace glossmill
