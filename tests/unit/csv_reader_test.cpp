// The custom-text CSV reader over bytes in memory: encodings, lines, fields, the separator line,
// the language column, the key column and what reaches the stores.
#include "sources/csv_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>

#include "core/settings.h"
#include "core/text_load_steps.h"
#include "encoding/utf8.h"
#include "game/code_patch.h"
#include "game/game_data.h"
#include "game/game_memory.h"
#include "sources/csv_scan.h"
#include "standin/stand_in_memory.h"
#include "support/csv_files.h"
#include "support/game_folder.h"
#include "support/release_image.h"
#include "support/text_rows.h"

namespace glossmill {
namespace {

using host::Game;
using sources::DecodeCsvContent;
using sources::ReadCustomTextCsvContent;
using sources::SplitCsvLine;

using testing::Utf16File;

using testing::Listing;
using testing::Printable;

// Rows that a read must replace, or keep when it stops early.
sources::TextRows PreviousRows() {
    sources::TextRows rows;
    EXPECT_TRUE(ReadCustomTextCsvContent(
        "T,H,N,american\nMAIN,1,OLD,old text\nOLDTAB,2,OLD2,old mission text\n", {}, rows));
    return rows;
}
const char* const kPreviousRows = "MAIN|OLD|old text\n[OLDTAB]\nOLDTAB|OLD2|old mission text\n";

TEST(DecodeCsvContent, MarksAndEncodings) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string expected;
    };
    const Case cases[] = {
        {"UTF-16LE after FF FE",
         std::string("\xFF\xFE"
                     "A\0\xE9\0\xAC\x20",
                     8),
         u"A\u00E9\u20AC"},
        {"UTF-16LE keeps NUL and a second mark",
         std::string("\xFF\xFE\xFF\xFE"
                     "a\0\0\0",
                     8),
         std::u16string(u"\uFEFFa\0", 3)},
        {"UTF-16LE drops a final odd byte",
         std::string("\xFF\xFE"
                     "A\0B",
                     5),
         u"A"},
        {"only FF FE", "\xFF\xFE", u""},
        {"UTF-16BE after FE FF, a final odd byte dropped",
         std::string("\xFE\xFF"
                     "\0A\0\xE9\x20\xAC\xD8\x3D\xDE\x00"
                     "B",
                     13),
         u"A\u00E9\u20AC\U0001F600"},
        {"only FE FF", "\xFE\xFF", u""},
        {"UTF-8 without mark", "caf\xC3\xA9", u"caf\u00E9"},
        {"UTF-8 mark skipped",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9",
         u"caf\u00E9"},
        {"only the UTF-8 mark", "\xEF\xBB\xBF", u""},
        {"two bytes of the UTF-8 mark: ANSI", "\xEF\xBB", u"\u00EF\u00BB"},
        {"bytes not UTF-8 and no UTF-8 letter: ANSI (1252 here)",
         "a\xFF"
         "b\xE2\x82",
         u"a\u00FFb\u00E2\u201A"},
        {"UTF-8 with one stray 1252 byte: that byte alone in 1252",
         "D\xC3\xA9marrer\ncaf\xE9\n\xC3\xA0", u"D\u00E9marrer\ncaf\u00E9\n\u00E0"},
        {"a sequence cut short or broken is stray bytes, each alone",
         "\xC3\xA9|\xE2\x82x|\xC3|\xF0\x9F\x98", u"\u00E9|\u00E2\u201Ax|\u00C3|\u00F0\u0178\u02DC"},
        {"overlong forms and encoded surrogates are stray bytes",
         "\xF0\x9F\x98\x80|\xC0\xAF|\xED\xA0\x80", u"\U0001F600|\u00C0\u00AF|\u00ED\u00A0\u20AC"},
        {"invalid UTF-8 after the mark",
         "\xEF\xBB\xBF"
         "a\xFF"
         "b\xE2\x82",
         {u'a', 0xFFFD, u'b', 0xFFFD}},
        {"empty", "", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Printable(DecodeCsvContent(c.bytes)), Printable(c.expected)) << c.name;
    }
}

