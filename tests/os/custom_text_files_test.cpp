// The file side of the custom text sources on both OS layers: the CSV file read whole (shared
// with a writer), and the CLEO text folder listed and read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "game/code_patch.h"
#include "game/games.h"
#include "platform/folder_listing.h"
#include "platform/os.h"
#include "sources/cleo_text.h"
#include "sources/csv_reader.h"
#include "support/csv_files.h"
#include "support/game_folder.h"

namespace glossmill {
namespace {

using host::Game;
using testing::TempGameFolder;

constexpr const char* kCsv = "quarnby_mods\\Glossmill\\gxt.csv";

using testing::Utf16File;

sources::TextRows PreviousRows() {
    sources::TextRows rows;
    EXPECT_TRUE(sources::ReadCustomTextCsvContent(
        "T,H,N,american\nMAIN,1,OLD,old\nOLDTAB,2,OLD2,old2\n", {}, rows));
    return rows;
}

bool ArePrevious(const sources::TextRows& rows) {
    return rows.Main().size() == 1 && rows.Main()[0].key == u"OLD" && rows.Missions().size() == 1 &&
           rows.FindMission(u"OLDTAB") != nullptr;
}

// A program that holds the file open for writing (a spreadsheet saving it, an editor) neither
// blocks the read nor hides what it has written so far.
TEST(CustomTextCsvFile, ReadsTheWholeFileWhileAnotherHandleWritesIt) {
    TempGameFolder dir;
    dir.Write(kCsv, Utf16File(u"sep=,\r\n\uFEFFTable,KeyHash,KeyName,american,french\r\n"
                              u"MAIN,0x1,HELLO,Hello,Bonjour\r\n"));
    const std::string path = dir.Join(kCsv);
    std::FILE* writer = os::OpenShared(path.c_str(), "ab");
    ASSERT_NE(writer, nullptr);
    const std::string added = Utf16File(u"AMMU,0x2,BUY,Buy,\"Acheter, vite\"\r\n").substr(2);
    ASSERT_EQ(std::fwrite(added.data(), 1, added.size(), writer), added.size());
    ASSERT_EQ(std::fflush(writer), 0);
    sources::TextRows rows = PreviousRows();
    EXPECT_TRUE(sources::ReadCustomTextCsvFile(path.c_str(), {1, Game::VC}, rows));
    std::fclose(writer);
    ASSERT_EQ(rows.Main().size(), 1u);
    EXPECT_EQ(rows.Main()[0].key, u"HELLO");
    EXPECT_EQ(rows.Main()[0].text, u"Bonjour");
    ASSERT_EQ(rows.Missions().size(), 1u);
    ASSERT_NE(rows.FindMission(u"AMMU"), nullptr);
    EXPECT_EQ(rows.FindMission(u"AMMU")->rows[0].text, u"Acheter, vite");
}

TEST(CustomTextCsvFile, UnusableFilesLeaveTheRowsAsTheyWere) {
    TempGameFolder dir;
    dir.Write("one.csv", "M");
    dir.Write("empty.csv", "");
    dir.Write("sep.csv", "sep=,\r\n");
    dir.MakeFolder("folder.csv");
    using Outcome = sources::CsvReadReport::Outcome;
    const std::pair<std::string, Outcome> cases[] = {
        {dir.Join("missing.csv"), Outcome::Missing},
        {dir.Join("one.csv"), Outcome::TooShort},
        {dir.Join("empty.csv"), Outcome::TooShort},
        {dir.Join("sep.csv"), Outcome::OnlySeparatorLine},
        {dir.Join("folder.csv"), Outcome::Folder}};
    for (const auto& [path, outcome] : cases) {
        sources::TextRows rows = PreviousRows();
        sources::CsvReadReport report;
        EXPECT_FALSE(
            sources::ReadCustomTextCsvFile(path.c_str(), {0, Game::SA, {}, false, &report}, rows))
            << path;
        EXPECT_EQ(report.outcome, outcome) << path;
        EXPECT_TRUE(ArePrevious(rows)) << path;
    }
    sources::TextRows rows = PreviousRows();
    EXPECT_FALSE(sources::ReadCustomTextCsvFile(nullptr, {0, Game::SA}, rows));
    EXPECT_TRUE(ArePrevious(rows));
}

// The text of the first entry with this key, ASCII letter case ignored, as the CLEO text list
// finds it; "<none>" when no entry has it.
std::u16string FirstText(const std::vector<sources::CleoTextEntry>& entries, std::string key) {
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return s;
    };
    for (const auto& e : entries) {
        if (lower(e.key) == lower(key)) return e.text;
    }
    return u"<none>";
}

// Files in listing order, lines in file order; only plain .fxt files (any letter case) are read.
TEST(CleoTextFolder, ReadsEveryFxtFileInListingOrder) {
    TempGameFolder dir;
    dir.Write("CLEO\\CLEO_TEXT\\first.fxt", "; comment\r\nSAME from first\r\nONLY1 one\r\n");
    dir.Write("CLEO\\CLEO_TEXT\\SECOND.FXT", "same from second\nONLY2\ttwo  \nONLY2 later");
    dir.Write("CLEO\\CLEO_TEXT\\notes.txt", "NOTE not read");
    dir.Write("CLEO\\CLEO_TEXT\\old.fxt.bak", "BAK not read");
    dir.MakeFolder("CLEO\\CLEO_TEXT\\folder.fxt");
    const std::string folder = dir.Join("CLEO\\CLEO_TEXT");
    // FIRST.FXT lists before SECOND.FXT, as Windows lists them, though 'S' is a smaller byte.
    EXPECT_EQ(host::ListFilesWithExtension(folder.c_str(), ".fxt"),
              (std::vector<std::string>{"first.fxt", "SECOND.FXT"}));

    const auto entries = sources::ReadCleoTextFolder();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(FirstText(entries, "SAME"), u"from first");
    EXPECT_EQ(FirstText(entries, "only1"), u"one");
    EXPECT_EQ(FirstText(entries, "ONLY2"), u"two  ");
    EXPECT_EQ(FirstText(entries, "NOTE"), u"<none>");
    EXPECT_EQ(FirstText(entries, "BAK"), u"<none>");
}

// A file without a mark: San Andreas reads it through the system's ANSI code page; III and Vice
// City take each byte as the code of its own value, whatever the code page (0x98 is the stock
// font's á, which code page 1252 would make ˜).
TEST(CleoTextFolder, UnmarkedFilesAsEachGameReadsThem) {
    TempGameFolder dir;
    dir.Write("CLEO\\CLEO_TEXT\\t.fxt", "HI caf\xE9 m\x98s\r\n");
    host::SelectGame(Game::SA);
    EXPECT_EQ(FirstText(sources::ReadCleoTextFolder(), "HI"), os::AnsiToUtf16("caf\xE9 m\x98s", 8));
    for (Game game : {Game::III, Game::VC}) {
        host::SelectGame(game);
        EXPECT_EQ(FirstText(sources::ReadCleoTextFolder(), "HI"), u"caf\u00E9 m\u0098s");
    }
    host::SelectGame(Game::III);
}

// The mark belongs to its file: entries of a marked file and of an unmarked one read in the same
// folder each keep their own.
TEST(CleoTextFolder, EachFileMarksItsOwnEntries) {
    TempGameFolder dir;
    dir.Write("CLEO\\CLEO_TEXT\\a.fxt", "\xEF\xBB\xBFUA caf\xC3\xA9\r\nUB b\r\n");
    dir.Write("CLEO\\CLEO_TEXT\\b.fxt", "PA m\x98s\r\n");
    dir.Write("CLEO\\CLEO_TEXT\\c.fxt", std::string("\xFF\xFEW\0A\0 \0\xE9\0", 10));
    std::vector<std::string> marks;
    for (const auto& e : sources::ReadCleoTextFolder())
        marks.push_back(e.key + (e.marked ? "+" : "-"));
    std::sort(marks.begin(), marks.end());
    EXPECT_EQ(marks, (std::vector<std::string>{"PA-", "UA+", "UB+", "WA+"}));
}

TEST(CleoTextFolder, MissingFolderOrUnusablePathReadsNothing) {
    TempGameFolder dir;
    EXPECT_TRUE(sources::ReadCleoTextFolder().empty());
    // A game folder so deep that the joined folder path would pass 260 characters.
    const std::string deep = dir.Path() + std::string(250, 'd') + "\\";
    host::SetGameFolder(deep.c_str());
    ASSERT_EQ(host::GameRelativePath("CLEO\\CLEO_TEXT"), nullptr);
    EXPECT_TRUE(sources::ReadCleoTextFolder().empty());
    host::SetGameFolder(dir.Path().c_str());
}

}  // namespace
}  // namespace glossmill
