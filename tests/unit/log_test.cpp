// The plug-in's log: its fixed buffer, the settings file's findings and what the CSV reader
// reports of a read.
#include "core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings_scan.h"
#include "host/games.h"
#include "sources/csv_reader.h"
#include "support/csv_files.h"

namespace glossmill {
namespace {

using Kind = core::SettingsFinding::Kind;
using sources::CsvReadReport;

TEST(PluginLog, EachLoadReplacesTheLastLoadsLinesAndKeepsTheStartups) {
    core::PluginLog log;
    log.BeginStartup();
    core::LogLine(log) << "start " << 12 << " " << -3 << " " << 4000000000ull;
    log.BeginLoad();
    core::LogLine(log) << "first load";
    log.BeginLoad();
    core::LogLine(log) << "second load " << std::u16string_view(u"caf\u00E9 \U0001F600\n");
    EXPECT_EQ(log.Text(),
              "start 12 -3 4000000000\r\nsecond load caf\xC3\xA9 \xF0\x9F\x98\x80 \r\n");
    EXPECT_EQ(log.LoadText(), "second load caf\xC3\xA9 \xF0\x9F\x98\x80 \r\n");
    log.BeginStartup();
    EXPECT_EQ(log.Text(), "");
}

TEST(PluginLog, NeverGrowsPastItsBufferAndSaysWhenLinesWereLeftOut) {
    core::PluginLog log;
    log.BeginStartup();
    const std::string longPiece(2000, 'x');
    for (int i = 0; i < 50; ++i) core::LogLine(log) << longPiece << longPiece;
    EXPECT_LE(log.Text().size(), core::PluginLog::kCapacity);
    const std::string text(log.Text());
    EXPECT_NE(text.find("(the log is full: later lines are left out)\r\n"), std::string::npos);
    EXPECT_EQ(text.rfind("(the log is full"), text.find("(the log is full"));
    // A line longer than a line's buffer is cut, never split over two lines.
    EXPECT_EQ(text.find("\r\n"), 512u);
    // A new load starts from the start-up's lines with room again.
    log.BeginLoad();
    core::LogLine(log) << "load";
    EXPECT_EQ(log.LoadText(), "load\r\n");
}

struct ScanCase {
    const char* name;
    std::string text;
    std::vector<std::pair<Kind, std::size_t>> findings;  // kind, line
};

TEST(SettingsScanner, FindsWhatTheProfileApiWouldIgnoreOrMisread) {
    const ScanCase cases[] = {
        {"the file as the first run writes it",
         "; glossmill.ini\r\n[Settings]\r\nEnable=1\r\nGxtCsvPath=quarnby_mods\\g.csv\r\n"
         "SACharEncoding=1\r\nFontTable=1\r\n",
         {}},
        {"a map file named by FontTable",
         "[Settings]\nFontTable=cyrillic.txt ; mine\n",
         {{Kind::CommentAfterValue, 2}}},
        {"keys match ignoring case, blanks around them",
         "[ settings ]\n  enable = 0\nGXTCSVPATH=a;b.csv\n",
         {}},
        {"a mark before the section",
         "\xEF\xBB\xBF[Settings]\r\nEnable=0\r\n",
         {{Kind::Utf8MarkBeforeSection, 1}}},
        {"a mark before a comment is harmless",
         "\xEF\xBB\xBF; note\r\n[Settings]\r\nEnable=0\r\n",
         {}},
        {"unknown and repeated keys",
         "[Settings]\nEnabled=0\nEnable=1\n;Foo=1\nenable=0\n",
         {{Kind::UnknownKey, 2}, {Kind::RepeatedKey, 5}}},
        {"keys before any section", "Enable=0\n[Settings]\n", {{Kind::KeyOutsideSection, 1}}},
        {"other sections and a second [Settings]",
         "[Settings]\nEnable=1\n[Other]\nEnable=0\n[Settings]\nFoo=1\n",
         {{Kind::OtherSection, 3}, {Kind::OtherSection, 5}}},
        {"a comment after a text value; after a number it is harmless",
         "[Settings]\nGxtCsvPath=my.csv ; mine\nEnable=0 ; off\n",
         {{Kind::CommentAfterValue, 2}}},
        {"a # after a blank counts as well",
         "[Settings]\nGxtCsvPath=my.csv\t# mine\n",
         {{Kind::CommentAfterValue, 2}}},
    };
    for (const ScanCase& c : cases) {
        core::SettingsScanner scanner(c.text);
        std::vector<std::pair<Kind, std::size_t>> found;
        core::SettingsFinding finding;
        while (scanner.Next(finding)) found.emplace_back(finding.kind, finding.line);
        EXPECT_EQ(found, c.findings) << c.name;
    }
}

TEST(SettingsPath, AbsolutePathsAreTold) {
    EXPECT_TRUE(core::IsAbsoluteSettingsPath("C:\\texts\\gxt.csv"));
    EXPECT_TRUE(core::IsAbsoluteSettingsPath("\\texts\\gxt.csv"));
    EXPECT_TRUE(core::IsAbsoluteSettingsPath("/texts/gxt.csv"));
    EXPECT_FALSE(core::IsAbsoluteSettingsPath("quarnby_mods\\Glossmill\\gxt.csv"));
    EXPECT_FALSE(core::IsAbsoluteSettingsPath("..\\gxt.csv"));
}

class CsvReport : public ::testing::Test {
protected:
    CsvReadReport Read(const std::string& bytes, int language = 0) {
        CsvReadReport report;
        sources::TextRows rows;
        sources::ReadCustomTextCsvContent(bytes, {language, host::Game::VC, {}, false, &report},
                                          rows);
        return report;
    }
};

TEST_F(CsvReport, CountsRowsAndPlacesTheFirstSkippedOnes) {
    std::string csv = "sep=,\r\nTable,KeyHash,KeyName,american,french\r\n";
    csv += "MAIN,,A,a,1\r\n";
    csv += "MAIN,,SHORT\r\n";  // line 4
    csv += "\r\n";
    csv += "M1,,B,b,2\r\n";
    for (int i = 0; i < 7; ++i) csv += "MAIN,,S" + std::to_string(i) + "\r\n";  // lines 7 to 13
    csv += "M2,,C,c,3";
    const CsvReadReport r = Read(csv, 1);
    EXPECT_EQ(r.outcome, CsvReadReport::Outcome::Read);
    EXPECT_EQ(r.encoding, CsvReadReport::Encoding::Utf8);
    EXPECT_EQ(r.languageColumn, 4u);
    EXPECT_EQ(r.ColumnName(), u"french");
    EXPECT_EQ(r.rowsRead, 3u);
    EXPECT_EQ(r.rowsSkipped, 8u);
    EXPECT_EQ(std::vector<std::size_t>(std::begin(r.skippedLines), std::end(r.skippedLines)),
              (std::vector<std::size_t>{4, 7, 8, 9, 10}));
    EXPECT_EQ(r.missionTables, 2u);
}

TEST_F(CsvReport, TellsTheEncodingAndWhyNothingWasRead) {
    EXPECT_EQ(Read(testing::Utf16File(u"Table,KeyHash,KeyName,english\nMAIN,,A,a\n")).encoding,
              CsvReadReport::Encoding::Utf16);
    EXPECT_EQ(Read("\xEF\xBB\xBFTable,KeyHash,KeyName,english\n").encoding,
              CsvReadReport::Encoding::Utf8WithMark);
    EXPECT_EQ(Read("x").outcome, CsvReadReport::Outcome::TooShort);
    EXPECT_EQ(Read("sep=,\r\n").outcome, CsvReadReport::Outcome::OnlySeparatorLine);
    const CsvReadReport noLanguage = Read("Table,KeyHash,KeyName\nMAIN,,A\n");
    EXPECT_EQ(noLanguage.languageColumn, 0u);
    EXPECT_EQ(noLanguage.headerFields, 3u);
    EXPECT_EQ(noLanguage.ColumnName(), u"");
}

}  // namespace
}  // namespace glossmill
