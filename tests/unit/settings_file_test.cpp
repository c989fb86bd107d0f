// The settings reader: the values and the findings of a settings file's bytes, whatever their
// encoding.
#include "core/settings_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/games.h"

namespace glossmill {
namespace {

using Kind = core::SettingsFinding::Kind;

// `text` (UTF-8) as a file saved in UTF-16 with its mark.
std::string Utf16File(std::u16string_view text, bool bigEndian) {
    // The mark is FF FE for little-endian and FE FF for big-endian, as UTF-16 files begin.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t u : text) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// The file is read into fresh default settings, and only each finding's kind and line are kept, so
// the cases can be written as brace lists. In the cases, findings about a given line carry that
// line's number counted from 1, and a missing [Settings] section carries 0.
std::vector<std::pair<Kind, std::size_t>> FindingsOf(std::string_view bytes) {
    core::PluginSettings settings;
    std::vector<std::pair<Kind, std::size_t>> found;
    for (const core::SettingsFinding& f : core::ReadSettingsFile(bytes, settings).findings) {
        found.emplace_back(f.kind, f.line);
    }
    return found;
}

// One LanguageColumn, español, saved in every encoding a player's editor saves: the same value.
TEST(SettingsFile, EveryEncodingGivesTheSameText) {
    // In UTF-8, ñ is the two bytes C3 B1. The ANSI case below writes it as the single byte F1 of
    // code page 1252.
    const std::string utf8 = "[Settings]\r\nLanguageColumn=espa\xC3\xB1ol\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        core::SettingsFileEncoding encoding;
    } cases[] = {
        {"UTF-8 without a mark", utf8, core::SettingsFileEncoding::Utf8},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8, core::SettingsFileEncoding::Utf8WithMark},
        {"UTF-16LE", Utf16File(u"[Settings]\r\nLanguageColumn=espa\u00F1ol\r\n", false),
         core::SettingsFileEncoding::Utf16LittleEndian},
        {"UTF-16BE", Utf16File(u"[Settings]\r\nLanguageColumn=espa\u00F1ol\r\n", true),
         core::SettingsFileEncoding::Utf16BigEndian},
        {"ANSI (1252)", "[Settings]\r\nLanguageColumn=espa\xF1ol\r\n",
         core::SettingsFileEncoding::Ansi},
    };
    // Each encoding must be detected, must give the same UTF-16 value, and must raise no finding.
    for (const Case& c : cases) {
        core::PluginSettings settings;
        const core::SettingsFileRead read = core::ReadSettingsFile(c.bytes, settings);
        EXPECT_EQ(read.encoding, c.encoding) << c.name;
        EXPECT_EQ(settings.LanguageColumnName(), u"espa\u00F1ol") << c.name;
        EXPECT_TRUE(read.findings.empty()) << c.name;
    }
    // Plain ASCII is ANSI; bytes that are not valid UTF-8 are ANSI; a UTF-16 character beyond
    // what the ANSI code page holds stays itself.
    core::PluginSettings settings;
    // A file of plain ASCII is classed as ANSI, not as UTF-8.
    EXPECT_EQ(core::ReadSettingsFile("[Settings]\nLanguageColumn=x\n", settings).encoding,
              core::SettingsFileEncoding::Ansi);
    // C3 B1 is valid UTF-8, but the F1 that follows it is not, so the whole file is read as ANSI.
    // Each byte then becomes its own character: C3, B1 and F1 give U+00C3, U+00B1 and U+00F1.
    EXPECT_EQ(
        core::ReadSettingsFile("[Settings]\nLanguageColumn=\xC3\xB1\xF1\n", settings).encoding,
        core::SettingsFileEncoding::Ansi);
    EXPECT_EQ(settings.LanguageColumnName(), u"\u00C3\u00B1\u00F1");
    // The same settings object is read into again, and the new LanguageColumn value replaces the
    // previous one.
    core::ReadSettingsFile(Utf16File(u"[Settings]\nLanguageColumn=\u0440\u0443\u0441\n", false),
                           settings);
    EXPECT_EQ(settings.LanguageColumnName(), u"\u0440\u0443\u0441");
}

// The profile functions' rules, which the plug-in kept while it read through them.
TEST(SettingsFile, ValuesFollowTheProfileRules) {
    core::PluginSettings settings;
    // This is set to a non-default value so the check below can show that a missing key leaves the
    // field alone.
    settings.SACharEncoding = 7;
    // The [other] section is skipped, and "[ settings ]" matches despite its case and blanks. The
    // first GXTCSVPATH wins over the later gxtcsvpath, and quotes are stripped from the values.
    // The second [Settings] section is not read, so its Enable=1 has no effect and Enable stays 0.
    core::ReadSettingsFile(
        "[other]\nEnable=0\n[ settings ]\n  enable = 0\nGXTCSVPATH=\"mods\\my file.csv\"\n"
        "gxtcsvpath=ignored.csv\nFontTable='ru.txt'\nLanguageColumn=\"\"\n[Settings]\nEnable=1\n",
        settings);
    EXPECT_FALSE(settings.Enable);
    EXPECT_STREQ(settings.GxtCsvPath, "mods\\my file.csv");
    EXPECT_STREQ(settings.FontTable, "ru.txt");
    EXPECT_EQ(settings.SACharEncoding, 7) << "a missing key keeps the current value";
    EXPECT_STREQ(settings.LanguageColumn, "") << "an empty value counts as missing";

    // A value is cut to 511 characters, never inside one; missing or empty keys keep their value,
    // but LanguageColumn, whose removal turns the choice by name off.
    core::PluginSettings longer;
    std::strcpy(longer.LanguageColumn, "russian");
    // 510 'p' characters plus two two-byte 'é' make 512 characters. Keeping 511 characters leaves
    // one whole 'é', stored as its two UTF-8 bytes.
    const std::string path(510, 'p');
    core::ReadSettingsFile("[Settings]\nGxtCsvPath=" + path + "\xC3\xA9\xC3\xA9\nEnable=\n",
                           longer);
    EXPECT_EQ(std::string(longer.GxtCsvPath), path + "\xC3\xA9");
    // The empty `Enable=` keeps the value the field already had, which here is true.
    EXPECT_TRUE(longer.Enable);
    // This file has no LanguageColumn key, so the "russian" copied in above is cleared.
    EXPECT_STREQ(longer.LanguageColumn, "");
    // "0x10" is read as hexadecimal, giving 16. -1 is non-zero, so EmptyTextFallback reads as
    // true.
    core::ReadSettingsFile("[Settings]\nSACharEncoding=0x10\nEmptyTextFallback=-1\n", longer);
    EXPECT_EQ(longer.SACharEncoding, 16);
    EXPECT_TRUE(longer.EmptyTextFallback);
}

// A file can raise no finding, one finding or several. Each expected list is compared whole, so
// the count and the order of the findings must both match.
TEST(SettingsFile, FindsWhatTheGameWouldIgnoreOrMisread) {
    const struct {
        const char* name;
        std::string text;
        std::vector<std::pair<Kind, std::size_t>> findings;  // kind, line
    } cases[] = {
        {"the file as the first run writes it",
         "; glossmill.ini\r\n[Settings]\r\nEnable=1\r\nGxtCsvPath=quarnby_mods\\g.csv\r\n"
         "SACharEncoding=1\r\nFontTable=1\r\n",
         {}},
        {"a map file named by FontTable",
         "[Settings]\nFontTable=cyrillic.txt ; mine\n",
         {{Kind::CommentAfterValue, 2}}},
        {"keys match ignoring case, blanks around them",
         "[ settings ]\n  enable = 1\nGXTCSVPATH=a;b.csv\nFontTable\v=\fx.txt\x1A\n",
         {}},
        // Read as Unicode, the mark is no part of the first line.
        {"a mark before the section", "\xEF\xBB\xBF[Settings]\r\nEnable=1\r\n", {}},
        {"unknown and repeated keys",
         "[Settings]\nEnabled=0\nEnable=1\n;Foo=1\nenable=0\n",
         {{Kind::UnknownKey, 2}, {Kind::RepeatedKey, 5}}},
        {"keys before any section", "Enable=0\n[Settings]\n", {{Kind::KeyOutsideSection, 1}}},
        {"a section without its ']' is none",
         "[Settings\nEnable=0\n",
         {{Kind::KeyOutsideSection, 2}, {Kind::NoSettingsSection, 0}}},
        {"a misspelled section",
         "[Setings]\nFontTable=1\n",
         {{Kind::OtherSection, 1}, {Kind::NoSettingsSection, 0}}},
        {"an empty file", "", {{Kind::NoSettingsSection, 0}}},
        {"a CR alone ends a line", "[Settings]\rEnable=1\rFoo=1", {{Kind::UnknownKey, 3}}},
        {"other sections and a second [Settings]",
         "[Settings]\nEnable=1\n[Other]\nEnable=0\n[Settings]\nFoo=1\n",
         {{Kind::OtherSection, 3}, {Kind::RepeatedSection, 5}}},
        {"a comment after a text value; after a number it is harmless",
         "[Settings]\nGxtCsvPath=my.csv ; mine\nEnable=1 ; on\n",
         {{Kind::CommentAfterValue, 2}}},
        {"Enable=0 turns the texts off", "[Settings]\nEnable=0\n", {{Kind::Disabled, 2}}},
        {"words for numbers are read as 0",
         "[Settings]\nEnable=no\nEmptyTextFallback=yes\nSACharEncoding=utf8\n",
         {{Kind::NotANumber, 2}, {Kind::NotANumber, 3}, {Kind::NotANumber, 4}}},
        {"FontTable=yes names a map file",
         "[Settings]\nFontTable=yes\n",
         {{Kind::FontTableWord, 2}}},
        {"numbers in every form GetPrivateProfileInt reads",
         "[Settings]\nSACharEncoding=0x4E3\nEnable=+1\nEmptyTextFallback=-0\n",
         {}},
        {"a UTF-16BE file",
         Utf16File(u"Enable=0\r\n[Settings]\r\n", true),
         {{Kind::KeyOutsideSection, 1}}},
    };
    for (const auto& c : cases) EXPECT_EQ(FindingsOf(c.text), c.findings) << c.name;
}

TEST(SettingsFile, MessagesNameTheCauseAndTheDefaults) {
    core::PluginSettings settings;
    // This file gives three findings. The first is the Enable key before any section; it is
    // reported as outside a section, not as a word used for a number. The second is [Setings], a
    // section that is not read. The third is the missing [Settings] section. FontTable, under the
    // unread section, raises nothing of its own.
    const auto read = core::ReadSettingsFile("Enable=yes\n[Setings]\nFontTable=1\n", settings);
    ASSERT_EQ(read.findings.size(), 3u);
    const host::GameDescription& vc = host::Describe(host::Game::VC);
    const host::GameDescription& sa = host::Describe(host::Game::SA);
    EXPECT_EQ(core::DescribeSettingsFinding(read.findings[0], vc),
              "Enable: key before any section, ignored (keys belong below [Settings])");
    EXPECT_EQ(core::DescribeSettingsFinding(read.findings[1], vc),
              "[Setings]: section not read (Glossmill reads [Settings] only)");
    // The missing-section message lists the values used instead. It names SACharEncoding only when
    // the game described is SA.
    const std::string none = core::DescribeSettingsFinding(read.findings[2], vc);
    // A missing section counts as an error, while Enable=0 further down is a finding that does
    // not.
    EXPECT_TRUE(core::IsSettingsError(read.findings[2].kind));
    EXPECT_NE(none.find("FontTable=0 (letters become font codes"), std::string::npos) << none;
    EXPECT_NE(none.find("Enable=1"), std::string::npos) << none;
    EXPECT_EQ(none.find("SACharEncoding"), std::string::npos) << none;
    EXPECT_NE(core::DescribeSettingsFinding(read.findings[2], sa).find("SACharEncoding=1"),
              std::string::npos);

    // The settings are read into again. Enable=yes is stored as 0, and FontTable keeps the word
    // "yes" as a file name, as the checks after the messages show.
    const auto misread =
        core::ReadSettingsFile("[Settings]\nEnable=yes\nFontTable=yes\n", settings);
    ASSERT_EQ(misread.findings.size(), 2u);
    EXPECT_EQ(core::DescribeSettingsFinding(misread.findings[0], vc),
              "Enable=yes is read as 0 (write a number: 1 or 0): the game shows its own texts");
    EXPECT_EQ(core::DescribeSettingsFinding(misread.findings[1], vc),
              "FontTable=yes is read as the name of a map file, yes (write 1: letters through the "
              "stock font table, or 0: font codes)");
    EXPECT_FALSE(settings.Enable);
    EXPECT_STREQ(settings.FontTable, "yes");
    const auto off = core::ReadSettingsFile("[Settings]\nEnable=0\n", settings);
    ASSERT_EQ(off.findings.size(), 1u);
    EXPECT_FALSE(core::IsSettingsError(off.findings[0].kind));
    EXPECT_EQ(core::DescribeSettingsFinding(off.findings[0], vc),
              "Enable=0: the game shows its own texts");
}

// A path counts as absolute if it starts with a drive letter and colon, a backslash, or a slash. A
// path that starts with "..\\" is still relative.
TEST(SettingsPath, AbsolutePathsAreTold) {
    EXPECT_TRUE(core::IsAbsoluteSettingsPath("C:\\texts\\gxt.csv"));
    EXPECT_TRUE(core::IsAbsoluteSettingsPath("\\texts\\gxt.csv"));
    EXPECT_TRUE(core::IsAbsoluteSettingsPath("/texts/gxt.csv"));
    EXPECT_FALSE(core::IsAbsoluteSettingsPath("quarnby_mods\\Glossmill\\gxt.csv"));
    EXPECT_FALSE(core::IsAbsoluteSettingsPath("..\\gxt.csv"));
}

}  // namespace
}  // namespace glossmill