TEST(SplitCsvLine, QuotingCases) {
    using Fields = std::vector<std::u16string>;
    const std::pair<std::u16string, Fields> cases[] = {
        {u"", {u""}},
        {u"a", {u"a"}},
        {u"a,b,c", {u"a", u"b", u"c"}},
        {u"a,", {u"a", u""}},
        {u",,", {u"", u"", u""}},
        {u" a ,\tb\t", {u" a ", u"\tb\t"}},                // never trimmed
        {u"\"a,b\",c", {u"a,b", u"c"}},                    // comma inside quotes
        {u"\"say \"\"hi\"\"\",x", {u"say \"hi\"", u"x"}},  // doubled quotes
        {u"\"\"", {u""}},                                  // empty quoted field
        {u"\"\"\"\"", {u"\""}},                            // one literal quote
        {u"a\"\"b", {u"a\"\"b"}},                          // not at the start: ordinary
        {u"12\" pizza,x", {u"12\" pizza", u"x"}},          // as a hand edit writes it
        {u"ab\"c,d\"e,f", {u"ab\"c", u"d\"e", u"f"}},      // no quoting inside a field
        {u"\"a\"b\"c,d\"", {u"abc,d"}},                    // quoted: quotes switch on and off
        {u"\"open,to,the end", {u"open,to,the end"}},      // unclosed quote
        {u"x,\"a\"\"", {u"x", u"a\""}},                    // unclosed after a pair
        {u"a\rb,c\r", {u"a\rb", u"c\r"}},                  // CR is ordinary content
        {u"\u00E9,\U0001F600", {u"\u00E9", u"\U0001F600"}},
        {u"a,\"c\nd\"", {u"a", u"c~n~d"}},  // quoted: the game's line break
    };
    for (const auto& [line, expected] : cases) {
        EXPECT_EQ(SplitCsvLine(line), expected) << Printable(line);
    }
}

// A file as the key catalogue writes it: two marks, the separator line, the header and quoted
// cells, in the column order american, english, french, german, italian, spanish.
struct CatalogueRow {
    std::u16string table, hash, name;
    std::array<std::u16string, 6> texts;
};

using testing::CsvQuote;

std::string CatalogueBytes(const std::vector<CatalogueRow>& rows) {
    std::u16string text = u"sep=,\r\n\uFEFFTable,KeyHash,KeyName";
    for (const char16_t* language :
         {u"american", u"english", u"french", u"german", u"italian", u"spanish"}) {
        text += u",";
        text += language;
    }
    text += u"\r\n";
    for (const CatalogueRow& r : rows) {
        text += CsvQuote(r.table) + u"," + CsvQuote(r.hash) + u"," + CsvQuote(r.name);
        for (const auto& t : r.texts) text += u"," + CsvQuote(t);
        text += u"\r\n";
    }
    return Utf16File(text);
}

TEST(CsvReader, CatalogueReadsBackInEveryLanguageForEveryGame) {
    const std::vector<CatalogueRow> catalogue = {
        {u"MAIN",
         u"0x0056529D",
         u"FEP_STA",
         {u"Start", u"Start game", u"D\u00E9marrer", u"Starten", u"Inizia", u"Empezar"}},
        {u"MAIN",
         u"0x12345678",
         u"",
         {u"Quote \"here\"", u"a, b", u"", u"\u00FC", u"  spaced  ", u"\u00BFQu\u00E9?"}},
        {u"AMMU",
         u"0x00000001",
         u"AMMU_1",
         {u"Buy", u"Buy it", u"Acheter", u"Kaufen", u"Compra", u"Comprar"}},
        {u"main",
         u"0x00000002",
         u"LOWER",
         {u"lower", u"lower", u"lower", u"lower", u"lower", u"lower"}},
        {u"AMMU", u"0x00000003", u"AMMU_2", {u"1", u"2", u"3", u"4", u"5", u"6"}},
    };
    const std::string bytes = CatalogueBytes(catalogue);
    // Language number -> column (0 american ... 4 spanish; other numbers as 0).
    const std::pair<int, std::size_t> languages[] = {{0, 0}, {1, 2}, {2, 3}, {3, 4},
                                                     {4, 5}, {5, 0}, {-1, 0}};
    for (Game game : {Game::III, Game::VC, Game::SA}) {
        for (const auto& [language, column] : languages) {
            std::string expectedMain, expectedMissions;
            std::map<std::u16string, std::string> missions;
            for (const CatalogueRow& r : catalogue) {
                const std::u16string key = game == Game::SA && r.name.empty() ? r.hash : r.name;
                const std::string line = Printable(r.table) + "|" + Printable(key) + "|" +
                                         Printable(r.texts[column]) + "\n";
                if (r.table == u"MAIN") {
                    expectedMain += line;
                } else {
                    missions[r.table] += line;
                }
            }
            for (const auto& [name, lines] : missions) {
                expectedMissions += "[" + Printable(name) + "]\n" + lines;
            }
            sources::TextRows rows;
            ASSERT_TRUE(ReadCustomTextCsvContent(bytes, {language, game}, rows));
            EXPECT_EQ(Listing(rows), expectedMain + expectedMissions)
                << "game " << static_cast<int>(game) << " language " << language;
        }
    }
}

