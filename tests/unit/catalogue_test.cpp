// The key catalogue: its exact bytes, merging, row and column order, quoting, and reading it
// back as the custom-text CSV file.
#include "gxt/catalogue.h"

#include <gtest/gtest.h>

#include "game/games.h"
#include "sources/csv_reader.h"
#include "sources/text_rows.h"
#include "support/catalogue_lines.h"
#include "support/game_folder.h"
#include "support/gxt_writer.h"

namespace glossmill {
namespace {

using namespace std::string_literals;
using gxt::CatalogueOutcome;
using testing::GxtKey;
using testing::GxtTable;
using testing::HexDump;
using testing::TempGameFolder;
using testing::Utf16Le;

// The tests that write through a game folder pair this order with a file placed under "TEXT\\",
// and the SA order with one placed under "text\\".
const std::array<const char*, 2> kIiiOrder = host::kGameIII.gxtFolders;  // TEXT, then text
const std::array<const char*, 2> kSaOrder = host::kGameSA.gxtFolders;    // text, then TEXT

// H gives a key's hash in the text form of the KeyHash column, so expected rows can be built from
// a name without spelling out the hash.
std::string H(const char* name) {
    return gxt::FormatKeyHash(gxt::GxtKeyHash(name));
}

std::vector<std::string> Lines(const std::string& bytes) {
    return testing::CatalogueLines(bytes);
}

// Format keeps sources in the given order and does not merge by language, so the same language may
// appear twice.
struct Source {
    std::string language;
    std::string bytes;
};

// Each source's bytes are scanned into the entries of a CatalogueFile carrying its language, and
// all the files are formatted together in memory.
gxt::CatalogueText Format(const std::vector<Source>& sources) {
    std::vector<gxt::CatalogueFile> files;
    for (const Source& s : sources) {
        gxt::CatalogueFile file{s.language, {}};
        // EXPECT rather than ASSERT: a source that fails to scan is reported by language and is
        // still passed on with whatever entries it holds.
        EXPECT_TRUE(gxt::ScanGxtBytes(s.bytes, file.entries)) << s.language;
        files.push_back(std::move(file));
    }
    return gxt::FormatKeyCatalogue(files);
}

// A key block file uses a 16-bit layout without tables; its keys come out in rows of table MAIN.
std::string KeyBlock(std::vector<GxtKey> keys) {
    return testing::MakeKeyBlockGxt(keys);
}

TEST(KeyCatalogue, OneFileOneKeyIsWrittenByteExact) {
    TempGameFolder dir;
    // The file sits under "TEXT", the first folder of the III order.
    dir.Write("TEXT\\american.gxt", KeyBlock({{"abc", u"Hi", {}}}));
    const std::string out = dir.Join("gxt.csv");
    const gxt::CatalogueSummary s =
        gxt::WriteKeyCatalogueForGame(dir.Path(), kIiiOrder, out, false);
    EXPECT_EQ(s.outcome, CatalogueOutcome::Written);
    EXPECT_EQ(s.files, std::vector<std::string>{"american.gxt"});
    EXPECT_EQ(s.languages, std::vector<std::string>{"american"});
    EXPECT_EQ(s.rows, 1u);
    EXPECT_EQ(s.keysRead, 1u);
    // The file holds two UTF-16LE parts, each opened by its own FF FE mark: a sep=, line, then the
    // header and the rows, every line ending in CR LF.
    const std::string expected =
        "\xFF\xFE"s + Utf16Le(u"sep=,\r\n") + "\xFF\xFE" +
        Utf16Le(u"Table,KeyHash,KeyName,american\r\nMAIN,0xA3830348,abc,Hi\r\n");
    EXPECT_EQ(dir.Read("gxt.csv"), expected) << HexDump(dir.Read("gxt.csv"), 400);
    // A successful write leaves no file with the .partial suffix beside the output.
    EXPECT_FALSE(dir.FileExists("gxt.csv.partial"));
}

TEST(KeyCatalogue, KeysMergeIntoOneRowPerTableAndHash) {
    // An 8-bit hashed file whose single key has no name but the hash of "NAMED", so later files
    // can supply the name of that row.
    const std::string hashedNamed =
        testing::MakeHashedTableGxt({{"MAIN", {{"", u"from SA", gxt::GxtKeyHash("NAMED")}}}});
    // The cases show that keys differing only in case share a row, that "NAMED" from file b
    // outlasts "named" from file c, and that a language seen twice gets two columns.
    struct Case {
        const char* name;
        std::vector<Source> sources;
        std::vector<std::string> lines;
    } cases[] = {
        {"the same key in two languages: one row, a column each",
         {{"american", KeyBlock({{"abc", u"Hi", {}}})},
          {"french", KeyBlock({{"abc", u"Salut", {}}})}},
         {"Table,KeyHash,KeyName,american,french", "MAIN,0xA3830348,abc,Hi,Salut"}},
        {"a key in french only leaves the american field empty",
         {{"american", KeyBlock({{"abc", u"Hi", {}}})},
          {"french", KeyBlock({{"abc", u"Salut", {}}, {"ONLY", u"Seul", {}}})}},
         {"Table,KeyHash,KeyName,american,french", "MAIN,0xA3830348,abc,Hi,Salut",
          "MAIN," + H("ONLY") + ",ONLY,,Seul"}},
        {"a name met after the nameless key is taken; the first name met stays",
         {{"a", hashedNamed},
          {"b", KeyBlock({{"NAMED", u"named", {}}, {"abc", u"lower", {}}})},
          {"c", KeyBlock({{"named", u"other case", {}}, {"ABC", u"upper", {}}})}},
         {"Table,KeyHash,KeyName,a,b,c", "MAIN,0xA3830348,abc,,lower,upper",
          "MAIN," + H("NAMED") + ",NAMED,from SA,named,other case"}},
        {"one language from two files: named twice, the later file's texts in both",
         {{"french", KeyBlock({{"abc", u"first", {}}, {"OLD", u"old only", {}}})},
          {"french", KeyBlock({{"abc", u"second", {}}})}},
         {"Table,KeyHash,KeyName,french,french", "MAIN,0xA3830348,abc,second,second",
          "MAIN," + H("OLD") + ",OLD,old only,old only"}},
        {"files without keys still give the header",
         {{"american", KeyBlock({})}},
         {"Table,KeyHash,KeyName,american"}},
    };
    for (const Case& c : cases) {
        const gxt::CatalogueText text = Format(c.sources);
        EXPECT_EQ(Lines(text.bytes), c.lines) << c.name;
        // The header is not counted, so rows is one less than the number of lines; a file without
        // keys gives 0 rows.
        EXPECT_EQ(text.rows, c.lines.size() - 1) << c.name;
    }
}

TEST(KeyCatalogue, RowsSortByNameOrHashIgnoringCaseThenByTable) {
    // Three tables in the 16-bit table layout, with ZED in each table, so that equal names must be
    // ordered by table.
    const std::string vc = testing::MakeTableGxt({
        {"MAIN", {{"alpha2", u"2", {}}, {"ZED", u"z main", {}}, {"ALPHA", u"1", {}}}},
        {"B_TAB", {{"ZED", u"z b", {}}, {"\xC9T", u"high byte", {}}, {"#KEY", u"hash", {}}}},
        {"A_TAB", {{"ZED", u"z a", {}}}},
    });
    // A nameless key sorts by its hash text: "0x0F000000" starts with '0' (0x30), which comes
    // after '#' (0x23) and before 'A', so its row falls between #KEY and ALPHA.
    const std::string sa =
        testing::MakeHashedTableGxt({{"MAIN", {{"", u"nameless", 0x0F000000u}}}});
    // Names compare uppercased, so alpha2 follows ALPHA; the ZED rows order by table name; \xC9T
    // comes last because 0xC9 is above every ASCII byte.
    const std::vector<std::string> expected = {
        "Table,KeyHash,KeyName,american,english",
        "B_TAB," + H("#KEY") + ",#KEY,,hash",            // '#' sorts below the digit 0
        "MAIN,0x0F000000,,nameless,",                    // sorts by its hash text
        "MAIN," + H("ALPHA") + ",ALPHA,,1",              //
        "MAIN," + H("alpha2") + ",alpha2,,2",            // compared as ALPHA2
        "A_TAB," + H("ZED") + ",ZED,,z a",               // equal names: by table
        "B_TAB," + H("ZED") + ",ZED,,z b",               //
        "MAIN," + H("ZED") + ",ZED,,z main",             //
        "B_TAB," + H("\xC9T") + ",\\u00C9T,,high byte",  // bytes compare unsigned
    };
    // The sources are given english first, yet the header lists american first, because the
    // columns follow the language order.
    EXPECT_EQ(Lines(Format({{"english", vc}, {"american", sa}}).bytes), expected);
}

TEST(KeyCatalogue, FieldsAreQuotedOnlyWhenTheyMustBe) {
    // Each text holds one character that might force quoting; the expected rows show that only a
    // comma, a double quote, CR or LF do, while ';', ':', an apostrophe and the euro sign leave
    // the field bare.
    const std::vector<GxtKey> keys = {
        {"PLAIN", u"plain text, no: wait", {}},  // a comma
        {"QUOTE", u"say \"hi\"", {}},           {"CR", u"a\rb", {}}, {"LF", u"a\nb", {}},
        {"BARE", u"it's fine; really", {}},     {"A,B", u"", {}},    {"EURO", u"5 \u20AC", {}},
    };
    // The key name "A,B" is quoted like any other field; the rows run A,B, BARE, CR, EURO, LF,
    // PLAIN, QUOTE by name.
    const std::vector<std::string> expected = {
        "Table,KeyHash,KeyName,a,b,c",
        "MAIN," + H("A,B") + ",\"A,B\",,,",
        "MAIN," + H("BARE") + ",BARE,it's fine; really,it's fine; really,it's fine; really",
        "MAIN," + H("CR") + ",CR,\"a\\u000Db\",\"a\\u000Db\",\"a\\u000Db\"",
        "MAIN," + H("EURO") + ",EURO,5 \\u20AC,5 \\u20AC,5 \\u20AC",
        "MAIN," + H("LF") + ",LF,\"a\\u000Ab\",\"a\\u000Ab\",\"a\\u000Ab\"",
        "MAIN," + H("PLAIN") +
            ",PLAIN,\"plain text, no: wait\",\"plain text, no: wait\","
            "\"plain text, no: wait\"",
        "MAIN," + H("QUOTE") + ",QUOTE,\"say \"\"hi\"\"\",\"say \"\"hi\"\"\",\"say \"\"hi\"\"\"",
    };
    // The same texts from both 16-bit layouts and from the 8-bit one (with the same hashes).
    std::vector<GxtKey> hashed = keys;
    // Each key gets the hash of its own name, so the hashed file's rows land on the same rows as
    // those of the two named files.
    for (GxtKey& k : hashed) k.hash = gxt::GxtKeyHash(k.name);
    EXPECT_EQ(Lines(Format({{"a", KeyBlock(keys)},
                            {"b", testing::MakeTableGxt({{"MAIN", keys}})},
                            {"c", testing::MakeHashedTableGxt({{"MAIN", hashed}})}})
                        .bytes),
              expected);
    // Language names go into the header as they are.
    EXPECT_EQ(Lines(Format({{"a,\"b\"", KeyBlock({})}}).bytes)[0], "Table,KeyHash,KeyName,a,\"b\"");
}

// Fields are widened and scanned in blocks; every length and every position of the character
// that matters must give what the plain rule gives.
TEST(KeyCatalogue, FieldsOfEveryLengthComeOutWhole) {
    // The plain rule that the catalogue must match: a text is left bare unless it holds a quote, a
    // comma, CR or LF; otherwise it is wrapped in quotes and each quote is doubled, so a"b becomes
    // "a""b".
    auto quote = [](const std::u16string& text) {
        if (text.find_first_of(u"\",\r\n") == std::u16string::npos) return text;
        std::u16string out = u"\"";
        for (const char16_t u : text) out += u == u'"' ? u"\"\"" : std::u16string(1, u);
        return out + u"\"";
    };
    // A plain letter, the four units that force quoting, and three units above 0x7F.
    const char16_t specials[] = {u'x', u',', u'"', u'\r', u'\n', u'\u20AC', u'\u00E9', u'\u0081'};
    // Every length from 1 to 40 is tried with the special unit first, in the middle and last; for
    // length 1 all three positions are 0, and for length 2 the middle and the last are both 1.
    for (std::size_t length = 1; length <= 40; ++length) {
        for (const char16_t special : specials) {
            for (const std::size_t at : {std::size_t{0}, length / 2, length - 1}) {
                std::u16string text(length, u'a');
                text[at] = special;
                // narrow picks the 8-bit hashed layout with key hash 1, otherwise the 16-bit table
                // layout with a nameless key; either way there is a single MAIN row.
                for (const bool narrow : {true, false}) {
                    const std::string gxt =
                        narrow ? testing::MakeHashedTableGxt({{"MAIN", {{"", text, 1u}}}})
                               : testing::MakeTableGxt({{"MAIN", {{"", text, {}}}}});
                    const std::string bytes = Format({{"a", gxt}}).bytes;
                    // The text is the last field of the only row, so the file must end with the
                    // quoted field and CR LF in UTF-16LE; comparing the tail checks this without
                    // parsing the row.
                    const std::u16string field = quote(text) + u"\r\n";
                    const std::string tail = Utf16Le(field);
                    // Checked first so that the substr start cannot pass the end.
                    ASSERT_GE(bytes.size(), tail.size());
                    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail)
                        << (narrow ? "8-bit " : "16-bit ") << "length " << length << " unit "
                        << static_cast<unsigned>(special) << " at " << at << "\n"
                        << HexDump(bytes.substr(bytes.size() - tail.size()));
                }
            }
        }
    }
}

// A catalogue of several megabytes goes out in pieces and comes back whole.
TEST(KeyCatalogue, ALargeCatalogueComesThroughWhole) {
    // Each row carries a text of 52 units and runs well over 100 bytes in UTF-16, so the 30000
    // rows exceed the 3 MiB required below.
    std::vector<GxtKey> keys;
    for (int k = 0; k < 30000; ++k) {
        keys.push_back({"K" + std::to_string(k), u"text number " + std::u16string(40, u'x'), {}});
    }
    std::vector<gxt::CatalogueFile> files(1);
    files[0].language = "american";
    const std::string gxt = testing::MakeTableGxt({{"MAIN", keys}});
    ASSERT_TRUE(gxt::ScanGxtBytes(gxt, files[0].entries));
    std::string whole;
    std::size_t pieces = 0;
    // The callback appends each piece and counts it; the returned CatalogueText goes unused.
    const gxt::CatalogueText text = gxt::StreamKeyCatalogue(files, [&](std::string_view piece) {
        whole += piece;
        ++pieces;
    });
    // 3u << 20 is 3 MiB, and more than two pieces shows the output was handed over in parts.
    EXPECT_GT(whole.size(), 3u << 20);
    EXPECT_GT(pieces, 2u);
    // Joined back together, the pieces must equal the in-memory format byte for byte.
    EXPECT_EQ(whole, gxt::FormatKeyCatalogue(files).bytes);
    const std::vector<std::string> lines = Lines(whole);
    ASSERT_EQ(lines.size(), keys.size() + 1);
    // K0 sorts first; its text holds no comma, quote, CR or LF, so it is written bare.
    EXPECT_EQ(lines[1], "MAIN," + H("K0") + ",K0,text number " + std::string(40, 'x'));
}

// Within one file the text at the higher offset wins, also where the catalogue reads a hashed
// file's keys in the order of their entries (as the first run does, through the folder).
TEST(KeyCatalogue, ADuplicateKeyInOneFileKeepsTheLaterText) {
    // Key 7 appears twice in this 8-bit hashed file, key 8 once.
    std::string sa = testing::MakeHashedTableGxt(
        {{"MAIN", {{"", u"first", 7u}, {"", u"second", 7u}, {"", u"other", 8u}}}});
    // Dropping the last byte leaves the final text unterminated, so scanning must stop at the end
    // of the file.
    sa.pop_back();  // and the last text runs to the end of the file
    // Swap the two entries of key 7: the entry read first now points at the later text.
    const std::size_t keys = 8 + 4 + 12 + 8;
    // Both 8-byte entries are copied before either replace, so the second replace writes back the
    // original first entry.
    const std::string a = sa.substr(keys, 8), b = sa.substr(keys + 8, 8);
    sa.replace(keys, 8, b);
    sa.replace(keys + 8, 8, a);
    // Key 7 keeps "second", the text at the higher offset, even though its entry is now read
    // first.
    const std::vector<std::string> expected = {"Table,KeyHash,KeyName,american",
                                               "MAIN,0x00000007,,second", "MAIN,0x00000008,,other"};
    EXPECT_EQ(Lines(Format({{"american", sa}}).bytes), expected);

    TempGameFolder dir;
    // The same bytes under the lowercase folder, read through the SA order, must give the same
    // lines.
    dir.Write("text\\american.gxt", sa);
    ASSERT_EQ(
        gxt::WriteKeyCatalogueForGame(dir.Path(), kSaOrder, dir.Join("out.csv"), false).outcome,
        CatalogueOutcome::Written);
    EXPECT_EQ(Lines(dir.Read("out.csv")), expected);
}

TEST(KeyCatalogue, LanguageNamesAndTheirOrder) {
    // The name loses a .gxt ending in any case and is lowercased, but only ASCII letters are
    // lowered (\xC9Z gives \xC9z); other dots stay, and ".gxt" alone gives an empty name.
    const std::pair<std::string, std::string> names[] = {
        {"american.gxt", "american"}, {"AMERICAN.GXT", "american"}, {"no_dot", "no_dot"},
        {"a.b.gxt", "a.b"},           {"\xC9Z.gxt", "\xC9z"},       {".gxt", ""},
    };
    for (const auto& [file, language] : names) EXPECT_EQ(gxt::LanguageNameOf(file), language);

    using List = std::vector<std::string>;
    // The six known languages come out american, english, french, german, italian, spanish;
    // english precedes basque and zulu although it is not first by name; a name given twice stays
    // twice.
    const std::pair<List, List> orders[] = {
        {{"spanish", "italian", "american", "german", "english", "french"},
         {"american", "english", "french", "german", "italian", "spanish"}},
        {{"zulu", "english", "basque"}, {"english", "basque", "zulu"}},
        {{"b", "a", "b"}, {"a", "b", "b"}},
        {{"english", "american", "english"}, {"american", "english", "english"}},
    };
    for (const auto& [in, out] : orders) EXPECT_EQ(gxt::OrderLanguages(in), out);
}

// The catalogue is read back by the custom-text CSV reader: every table, key and text returns,
// in the key column of each game (San Andreas: the key hash where no name is known).
TEST(KeyCatalogueReadBack, TheCsvReaderFindsEveryKeyAgain) {
    // The texts cover quoting, CR, an empty text, non-ASCII units and leading and trailing spaces,
    // all of which the reader must return unchanged.
    const std::vector<GxtKey> keys = {
        {"PLAIN", u"plain", {}},      {"COMMA", u"one, two", {}},
        {"QUOTE", u"\"quoted\"", {}}, {"CR", u"carriage\rreturn", {}},
        {"EMPTY", u"", {}},           {"ACCENT", u"caf\u00E9 \u20AC", {}},
        {"SPACE", u"  padded  ", {}},
    };
    std::vector<GxtKey> hashed = keys;
    // XOR with 0xFFFFFFFF makes each stored hash differ from the hash of its name, so the SA rows
    // must be found by the stored hash, not by one worked out from the name.
    for (GxtKey& k : hashed) k.hash = gxt::GxtKeyHash(k.name) ^ 0xFFFFFFFFu;
    struct Case {
        host::Game game;
        std::string file;
        std::vector<GxtKey> expectedKeys;
        bool keyIsHash;
    } cases[] = {
        {host::Game::III, KeyBlock(keys), keys, false},
        {host::Game::VC, testing::MakeTableGxt({{"MAIN", keys}, {"MISSION", keys}}), keys, false},
        {host::Game::SA, testing::MakeHashedTableGxt({{"MAIN", hashed}, {"MISSION", hashed}}),
         hashed, true},
    };
    for (const Case& c : cases) {
        const std::string bytes = Format({{"american", c.file}}).bytes;
        sources::TextRows read;
        ASSERT_TRUE(sources::ReadCustomTextCsvContent(bytes, {0, c.game}, read));
        std::vector<sources::TextTable> tables = {{u"MAIN", read.Main()}};
        // The III file is a bare key block, so only VC and SA bring a MISSION table, and it must
        // be the only mission table read.
        if (c.game != host::Game::III) {
            ASSERT_EQ(read.Missions().size(), 1u);
            ASSERT_NE(read.FindMission(u"MISSION"), nullptr);
            tables.push_back(*read.FindMission(u"MISSION"));
        }
        for (const sources::TextTable& table : tables) {
            const auto rows = table.rows;
            ASSERT_EQ(rows.size(), c.expectedKeys.size());
            for (const GxtKey& k : c.expectedKeys) {
                // For SA the key column holds the formatted stored hash, the same form that H
                // gives.
                const std::string key = c.keyIsHash ? gxt::FormatKeyHash(*k.hash) : k.name;
                std::u16string wideKey;
                // Widening through unsigned char turns each byte into the unit of its own value.
                for (const char c : key) wideKey.push_back(static_cast<unsigned char>(c));
                const auto row =
                    std::find_if(rows.begin(), rows.end(),
                                 [&](const sources::TextRow& r) { return r.key == wideKey; });
                ASSERT_NE(row, rows.end()) << key;
                // Texts must come back exactly, including the CR, the padding spaces and the empty
                // text.
                EXPECT_EQ(row->text, k.text) << key;
            }
        }
    }
}

}  // namespace
}  // namespace glossmill
