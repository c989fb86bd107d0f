// The profile-file calls, held to the same expectations on the portable layer and on Windows.
#include <gtest/gtest.h>

#include "core/profile_file.h"
#include "platform/os.h"
#include "support/game_folder.h"

namespace glossmill {
namespace {

using testing::HexDump;
using testing::TempGameFolder;

// One read check: the bytes of the file, the section and key asked for, the default passed in, and
// the string that must come back.
struct ReadCase {
    const char* name;
    const char* file;
    const char* section;
    const char* key;
    const char* fallback;
    const char* expected;
};

TEST(ProfileRead, StringsFollowTheWindowsRules) {
    // The less obvious cases each fix a single rule. A CR alone ends a line, so "b=c" is a line of
    // its own. "[Other" without ']' opens no section, so Key still belongs to Settings. "[A]B]"
    // names the section "A]B". A line starting with '[' that holds '=' is read as the key "[Key".
    const ReadCase cases[] = {
        {"plain", "[Settings]\r\nGxtCsvPath=a.csv\r\n", "Settings", "GxtCsvPath", "d", "a.csv"},
        {"section and key ignore case", "[settings]\r\ngxtcsvpath=a.csv\r\n", "SETTINGS",
         "GXTCSVPATH", "d", "a.csv"},
        {"value trimmed", "[Settings]\r\nKey =   x y  \r\n", "Settings", "Key", "d", "x y"},
        {"quotes stripped", "[Settings]\r\nKey=\"q v\"\r\n", "Settings", "Key", "d", "q v"},
        {"empty value gives default", "[Settings]\r\nKey=\r\n", "Settings", "Key", "dflt", "dflt"},
        {"missing key", "[Settings]\r\nOther=1\r\n", "Settings", "Key", "dflt", "dflt"},
        {"key of another section", "[A]\r\nKey=1\r\n[B]\r\nX=2\r\n", "B", "Key", "dflt", "dflt"},
        {"LF line ends", "[Settings]\nKey=v\n", "Settings", "Key", "d", "v"},
        {"no final line end", "[Settings]\r\nKey=v", "Settings", "Key", "d", "v"},
        {"comment lines pass", "; c\r\n[Settings]\r\n; Key=no\r\nKey=yes\r\n", "Settings", "Key",
         "d", "yes"},
        {"a CR alone ends a line", "[Settings]\r\nKey=a\rb=c\r\n", "Settings", "Key", "d", "a"},
        {"a line after a CR alone", "[Settings]\rKey=v\r", "Settings", "Key", "d", "v"},
        {"C white space and 0x1A are blanks", "[\x1ASettings\t]\r\n\vKey\x1A=\fv\x1A\r\n",
         "Settings", "Key", "d", "v"},
        {"a section needs its ']'", "[Settings]\r\n[Other\r\nKey=v\r\n", "Settings", "Key", "d",
         "v"},
        {"a section's name runs to its last ']'", "[A]B]\r\nKey=v\r\n", "A]B", "Key", "d", "v"},
        {"a line of '[' and '=' is a key", "[Settings]\r\n[Key=v\r\n", "Settings", "[Key", "d",
         "v"},
    };
    // Each case writes to a fresh temporary folder, so no case can see another's file.
    for (const ReadCase& c : cases) {
        TempGameFolder dir;
        dir.Write("p.ini", c.file);
        const core::ProfileFile file(dir.Join("p.ini"));
        // The case name is added to a failure so a mismatch shows which rule broke.
        EXPECT_EQ(file.ReadString(c.section, c.key, c.fallback), c.expected) << c.name;
    }
}

TEST(ProfileRead, LongValueIsCutTo511Characters) {
    TempGameFolder dir;
    dir.Write("p.ini", "[Settings]\r\nKey=" + std::string(600, 'x') + "\r\n");
    const core::ProfileFile file(dir.Join("p.ini"));
    // 600 characters are stored and the first 511 come back: the value is cut, not replaced by the
    // default.
    EXPECT_EQ(file.ReadString("Settings", "Key", "d"), std::string(511, 'x'));
}

TEST(ProfileRead, Integers) {
    struct Case {
        const char* value;
        int expected;
    } cases[] = {{"0", 0},   {"1", 1},      {"2", 2},   {"-1", -1},
                 {" 7 ", 7}, {"12abc", 12}, {"abc", 0}, {"", 42}};
    for (const Case& c : cases) {
        TempGameFolder dir;
        dir.Write("p.ini", std::string("[Settings]\r\nEnable=") + c.value + "\r\n");
        const core::ProfileFile file(dir.Join("p.ini"));
        EXPECT_EQ(file.ReadInt("Settings", "Enable", 42), c.expected)
            << "value '" << c.value << "'";
    }
    TempGameFolder dir;
    const core::ProfileFile missing(dir.Join("none.ini"));
    // A file that does not exist gives the fallback for every key.
    EXPECT_EQ(missing.ReadInt("Settings", "Enable", 42), 42);
}

// The written bytes are fixed exactly, CRLF included. HexDump shows them byte by byte on failure,
// so a wrong line end is visible.
TEST(ProfileWrite, CreatesAndExtendsFilesWithTheseBytes) {
    TempGameFolder dir;
    const core::ProfileFile file(dir.Join("p.ini"));
    // Writing to a missing file creates it with the section header and the key, each line ended by
    // CRLF.
    file.WriteInt("Settings", "Enable", 1);
    EXPECT_EQ(dir.Read("p.ini"), "[Settings]\r\nEnable=1\r\n") << HexDump(dir.Read("p.ini"));
    // A new key in an existing section goes after that section's last line.
    file.WriteString("Settings", "GxtCsvPath", "a\\b.csv");
    EXPECT_EQ(dir.Read("p.ini"), "[Settings]\r\nEnable=1\r\nGxtCsvPath=a\\b.csv\r\n");
    // The section and key are matched regardless of case. The stored spellings "Settings" and
    // "Enable" stay, and only the value changes, with the key order kept.
    file.WriteInt("settings", "ENABLE", 0);  // an existing key is replaced in place
    EXPECT_EQ(dir.Read("p.ini"), "[Settings]\r\nEnable=0\r\nGxtCsvPath=a\\b.csv\r\n");
}

TEST(ProfileFile, ExistsOnlyForFiles) {
    TempGameFolder dir;
    dir.Write("file.ini", "x");
    dir.MakeFolder("folder.ini");
    EXPECT_TRUE(core::ProfileFile(dir.Join("file.ini")).Exists());
    // A folder named like an ini file does not count as an existing profile file.
    EXPECT_FALSE(core::ProfileFile(dir.Join("folder.ini")).Exists());
    EXPECT_FALSE(core::ProfileFile(dir.Join("none.ini")).Exists());
}

TEST(OsLayer, FoldersAndAttributes) {
    TempGameFolder dir;
    EXPECT_EQ(os::FileAttributes(dir.Join("none").c_str()), os::kInvalidAttributes);
    EXPECT_TRUE(os::CreateFolder(dir.Join("sub").c_str()));
    // A second create of the same folder returns false and leaves the folder as it was.
    EXPECT_FALSE(os::CreateFolder(dir.Join("sub").c_str()));  // exists: fails harmlessly
    EXPECT_NE(os::FileAttributes(dir.Join("sub").c_str()) & os::kAttributeDirectory, 0u);
    dir.Write("sub\\f.txt", "x");
    // Both separators name the same file.
    EXPECT_EQ(os::FileAttributes(dir.Join("sub\\f.txt").c_str()) & os::kAttributeDirectory, 0u);
    EXPECT_EQ(os::FileAttributes(dir.Join("sub/f.txt").c_str()) & os::kAttributeDirectory, 0u);
}

}  // namespace
}  // namespace glossmill