// The same rows in every encoding and line end the reader accepts.
TEST(CsvReader, EncodingsAndLineEndsReadTheSame) {
    const std::vector<std::u16string> lines = {
        u"Table,KeyHash,KeyName,american,french",
        u"MAIN,0x1,K1,caf\u00E9 \U0001F600,\"fr, 1\"",
        u"",
        u"MIS,0x2,K2,\"two \"\"words\"\"\",fr 2",
        u"MAIN,0x3,K3,last,fr 3",
    };
    auto join = [&lines](std::u16string_view end, bool finalEnd) {
        std::u16string text;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            text += lines[i];
            if (i + 1 < lines.size() || finalEnd) text += end;
        }
        return text;
    };
    const std::string expected =
        "MAIN|K1|caf\\u00E9 \\uD83D\\uDE00\nMAIN|K3|last\n[MIS]\nMIS|K2|two \"words\"\n";
    const std::pair<const char*, std::string> files[] = {
        {"UTF-16LE, CR LF", Utf16File(join(u"\r\n", true))},
        {"UTF-16LE, LF, no final line end", Utf16File(join(u"\n", false))},
        {"UTF-8 with mark, CR LF", "\xEF\xBB\xBF" + encoding::EncodeUtf8(join(u"\r\n", true))},
        {"UTF-8 with mark, LF", "\xEF\xBB\xBF" + encoding::EncodeUtf8(join(u"\n", true))},
        {"UTF-8 without mark, CR LF", encoding::EncodeUtf8(join(u"\r\n", false))},
        {"UTF-8 without mark, LF", encoding::EncodeUtf8(join(u"\n", true))},
        {"UTF-16LE, separator line", Utf16File(u"sep=,\r\n" + join(u"\r\n", true))},
        {"UTF-16BE, CR LF", testing::Utf16BigEndianFile(join(u"\r\n", true))},
        {"UTF-16BE, LF, no final line end", testing::Utf16BigEndianFile(join(u"\n", false))},
    };
    for (const auto& [name, bytes] : files) {
        sources::TextRows rows = PreviousRows();
        EXPECT_TRUE(ReadCustomTextCsvContent(bytes, {0, Game::VC}, rows)) << name;
        EXPECT_EQ(Listing(rows), expected) << name;
    }
}

// Spreadsheet programs write the separator line back quoted and padded; it stays the separator
// line, and the separator stays the comma whatever the line names.
TEST(CsvReader, SeparatorLineInEveryFormItIsWritten) {
    const std::u16string body = u"Table,KeyHash,KeyName,english\r\nMAIN,0x1,K1,\"a;b\"\r\n";
    const std::u16string firstLines[] = {
        u"sep=,",     u"sep=;",     u"sep=",          u"sep=\t",
        u"\"sep=,\"", u"\"sep=;\"", u"\"sep=,\",,,,", u"\"sep=,\",\"\",\"\"",
        u"\"sep\"=,", u"\"sep=,",
    };
    for (const std::u16string& first : firstLines) {
        for (const std::string& bytes :
             {Utf16File(first + u"\r\n" + body), encoding::EncodeUtf8(first + u"\n" + body)}) {
            sources::TextRows rows = PreviousRows();
            EXPECT_TRUE(ReadCustomTextCsvContent(bytes, {0, Game::SA}, rows)) << Printable(first);
            EXPECT_EQ(Listing(rows), "MAIN|K1|a;b\n") << Printable(first);
        }
    }
    // A quoted header that is no separator line stays the header.
    sources::TextRows rows = PreviousRows();
    EXPECT_TRUE(ReadCustomTextCsvContent(
        Utf16File(u"\"Table\",\"KeyHash\",\"KeyName\",\"english\"\r\nMAIN,0x1,K1,t\r\n"),
        {0, Game::SA}, rows));
    EXPECT_EQ(Listing(rows), "MAIN|K1|t\n");
}

