// The plug-in's settings: section [Settings] of quarnby_mods\Glossmill\glossmill.ini below the
// game folder, keys Enable, GxtCsvPath and SACharEncoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "text/game_encoding.h"

namespace glossmill::core {

inline constexpr const char* kSettingsRelativePath = "quarnby_mods\\Glossmill\\glossmill.ini";
inline constexpr const char* kDefaultCsvPath = "quarnby_mods\\Glossmill\\gxt.csv";
inline constexpr std::size_t kCsvPathSize = 512;
inline constexpr std::size_t kFontTableSize = 260;
// What the first run writes for FontTable: the CSV file holds real letters.
inline constexpr const char* kFirstRunFontTable = "1";

struct PluginSettings {
    bool Enable = true;
    char GxtCsvPath[kCsvPathSize] = "quarnby_mods\\Glossmill\\gxt.csv";
    // 2: UTF-8, a single-byte Windows code page's number: that code page, else code page 1252
    std::int32_t SACharEncoding = 1;
    // "0" (and a missing key): texts hold the games' font codes; "1": real letters, converted to
    // and from the stock font's codes; else the name of a map file in the Glossmill folder.
    char FontTable[kFontTableSize] = "0";

    void Reset();
    // Reads the settings file; false (fields unchanged) when there is none. A missing or empty
    // key keeps the field's current value.
    bool Read();
    // Writes the current values and the build's header comment; FontTable as the first run
    // writes it.
    void WriteDefaults() const;

    bool UsesUtf8() const { return SACharEncoding == 2; }
    text::SanAndreasEncodingChoice SanAndreasTextEncoding() const {
        return text::SanAndreasEncodingOfSetting(SACharEncoding);
    }
};

// The one settings object; it holds its defaults before anything runs.
PluginSettings& Settings();

// The settings file's path below the game folder, or false when the joined path would not fit.
bool SettingsFilePath(std::string& out);

}  // namespace glossmill::core
