// The plug-in's log: its fixed buffer and what the CSV reader reports of a read.
#include "core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/load_log.h"
#include "core/settings.h"
#include "game/games.h"
#include "sources/csv_reader.h"
#include "support/csv_files.h"
#include "text_stand_in.h"

namespace glossmill {
namespace {

using sources::CsvReadReport;

// The log keeps two sections, the start-up's lines and only the latest load's. The second
// BeginLoad drops "first load". The UTF-16 piece is written as UTF-8: é as C3 A9, and the emoji's
// surrogate pair as one four-byte character. Its trailing "\n" comes out as a space before the
// "\r\n" that ends every line.
TEST(PluginLog, EachLoadReplacesTheLastLoadsLinesAndKeepsTheStartups) {
    core::PluginLog log;
    log.BeginStartup();
    // The signed, negative and above-32-bit numbers are all written in plain decimal.
    core::LogLine(log) << "start " << 12 << " " << -3 << " " << 4000000000ull;
    log.BeginLoad();
    core::LogLine(log) << "first load";
    log.BeginLoad();
    core::LogLine(log) << "second load " << std::u16string_view(u"caf\u00E9 \U0001F600\n");
    EXPECT_EQ(log.Text(),
              "start 12 -3 4000000000\r\nsecond load caf\xC3\xA9 \xF0\x9F\x98\x80 \r\n");
    EXPECT_EQ(log.LoadText(), "second load caf\xC3\xA9 \xF0\x9F\x98\x80 \r\n");
    // A new start-up empties both sections, so Text is "" again.
    log.BeginStartup();
    EXPECT_EQ(log.Text(), "");
}

// AnsiText bytes are converted to UTF-8 before they are stored. 0xE9 comes out as C3 A9 and 0x80
// as E2 82 AC, while plain ASCII passes through unchanged.
TEST(PluginLog, AnsiBytesAreWrittenAsUtf8) {
    core::PluginLog log;
    log.BeginStartup();
    // Settings values, paths and file names come in the ANSI code page (1252 here).
    core::LogLine(log) << core::AnsiText{"caf\xE9 \x80"} << " " << core::AnsiText{"plain"};
    EXPECT_EQ(log.Text(), "caf\xC3\xA9 \xE2\x82\xAC plain\r\n");
}

// Fifty lines of 4000 bytes each are far more than kCapacity. The text stays within it and the
// full notice is written once at the end of what fits.
TEST(PluginLog, NeverGrowsPastItsBufferAndSaysWhenLinesWereLeftOut) {
    core::PluginLog log;
    log.BeginStartup();
    const std::string longPiece(2000, 'x');
    for (int i = 0; i < 50; ++i) core::LogLine(log) << longPiece << longPiece;
    EXPECT_LE(log.Text().size(), core::PluginLog::kCapacity);
    const std::string text(log.Text());
    EXPECT_NE(text.find("(the log is full: later lines are left out)\r\n"), std::string::npos);
    // find and rfind meet only when the notice appears exactly once, however many lines come after
    // the log is full.
    EXPECT_EQ(text.rfind("(the log is full"), text.find("(the log is full"));
    // A line longer than a line's buffer is cut, never split over two lines.
    EXPECT_EQ(text.find("\r\n"), 512u);
    // A new load starts from the start-up's lines with room again.
    log.BeginLoad();
    // The load section starts empty after the overflowed start-up, so the new line fits.
    core::LogLine(log) << "load";
    EXPECT_EQ(log.LoadText(), "load\r\n");
}

// Read runs the CSV reader over in-memory bytes as Vice City. It uses the given language number,
// LanguageColumn name and fallback flag, discards the rows and returns only the report.
class CsvReport : public ::testing::Test {
protected:
    CsvReadReport Read(const std::string& bytes, int language = 0,
                       std::u16string_view columnName = {}, bool fallback = false) {
        CsvReadReport report;
        sources::TextRows rows;
        sources::ReadCustomTextCsvContent(
            bytes, {language, host::Game::VC, columnName, fallback, &report}, rows);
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

// Each case isolates one detection: the UTF-16 helper's bytes, a UTF-8 mark, one byte too short
// for a file, and a file holding only its sep= line.
TEST_F(CsvReport, TellsTheEncodingAndWhyNothingWasRead) {
    EXPECT_EQ(Read(testing::Utf16File(u"Table,KeyHash,KeyName,english\nMAIN,,A,a\n")).encoding,
              CsvReadReport::Encoding::Utf16);
    EXPECT_EQ(Read("\xEF\xBB\xBFTable,KeyHash,KeyName,english\n").encoding,
              CsvReadReport::Encoding::Utf8WithMark);
    EXPECT_EQ(Read("x").outcome, CsvReadReport::Outcome::TooShort);
    EXPECT_EQ(Read("sep=,\r\n").outcome, CsvReadReport::Outcome::OnlySeparatorLine);
    // A header of only Table, KeyHash and KeyName yields column 0 with no name, while headerFields
    // still records its 3 fields.
    const CsvReadReport noLanguage = Read("Table,KeyHash,KeyName\nMAIN,,A\n");
    EXPECT_EQ(noLanguage.languageColumn, 0u);
    EXPECT_EQ(noLanguage.headerFields, 3u);
    EXPECT_EQ(noLanguage.ColumnName(), u"");
}

TEST_F(CsvReport, EncodingAsReadAndTheSeparatorUsed) {
    // Excel's plain "CSV" in a French locale: code page 1252, semicolons.
    const CsvReadReport ansi = Read("Table;KeyHash;KeyName;french\r\nMAIN;;A;caf\xE9\r\n", 1);
    // The lone 0xE9 is not valid UTF-8, so the whole file is read in the ANSI code page. The
    // separator, ';', is taken from the header line.
    EXPECT_EQ(ansi.encoding, CsvReadReport::Encoding::Ansi);
    EXPECT_EQ(ansi.codePage, 1252u);  // the portable layer's ANSI code page
    EXPECT_EQ(ansi.separator, u';');
    EXPECT_EQ(ansi.rowsRead, 1u);
    // Valid UTF-8 without a mark stays UTF-8; the code page is only said for ANSI reads.
    const CsvReadReport utf8 = Read("Table;KeyHash;KeyName;french\r\nMAIN;;A;caf\xC3\xA9\r\n", 1);
    EXPECT_EQ(utf8.encoding, CsvReadReport::Encoding::Utf8);
    EXPECT_EQ(utf8.codePage, 0u);
    // Excel's "Unicode Text": UTF-16, tabs.
    const CsvReadReport tabs =
        Read(testing::Utf16File(u"Table\tKeyHash\tKeyName\tenglish\r\nMAIN\t\tA\ta\r\n"));
    EXPECT_EQ(tabs.encoding, CsvReadReport::Encoding::Utf16);
    EXPECT_EQ(tabs.separator, u'\t');
    EXPECT_EQ(std::string(sources::CsvEncodingName(CsvReadReport::Encoding::Ansi)),
              "the ANSI code page");
}

// Worked choices. With "english,american" and language 0, american at index 4 is the language's
// own column. With "german,english" and language 0, english at 4 also counts as Language. Language
// 4 with no spanish falls back to american at 4, which is LanguageMissing. "german,italian" has
// neither american nor english, so the first language column, 3, is used. The name "russian"
// matches "Russian" regardless of case.
TEST_F(CsvReport, HowTheColumnWasChosen) {
    using Choice = sources::ColumnChoice;
    struct Case {
        const char* header;
        int language;
        std::u16string_view name;
        std::size_t column;
        Choice choice;
    };
    const Case cases[] = {
        {"Table,KeyHash,KeyName,american,french", 1, {}, 4, Choice::Language},
        {"Table,KeyHash,KeyName,english,american", 0, {}, 4, Choice::Language},
        {"Table,KeyHash,KeyName,german,english", 0, {}, 4, Choice::Language},
        {"Table,KeyHash,KeyName,english,american", 4, {}, 4, Choice::LanguageMissing},
        {"Table,KeyHash,KeyName,german,italian", 1, {}, 3, Choice::LanguageMissing},
        {"Table,KeyHash,KeyName,german,italian", 0, {}, 3, Choice::LanguageMissing},
        {"Table,KeyHash,KeyName,american,Russian", 1, u"russian", 4, Choice::Named},
        {"Table,KeyHash,KeyName,english,french", 1, u"polish", 3, Choice::NameMissing},
        {"Table,KeyHash,KeyName", 1, u"polish", 0, Choice::NoColumn},
        {"Table,KeyHash,KeyName", 0, {}, 0, Choice::NoColumn},
    };
    for (const Case& c : cases) {
        // Every header gets the same five-field row, so the row never changes which column is
        // chosen.
        const CsvReadReport r = Read(std::string(c.header) + "\nMAIN,,A,a,b\n", c.language, c.name);
        EXPECT_EQ(r.languageColumn, c.column) << c.header << " " << c.language;
        EXPECT_EQ(r.columnChoice, c.choice) << c.header << " " << c.language;
    }
}

TEST_F(CsvReport, CountsTheEmptyCellsFilledFromAFallbackColumn) {
    const std::string csv =
        "Table,KeyHash,KeyName,american,english,french\n"
        "MAIN,,A,am,en,\n"    // from american
        "MAIN,,B,,en,\n"      // from english
        "MAIN,,C,,,\n"        // nothing to fill it with: stays empty, not counted
        "MAIN,,D,am,en,fr\n"  // not empty
        "MAIN,,E,am\n";       // no french cell at all: a row skipped, not filled
    // Rows A and B are filled, giving 2. With the fallback off, the same file fills nothing and
    // counts 0.
    EXPECT_EQ(Read(csv, 1, {}, true).emptyCellsFilled, 2u);
    EXPECT_EQ(Read(csv, 1, {}, false).emptyCellsFilled, 0u);
}

// Bytes that are not UTF-8 in a file without a mark: counted, their lines placed (a line with
// several counts once; quoted fields over several lines count every line), the first few kept.
TEST_F(CsvReport, StrayBytesAndTheirLines) {
    std::string csv = "Table,KeyHash,KeyName,american\r\nMAIN,,A,D\xC3\xA9j\xC3\xA0\r\n";  // 1-2
    csv +=
        "MAIN,,B,\"caf\xE9\r\n\xE0 la\xA0"
        "carte\"\r\n";  // lines 3 and 4 (two bytes)
    for (int i = 0; i < 5; ++i) csv += "MAIN,,C,ok\r\nMAIN,,D,\x80\r\n";  // 6, 8, 10, 12, 14
    const CsvReadReport r = Read(csv);
    EXPECT_EQ(r.outcome, CsvReadReport::Outcome::Read);
    EXPECT_EQ(r.encoding, CsvReadReport::Encoding::Utf8);
    EXPECT_EQ(r.codePage, 1252u);
    EXPECT_EQ(r.strayBytes, 8u);
    EXPECT_EQ(r.strayLines, 7u);
    EXPECT_EQ(
        std::vector<std::size_t>(std::begin(r.strayLineNumbers), std::end(r.strayLineNumbers)),
        (std::vector<std::size_t>{3, 4, 6, 8, 10}));
    // Stray bytes before the file's first UTF-8 letter are placed as well.
    const CsvReadReport before =
        Read("Table,KeyHash,KeyName,american\nMAIN,,A,caf\xE9\nMAIN,,B,\xC3\xA0\nMAIN,,C,\xE9\n");
    EXPECT_EQ(before.encoding, CsvReadReport::Encoding::Utf8);
    EXPECT_EQ(before.strayBytes, 2u);
    EXPECT_EQ(before.strayLines, 2u);
    EXPECT_EQ(before.strayLineNumbers[0], 2u);
    EXPECT_EQ(before.strayLineNumbers[1], 4u);
    // Sound UTF-8, and UTF-16 in either byte order, have none.
    EXPECT_EQ(Read("Table,KeyHash,KeyName,american\nMAIN,,A,D\xC3\xA9j\xC3\xA0\n").strayBytes, 0u);
    // The big-endian helper's bytes are detected as their own encoding, and the row is read with
    // no stray bytes.
    const CsvReadReport bigEndian =
        Read(testing::Utf16BigEndianFile(u"Table,KeyHash,KeyName,american\nMAIN,,A,\u00E9\n"));
    EXPECT_EQ(bigEndian.encoding, CsvReadReport::Encoding::Utf16BigEndian);
    EXPECT_EQ(bigEndian.strayBytes, 0u);
    EXPECT_EQ(bigEndian.rowsRead, 1u);
}

TEST_F(CsvReport, SkippedLinesCountTheLinesOfQuotedFieldsOverSeveralLines) {
    const std::string csv =
        "Table,KeyHash,KeyName,american,french\r\n"
        "MAIN,,A,\"one\r\ntwo\r\nthree\",x\r\n"  // lines 2 to 4
        "MAIN,,SHORT\r\n"                        // line 5
        "MAIN,,B,\"b\nb\",y\n"                   // lines 6 and 7
        "MAIN,,\"SHORT\nER\"\n";                 // lines 8 and 9, too short all the same
    const CsvReadReport r = Read(csv, 1);
    EXPECT_EQ(r.rowsRead, 2u);
    EXPECT_EQ(r.rowsSkipped, 2u);
    EXPECT_EQ(r.skippedLines[0], 5u);
    EXPECT_EQ(r.skippedLines[1], 8u);
}

// The lines a text load writes for a file read, from the reader's report and the rows: column,
// rows, filled cells and the keys left out as duplicates with their lines.
TEST(LoadLog, DuplicateKeysWithTheirLinesAndTheRowsKept) {
    testing::TextGame game(host::Game::VC);
    core::PluginSettings settings;
    // The LanguageColumn setting is written here, so the logged "LanguageColumn=russian" comes
    // from it.
    std::strcpy(settings.LanguageColumn, "russian");
    const std::string csv =
        "Table,KeyHash,KeyName,american,russian\r\n"
        "MAIN,,A,\"a\r\nover two lines\",\r\n"  // lines 2 and 3; filled from american
        "MAIN,,LONGKEY11,x,y\r\n"               // line 4
        "M1,,K,k,k\r\n"                         // line 5
        "MAIN,,A,second a,b\r\n"                // line 6: left out
        "M1,,K,k2,k2\r\n"                       // line 7: left out
        "MAIN,,LONGKEY12,z,z\r\n"               // line 8: the same 8 bytes as line 4
        "MAIN,,A,third a,c\r\n";                // line 9: left out, not shown
    CsvReadReport report;
    sources::TextRows rows;
    // This read passes language 1, the column name "russian" and fallback on. Row A's empty
    // russian cell is filled from american, which gives the one filled cell below.
    ASSERT_TRUE(sources::ReadCustomTextCsvContent(
        csv, {1, host::Game::VC, u"russian", true, &report}, rows));
    core::PluginLog log;
    log.BeginStartup();
    log.BeginLoad();
    // The logged path reads the same whatever this argument is. Columns are shown one-based: index
    // 4 is "column 5".
    core::LogCsvRead(log, settings, "unused", 1, report);
    std::vector<text::KeyOrderEntry> order;
    bool ordered = false;
    // FindDuplicateKeys fills order and sets ordered, which the key array's order is checked
    // against afterwards.
    core::LogDuplicateKeys(log, core::FindDuplicateKeys(rows, order, ordered), false);
    ASSERT_TRUE(ordered);
    EXPECT_EQ(
        log.LoadText(),
        "CSV file: quarnby_mods\\Glossmill\\gxt.csv, UTF-8 (no mark), separator comma\r\n"
        "language 1: LanguageColumn=russian names column 5 \"russian\"\r\n"
        "rows read: 7\r\n"
        "empty cells: 1 filled from the american or english column of their row "
        "(EmptyTextFallback=1)\r\n"
        "mission tables: 1\r\n"
        "duplicate keys: 4 rows left out, the first row of each key wins: line 6 \"A\" in "
        "MAIN (kept: line 2), line 7 \"K\" in M1 (kept: line 5), line 8 \"LONGKEY12\" in MAIN "
        "(kept: line 4 \"LONGKEY11\", the same first 8 bytes), ...\r\n");
    // The main table's order is the one its key array takes: A, LONGKEY11 (rows 0 and 1).
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0].row, 0u);
    EXPECT_EQ(order[1].row, 1u);
}

// With no report, duplicates have no line to cite: the kept row is only "an earlier row". The
// quoted key's newline is shown as a space, "A B".
TEST(LoadLog, DuplicateKeysQuotedOverSeveralLinesHaveNoLineToShow) {
    testing::TextGame game(host::Game::III);
    sources::TextRows rows;
    ASSERT_TRUE(sources::ReadCustomTextCsvContent(
        "Table,KeyHash,KeyName,american\nMAIN,,\"A\nB\",x\nMAIN,,\"A\nB\",y\n",
        {0, host::Game::III, {}, true, nullptr}, rows));
    core::PluginLog log;
    log.BeginStartup();
    std::vector<text::KeyOrderEntry> order;
    bool ordered = false;
    core::LogDuplicateKeys(log, core::FindDuplicateKeys(rows, order, ordered), false);
    ASSERT_TRUE(ordered);
    // No BeginLoad was made, so the lines are read from the whole text.
    EXPECT_EQ(log.Text(),
              "duplicate keys: 1 row left out, the first row of each key wins: \"A B\" in MAIN "
              "(kept: an earlier row)\r\n");
}

TEST(LoadLog, ColumnsThatStandInForAMissingOne) {
    testing::TextGame game(host::Game::III);
    core::PluginSettings settings;
    // Sets LanguageColumn, reads as language 2 (german) with the name widened char by char, and
    // returns only the "language ..." line of the log.
    const auto columnLine = [&](const std::string& header, const char* name) {
        std::strcpy(settings.LanguageColumn, name);
        CsvReadReport report;
        sources::TextRows rows;
        const std::string n(name);
        const std::u16string wide(n.begin(), n.end());
        sources::ReadCustomTextCsvContent(header + "\nMAIN,,A,a,b\n",
                                          {2, host::Game::III, wide, true, &report}, rows);
        core::PluginLog log;
        log.BeginStartup();
        log.BeginLoad();
        core::LogCsvRead(log, settings, "unused", 2, report);
        const std::string text(log.LoadText());
        const std::size_t at = text.find("language ");
        return text.substr(at, text.find("\r\n", at) - at);
    };
    EXPECT_EQ(columnLine("Table,KeyHash,KeyName,english,german", ""),
              "language 2: column 5 \"german\"");
    EXPECT_EQ(columnLine("Table,KeyHash,KeyName,english,french", ""),
              "language 2: the header has no column of this language, so column 4 \"english\" is "
              "read");
    // A name that matches no column gives NameMissing, but the language fallback still chooses
    // english at column 4.
    EXPECT_EQ(columnLine("Table,KeyHash,KeyName,english,french", "polish"),
              "language 2: no column is named LanguageColumn=polish: the translation in no column "
              "is shown; column 4 \"english\" is read");
}

TEST(LoadLog, AnsiFileSaysItsCodePage) {
    testing::TextGame game(host::Game::SA);
    core::PluginSettings settings;
    CsvReadReport report;
    sources::TextRows rows;
    // The lone 0xE9 bytes make this an ANSI file, and the header gives the separator, semicolon.
    sources::ReadCustomTextCsvContent("Table;KeyHash;KeyName;english\nMAIN;;A;\xE9t\xE9\n",
                                      {0, host::Game::SA, {}, true, &report}, rows);
    core::PluginLog log;
    log.BeginStartup();
    log.BeginLoad();
    core::LogCsvRead(log, settings, "unused", 0, report);
    EXPECT_EQ(std::string(log.LoadText()).substr(0, log.LoadText().find("\r\n")),
              "CSV file: quarnby_mods\\Glossmill\\gxt.csv, the ANSI code page 1252 (no mark, and "
              "not valid UTF-8), separator semicolon");
}

// A UTF-8 file with bytes from another code page says how many, and where, and how they are
// read; the file stays UTF-8.
TEST(LoadLog, StrayBytesNameTheirLines) {
    testing::TextGame game(host::Game::VC);
    core::PluginSettings settings;
    // The first row's valid é makes the file UTF-8, so any later stray bytes are reported as such.
    // The helper returns the "bytes not UTF-8" line, or "" when there is none.
    const auto strayLine = [&](const std::string& rows) {
        CsvReadReport report;
        sources::TextRows read;
        sources::ReadCustomTextCsvContent(
            "Table,KeyHash,KeyName,english\nMAIN,,A,\xC3\xA9\n" + rows,
            {0, host::Game::VC, {}, false, &report}, read);
        core::PluginLog log;
        log.BeginStartup();
        log.BeginLoad();
        core::LogCsvRead(log, settings, "unused", 0, report);
        const std::string text(log.LoadText());
        EXPECT_NE(text.find("UTF-8 (no mark), separator comma"), std::string::npos) << text;
        const std::size_t at = text.find("bytes not UTF-8");
        return at == std::string::npos ? "" : text.substr(at, text.find("\r\n", at) - at);
    };
    EXPECT_EQ(strayLine("MAIN,,B,\xE9t\xE9\n"),
              "bytes not UTF-8: 2 on 1 line (line 3): each is read on its own in the ANSI code "
              "page 1252, the rest of the file as UTF-8");
    std::string many;
    for (int i = 0; i < 7; ++i) many += "MAIN,,B,\xE9\n";
    EXPECT_EQ(strayLine(many),
              "bytes not UTF-8: 7 on 7 lines (lines 3, 4, 5, 6, 7, ...): each is read on its own "
              "in the ANSI code page 1252, the rest of the file as UTF-8");
    // A valid two-byte character produces no stray-byte line at all.
    EXPECT_EQ(strayLine("MAIN,,B,\xC3\xA0\n"), "");
}

}  // namespace
}  // namespace glossmill
