// The GXT readers of the three layouts, the key hash, and their behaviour on damaged files.
#include "gxt/gxt_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/game_folder.h"
#include "support/gxt_writer.h"
#include "support/readable_text.h"

namespace glossmill {
namespace {

using namespace std::string_literals;
using gxt::GxtEntry;
using gxt::GxtLayout;
using testing::GxtKey;
using testing::GxtTable;
using testing::Le32;
using testing::NameField;
using testing::Utf16Le;

using testing::DescribeGxtEntries;

// Wraps ReadGxtBytes for files that must be recognised: a file it rejects records a test failure
// here, and the entries it appended are returned either way.
std::vector<GxtEntry> Read(const std::string& bytes) {
    std::vector<GxtEntry> entries;
    EXPECT_TRUE(gxt::ReadGxtBytes(bytes, entries));
    return entries;
}

// A key-block file from (text offset, name) entries, the text data, and T (default: its size).
std::string KeyBlockFile(const std::vector<std::pair<std::int32_t, std::string>>& keys,
                         const std::string& data, std::optional<std::uint32_t> t = {}) {
    // Each key entry is 12 bytes, a 4-byte text offset followed by the 8-byte name field; the
    // "TKEY" size is the byte length of these entries, not a count.
    std::string entries;
    for (const auto& [offset, name] : keys) {
        // The cast keeps the bit pattern, so an offset of -4 is stored as 0xFFFFFFFC and reaches
        // the reader as a negative offset.
        entries += Le32(static_cast<std::uint32_t>(offset)) + NameField(name);
    }
    // T is normally the data's length, but a caller may give a smaller value, so bytes past T are
    // left in the file, or a larger one, beyond its end.
    return "TKEY" + Le32(static_cast<std::uint32_t>(entries.size())) + entries + "TDAT" +
           Le32(t ? *t : static_cast<std::uint32_t>(data.size())) + data;
}

// "abc" and "ABC" share 0xA3830348 because the name is upper-cased before the CRC, and the empty
// name hashes to 0.
TEST(GxtKeyHash, IsZlibCrc32OfTheUpperCasedName) {
    const std::pair<std::string, std::uint32_t> cases[] = {
        {"", 0x00000000u},
        {"abc", 0xA3830348u},
        {"ABC", 0xA3830348u},
        {"123456789", 0xCBF43926u},  // the CRC-32 check value
        // San Andreas's own hash is the same CRC without the final inversion.
        {"FEP_STA", ~0x0056529Du},
        {"fec_msl", ~0x005EDBCFu},
        {"LG_28", ~0x008F584Cu},
    };
    for (const auto& [name, hash] : cases) EXPECT_EQ(gxt::GxtKeyHash(name), hash) << name;
    // Only a-z change: bytes beyond ASCII keep their case.
    EXPECT_NE(gxt::GxtKeyHash("\xE9"), gxt::GxtKeyHash("\xC9"));

    // The hash is always written as 0x and eight upper-case hex digits, zero-padded: 0xABCDEF
    // becomes 0x00ABCDEF.
    EXPECT_EQ(gxt::FormatKeyHash(0xA3830348u), "0xA3830348");
    EXPECT_EQ(gxt::FormatKeyHash(0), "0x00000000");
    EXPECT_EQ(gxt::FormatKeyHash(0xABCDEFu), "0x00ABCDEF");
}

// "TKEY" or "TABL" at byte 0 decides first, then "TABL" at byte 4 means the hashed layout; the
// tags are case-sensitive, and fewer than 4 bytes is Unknown.
TEST(RecogniseGxtLayout, FirstBytesDecide) {
    const std::pair<std::string, GxtLayout> cases[] = {
        {"", GxtLayout::Unknown},
        {"TKE", GxtLayout::Unknown},
        {"abcd", GxtLayout::Unknown},
        {"abcdTAB", GxtLayout::Unknown},
        {"abcdefgh", GxtLayout::Unknown},
        {"tkeyxxxx", GxtLayout::Unknown},
        {"TKEY", GxtLayout::KeyBlock},
        {"TKEYTABL", GxtLayout::KeyBlock},
        {"TABL", GxtLayout::Table},
        {"TABLTABL", GxtLayout::Table},  // position 0 is tested first
        {"abcdTABL", GxtLayout::HashedTable},
        {std::string("\x04\0\x10\0TABL", 8), GxtLayout::HashedTable},
    };
    for (const auto& [bytes, layout] : cases) {
        EXPECT_EQ(gxt::RecogniseGxtLayout(bytes), layout) << bytes;
        // Starting with one entry shows the reader appends rather than clears; no file here holds
        // a whole entry, so even recognised files leave the size at 1.
        std::vector<GxtEntry> entries(1);  // the reader appends; on failure it adds nothing
        EXPECT_EQ(gxt::ReadGxtBytes(bytes, entries), layout != GxtLayout::Unknown) << bytes;
        EXPECT_EQ(entries.size(), 1u) << bytes;
    }
}

// Offsets 0, 10 and 4 sort to 0, 4, 10; with T = 16 the extents are [0,4), [4,10) and [10,16), so
// A, C, B read "ab", "cde", "fgh" and come out in that offset order.
TEST(KeyBlockLayout, TextExtentsFollowTheSortedOffsets) {
    const std::string data = Utf16Le(u"abcdefgh");  // 16 bytes, no zero unit
    struct Case {
        const char* name;
        std::string file;
        std::string expected;
    } cases[] = {
        {"keys at 0, 10, 4 with T = 16: extents of 4, 6 and 6 bytes",
         KeyBlockFile({{0, "A"}, {10, "B"}, {4, "C"}}, data),
         "MAIN/A/" + gxt::FormatKeyHash(gxt::GxtKeyHash("A")) + "=ab\n" + "MAIN/C/" +
             gxt::FormatKeyHash(gxt::GxtKeyHash("C")) + "=cde\n" + "MAIN/B/" +
             gxt::FormatKeyHash(gxt::GxtKeyHash("B")) + "=fgh\n"},
        {"an odd extent drops its last byte; a leading zero unit gives an empty text",
         KeyBlockFile({{0, "abc"}, {5, "ABC"}, {9, ""}}, "a\0b\0c\0\0xyd\0\0\0"s),
         "MAIN/abc/0xA3830348=ab\nMAIN/ABC/0xA3830348=\nMAIN//0x00000000=d\n"},
        {"the last text ends at T, not at the end of the file",
         KeyBlockFile({{0, "ONE"}}, Utf16Le(u"okTRAILING"), 4),
         "MAIN/ONE/" + gxt::FormatKeyHash(gxt::GxtKeyHash("ONE")) + "=ok\n"},
        {"a name filling all 8 bytes", KeyBlockFile({{0, "ABCDEFGH"}}, Utf16Le(u"x") + "\0\0"s),
         "MAIN/ABCDEFGH/" + gxt::FormatKeyHash(gxt::GxtKeyHash("ABCDEFGH")) + "=x\n"},
        {"no key entries", KeyBlockFile({}, ""), ""},
        {"a key size below 12 bytes", "TKEY" + Le32(11) + "TDAT" + Le32(0), ""},
    };
    // The second case has 13 data bytes: [0,5) is odd and drops to "ab", [5,9) starts with a zero
    // unit and is empty, and [9,13) is "d" before its zero unit.
    for (const Case& c : cases) EXPECT_EQ(DescribeGxtEntries(Read(c.file)), c.expected) << c.name;
}

// Sorted, one key's extent is [0,0) and the other's is [0,T), so "hi" appears once; which of X and
// Y gets it is not fixed.
TEST(KeyBlockLayout, KeysSharingAnOffsetLeaveTheTextToOne) {
    const auto entries = Read(KeyBlockFile({{0, "X"}, {0, "Y"}}, Utf16Le(u"hi") + "\0\0"s));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Text + entries[1].Text, u"hi");
    EXPECT_TRUE(entries[0].Text.empty() || entries[1].Text.empty());
}

// Table names compare case-sensitively: "main" stays a table of its own beside "MAIN".
TEST(TableLayout, BlocksAreFoundByTheDirectory) {
    const std::vector<GxtTable> tables = {
        {"MAIN", {{"HELLO", u"Hello", {}}, {"BYE", u"Bye", {}}}},
        {"main", {{"LOWER", u"a different table", {}}}},  // not "MAIN": a name copy precedes it
        {"INTRO", {{"I_1", u"Intro", {}}}},
    };
    const std::string expected =
        "MAIN/HELLO/" + gxt::FormatKeyHash(gxt::GxtKeyHash("HELLO")) + "=Hello\n" + "MAIN/BYE/" +
        gxt::FormatKeyHash(gxt::GxtKeyHash("BYE")) + "=Bye\n" + "main/LOWER/" +
        gxt::FormatKeyHash(gxt::GxtKeyHash("LOWER")) + "=a different table\n" + "INTRO/I_1/" +
        gxt::FormatKeyHash(gxt::GxtKeyHash("I_1")) + "=Intro\n";
    const std::string file = testing::MakeTableGxt(tables);
    EXPECT_EQ(DescribeGxtEntries(Read(file)), expected);

    // Table-name padding of spaces after the zero byte still names MAIN.
    std::string padded = file;
    // Bytes 12 to 15 are the last four of the first directory name, right after "MAIN"; the name
    // ends at its first zero byte.
    padded.replace(12, 4, "\0   "s);
    EXPECT_EQ(DescribeGxtEntries(Read(padded)), expected);

    // Gaps between blocks (alignment padding): only the directory's offsets count.
    std::string gapped = file;
    // The third directory entry starts at 8 + 2 × 12 = 32, and its block offset is at 40; two
    // bytes are enough for a file this small.
    const std::size_t introEntry = 8 + 2 * 12;
    const std::uint32_t introAt = static_cast<std::uint8_t>(gapped[introEntry + 8]) |
                                  static_cast<std::uint8_t>(gapped[introEntry + 9]) << 8;
    // Three filler bytes go in at the INTRO block's start, and its directory offset moves by 3.
    // The earlier blocks lie before the insertion, so their offsets stay valid.
    gapped.insert(introAt, "\xEE\xEE\xEE");
    gapped.replace(introEntry + 8, 4, Le32(introAt + 3));
    EXPECT_EQ(DescribeGxtEntries(Read(gapped)), expected);
}

// Key names are empty because this layout stores only hashes, which come out as stored. Texts are
// single bytes decoded through code page 1252, so € round-trips while 0x81 comes out as U+0081.
TEST(HashedTableLayout, ReadsStoredHashesAndCodePage1252Texts) {
    const std::vector<GxtTable> tables = {
        {"MAIN", {{"", u"\u20ACA\u0081", 0x0056529Du}, {"", u"", 0x1u}}},
        {"MOB", {{"", u"caf\u00E9", 0xFFFFFFFFu}}},
    };
    const std::string expected =
        "MAIN//0x0056529D=\\u20ACA\\u0081\nMAIN//0x00000001=\nMOB//0xFFFFFFFF=caf\\u00E9\n";
    EXPECT_EQ(DescribeGxtEntries(Read(testing::MakeHashedTableGxt(tables))), expected);
    // The header is never consulted: a header announcing 16-bit characters reads the same.
    EXPECT_EQ(DescribeGxtEntries(Read(testing::MakeHashedTableGxt(tables, 0x00100004u))), expected);

    // A text that runs to the end of the file without a zero byte takes all bytes up to there.
    std::string unterminated = testing::MakeHashedTableGxt(tables);
    // Dropping the last byte removes the zero that ended "café", so the last text now runs to the
    // file's end.
    unterminated.pop_back();
    EXPECT_EQ(DescribeGxtEntries(Read(unterminated)),
              "MAIN//0x0056529D=\\u20ACA\\u0081\nMAIN//0x00000001=\nMOB//0xFFFFFFFF=caf\\u00E9\n");
}

TEST(HashedTableLayout, EntriesComeInTextOffsetOrder) {
    std::string file = testing::MakeHashedTableGxt(
        {{"MAIN", {{"", u"first", 1u}, {"", u"second", 2u}, {"", u"third", 3u}}}});
    // Swap the first and last key entries: the texts still come out in their stored order.
    const std::size_t keys = 8 + 4 + 12 + 8;
    const std::string a = file.substr(keys, 8), c = file.substr(keys + 16, 8);
    file.replace(keys, 8, c);
    // A whole entry moves with its offset, so hashes 1, 2 and 3 still pair with first, second and
    // third, and output follows the texts' positions.
    file.replace(keys + 16, 8, a);
    EXPECT_EQ(DescribeGxtEntries(Read(file)),
              "MAIN//0x00000001=first\nMAIN//0x00000002=second\nMAIN//0x00000003=third\n");
}

// Damaged and hostile files: every entry that is in the file comes out, texts that cannot be
// read are empty, and nothing reads outside the bytes (the ASan run checks the last part).
TEST(DamagedGxt, ImpossibleSizesAndOffsetsAreContained) {
    // Six bytes: "hi" and its zero unit, so a T of 6 covers exactly this text.
    const std::string hi = Utf16Le(u"hi") + "\0\0"s;
    const std::string twoTables = testing::MakeTableGxt(
        {{"MAIN", {{"M", u"main text", {}}}}, {"SECOND", {{"S", u"second", {}}}}});
    // Overwrites a 4-byte little-endian field. Position 16 is the first directory entry's block
    // offset (8 header bytes plus the 8-byte name), and 28 is the second's.
    auto patched = [](std::string file, std::size_t at, std::uint32_t value) {
        file.replace(at, 4, Le32(value));
        return file;
    };
    struct Case {
        const char* name;
        std::string file;
        std::string expected;
    } cases[] = {
        {"key size far beyond the file: the one whole entry, no text",
         "TKEY" + Le32(0xFFFFFFF0u) + Le32(0) + NameField("A"),
         "MAIN/A/" + gxt::FormatKeyHash(gxt::GxtKeyHash("A")) + "=\n"},
        {"a negative text offset", KeyBlockFile({{-4, "A"}, {0, "B"}}, hi),
         "MAIN/A/" + gxt::FormatKeyHash(gxt::GxtKeyHash("A")) + "=\nMAIN/B/" +
             gxt::FormatKeyHash(gxt::GxtKeyHash("B")) + "=hi\n"},
        {"a text offset beyond T", KeyBlockFile({{0, "A"}, {100, "B"}}, hi, 6),
         "MAIN/A/" + gxt::FormatKeyHash(gxt::GxtKeyHash("A")) + "=hi\nMAIN/B/" +
             gxt::FormatKeyHash(gxt::GxtKeyHash("B")) + "=\n"},
        {"T far beyond the file", KeyBlockFile({{0, "A"}}, Utf16Le(u"hi"), 0xFFFFFFFFu),
         "MAIN/A/" + gxt::FormatKeyHash(gxt::GxtKeyHash("A")) + "=hi\n"},
        {"directory size far beyond the file",
         "TABL" + Le32(0xFFFFFFF0u) + NameField("MAIN") + Le32(1000), ""},
        {"a table offset beyond the file, the other table still read",
         patched(twoTables, 8 + 8, 0x7FFFFFF0u),
         "SECOND/S/" + gxt::FormatKeyHash(gxt::GxtKeyHash("S")) + "=second\n"},
        {"a negative table offset", patched(twoTables, 8 + 8, 0x80000000u),
         "SECOND/S/" + gxt::FormatKeyHash(gxt::GxtKeyHash("S")) + "=second\n"},
        {"the largest table offset, the block 8 bytes past it beyond any 32-bit position",
         patched(twoTables, 8 + 12 + 8, 0x7FFFFFFFu),
         "MAIN/M/" + gxt::FormatKeyHash(gxt::GxtKeyHash("M")) + "=main text\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(DescribeGxtEntries(Read(c.file)), c.expected) << c.name;

    // A negative offset in the hashed layout does not spoil the texts read after it.
    std::string hashed =
        testing::MakeHashedTableGxt({{"MAIN", {{"", u"", 1u}, {"", u"kept", 2u}}}});
    // The first entry's text offset becomes 0xFFFFFFFF, which is -1 when read as signed; that
    // entry reads empty and the next keeps "kept".
    hashed.replace(8 + 4 + 12 + 8, 4, Le32(0xFFFFFFFFu));
    EXPECT_EQ(DescribeGxtEntries(Read(hashed)), "MAIN//0x00000001=\nMAIN//0x00000002=kept\n");
}

TEST(DamagedGxt, DirectoryRepeatingOneBlockCannotMultiplyTheKeys) {
    // 2,000 directory entries, all naming one block of 500 keys: a million keys if taken at
    // face value, from a file of 30 KB.
    const std::string block =
        "TKEY" + Le32(12 * 500) + std::string(12 * 500, '\0') + "TDAT" + Le32(0);
    // The block starts right after the directory, at 8 + 12 × 2000 = 24008. The file is then 24008
    // + 8 + 6000 + 8 = 30024 bytes, and the bound of size/8 allows 3753 entries.
    const std::uint32_t tables = 2000, blockAt = 8 + 12 * tables;
    std::string file = "TABL" + Le32(12 * tables);
    for (std::uint32_t t = 0; t < tables; ++t) file += NameField("MAIN") + Le32(blockAt);
    file += block;
    const auto entries = Read(file);
    EXPECT_LE(entries.size(), file.size() / 8);
    EXPECT_GE(entries.size(), 500u);  // the first table is read whole
}

TEST(DamagedGxt, EveryTruncationGivesAPrefixOfTheKeysAndTexts) {
    const std::vector<GxtTable> tables = {{"MAIN", {{"ONE", u"first text", 11u}}},
                                          {"TWO", {{"T2", u"second", 22u}, {"T3", u"x", 33u}}}};
    const std::pair<const char*, std::string> files[] = {
        {"key block", testing::MakeKeyBlockGxt(tables[1].keys)},
        {"table", testing::MakeTableGxt(tables)},
        {"hashed table", testing::MakeHashedTableGxt(tables)},
    };
    for (const auto& [layout, whole] : files) {
        const std::vector<GxtEntry> full = Read(whole);
        ASSERT_FALSE(full.empty()) << layout;
        for (std::size_t size = 0; size < whole.size(); ++size) {
            std::vector<GxtEntry> part;
            const bool recognised = gxt::ReadGxtBytes(whole.substr(0, size), part);
            // The hashed layout's tag is at byte 4, so it needs 8 bytes; the two other layouts
            // start with 'T' and are recognised from 4 bytes.
            EXPECT_EQ(recognised, size >= 8 || (size >= 4 && whole[0] == 'T')) << layout << size;
            ASSERT_LE(part.size(), full.size()) << layout << " " << size;
            for (const GxtEntry& e : part) {
                // Each entry from a truncated file must match a full-file entry by table and hash,
                // and its text must be a prefix of that entry's text.
                const auto same = std::find_if(full.begin(), full.end(), [&](const GxtEntry& f) {
                    return f.Table == e.Table && f.KeyHash == e.KeyHash;
                });
                ASSERT_NE(same, full.end()) << layout << " " << size << "\n"
                                            << DescribeGxtEntries(part);
                EXPECT_EQ(same->Text.substr(0, e.Text.size()), e.Text) << layout << " " << size;
            }
        }
    }
}

TEST(GxtFiles, FileFormsReadTheFileOnDisk) {
    testing::TempGameFolder dir;
    const std::string keyBlock = testing::MakeKeyBlockGxt({{"abc", u"Hi", {}}});
    dir.Write("TEXT\\american.gxt", keyBlock);
    dir.Write("TEXT\\junk.gxt", "not a GXT file at all");
    const std::string good = dir.Join("TEXT\\american.gxt");
    const std::string junk = dir.Join("TEXT\\junk.gxt");
    const std::string missing = dir.Join("TEXT\\missing.gxt");

    // The default entry prints as "//=", and the file's entry is appended after it.
    std::vector<GxtEntry> entries(1);  // appended to, never cleared
    EXPECT_TRUE(gxt::ReadGxtFile(good.c_str(), entries));
    EXPECT_EQ(DescribeGxtEntries(entries), "//=\nMAIN/abc/0xA3830348=Hi\n");
    EXPECT_FALSE(gxt::ReadGxtFile(junk.c_str(), entries));
    EXPECT_FALSE(gxt::ReadGxtFile(missing.c_str(), entries));
    // Neither the junk file nor the missing file added an entry.
    EXPECT_EQ(entries.size(), 2u);

    // The layout readers fail only on a file they cannot open.
    using Reader = bool (*)(const char*, std::vector<GxtEntry>&);
    for (Reader read : {Reader{gxt::ReadKeyBlockLayout}, Reader{gxt::ReadTableLayout},
                        Reader{gxt::ReadHashedTableLayout}}) {
        std::vector<GxtEntry> none;
        // These readers do not check the file's tags, so junk bytes still return true; what they
        // append is not checked.
        EXPECT_TRUE(read(junk.c_str(), none));
        EXPECT_FALSE(read(missing.c_str(), none));
    }
    std::vector<GxtEntry> viaLayout;
    // Read directly by the key-block reader, the good file gives the same entry as through
    // ReadGxtFile.
    EXPECT_TRUE(gxt::ReadKeyBlockLayout(good.c_str(), viaLayout));
    EXPECT_EQ(DescribeGxtEntries(viaLayout), "MAIN/abc/0xA3830348=Hi\n");
}

TEST(GxtFiles, OversizedFileIsNotRead) {
    testing::TempGameFolder dir;
    dir.Write("huge.gxt", testing::MakeKeyBlockGxt({{"abc", u"Hi", {}}}));
    const std::string path = dir.Join("huge.gxt");
    // The file is one byte over the limit, so ReadGxtFile refuses it, even though it starts with a
    // valid key block, and appends nothing.
    std::filesystem::resize_file(path, gxt::kMaxGxtFileSize + 1);  // sparse: costs no disk
    std::vector<GxtEntry> entries;
    EXPECT_FALSE(gxt::ReadGxtFile(path.c_str(), entries));
    EXPECT_TRUE(entries.empty());
}

}  // namespace
}  // namespace glossmill
