// Texts of GXT files that others published (read in place from GLOSSMILL_REALDATA, never copied),
// shown through the game's stock font table and typed back: every text returns to the codes of
// the file, except where a file holds a code outside the table whose character as written without
// the table is one of the table's letters (code page 1252 letters in mod files): that comes back
// as the stock font's code for the letter. The exceptions are counted per file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "core/font_setting.h"
#include "encoding/code_page_1252.h"
#include "encoding/font_text.h"
#include "game/games.h"
#include "gxt/catalogue.h"
#include "gxt/gxt_reader.h"
#include "sources/csv_reader.h"
#include "support/real_data.h"
#include "text/game_encoding.h"
#include "text_stand_in.h"

namespace glossmill {
namespace {

namespace fs = std::filesystem;

const fs::path kGxtFolder = testing::RealDataFolder("gxt");

struct Folder {
    const char* name;
    host::Game game;
};

constexpr Folder kFolders[] = {
    {"III", host::Game::III}, {"VC", host::Game::VC}, {"SA", host::Game::SA}};

TEST(FontTableRealGxt, EveryTextComesBackThroughItsLetters) {
    SKIP_WITHOUT_REAL_DATA(kGxtFolder);
    std::size_t files = 0;
    for (const Folder& folder : kFolders) {
        const host::GameDescription& game = host::Describe(folder.game);
        const encoding::FontTable table = encoding::StockFontTable(game.stockFont);
        std::vector<fs::path> paths;
        for (const auto& e : fs::directory_iterator(kGxtFolder / folder.name)) {
            if (e.is_regular_file()) paths.push_back(e.path());
        }
        std::sort(paths.begin(), paths.end());
        for (const fs::path& path : paths) {
            SCOPED_TRACE(path.string());
            std::string bytes;
            ASSERT_TRUE(gxt::ReadWholeGxtFile(path.string().c_str(), bytes));
            std::vector<gxt::GxtEntryView> entries;
            ASSERT_TRUE(gxt::ScanGxtBytes(bytes, entries));
            std::size_t texts = 0, changed = 0, exceptions = 0, letters = 0;
            for (const gxt::GxtEntryView& e : entries) {
                const bool eightBit = e.encoding != gxt::GxtTextEncoding::Utf16LE;
                const encoding::FontText font(
                    table, eightBit ? encoding::CodePage1252Units() : encoding::SameValueUnits());
                // The text as the catalogue writes it without the table, then with it.
                const std::u16string written = gxt::DecodeGxtText(e.text, e.encoding);
                const std::u16string shown = font.ToLetters(written);
                const std::u16string back = font.ToCodes(shown);
                ++texts;
                letters += shown != written;
                // San Andreas is handed bytes: compare what the game would get.
                const bool same = eightBit ? encoding::EncodeCodePage1252(back) ==
                                                 encoding::EncodeCodePage1252(written)
                                           : back == written;
                if (same) continue;
                ++changed;
                ASSERT_EQ(back.size(), written.size());
                for (std::size_t i = 0; i < back.size(); ++i) {
                    if (back[i] == written[i]) continue;
                    // The one class of difference: a unit that is itself a letter of the table,
                    // though not at its code, now at the letter's code.
                    const int code = table.CodeOf(written[i]);
                    ASSERT_GE(code, 0) << "unit " << std::hex << int(written[i]);
                    EXPECT_EQ(back[i], (eightBit ? encoding::CodePage1252Units()
                                                 : encoding::SameValueUnits())[code]);
                    ++exceptions;
                }
            }
            EXPECT_GT(texts, 1000u);
            std::printf(
                "[ letters  ] %s/%s: %zu texts, %zu shown with letters, %zu changed by %zu "
                "characters outside the table\n",
                folder.name, path.filename().string().c_str(), texts, letters, changed, exceptions);
            ++files;
        }
    }
    EXPECT_GE(files, 3u);
}

// The whole road: the catalogue of each file written through the game's stock font table, read
// back by the CSV reader, its texts turned into font codes as the text load turns them with
// FontTable=1, give the game the texts of the file (San Andreas: the same bytes), but for the
// counted exceptions above; texts holding a line feed cannot pass through the CSV file.
TEST(FontTableRealGxt, CatalogueInLettersReadsBackToTheFilesCodes) {
    SKIP_WITHOUT_REAL_DATA(kGxtFolder);
    for (const Folder& folder : kFolders) {
        const host::GameDescription& game = host::Describe(folder.game);
        const encoding::FontTable table = encoding::StockFontTable(game.stockFont);
        for (const auto& e : fs::directory_iterator(kGxtFolder / folder.name)) {
            SCOPED_TRACE(e.path().string());
            std::string bytes;
            ASSERT_TRUE(gxt::ReadWholeGxtFile(e.path().string().c_str(), bytes));
            std::vector<gxt::GxtEntryView> entries;
            ASSERT_TRUE(gxt::ScanGxtBytes(bytes, entries));
            gxt::KeyCatalogueBuilder builder({"american"});
            builder.WriteLettersOf(&table);
            builder.BeginFile(0);
            for (const gxt::GxtEntryView& entry : entries) builder.Add(entry);
            std::string csv;
            builder.Write([&csv](std::string_view piece) { csv += piece; });

            testing::TextGame stand(folder.game);
            sources::TextRows rows;
            ASSERT_TRUE(sources::ReadCustomTextCsvContent(csv, {0, folder.game}, rows));
            core::FontSetting font;
            font.table = table;
            const auto letters = core::GameFontText(font, text::SanAndreasEncodingChoice{});
            ASSERT_TRUE(letters.has_value());
            core::ConvertRowsToFontCodes(rows, *letters);

            // What the game gets per table and key: III and Vice City the units, San Andreas the
            // bytes; the last text of a key in the file, as the catalogue keeps it.
            const auto gameText = [&](std::u16string_view units) {
                return game.textsAreBytes ? text::ToGameEncoding(units)
                                          : std::string(reinterpret_cast<const char*>(units.data()),
                                                        units.size() * 2);
            };
            std::map<std::pair<std::u16string, std::u16string>, std::string> got;
            const auto collect = [&](std::u16string_view table,
                                     std::span<const sources::TextRow> tableRows) {
                for (const sources::TextRow& r : tableRows) {
                    got[{std::u16string(table), std::u16string(r.key)}] = gameText(r.text);
                }
            };
            collect(u"MAIN", rows.Main());
            for (const sources::TextTable& t : rows.Missions()) collect(t.name, t.rows);
            std::map<std::pair<std::u16string, std::u16string>, std::u16string> expected;
            for (const gxt::GxtEntryView& entry : entries) {
                std::u16string tableName, key;
                for (char c : entry.table) tableName.push_back(static_cast<unsigned char>(c));
                const std::string keyText = entry.keyName.empty()
                                                ? gxt::FormatKeyHash(entry.keyHash)
                                                : std::string(entry.keyName);
                for (char c : keyText) key.push_back(static_cast<unsigned char>(c));
                expected[{tableName, key}] = gxt::DecodeGxtText(entry.text, entry.encoding);
            }
            std::size_t same = 0, exceptions = 0, withLineFeed = 0;
            for (const auto& [key, written] : expected) {
                if (written.find(u'\n') != std::u16string::npos) {
                    ++withLineFeed;
                    continue;
                }
                const auto found = got.find(key);
                ASSERT_NE(found, got.end());
                if (found->second == gameText(written)) {
                    ++same;
                    continue;
                }
                // Only the counted class: the file's units typed back through their letters.
                EXPECT_EQ(found->second,
                          gameText(letters->ToGameCodes(letters->ToLetters(written))));
                ++exceptions;
            }
            EXPECT_GT(same, 1000u);
            std::printf(
                "[ csv      ] %s/%s: %zu keys give the game the same texts, %zu differ by "
                "characters outside the table, %zu hold a line feed\n",
                folder.name, e.path().filename().string().c_str(), same, exceptions, withLineFeed);
        }
    }
}

}  // namespace
}  // namespace glossmill
