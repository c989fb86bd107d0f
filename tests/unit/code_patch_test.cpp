#include "game/code_patch.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/main_module.h"

namespace glossmill {
namespace {

TEST(EncodeJump, RelativeToTheEndOfTheJump) {
    struct Case {
        host::GameAddress at, target;
        std::array<std::uint8_t, 5> bytes;
    } cases[] = {
        {0x52C5A0, 0x52C5A5, {0xE9, 0, 0, 0, 0}},
        {0x52C5A0, 0x10000000, {0xE9, 0x5B, 0x3A, 0xAD, 0x0F}},
        {0x6A0050, 0x00401000, {0xE9, 0xAB, 0x0F, 0xD6, 0xFF}},    // backwards: negative
        {0xFFFFFFF0, 0x00000010, {0xE9, 0x1B, 0x00, 0x00, 0x00}},  // wraps around
    };
    for (const Case& c : cases) EXPECT_EQ(host::EncodeJump(c.at, c.target), c.bytes) << c.at;
}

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
    const std::string fits(host::kMaxGamePath - folder.size(), 'a');
    ASSERT_NE(host::GameRelativePath(fits.c_str()), nullptr);
    EXPECT_EQ(std::strlen(host::GameRelativePath(fits.c_str())), host::kMaxGamePath);
    EXPECT_EQ(host::GameRelativePath((fits + "b").c_str()), nullptr);
}

TEST(TranslateGameAddress, ShiftsByTheModuleBase) {
    testing::SetMainModuleBase(0x400000);
    EXPECT_EQ(host::TranslateGameAddress(0x52C5A0), 0x52C5A0u);
    testing::SetMainModuleBase(0x1400000);
    EXPECT_EQ(host::TranslateGameAddress(0x52C5A0), 0x152C5A0u);
    EXPECT_EQ(host::TranslateGameAddress(0), 0x1000000u);
    testing::SetMainModuleBase(0x400000);
}

}  // namespace
}  // namespace glossmill
