// The plug-in's settings: section [Settings] of quarnby_mods\Glossmill\glossmill.ini below the
// game folder, keys Enable, GxtCsvPath, SACharEncoding, EmptyTextFallback and LanguageColumn.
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
inline constexpr std::size_t kColumnNameSize = 512;

// The comment lines that say what the keys every game's settings file holds do.
inline constexpr const char* kCommonSettingsComments =
    "; FontTable: 1 = the CSV file holds real letters, converted to the game's stock font, "
    "0 = it holds font codes, or the name of a map file\n"
    "; EmptyTextFallback: 1 = an empty cell of the CSV file shows the american text of its row, "
    "else the english one; 0 = it stays empty\n"
    "; LanguageColumn: the CSV column to read whatever the game's language (empty: the game's "
    "language picks it)\n";

struct PluginSettings {
    bool Enable = true;
    char GxtCsvPath[kCsvPathSize] = "quarnby_mods\\Glossmill\\gxt.csv";
    // 2: UTF-8, a single-byte Windows code page's number: that code page, else code page 1252
    std::int32_t SACharEncoding = 1;
    // "0" (and a missing key): texts hold the games' font codes; "1": real letters, converted to
    // and from the stock font's codes; else the name of a map file in the Glossmill folder.
    char FontTable[kFontTableSize] = "0";
    bool EmptyTextFallback = true;
    // Empty: the game's language picks the column. A missing key reads as empty.
    char LanguageColumn[kColumnNameSize] = "";

    void Reset();
    // Reads the settings file; false (fields unchanged) when there is none. A missing or empty
    // key keeps the field's current value.
    bool Read();
    // Writes the current values and the build's header comment; FontTable as the first run
    // writes it.
    void WriteDefaults() const;

    // LanguageColumn as text: the settings file holds it in the ANSI code page.
    std::u16string LanguageColumnName() const;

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
