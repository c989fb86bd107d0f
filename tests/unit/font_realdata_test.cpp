// Texts of GXT files that others published (read in place from GLOSSMILL_REALDATA, never copied),
// shown through the game's stock font table and typed back: every text returns to the codes of
// the file, except where a file holds a code outside the table whose character as written without
// the table is one of the table's letters (code page 1252 letters in mod files): that comes back
// as the stock font's code for the letter. The exceptions are counted per file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "encoding/code_page_1252.h"
#include "encoding/font_text.h"
#include "gxt/gxt_reader.h"
#include "host/games.h"

namespace glossmill {
namespace {

namespace fs = std::filesystem;

#ifdef GLOSSMILL_REALDATA
const fs::path kGxtFolder = fs::path(GLOSSMILL_REALDATA) / "gxt";
#else
const fs::path kGxtFolder;
#endif

struct Folder {
    const char* name;
    host::Game game;
};

constexpr Folder kFolders[] = {
    {"III", host::Game::III}, {"VC", host::Game::VC}, {"SA", host::Game::SA}};

TEST(FontTableRealGxt, EveryTextComesBackThroughItsLetters) {
    if (kGxtFolder.empty() || !fs::is_directory(kGxtFolder)) {
        GTEST_SKIP() << "skipped: the real GXT files are not there (" << kGxtFolder.string() << ")";
    }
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

}  // namespace
}  // namespace glossmill