// A read that cannot use the content leaves the stores exactly as they were; a content without
// rows empties them.
TEST(CsvReader, EarlyStopsKeepTheStoresOtherwiseTheyAreReplaced) {
    struct Case {
        const char* name;
        std::string bytes;
        bool used;
        std::string stores;
    };
    const Case cases[] = {
        {"empty", "", false, kPreviousRows},
        {"one byte", "M", false, kPreviousRows},
        {"only a separator line", "sep=,", false, kPreviousRows},
        {"only a separator line and its line end", Utf16File(u"sep=,\r\n"), false, kPreviousRows},
        {"only a quoted separator line", Utf16File(u"\"sep=,\",,\r\n"), false, kPreviousRows},
        {"only FF FE", "\xFF\xFE", true, ""},
        {"only the UTF-8 mark", "\xEF\xBB\xBF", true, ""},
        {"header without rows", Utf16File(u"Table,KeyHash,KeyName,american\r\n"), true, ""},
        {"separator line then an empty line", "sep=,\n\n", true, ""},
    };
    for (const Case& c : cases) {
        sources::TextRows rows = PreviousRows();
        EXPECT_EQ(ReadCustomTextCsvContent(c.bytes, {0, Game::III}, rows), c.used) << c.name;
        EXPECT_EQ(Listing(rows), c.stores) << c.name;
    }
}

TEST(CsvReader, RowsTablesAndLineContent) {
    const std::u16string text =
        u"Table,KeyHash,KeyName,american,french\n"
        u"MAIN,0x1,SHORT,only american\n"      // too few fields for french: dropped
        u"MAIN,0x2,EXTRA,am,fr,more,fields\n"  // more fields than the header: read
        u"main,0x3,LOWER,am,fr lower\n"        // not MAIN: a mission table of that name
        u",0x4,NOTAB,am,fr empty table\n"      // the empty table name is a table too
        u"\n\r\n"                              // empty lines
        u",,,,\n"                              // a row of empty fields
        u"MAIN,0x5,DUP,am,first\n"
        u"MAIN,0x6,DUP,am,second\n"     // duplicates stay
        u"MAIN,0x7,CR,am,in\rside\r\n"  // inner CR stays, final CR goes
        u"MAIN,0x8,QLF,am,\"line\n"     // a quoted line break stays in the field...
        u"break\",x\n";                 // ...as the game's line break
    sources::TextRows rows;
    ASSERT_TRUE(ReadCustomTextCsvContent(encoding::EncodeUtf8(text), {1, Game::VC}, rows));
    EXPECT_EQ(Listing(rows),
              "MAIN|EXTRA|fr\n"
              "MAIN|DUP|first\n"
              "MAIN|DUP|second\n"
              "MAIN|CR|in\\u000Dside\n"
              "MAIN|QLF|line break\n"  // Vice City breaks no line at ~n~
              "[]\n"
              "|NOTAB|fr empty table\n"
              "||\n"
              "[main]\n"
              "main|LOWER|fr lower\n");
}

// The stores are refilled in place; what a read leaves behind must be exactly what reading the
// same file into empty stores gives, whatever the previous read held.
TEST(CsvReader, ReadingOverAnotherReadLeavesNothingBehind) {
    const std::string big = encoding::EncodeUtf8(
        u"T,H,N,american\n"
        u"MAIN,1,A,a long text that needs memory of its own\nMAIN,2,B,b\nMAIN,3,C,c\n"
        u"T1,4,D,d\nT1,5,E,e\nT2,6,F,f\n");
    const std::string small = encoding::EncodeUtf8(
        u"T,H,N,american\n"
        u"T2,7,G,g\nMAIN,8,H,h\nT3,9,I,i\nT2,10,J,a text longer than the one it replaces\n"
        u"T2,11,K,k\n");
    const std::string empty = encoding::EncodeUtf8(u"T,H,N,american\n");
    for (Game game : {Game::III, Game::SA}) {
        std::map<std::string, std::string> alone;
        for (const std::string* file : {&big, &small, &empty}) {
            sources::TextRows rows;
            ASSERT_TRUE(ReadCustomTextCsvContent(*file, {0, game}, rows));
            alone[*file] = Listing(rows);
        }
        for (const std::string* first : {&big, &small, &empty}) {
            for (const std::string* second : {&big, &small, &empty}) {
                sources::TextRows rows;
                ASSERT_TRUE(ReadCustomTextCsvContent(*first, {0, game}, rows));
                ASSERT_TRUE(ReadCustomTextCsvContent(*second, {0, game}, rows));
                EXPECT_EQ(Listing(rows), alone[*second]);
            }
        }
    }
}

