// Acceptance on GXT files that others published (read in place from GLOSSMILL_REALDATA, never
// copied): each is read in its layout, matches the facts measured on it, and its catalogue reads
// back through the custom-text CSV reader with every table, key and text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_set>

#include "game/key_hash.h"
#include "gxt/catalogue.h"
#include "gxt/gxt_reader.h"
#include "gxt/key_names.h"
#include "sources/csv_reader.h"
#include "sources/text_rows.h"
#include "support/game_folder.h"
#include "support/gxt_writer.h"
#include "support/real_data.h"
#include "text/gxt_compile.h"
#include "text_stand_in.h"

namespace glossmill {
namespace {

namespace fs = std::filesystem;
using gxt::GxtEntryView;
using gxt::GxtLayout;

const fs::path kGxtFolder = testing::RealDataFolder("gxt");

struct GameFolder {
    const char* folder;
    host::Game game;
    GxtLayout layout;
    std::size_t tables;
    std::size_t minKeys, maxKeys;          // per file
    std::size_t minMainKeys, maxMainKeys;  // in MAIN
};

// The facts measured on the PC files (realdata/README.md).
constexpr GameFolder kGames[] = {
    {"III", host::Game::III, GxtLayout::KeyBlock, 1, 2346, 2781, 2346, 2781},
    {"VC", host::Game::VC, GxtLayout::Table, 79, 4707, 4853, 2449, 2551},
    {"SA", host::Game::SA, GxtLayout::HashedTable, 127, 16588, 16600, 5428, 5431},
};

// Files of the mobile release: hashed-table layout with 16-bit texts that PC readers read as
// 8-bit; their counts are not those of the PC files.
bool IsForeign(const fs::path& file) {
    return file.filename().string().rfind("ios16_", 0) == 0;
}

std::vector<fs::path> FilesOf(const char* folder) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(kGxtFolder / folder)) {
        if (e.is_regular_file()) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadAll(const fs::path& file) {
    std::string bytes;
    EXPECT_TRUE(gxt::ReadWholeGxtFile(file.string().c_str(), bytes)) << file;
    return bytes;
}

// Bytes to the units of the same value, as the catalogue writes names.
std::u16string Widened(std::string_view bytes) {
    std::u16string units;
    for (const char c : bytes) units.push_back(static_cast<unsigned char>(c));
    return units;
}

TEST(RealGxt, EachFileReadsInItsLayoutWithTheMeasuredCounts) {
    SKIP_WITHOUT_REAL_DATA(kGxtFolder);
    std::size_t files = 0;
    for (const GameFolder& g : kGames) {
        for (const fs::path& file : FilesOf(g.folder)) {
            SCOPED_TRACE(file.string());
            ++files;
            const std::string bytes = ReadAll(file);
            EXPECT_EQ(gxt::RecogniseGxtLayout(bytes), g.layout);
            std::vector<GxtEntryView> entries;
            ASSERT_TRUE(gxt::ScanGxtBytes(bytes, entries));
            if (IsForeign(file)) {
                EXPECT_GT(entries.size(), 1000u);
                continue;
            }
            std::set<std::string_view> tables;
            std::size_t main = 0;
            std::set<std::uint32_t> hashes;
            for (const GxtEntryView& e : entries) {
                tables.insert(e.table);
                main += e.table == "MAIN";
                hashes.insert(e.keyHash);
            }
            EXPECT_EQ(tables.size(), g.tables);
            EXPECT_GE(entries.size(), g.minKeys);
            EXPECT_LE(entries.size(), g.maxKeys);
            EXPECT_GE(main, g.minMainKeys);  // also where the name MAIN is padded with spaces
            EXPECT_LE(main, g.maxMainKeys);
            if (g.game == host::Game::SA) {
                // San Andreas's key hashes of known key names.
                for (const std::uint32_t known : {0x0056529Du, 0x005EDBCFu, 0x008F584Cu}) {
                    EXPECT_TRUE(hashes.count(known)) << std::hex << known;
                }
            }
            if (g.game == host::Game::III) {
                // Texts end at the end of the text data, not at the file's end (one file has
                // orphan bytes after it).
                const std::size_t data = 8 + testing::Le32At(bytes, 4) + 8;
                const std::size_t end = data + testing::Le32At(bytes, data - 4);
                for (const GxtEntryView& e : entries) {
                    ASSERT_LE(
                        static_cast<std::size_t>(e.text.data() - bytes.data()) + e.text.size(),
                        end);
                }
            }
        }
    }
    EXPECT_GE(files, 3u);
}

TEST(RealGxt, UnsortedKeysAreAllRead) {
    SKIP_WITHOUT_REAL_DATA(kGxtFolder);
    const fs::path file = kGxtFolder / "VC" / "vcturkish_american.gxt";
    if (!fs::exists(file)) GTEST_SKIP() << "skipped: " << file << " is not there";
    const std::string bytes = ReadAll(file);
    std::vector<GxtEntryView> entries;
    ASSERT_TRUE(gxt::ScanGxtBytes(bytes, entries));
    for (const char* key : {"ZEBRA", "BIKE_2"}) {
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [key](const GxtEntryView& e) {
            return e.table == "MAIN" && e.keyName == key;
        })) << key;
    }
}

