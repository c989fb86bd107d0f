#include "font_table_option.h"

#include <cstdio>

#include "commands.h"
#include "core/settings.h"
#include "encoding/font_table.h"
#include "platform/os.h"

namespace glossmill::tool {

core::FontSetting ChooseFontTable(FontTableMode mode, const char* settingsValue,
                                  const host::GameDescription& game, const char* mapFolder) {
    if (mode == FontTableMode::Off) return {};
    core::FontSetting font = core::FontTableOfSetting(
        settingsValue ? settingsValue : core::kFirstRunFontTable, game, mapFolder);
    // "on" keeps a map file that the settings name; a map file that cannot be read stays a
    // failure rather than quietly becoming the stock table.
    if (mode == FontTableMode::On && !font.table && !font.unreadable) {
        font.table = encoding::StockFontTable(game.stockFont);
    }
    return font;
}

bool ReportFontMapFile(const char* command, const core::FontSetting& font) {
    if (font.unreadable) {
        ReportFailure(command, "cannot read the map file " + ShownPath(font.mapFile));
        return false;
    }
    for (const encoding::FontMapProblem& p : font.problems) {
        os::WriteText(stderr, std::string(command) + ": " + ShownPath(font.mapFile) + " line " +
                                  std::to_string(p.line) + ": " + p.message + " (skipped)\n");
    }
    return true;
}

}  // namespace glossmill::tool
