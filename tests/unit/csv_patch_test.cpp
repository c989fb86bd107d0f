// Changes to an existing CSV file in its own form: cells set, columns inserted, rows added and
// removed, every other byte as it was, in each encoding, separator and line end.
#include "sources/csv_patch.h"

#include <gtest/gtest.h>

#include "support/csv_files.h"

namespace glossmill {
namespace {

using namespace std::string_literals;
using sources::CsvPatch;

std::string Patched(const CsvPatch& csv) {
    std::string bytes, problem;
    EXPECT_TRUE(csv.Write(bytes, problem)) << problem;
    return bytes;
}

// One user file, in the forms spreadsheets and editors save, each patched the same way:
// a cell set on a row whose quoted cell spans two lines, a companion column inserted after
// "french", a row removed, one added before another and one at the end.
TEST(CsvPatch, ChangesOnlyWhatItIsAskedToInEveryForm) {
    struct Case {
        const char* what;
        std::string in, out;
        std::u16string twoLines;
    };
    const Case cases[] = {
        {"UTF-16 catalogue, CR LF, sep line, second mark",
         testing::Utf16File(u"sep=,\r\n\uFEFFTable,KeyHash,KeyName,american,french\r\n"
                            u"MAIN,,TWO,\"line one\r\nline two\",deux\r\n"
                            u"\r\n"
                            u"MAIN,,ONE,one,\"un\"\r\n"
                            u"MAIN,,GONE,x,y\r\n"
                            u"MAIN,,SHORT\r\n"),
         testing::Utf16File(u"sep=,\r\n\uFEFFTable,KeyHash,KeyName,american,french,french@state\r\n"
                            u"MAIN,,TWO,\"line one\r\nline two\",\"deux, trois\"\r\n"
                            u"\r\n"
                            u"MAIN,,NEW,n\u00E9,\"\"\"q\"\"\"\r\n"
                            u"MAIN,,ONE,one,\"un\",new\r\n"
                            u"MAIN,,SHORT\r\n"
                            u"MAIN,,LAST\r\n"),
         u"line one\r\nline two"},
        {"UTF-8 with mark, semicolons, LF, no final line feed",
         "\xEF\xBB\xBFTable;KeyHash;KeyName;american;french\n"
         "MAIN;;TWO;\"line one\nline two\";deux\n"
         "\n"
         "MAIN;;ONE;one;\"un\"\n"
         "MAIN;;GONE;x;y\n"
         "MAIN;;SHORT"s,
         "\xEF\xBB\xBFTable;KeyHash;KeyName;american;french;french@state\n"
         "MAIN;;TWO;\"line one\nline two\";deux, trois\n"
         "\n"
         "MAIN;;NEW;n\xC3\xA9;\"\"\"q\"\"\"\n"
         "MAIN;;ONE;one;\"un\";new\n"
         "MAIN;;SHORT\n"
         "MAIN;;LAST\n"s,
         u"line one\nline two"},
        {"ANSI (code page 1252), tabs",
         "Table\tKeyHash\tKeyName\tamerican\tfrench\r\n"
         "MAIN\t\tTWO\t\"line one\r\nline two\"\tdeux\r\n"
         "\r\n"
         "MAIN\t\tONE\tone\t\"un\"\r\n"
         "MAIN\t\tGONE\tx\ty\xE9\r\n"
         "MAIN\t\tSHORT\r\n"s,
         "Table\tKeyHash\tKeyName\tamerican\tfrench\tfrench@state\r\n"
         "MAIN\t\tTWO\t\"line one\r\nline two\"\tdeux, trois\r\n"
         "\r\n"
         "MAIN\t\tNEW\tn\xE9\t\"\"\"q\"\"\"\r\n"
         "MAIN\t\tONE\tone\t\"un\"\tnew\r\n"
         "MAIN\t\tSHORT\r\n"
         "MAIN\t\tLAST\r\n"s,
         u"line one\r\nline two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CsvPatch csv;
        std::string problem;
        ASSERT_TRUE(csv.Open(c.in, problem)) << problem;
        ASSERT_EQ(csv.Columns(), 5u);
        EXPECT_EQ(csv.ColumnName(0), u"Table");
        ASSERT_EQ(csv.Rows(), 4u);
        EXPECT_EQ(csv.Cell(0, 3), c.twoLines);
        EXPECT_EQ(csv.Cell(1, 4), u"un");
        EXPECT_EQ(csv.Fields(3), 3u);
        EXPECT_EQ(csv.Cell(3, 4), u"");
        EXPECT_EQ(csv.LineOf(1), c.in[0] == '\xFF' ? 6u : 5u);
        EXPECT_FALSE(csv.Changed());
        EXPECT_EQ(Patched(csv), c.in);  // nothing asked, nothing changed

        const std::size_t french = *csv.FindColumn(u"french");
        csv.InsertColumn(french + 1, u"french@state");
        csv.SetCell(0, french, u"deux, trois");  // quoted only where the separator needs it
        csv.SetCell(1, french + 1, u"new");
        csv.SetCell(3, french + 1, u"");  // an empty cell past a short row's end adds nothing
        csv.RemoveRow(2);
        csv.AddRow({u"MAIN", u"", u"LAST"});
        const CsvPatch::RowId added = csv.AddRow({u"MAIN", u"", u"NEW", u"n\u00E9", u"\"q\""}, 1);
        EXPECT_EQ(csv.Cell(added, 3), u"n\u00E9");
        EXPECT_TRUE(csv.RowRemoved(2));
        EXPECT_EQ(csv.ColumnName(french + 1), u"french@state");
        EXPECT_TRUE(Patched(csv) == c.out) << Patched(csv);
    }
}

TEST(CsvPatch, ReadsCellsInTheFileEncodingAndRefusesWhatItCannotWrite) {
    // UTF-16 big-endian stays so; a cell set to a letter outside the ANSI code page is refused.
    CsvPatch wide;
    std::string problem;
    ASSERT_TRUE(wide.Open(testing::Utf16BigEndianFile(u"T,H,N,a\r\nM,,K,\u4E2D\r\n"), problem));
    EXPECT_EQ(wide.Cell(0, 3), u"\u4E2D");
    wide.SetCell(0, 3, u"\u00E9\u4E2E");
    EXPECT_TRUE(Patched(wide) == testing::Utf16BigEndianFile(u"T,H,N,a\r\nM,,K,\u00E9\u4E2E\r\n"));

    CsvPatch ansi;
    ASSERT_TRUE(ansi.Open("T,H,N,a\nM,,K,caf\xE9\n"s, problem));
    EXPECT_EQ(ansi.Encoding(), sources::CsvReadReport::Encoding::Ansi);
    EXPECT_EQ(ansi.Cell(0, 3), u"caf\u00E9");
    ansi.SetCell(0, 3, u"\u4E2D");
    std::string bytes;
    problem.clear();
    EXPECT_FALSE(ansi.Write(bytes, problem));
    EXPECT_NE(problem.find("cannot hold"), std::string::npos) << problem;
    // Bytes that would turn the ANSI file into UTF-8 for the reader ("Ã©" is C3 A9).
    ansi.SetCell(0, 3, u"\u00C3\u00A9");
    problem.clear();
    EXPECT_FALSE(ansi.Write(bytes, problem));
    EXPECT_NE(problem.find("UTF-8"), std::string::npos) << problem;

    // A file without a mark that is UTF-8 stays UTF-8, a stray byte read in the code page.
    CsvPatch utf8;
    ASSERT_TRUE(utf8.Open("T,H,N,a\nM,,K,\xC3\xA9\xE9\n"s, problem));
    EXPECT_EQ(utf8.Cell(0, 3), u"\u00E9\u00E9");
    utf8.SetCell(0, 2, u"\u00E8");
    EXPECT_EQ(Patched(utf8), "T,H,N,a\nM,,\xC3\xA8,\xC3\xA9\xE9\n"s);

    CsvPatch none;
    EXPECT_FALSE(none.Open("sep=,\r\n"s, problem));
    EXPECT_EQ(problem, "no header row");
}

}  // namespace
}  // namespace glossmill