// San Andreas takes the key name, or the key hash text where the name is empty; the other games
// always take the key name.
TEST(CsvReader, KeyColumnOfEachGame) {
    const std::u16string text =
        u"Table,KeyHash,KeyName,american\n"
        u"MAIN,0xAB,NAME,t1\n"
        u"MAIN,0xCD,,t2\n"
        u"MAIN,0xEF,\"\",t3\n"
        u"MAIN,,,t4\n";
    const std::pair<Game, std::string> cases[] = {
        {Game::III, "MAIN|NAME|t1\nMAIN||t2\nMAIN||t3\nMAIN||t4\n"},
        {Game::VC, "MAIN|NAME|t1\nMAIN||t2\nMAIN||t3\nMAIN||t4\n"},
        {Game::SA, "MAIN|NAME|t1\nMAIN|0xCD|t2\nMAIN|0xEF|t3\nMAIN||t4\n"},
    };
    for (const auto& [game, expected] : cases) {
        sources::TextRows rows;
        ASSERT_TRUE(ReadCustomTextCsvContent(Utf16File(text), {0, game}, rows));
        EXPECT_EQ(Listing(rows), expected) << static_cast<int>(game);
    }
}

// Without a language column every row is read, its text being its own table name; rows too
// short for a key field get the empty key (San Andreas: the key hash text where there is one),
// and nothing is read past a row's last field.
TEST(CsvReader, HeaderWithoutLanguageColumn) {
    const std::u16string text =
        u"Table,KeyHash,KeyName\n"
        u"MAIN,0x1,NAME\n"
        u"MAIN,0x2\n"
        u"MAIN\n";
    const std::pair<Game, std::string> cases[] = {
        {Game::III, "MAIN|NAME|MAIN\nMAIN||MAIN\nMAIN||MAIN\n"},
        {Game::VC, "MAIN|NAME|MAIN\nMAIN||MAIN\nMAIN||MAIN\n"},
        {Game::SA, "MAIN|NAME|MAIN\nMAIN|0x2|MAIN\nMAIN||MAIN\n"},
    };
    for (const auto& [game, expected] : cases) {
        sources::TextRows rows;
        ASSERT_TRUE(ReadCustomTextCsvContent(encoding::EncodeUtf8(text), {2, game}, rows));
        EXPECT_EQ(Listing(rows), expected) << static_cast<int>(game);
    }
}

// After the UTF-8 mark invalid UTF-8 becomes U+FFFD; without a mark the file is read in the
// ANSI code page (1252 here), as spreadsheet programs save plain "CSV".
TEST(CsvReader, InvalidUtf8AfterTheMarkBecomesReplacementCharacters) {
    sources::TextRows rows;
    ASSERT_TRUE(ReadCustomTextCsvContent(
        "\xEF\xBB\xBFTable,KeyHash,KeyName,american\nMAIN,0x1,K\xC3,t\xED\xA0\x80x\n",
        {0, Game::III}, rows));
    EXPECT_EQ(Listing(rows), "MAIN|K\\uFFFD|t\\uFFFD\\uFFFD\\uFFFDx\n");
}

// Runs `body` once with each scan the processor supports, and leaves the fastest in use.
template <class Body>
void ForEachScanKind(Body body) {
    const sources::csv::ScanKind before = sources::csv::CurrentScanKind();
    for (sources::csv::ScanKind kind : sources::csv::SupportedScanKinds()) {
        SCOPED_TRACE(sources::csv::ScanKindName(kind));
        sources::csv::UseScanKind(kind);
        body();
    }
    sources::csv::UseScanKind(before);
}

