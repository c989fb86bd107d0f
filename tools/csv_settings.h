// The settings that a command given a lone CSV file (compile, check FILE) reads it with: those of
// the glossmill.ini beside it (where the first run puts both), or with --game-dir DIR those of
// that game folder (for a CSV file that GxtCsvPath names elsewhere), else those a first run
// writes. Read by the plug-in's own settings reader.
#pragma once

#include <string>
#include <vector>

#include "core/settings.h"
#include "core/settings_file.h"

namespace glossmill::tool {

struct CsvSettings {
    core::PluginSettings values = core::FirstRunSettings();
    std::string file;  // the settings file read; empty: none, the first run's settings
    std::string
        mapFolder;  // where a map file that FontTable names is looked for (with its separator)
    std::vector<core::SettingsFinding> findings;

    // Where the settings came from, for the messages: "the settings of PATH" or "the settings of
    // a first run (no PATH)".
    std::string Source() const;
    // "KEY in PATH", or "the first run's KEY" without a settings file.
    std::string SourceOf(const char* key) const;
    std::string lookedFor;  // the settings file looked for
};

// The settings for the CSV file at `csvPath`: `gameDir` (may be empty: none given) names the game
// folder whose settings count. False, with `problem` saying why, when the settings file is there
// but cannot be read, or `gameDir` is no folder.
bool ReadCsvSettings(const std::string& csvPath, const std::string& gameDir, CsvSettings& out,
                     std::string& problem);

}  // namespace glossmill::tool