// The catalogue of each file, read back by the CSV reader with the key column rule of the file's
// game, gives every table, key and text again; texts holding a line feed cannot come back whole.
TEST(RealGxt, CatalogueOfEachFileReadsBackWhole) {
    SKIP_WITHOUT_REAL_DATA(kGxtFolder);
    for (const GameFolder& g : kGames) {
        for (const fs::path& file : FilesOf(g.folder)) {
            SCOPED_TRACE(file.string());
            const std::string bytes = ReadAll(file);
            gxt::CatalogueFile catalogueFile{"american", {}};
            ASSERT_TRUE(gxt::ScanGxtBytes(bytes, catalogueFile.entries));
            const gxt::CatalogueText csv = gxt::FormatKeyCatalogue({catalogueFile});
            // The first run's faster reading gives the same bytes.
            gxt::KeyCatalogueBuilder fast({"american"});
            fast.BeginFile(0);
            ASSERT_TRUE(gxt::ScanGxtBytes(bytes, fast, gxt::GxtScan::Fast));
            std::string fastBytes;
            fast.Write([&fastBytes](std::string_view piece) { fastBytes += piece; });
            EXPECT_TRUE(fastBytes == csv.bytes);

            // What the catalogue holds: per table and key hash the first name and last text.
            struct Expected {
                std::string name;
                std::u16string text;
            };
            std::map<std::pair<std::string, std::uint32_t>, Expected> expected;
            for (const GxtEntryView& e : catalogueFile.entries) {
                Expected& x = expected[{std::string(e.table), e.keyHash}];
                if (x.name.empty()) x.name = e.keyName;
                x.text = gxt::DecodeGxtText(e.text, e.encoding);
            }
            EXPECT_EQ(csv.rows, expected.size());

            sources::TextRows read;
            ASSERT_TRUE(sources::ReadCustomTextCsvContent(csv.bytes, {0, g.game}, read));
            std::map<std::pair<std::u16string, std::u16string>, std::vector<std::u16string>> found;
            auto collect = [&found](std::u16string_view table,
                                    std::span<const sources::TextRow> rows) {
                for (const sources::TextRow& r : rows) {
                    found[{std::u16string(table), std::u16string(r.key)}].emplace_back(r.text);
                }
            };
            collect(u"MAIN", read.Main());
            for (const sources::TextTable& table : read.Missions()) collect(table.name, table.rows);

            std::size_t checked = 0, withLineFeed = 0;
            for (const auto& [key, x] : expected) {
                if (x.text.find(u'\n') != std::u16string::npos) {
                    ++withLineFeed;
                    continue;
                }
                const std::string keyText =
                    x.name.empty() ? gxt::FormatKeyHash(key.second) : x.name;
                const std::u16string table = Widened(key.first);
                const std::u16string wideKey = Widened(keyText);
                const auto texts = found.find({table, wideKey});
                ASSERT_NE(texts, found.end()) << key.first << " " << keyText;
                EXPECT_NE(std::find(texts->second.begin(), texts->second.end(), x.text),
                          texts->second.end())
                    << key.first << " " << keyText;
                ++checked;
            }
            EXPECT_GT(checked, 1000u);
            EXPECT_LT(withLineFeed, checked / 10);
        }
    }
}

// Compiling the catalogue of each file gives a file that reads back, through the GXT readers, to
// the same tables, keys and texts; texts holding a line feed cannot pass through the CSV file.
TEST(RealGxt, CompiledCatalogueOfEachFileReadsBackToTheSameKeys) {
    SKIP_WITHOUT_REAL_DATA(kGxtFolder);
    struct Key {
        std::string name;
        std::u16string text;
    };
    using KeyMap = std::map<std::pair<std::string, std::uint32_t>, Key>;
    // Per table and key hash the first name and the last text, as the catalogue merges them.
    const auto keysOf = [](const std::vector<GxtEntryView>& entries) {
        KeyMap keys;
        for (const GxtEntryView& e : entries) {
            Key& k = keys[{std::string(e.table), e.keyHash}];
            if (k.name.empty()) k.name = e.keyName;
            k.text = gxt::DecodeGxtText(e.text, e.encoding);
        }
        return keys;
    };
    std::size_t files = 0;
    for (const GameFolder& g : kGames) {
        for (const fs::path& file : FilesOf(g.folder)) {
            SCOPED_TRACE(file.string());
            const std::string bytes = ReadAll(file);
            gxt::CatalogueFile catalogueFile{"american", {}};
            ASSERT_TRUE(gxt::ScanGxtBytes(bytes, catalogueFile.entries));
            const KeyMap expected = keysOf(catalogueFile.entries);
            const gxt::CatalogueText csv = gxt::FormatKeyCatalogue({catalogueFile});

            testing::TextGame game(g.game);
            sources::TextRows read;
            ASSERT_TRUE(sources::ReadCustomTextCsvContent(csv.bytes, {0, g.game}, read));
            const text::CompiledGxt compiled = text::CompileGxt(read.Main(), read.Missions());
            ASSERT_TRUE(compiled.error.empty()) << compiled.error;
            EXPECT_EQ(gxt::RecogniseGxtLayout(compiled.bytes), g.layout);
            std::vector<GxtEntryView> readBack;
            ASSERT_TRUE(gxt::ScanGxtBytes(compiled.bytes, readBack));
            const KeyMap found = keysOf(readBack);

            std::size_t same = 0, withLineFeed = 0;
            for (const auto& [key, x] : expected) {
                if (x.text.find(u'\n') != std::u16string::npos) {
                    ++withLineFeed;
                    continue;
                }
                const auto f = found.find(key);
                ASSERT_NE(f, found.end()) << key.first << " " << gxt::FormatKeyHash(key.second);
                EXPECT_EQ(f->second.name, x.name);
                EXPECT_TRUE(f->second.text == x.text)
                    << key.first << " " << gxt::FormatKeyHash(key.second);
                ++same;
            }
            // Keys beyond the file's come only from the parts of texts cut at a line feed.
            std::size_t extra = 0;
            for (const auto& [key, x] : found) extra += expected.count(key) == 0;
            EXPECT_LE(extra, withLineFeed);
            EXPECT_EQ(same + withLineFeed, expected.size());
            EXPECT_GT(same, 1000u);
            std::printf("[ compiled ] %s: %zu keys read back the same, %zu with a line feed\n",
                        file.filename().string().c_str(), same, withLineFeed);
            ++files;
        }
    }
    EXPECT_GE(files, 3u);
}

