// San Andreas key names: candidates in the game's files, list files, the match to the game's
// keys, the catalogue's KeyName column, and names filled into an existing CSV file.
#include "gxt/key_names.h"

#include <gtest/gtest.h>

#include "game/key_hash.h"
#include "gxt/catalogue.h"
#include "sources/csv_key_names.h"
#include "support/csv_files.h"
#include "support/gxt_writer.h"

namespace glossmill {
namespace {

using namespace std::string_literals;

// Gathers each name the scanner reports, in the order reported, so a case can compare the whole
// list, and an empty list where nothing qualifies.
std::vector<std::string> Candidates(const std::string& bytes) {
    std::vector<std::string> found;
    gxt::ForEachKeyNameCandidate(bytes, [&found](std::string_view n) { found.emplace_back(n); });
    return found;
}

TEST(KeyNameCandidates, WholeRunsOfUpToSevenKeyCharactersEndedByAZeroByte) {
    struct Case {
        std::string bytes;
        std::vector<std::string> found;
    };
    // The cases show a script string taking exactly as many characters as its length byte gives,
    // so HELP2 is found even with A after it, while a string shorter than its length yields
    // nothing.
    const Case cases[] = {
        {"\x00"
         "FEP_STA\x00"s,
         {"FEP_STA"}},                              // a string of the executable
        {"\x09HELP1\x00\x00\x00\x09"s, {"HELP1"}},  // an 8-byte field of a script
        {"A\x00Z9_\x00"s, {"A", "Z9_"}},
        {"mixFEC_MSL\x00"s, {"FEC_MSL"}},  // lower-case letters are no key characters
        {"LONGNAME\x00"s, {}},             // 8 characters: no key name
        {"XFEP_STA\x00"s, {}},             // no part of a longer run
        {"FEP_STA"s, {}},                  // not ended by a zero byte
        {"FEP_STA\x01"s, {}},
        {"FEP STA\x00"s, {"STA"}},
        {"\xC1\xC2\x00"s, {}},
        {"\x0E\x05HELP2A\x04"s, {"HELP2"}},  // a script string of its length, unterminated
        {"\x0E\x05HEL\x01"s, {}},            // shorter than its length
        {"\x0E\x08LONGNAME"s, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Candidates(c.bytes), c.found) << c.bytes;
}

TEST(KeyNameList, OneNamePerLineWithBadLinesCounted) {
    // Lines are trimmed of spaces, tabs and CR and keep their case; blank lines are skipped
    // without being counted.
    const gxt::KeyNameList list =
        gxt::ParseKeyNameList("FEP_STA\r\n  fec_msl \n\n0x0056529D\nBAD-NAME\n\t\r\nLAST");
    EXPECT_EQ(list.names, (std::vector<std::string>{"FEP_STA", "fec_msl", "LAST"}));
    EXPECT_EQ(list.badLines, (std::vector<std::size_t>{4, 5}));
}

// A hash with easy collisions: the first character.
std::uint32_t FirstCharacter(const char* name) {
    // Clearing bit 0x20 folds ASCII lower case onto upper case: 'b' (0x62) becomes 'B' (0x42), so
    // beta and BETA give the same key.
    return static_cast<unsigned char>(name[0] & ~0x20);
}

TEST(KeyNameMatcher, NamesKeysAndLeavesOutKeysThatTwoNamesGive) {
    // The matcher knows only the keys A, B and C and uses the first-character hash above.
    gxt::KeyNameMatcher matcher({'A', 'B', 'C'}, &FirstCharacter);
    for (const char* name : {"ALPHA", "BETA", "beta", "BETA", "CAT", "COW", "DOG"}) {
        matcher.Offer(name);
    }
    EXPECT_EQ(matcher.SortedNames(), (std::vector<std::string>{"ALPHA", "BETA"}));
    // BETA offered twice, with beta between, leaves B named; only two different names on one key
    // (CAT and COW on C) make it ambiguous.
    EXPECT_EQ(matcher.AmbiguousKeys(), 1u);  // C: CAT and COW; D is no key
    const gxt::KeyNameMap names = matcher.Names();
    EXPECT_EQ(names.size(), 2u);
    EXPECT_EQ(names.at('B'), "BETA");

    // The game's hash: a real pair of names that give the same key.
    const std::uint32_t shared = host::SanAndreasKeyHash("JM5RSY8");
    // The test below proves nothing unless these two names really collide, so a failure here stops
    // it.
    ASSERT_EQ(shared, host::SanAndreasKeyHash("UH5ZCTR"));
    gxt::KeyNameMatcher game({shared, 0x0056529Du}, &host::SanAndreasKeyHash);
    for (const char* name : {"JM5RSY8", "FEP_STA", "UH5ZCTR"}) game.Offer(name);
    EXPECT_EQ(game.SortedNames(), std::vector<std::string>{"FEP_STA"});
    EXPECT_EQ(game.AmbiguousKeys(), 1u);
}

TEST(KeyNameCatalogue, HashedKeysWithoutANameTakeTheirsByHash) {
    // Empty names stand for rows stored by hash alone in the San Andreas layout.
    const std::string sa = testing::MakeHashedTableGxt(
        {{"MAIN", {{"", u"Start", 0x0056529Du}, {"", u"Other", 0x00000001u}}}});
    const std::string vc = testing::MakeTableGxt({{"MAIN", {{"abc", u"Hi", {}}}}});
    // The map also holds a name for abc's hash, so the test can show that a row with its own name
    // keeps it.
    const gxt::KeyNameMap names = {{0x0056529Du, "FEP_STA"}, {gxt::GxtKeyHash("abc"), "WRONG"}};
    gxt::KeyCatalogueBuilder builder({"american", "english"});
    builder.UseKeyNames(&names);
    builder.BeginFile(0);
    ASSERT_TRUE(gxt::ScanGxtBytes(sa, builder));
    builder.BeginFile(1);
    ASSERT_TRUE(gxt::ScanGxtBytes(vc, builder));
    std::string bytes;
    builder.Write([&bytes](std::string_view piece) { bytes += piece; });
    // Only 0x0056529D took a name from the map; 0x00000001 has no entry and its KeyName cell stays
    // empty.
    EXPECT_EQ(builder.RowsNamed(), 1u);
    // Keeps each little-endian unit whose high byte is 0 as one character, so the BOM and the
    // other units drop out of the searched text.
    std::string text;  // the UTF-16 file's ASCII
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        if (bytes[i + 1] == 0 && bytes[i] > 0) text.push_back(bytes[i]);
    }
    EXPECT_NE(text.find("MAIN,0x00000001,,Other,\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("MAIN,0x0056529D,FEP_STA,Start,\r\n"), std::string::npos) << text;
    // Each file's text lands in its own language column: file 1, english, comes after the empty
    // american cell.
    EXPECT_NE(text.find("MAIN," + gxt::FormatKeyHash(gxt::GxtKeyHash("abc")) + ",abc,,Hi\r\n"),
              std::string::npos)
        << text;
}

std::string Utf16(std::u16string_view text) {
    // FF FE is the UTF-16 little-endian byte-order mark.
    return "\xFF\xFE"s + testing::Utf16Le(text);
}

TEST(FillKeyNames, FillsEmptyKeyNameCellsAndKeepsEveryOtherByte) {
    const std::unordered_map<std::uint32_t, std::string> names = {{0x0056529Du, "FEP_STA"},
                                                                  {0x0000001Au, "KEY1A"}};
    struct Case {
        const char* what;
        std::string in, out;
        std::size_t filled;
    };
    // Cells are replaced without quotes, quoted cells and bytes that are not valid text pass
    // through unchanged, and a row too short to have a KeyName cell is left alone.
    const Case cases[] = {
        {"catalogue",
         Utf16(u"sep=,\r\n\uFEFFTable,KeyHash,KeyName,american\r\n"
               u"MAIN,0x0056529D,,\"a, b\"\r\nMAIN,0x00000002,,x\r\n"),
         Utf16(u"sep=,\r\n\uFEFFTable,KeyHash,KeyName,american\r\n"
               u"MAIN,0x0056529D,FEP_STA,\"a, b\"\r\nMAIN,0x00000002,,x\r\n"),
         1},
        {"UTF-8, LF, quoted empty cell, short hash, a name kept, a short row, bad bytes",
         "\xEF\xBB\xBFTable,KeyHash,KeyName,american\n"
         "M1,\"0x1a\",\"\",caf\xC3\xA9\xFF\nMAIN,0x0056529D,OWN,t\nMAIN,0x0056529D\n"
         "MAIN,0x0056529D,,last"s,
         "\xEF\xBB\xBFTable,KeyHash,KeyName,american\n"
         "M1,\"0x1a\",KEY1A,caf\xC3\xA9\xFF\nMAIN,0x0056529D,OWN,t\nMAIN,0x0056529D\n"
         "MAIN,0x0056529D,FEP_STA,last"s,
         2},
        {"the header's KeyName cell is no row", "Table,0x0056529D,,american\r\n"s,
         "Table,0x0056529D,,american\r\n"s, 0},
        {"odd last byte of a UTF-16 file", Utf16(u"T,H,N,a\nMAIN,0x1A,,x\n") + "\x41"s,
         Utf16(u"T,H,N,a\nMAIN,0x1A,KEY1A,x\n") + "\x41"s, 1},
        {"UTF-16 big-endian stays so",
         testing::Utf16BigEndianFile(u"T,H,N,a\r\nMAIN,0x1A,,\u00E9\u4E2D\r\n"),
         testing::Utf16BigEndianFile(u"T,H,N,a\r\nMAIN,0x1A,KEY1A,\u00E9\u4E2D\r\n"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const sources::FilledKeyNames filled = sources::FillKeyNames(c.in, names);
        EXPECT_TRUE(filled.bytes == c.out);
        EXPECT_EQ(filled.filled, c.filled);
    }
    // A hash counts once, though it appears in several rows and one of them already has a name.
    EXPECT_EQ(sources::UnnamedKeyHashes(cases[1].in),
              (std::unordered_set<std::uint32_t>{0x1Au, 0x0056529Du}));
}

}  // namespace
}  // namespace glossmill