// What spreadsheet programs and text editors save, each read as the user meant it.
TEST(CsvReader, WhatSpreadsheetsAndEditorsSave) {
    struct Case {
        const char* name;
        std::string bytes;
        sources::CsvReadOptions options;
        std::string rows;
    };
    const std::u16string header = u"Table,KeyHash,KeyName,american,english,french";
    auto utf8 = [](std::u16string_view text) { return encoding::EncodeUtf8(text); };
    const Case cases[] = {
        {"UTF-16 with tabs (Unicode Text)",
         Utf16File(u"Table\tKeyHash\tKeyName\tamerican\tfrench\r\n"
                   u"MAIN\t0x1\tK1\tHi, you\t\"Salut\tvous\"\r\n"),
         {1, Game::VC},
         "MAIN|K1|Salut\\u0009vous\n"},
        {"UTF-8 with semicolons (CSV UTF-8 in a French locale)",
         "\xEF\xBB\xBF" + utf8(u"sep=;\r\nTable;KeyHash;KeyName;american;french\r\n"
                               u"MAIN;0x1;K1;Hi;\"D\u00E9j\u00E0; vu, oui\"\r\n"),
         {1, Game::VC},
         "MAIN|K1|D\\u00E9j\\u00E0; vu, oui\n"},
        {"a comma in the header wins over tabs and semicolons",
         utf8(u"Table,KeyHash,KeyName,american;x\tz\nMAIN,0x1,K1,a;b\tc\n"),
         {},
         "MAIN|K1|a;b\\u0009c\n"},
        {"commas inside quotes do not count for the separator",
         utf8(u"\"Ta,ble\";KeyHash;KeyName;american\nMAIN;0x1;K1;a,b\n"),
         {},
         "MAIN|K1|a,b\n"},
        {"ANSI save: not UTF-8, no mark",
         "Table,KeyHash,KeyName,american\nMAIN,0x1,K1,caf\xE9 \x80\n",
         {},
         "MAIN|K1|caf\\u00E9 \\u20AC\n"},
        {"UTF-8 with a byte pasted in from 1252: that byte alone is read in 1252",
         utf8(header + u"\nMAIN,0x1,K1,D\u00E9marrer,en,fr\n") +
             "MAIN,0x2,K2,caf\xE9,en,fr\nMAIN,0x3,K3,\"\xE0\n\u00E0\",en,fr\n",
         {},
         "MAIN|K1|D\\u00E9marrer\nMAIN|K2|caf\\u00E9\nMAIN|K3|\\u00E0 \\u00E0\n"},
        {"valid UTF-8 without a mark stays UTF-8",
         utf8(u"T,H,N,american\nMAIN,1,K1,caf\u00E9\n"),
         {},
         "MAIN|K1|caf\\u00E9\n"},
        {"a cell over two lines, CR LF",
         Utf16File(header + u"\r\nMAIN,0x1,K1,\"one\r\ntwo\",en,fr\r\nMAIN,0x2,K2,next,en,fr\r\n"),
         {},
         "MAIN|K1|one two\nMAIN|K2|next\n"},
        {"a cell over three lines, LF, with quotes and a separator",
         utf8(header + u"\nMAIN,0x1,K1,\"a \"\"b\"\",\n\nc\",en,fr\n"),
         {},
         "MAIN|K1|a \"b\",  c\n"},
        {"San Andreas breaks the line there: ~n~",
         utf8(header + u"\nMAIN,0x1,K1,\"a \"\"b\"\",\r\n\nc\",en,fr\n"),
         {0, Game::SA},
         "MAIN|K1|a \"b\",~n~~n~c\n"},
        {"a carriage return alone in quotes is content",
         utf8(header + u"\nMAIN,0x1,K1,\"a\rb\",en,fr\n"),
         {},
         "MAIN|K1|a\\u000Db\n"},
        {"a quote never closed ends its field at the line's end",
         utf8(header + u"\nMAIN,0x1,K1,\"open, all\nMAIN,0x2,K2,next,en,fr\n"),
         {},
         "MAIN|K1|open, all\nMAIN|K2|next\n"},
        {"a quote in an unquoted field is ordinary",
         utf8(header + u"\nMAIN,0x1,K1,12\" pizza,en,fr\nMAIN,0x2,K2,a\"b\"c,en,fr\n"),
         {},
         "MAIN|K1|12\" pizza\nMAIN|K2|a\"b\"c\n"},
        {"empty cells fall back to american, then english",
         utf8(header + u"\nMAIN,1,FR,am,en,fr\nMAIN,2,AM,am,en,\nMAIN,3,EN,,en,\"\"\n"
                       u"MAIN,4,NONE,,,\nMAIN,5,SHORT,am,en\n"),
         {1, Game::VC, {}, true},
         "MAIN|FR|fr\nMAIN|AM|am\nMAIN|EN|en\nMAIN|NONE|\n"},
        {"without the fallback empty cells stay empty",
         utf8(header + u"\nMAIN,1,FR,am,en,fr\nMAIN,2,AM,am,en,\n"),
         {1, Game::VC, {}, false},
         "MAIN|FR|fr\nMAIN|AM|\n"},
        {"english, chosen for want of american, falls back to nothing else",
         utf8(u"T,H,N,english,russian\nMAIN,1,K,,ru\n"),
         {0, Game::VC, {}, true},
         "MAIN|K|\n"},
        {"a column by name, whatever the language",
         utf8(u"T,H,N,american,english,Russian \nMAIN,1,K1,am,en,ru\nMAIN,2,K2,am,en,\n"),
         {3, Game::VC, u" RUSSIAN", true},
         "MAIN|K1|ru\nMAIN|K2|am\n"},
        {"a column name the header lacks reads american",
         utf8(u"T,H,N,english,american\nMAIN,1,K1,en,am\n"),
         {2, Game::VC, u"polish", true},
         "MAIN|K1|am\n"},
    };
    ForEachScanKind([&] {
        for (const Case& c : cases) {
            sources::TextRows rows;
            ASSERT_TRUE(ReadCustomTextCsvContent(c.bytes, c.options, rows)) << c.name;
            EXPECT_EQ(Listing(rows), c.rows) << c.name;
        }
    });
}

