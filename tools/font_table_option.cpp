#include "font_table_option.h"

#include <cstdio>

#include "commands.h"
#include "core/settings.h"
#include "encoding/font_table.h"

namespace glossmill::tool {

bool TakeFontTableOption(const std::vector<std::string>& args, std::size_t& i, FontTableMode& mode,
                         std::string& problem) {
    static constexpr std::string_view kOption = "--font-table";
    const std::string& a = args[i];
    std::string value;
    if (a == kOption) {
        if (i + 1 >= args.size()) {
            problem = a + " needs a value (on or off)";
            return true;
        }
        value = args[++i];
    } else if (a.size() > kOption.size() && a.compare(0, kOption.size(), kOption) == 0 &&
               a[kOption.size()] == '=') {
        value = a.substr(kOption.size() + 1);
    } else {
        return false;
    }
    if (value == "on") {
        mode = FontTableMode::On;
    } else if (value == "off") {
        mode = FontTableMode::Off;
    } else {
        problem = "--font-table takes on or off, not '" + value + "'";
    }
    return true;
}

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
        ReportFailure(command, "cannot read the map file " + font.mapFile);
        return false;
    }
    for (const encoding::FontMapProblem& p : font.problems) {
        std::fprintf(stderr, "%s: %s line %zu: %s (skipped)\n", command, font.mapFile.c_str(),
                     p.line, p.message.c_str());
    }
    return true;
}

}  // namespace glossmill::tool