// The key names of the III and Vice City files name about 1,170 keys of each San Andreas file,
// through San Andreas's key hash; the catalogue of each file gives those rows their names.
TEST(RealGxt, NamesOfTheOtherGamesNameSanAndreasKeys) {
    SKIP_WITHOUT_REAL_DATA(kGxtFolder);
    std::set<std::string> names;
    for (const char* folder : {"III", "VC"}) {
        for (const fs::path& file : FilesOf(folder)) {
            const std::string bytes = ReadAll(file);
            std::vector<GxtEntryView> entries;
            ASSERT_TRUE(gxt::ScanGxtBytes(bytes, entries));
            for (const GxtEntryView& e : entries) names.emplace(e.keyName);
        }
    }
    for (const fs::path& file : FilesOf("SA")) {
        if (IsForeign(file)) continue;
        SCOPED_TRACE(file.string());
        const std::string bytes = ReadAll(file);
        gxt::CatalogueFile catalogueFile{"american", {}};
        ASSERT_TRUE(gxt::ScanGxtBytes(bytes, catalogueFile.entries));
        std::unordered_set<std::uint32_t> keys;
        for (const GxtEntryView& e : catalogueFile.entries) keys.insert(e.keyHash);
        gxt::KeyNameMatcher matcher(keys, &host::SanAndreasKeyHash);
        for (const std::string& name : names) matcher.Offer(name);
        const gxt::KeyNameMap named = matcher.Names();
        EXPECT_GT(named.size(), 1000u);
        EXPECT_EQ(named.count(0x0056529Du), 1u);  // FEP_STA
        EXPECT_EQ(named.at(0x0056529Du), "FEP_STA");

        gxt::KeyCatalogueBuilder builder({"american"});
        builder.UseKeyNames(&named);
        builder.BeginFile(0);
        ASSERT_TRUE(gxt::ScanGxtBytes(bytes, builder));
        builder.Write([](std::string_view) {});
        // Every row of a named key, in every table that holds it.
        std::size_t rows = 0;
        std::set<std::pair<std::string_view, std::uint32_t>> distinct;
        for (const GxtEntryView& e : catalogueFile.entries) {
            if (named.count(e.keyHash) && distinct.emplace(e.table, e.keyHash).second) ++rows;
        }
        EXPECT_EQ(builder.RowsNamed(), rows);
        std::printf(
            "[ names    ] %s: %zu of %zu keys named from %zu III and Vice City names, "
            "%zu rows, %zu keys that two names give\n",
            file.filename().string().c_str(), named.size(), keys.size(), names.size(), rows,
            matcher.AmbiguousKeys());
    }
}

// The first run over a whole folder of real files, read in place.
TEST(RealGxt, FolderCatalogueHasAColumnPerFile) {
    SKIP_WITHOUT_REAL_DATA(kGxtFolder);
    for (const GameFolder& g : kGames) {
        testing::TempGameFolder out;
        const gxt::CatalogueSummary s = gxt::WriteKeyCatalogueFromFolders(
            {(kGxtFolder / g.folder).string()}, out.Join("gxt.csv"), gxt::ExistingOutput::Keep);
        EXPECT_EQ(s.outcome, gxt::CatalogueOutcome::Written) << g.folder;
        EXPECT_TRUE(s.skipped.empty()) << g.folder;
        EXPECT_EQ(s.languages.size(), FilesOf(g.folder).size()) << g.folder;
        EXPECT_GE(s.rows, g.minKeys) << g.folder;
        EXPECT_TRUE(out.FileExists("gxt.csv")) << g.folder;
    }
}

}  // namespace
}  // namespace glossmill