// Every scan reads a large file of every shape the same: separators, quotes, quote pairs, line
// breaks inside and outside quotes, at every position relative to the 64-unit steps.
TEST(CsvReader, EveryScanReadsTheSameRows) {
    std::mt19937 random(7);
    const char16_t pieces[] = {u',', u';', u'\t', u'"', u'\n', u'\r', u'a', u'\u00E9', u'\u2C2C'};
    for (const char16_t* headerLine : {u"T,H,N,american,english\n", u"T\tH\tN\tamerican\n"}) {
        std::u16string text = headerLine;
        for (int i = 0; i < 20000; ++i) text += pieces[random() % std::size(pieces)];
        std::map<std::string, int> listings;
        ForEachScanKind([&] {
            sources::TextRows rows;
            ASSERT_TRUE(ReadCustomTextCsvContent(Utf16File(text), {0, Game::SA, {}, true}, rows));
            ++listings[Listing(rows)];
        });
        EXPECT_EQ(listings.size(), 1u);
    }
}

// A file long enough to cross many steps of 64 units and blocks of 4096, whose cells take every
// shape (quoted with separators, quote pairs and line breaks, quotes inside unquoted cells,
// empty lines between rows) at every offset: each scan reads back exactly the texts written.
TEST(CsvReader, LongFileReadsBackEveryCellWhereverItFalls) {
    struct Shape {
        std::u16string cell;      // as written
        std::u16string expected;  // as read
    };
    const Shape shapes[] = {
        {u"plain", u"plain"},
        {u"\"a, b\"", u"a, b"},
        {u"\"say \"\"hi\"\"\"", u"say \"hi\""},
        {u"\"one\r\ntwo\nthree\"", u"one two three"},  // Vice City: no line break token
        {u"12\" pizza, \"", u"12\" pizza"},
        {u"", u""},
        {u"\"\"", u""},
        {u"\"ab\"cd", u"abcd"},
    };
    std::u16string text = u"Table,KeyHash,KeyName,american,english\r\n";
    std::vector<std::u16string> expected;
    for (int i = 0; i < 3000; ++i) {
        const Shape& shape = shapes[i % std::size(shapes)];
        const std::u16string padding(static_cast<std::size_t>(i % 61), u'x');
        const std::u16string number(std::u16string(u"0123456789").substr(i % 10, 1));
        text += u"MAIN,0x" + number + u",K" + padding + u"," + shape.cell + u"," + padding +
                u"\"e,n\"\r\n";
        if (i % 7 == 0) text += u"\r\n";
        if (i % 11 == 0) text += u"\n";
        expected.push_back(shape.expected);
    }
    ForEachScanKind([&] {
        sources::TextRows rows;
        ASSERT_TRUE(ReadCustomTextCsvContent(Utf16File(text), {0, Game::VC}, rows));
        ASSERT_EQ(rows.Main().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(rows.Main()[i].text, expected[i]) << "row " << i;
            ASSERT_EQ(rows.Main()[i].key, u"K" + std::u16string(i % 61, u'x')) << "row " << i;
        }
    });
}

// The bytes of a file as a source gives them, in order, failing from byte `failFrom` on.
class FileSource final : public sources::CsvByteSource {
public:
    FileSource(const std::string& bytes, std::size_t failFrom)
        : bytes_(bytes), failFrom_(failFrom) {}
    bool Read(char* to, std::size_t size) override {
        if (at_ + size > std::min(failFrom_, bytes_.size())) return false;
        std::memcpy(to, bytes_.data() + at_, size);
        at_ += size;
        return true;
    }

private:
    const std::string& bytes_;
    std::size_t failFrom_;
    std::size_t at_ = 0;
};

