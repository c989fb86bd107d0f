// The --font-table option of the commands that turn texts between letters and font codes, and the
// one rule they share for the table it leaves them with: the option, else the settings file, else
// what a first run writes into a new settings file (the table on).
#pragma once

#include <cstddef>
#include <string>

#include "core/font_setting.h"
#include "game/games.h"

namespace glossmill::tool {

enum class FontTableMode {
    Settings,  // no option: as the settings file says
    On,
    Off,
};

// The font table the texts go through. Off: none. Otherwise the one `settingsValue` names (the
// settings file's FontTable value, a missing key being "0"; nullptr when there is no settings file:
// then the first run's value), and with On the game's stock font table when that names none. A
// map file is looked for in `mapFolder` (ending in its separator), or with nullptr in the
// Glossmill folder below the game folder, as the plug-in looks for it.
core::FontSetting ChooseFontTable(FontTableMode mode, const char* settingsValue,
                                  const host::GameDescription& game,
                                  const char* mapFolder = nullptr);

// Prints the broken lines of the chosen map file, which are skipped, on standard error. False,
// after one failure line, when the settings name a map file that cannot be read.
bool ReportFontMapFile(const char* command, const core::FontSetting& font);

}  // namespace glossmill::tool
