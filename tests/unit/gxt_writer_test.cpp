// The GXT writer of the three layouts, read back through the project's GXT readers.
#include "gxt/gxt_writer.h"

#include <gtest/gtest.h>

#include "gxt/gxt_reader.h"
#include "support/gxt_writer.h"
#include "support/readable_text.h"

namespace glossmill {
namespace {

using gxt::GxtEntry;
using gxt::GxtHashedKey;
using gxt::GxtTableKeys;
using gxt::GxtWideKey;

using testing::Le32At;

// The file's entries as DescribeGxtEntries shows them.
std::string Describe(const std::string& file) {
    // A file the reader rejects yields this marker rather than an empty description, so a failing
    // comparison shows what went wrong.
    std::vector<GxtEntry> entries;
    if (!gxt::ReadGxtBytes(file, entries)) return "<not a GXT file>";
    return testing::DescribeGxtEntries(entries);
}

TEST(GxtWriter, KeyBlockLayoutReadsBackInTheOrderGiven) {
    // NINECHARS has nine characters and comes back as NINECHAR, so key names are cut to eight
    // bytes; the entries also come back in the order given, not sorted.
    const std::string file = gxt::WriteKeyBlockGxt({{"ZED", u"last\u00E9\u0141"},
                                                    {"A", u""},
                                                    {"EIGHTCHR", u"full name"},
                                                    {"NINECHARS", u"cut"}});
    EXPECT_EQ(gxt::RecogniseGxtLayout(file), gxt::GxtLayout::KeyBlock);
    EXPECT_EQ(Describe(file),
              "MAIN/ZED/" + gxt::FormatKeyHash(gxt::GxtKeyHash("ZED")) + "=last\\u00E9\\u0141\n" +
                  "MAIN/A/" + gxt::FormatKeyHash(gxt::GxtKeyHash("A")) + "=\n" + "MAIN/EIGHTCHR/" +
                  gxt::FormatKeyHash(gxt::GxtKeyHash("EIGHTCHR")) + "=full name\n" +
                  "MAIN/NINECHAR/" + gxt::FormatKeyHash(gxt::GxtKeyHash("NINECHAR")) + "=cut\n");
    // Sizes as the game reads them: 4 entries of 12 bytes; texts of 6+1, 0+1, 9+1, 3+1 units.
    EXPECT_EQ(Le32At(file, 4), 48u);
    // The TKEY header of 8 bytes plus the 48 bytes of entries puts the TDAT block at offset 56.
    EXPECT_EQ(file.substr(56, 4), "TDAT");
    // 7 + 1 + 10 + 4 = 22 units of two bytes each.
    EXPECT_EQ(Le32At(file, 60), 2u * 22);
    // The texts start at 64, after the TDAT header, and nothing follows them.
    EXPECT_EQ(file.size(), 64u + 44);
}

TEST(GxtWriter, TableLayoutKeepsMainAtItsOffsetAndNamesBeforeOtherBlocks) {
    // EMPTY has no keys, yet its name still gets a directory entry and a block below.
    const std::string file = gxt::WriteTableGxt(
        {{"MAIN", {{"K1", u"one"}}}, {"MISSION8", {{"M1", u"m"}, {"M2", u"n"}}}, {"EMPTY", {}}});
    EXPECT_EQ(Describe(file), "MAIN/K1/" + gxt::FormatKeyHash(gxt::GxtKeyHash("K1")) +
                                  "=one\nMISSION8/M1/" + gxt::FormatKeyHash(gxt::GxtKeyHash("M1")) +
                                  "=m\nMISSION8/M2/" + gxt::FormatKeyHash(gxt::GxtKeyHash("M2")) +
                                  "=n\n");
    // At 12 bytes per entry, 36 is an 8-byte name plus a 4-byte offset for each of the three
    // tables.
    EXPECT_EQ(Le32At(file, 4), 36u);  // three directory entries
    // MAIN's offset points straight at its TKEY block, while each other table's offset points at
    // its 8-byte name, which comes just before its TKEY.
    EXPECT_EQ(file.substr(Le32At(file, 16), 4), "TKEY");
    EXPECT_EQ(file.substr(Le32At(file, 28), 12), std::string("MISSION8TKEY"));
    // Names shorter than eight bytes are padded with NULs.
    EXPECT_EQ(file.substr(Le32At(file, 40), 12), std::string("EMPTY\0\0\0TKEY", 12));
}

TEST(GxtWriter, HashedTableLayoutStoresHashesHeaderAndEightBitTexts) {
    const std::string file =
        gxt::WriteHashedTableGxt({{"MAIN", {{0x0056529Du, "Start"}, {0xFFFFFFFFu, "\x80\x41\xE9"}}},
                                  {"AMBULAE", {{0x00000001u, ""}}}});
    EXPECT_EQ(file.substr(0, 8), std::string("\x04\x00\x08\x00TABL", 8));
    // Hashed entries have no key names, so the name between the slashes is empty; the byte 0x80
    // reads back as U+20AC and 0xE9 as U+00E9.
    EXPECT_EQ(Describe(file),
              "MAIN//0x0056529D=Start\nMAIN//0xFFFFFFFF=\\u20ACA\\u00E9\nAMBULAE//0x00000001=\n");
    // The count covers the keys of every table, not only MAIN.
    EXPECT_EQ(gxt::CountGxtKeys(file), 3u);
}

}  // namespace
}  // namespace glossmill