// A large file is read whole; a read that fails part way, wherever it fails, leaves the previous
// rows as they were.
TEST(CsvReader, FileReadGivesEveryRowOrKeepsThePreviousOnes) {
    std::u16string text = u"Table,KeyHash,KeyName,american\r\n";
    constexpr int kRows = 16000;
    for (int i = 0; i < kRows; ++i) {
        const auto n = encoding::DecodeUtf8(std::to_string(i));
        text += u"MAIN,0x1,K" + n + u",\"text, " + n + u"\"\r\n";
    }
    const std::string utf16 = Utf16File(text);
    const std::string utf16be = testing::Utf16BigEndianFile(text);
    const std::string utf8 = encoding::EncodeUtf8(text);
    const std::size_t whole = std::string::npos;
    struct Case {
        const char* name;
        const std::string& bytes;
        std::size_t failFrom;
    };
    const Case cases[] = {
        {"UTF-16", utf16, whole},
        {"UTF-16BE", utf16be, whole},
        {"UTF-8", utf8, whole},
        {"UTF-16, its mark unreadable", utf16, 1},
        {"UTF-16 failing early", utf16, 1000},
        {"UTF-16 failing half way", utf16, utf16.size() / 2},
        {"UTF-16 failing at its last byte", utf16, utf16.size() - 1},
        {"UTF-16BE failing half way", utf16be, utf16be.size() / 2},
        {"UTF-8 failing half way", utf8, utf8.size() / 2},
    };
    for (const Case& c : cases) {
        FileSource source(c.bytes, c.failFrom);
        sources::TextRows rows = PreviousRows();
        sources::CsvReadReport report;
        sources::CsvReadOptions options{0, Game::VC};
        options.report = &report;
        const bool read = sources::ReadCustomTextCsvFrom(c.bytes.size(), source, options, rows);
        if (c.failFrom != whole) {
            EXPECT_FALSE(read) << c.name;
            EXPECT_EQ(report.outcome, sources::CsvReadReport::Outcome::Unreadable) << c.name;
            EXPECT_TRUE(Listing(rows) == kPreviousRows) << c.name;  // (too long to print)
            continue;
        }
        ASSERT_TRUE(read) << c.name;
        ASSERT_EQ(rows.Main().size(), static_cast<std::size_t>(kRows)) << c.name;
        for (int i : {0, kRows / 2, kRows - 1}) {
            const auto n = encoding::DecodeUtf8(std::to_string(i));
            EXPECT_EQ(rows.Main()[i].key, u"K" + n) << c.name;
            EXPECT_EQ(rows.Main()[i].text, u"text, " + n) << c.name;
        }
    }
}

// A text load takes the language number from the game's memory (a signed byte in III and San
// Andreas, 32 bits in Vice City) and the key rule of the active game.
TEST(CsvReader, ReadsTheGamesCurrentLanguageFromItsMemory) {
    struct Case {
        Game game;
        std::int32_t stored;
        const char16_t* keyWithoutName;
        const char16_t* text;
    };
    const Case cases[] = {
        {Game::III, 1, u"", u"fr"},    {Game::III, 255, u"", u"am"},
        {Game::VC, 4, u"", u"es"},     {Game::VC, 255, u"", u"am"},
        {Game::SA, 2, u"0xAB", u"de"}, {Game::SA, 0xFF, u"0xAB", u"am"},
    };
    for (const Case& c : cases) {
        host::ResetStandInGame();
        host::SelectGame(c.game);
        testing::PlaceSupportedRelease(c.game);
        void* where = host::GameToHost(*host::LanguageNumberAddress());
        if (host::ActiveGame().languageIs32Bit) {
            std::memcpy(where, &c.stored, 4);
        } else {
            *static_cast<std::uint8_t*>(where) = static_cast<std::uint8_t>(c.stored);
        }
        testing::TempGameFolder dir;
        dir.Write("quarnby_mods\\Glossmill\\gxt.csv",
                  Utf16File(u"Table,KeyHash,KeyName,american,french,german,spanish\r\n"
                            u"MAIN,0xAB,,am,fr,de,es\r\nMAIN,0xAB,NAME,am,fr,de,es\r\n"));
        core::Settings().Reset();
        const core::TextLoadInput input = core::ReadTextLoadInput();
        sources::TextRows rows = PreviousRows();
        ASSERT_TRUE(core::LoadTexts(input, rows).report.csvRead);
        ASSERT_EQ(rows.Main().size(), 2u) << static_cast<int>(c.game);
        EXPECT_EQ(rows.Main()[0].key, c.keyWithoutName) << static_cast<int>(c.game);
        EXPECT_EQ(rows.Main()[1].key, u"NAME") << static_cast<int>(c.game);
        EXPECT_EQ(rows.Main()[1].text, c.text)
            << static_cast<int>(c.game) << " stored " << c.stored;
    }
    host::ResetStandInGame();
}

}  // namespace
}  // namespace glossmill
