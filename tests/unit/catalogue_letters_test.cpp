// The key catalogue written through a game's font table: font codes become their letters outside
// `~...~` tokens, everything else is written as without the table.
#include <gtest/gtest.h>

#include "encoding/code_page_1252.h"
#include "game/games.h"
#include "gxt/catalogue.h"
#include "support/catalogue_lines.h"
#include "support/game_folder.h"
#include "support/gxt_writer.h"

namespace glossmill {
namespace {

using testing::TempGameFolder;

std::u16string Units(std::string_view bytes) {
    return encoding::DecodeCodePage1252(bytes);
}

// The catalogue's one text, as CatalogueLines shows it.
std::string CatalogueText(const host::GameDescription& game, const std::string& gxt,
                          bool withTable) {
    TempGameFolder dir;
    dir.Write(std::string(game.gxtFolders[0]) + "\\spanish.gxt", gxt);
    const encoding::FontTable table = encoding::StockFontTable(game.stockFont);
    const gxt::CatalogueSummary s = gxt::WriteKeyCatalogueForGame(
        dir.Path(), game.gxtFolders, dir.Join("gxt.csv"), false, withTable ? &table : nullptr);
    EXPECT_EQ(s.outcome, gxt::CatalogueOutcome::Written);
    const std::vector<std::string> lines = testing::CatalogueLines(dir.Read("gxt.csv"));
    if (lines.size() != 2) return "<" + std::to_string(lines.size()) + " lines>";
    const std::string prefix = "MAIN," + gxt::FormatKeyHash(gxt::GxtKeyHash("TEL")) + ",";
    const std::string& row = lines[1];
    return row.rfind(prefix, 0) == 0 ? row.substr(prefix.size()) : row;
}

TEST(CatalogueLetters, SixteenBitGames) {
    // Vice City's Spanish "teléfono móvil", ¡ at `^`, ° at `_`; 0xE1 is a code page 1252 á
    // that the stock font does not draw, written as it is.
    const std::u16string vc = u"tel\u009Efono m\u00A6vil ^Ya! 1_ ~k~~PED_FIRE~ \u00E1";
    EXPECT_EQ(
        CatalogueText(host::kGameVC, testing::MakeTableGxt({{"MAIN", {{"TEL", vc, {}}}}}), true),
        "TEL,tel\\u00E9fono m\\u00F3vil \\u00A1Ya! 1\\u00B0 ~k~~PED_FIRE~ \\u00E1");
    EXPECT_EQ(
        CatalogueText(host::kGameVC, testing::MakeTableGxt({{"MAIN", {{"TEL", vc, {}}}}}), false),
        "TEL,tel\\u009Efono m\\u00A6vil ^Ya! 1_ ~k~~PED_FIRE~ \\u00E1");
    // III draws ¡ at 0xB0; its `^` is no letter.
    const std::u16string iii = u"\u00B0Ya^ \u0098, \"ok\"";
    EXPECT_EQ(CatalogueText(host::kGameIII, testing::MakeKeyBlockGxt({{"TEL", iii, {}}}), true),
              "TEL,\"\\u00A1Ya^ \\u00E1, \"\"ok\"\"\"");
}

TEST(CatalogueLetters, SanAndreasBytes) {
    // Bytes: 0x98 á, 0x5E ¡, 0x7C °, 0xA1 ì (a code page 1252 ¡ in mod files), 0xE1 (a code
    // page 1252 á), 0x92 Ù (a code page 1252 ’), and a token holding `|` and `^`.
    const std::u16string text = Units("\x98 ^ N|1 \xA1 \xE1 \x92 ~k~~A|^~");
    const std::string gxt =
        testing::MakeHashedTableGxt({{"MAIN", {{"", text, gxt::GxtKeyHash("TEL")}}}});
    EXPECT_EQ(CatalogueText(host::kGameSA, gxt, true),
              ",\\u00E1 \\u00A1 N\\u00B01 \\u00EC \\u00E1 \\u00D9 ~k~~A|^~");
    EXPECT_EQ(CatalogueText(host::kGameSA, gxt, false),
              ",\\u02DC ^ N|1 \\u00A1 \\u00E1 \\u2019 ~k~~A|^~");
}

}  // namespace
}  // namespace glossmill
