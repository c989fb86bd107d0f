// The plug-in's settings: section [Settings] of quarnby_mods\Glossmill\glossmill.ini below the
// game folder, keys Enable, GxtCsvPath, SACharEncoding, EmptyTextFallback and LanguageColumn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/game_encoding.h"

namespace glossmill::core {

inline constexpr const char* kSettingsSection = "Settings";
inline constexpr const char* kSettingsRelativePath = "quarnby_mods\\Glossmill\\glossmill.ini";
inline constexpr const char* kDefaultCsvPath = "quarnby_mods\\Glossmill\\gxt.csv";
// A text setting as UTF-8: at most 511 characters, each of at most three bytes (a character
// beyond U+FFFF counts as two, as the profile functions count it), and its terminating 0.
inline constexpr std::size_t kTextSettingSize = 511 * 3 + 1;
inline constexpr std::size_t kCsvPathSize = kTextSettingSize;
inline constexpr std::size_t kFontTableSize = kTextSettingSize;
// What the first run writes for FontTable: the CSV file holds real letters.
inline constexpr const char* kFirstRunFontTable = "1";
inline constexpr std::size_t kColumnNameSize = kTextSettingSize;

// The comment lines that say what the keys every game's settings file holds do.
inline constexpr const char* kCommonSettingsComments =
    "; FontTable: 1 = the CSV file holds real letters, converted to the game's stock font, "
    "0 = it holds font codes, or the name of a map file\n"
    "; EmptyTextFallback: 1 = an empty cell of the CSV file shows the american text of its row, "
    "else the english one; 0 = it stays empty\n"
    "; LanguageColumn: the CSV column to read whatever the game's language (empty: the game's "
    "language picks it)\n";

// The settings' values; texts as UTF-8, however the file holds them (settings_file.h).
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
    // Reads the settings file (ReadSettingsFile); false (fields unchanged) when there is none. A
    // missing or empty key keeps the field's current value. What the file holds that is not
    // used as meant is kept for the log (LastSettingsFindings).
    bool Read();
    // Writes the current values and the build's header comment; FontTable as the first run
    // writes it.
    void WriteDefaults() const;

    // LanguageColumn as text.
    std::u16string LanguageColumnName() const;

    bool UsesUtf8() const { return SACharEncoding == 2; }
    text::SanAndreasEncodingChoice SanAndreasTextEncoding() const {
        return text::SanAndreasEncodingOfSetting(SACharEncoding);
    }
};

// The one settings object; it holds its defaults before anything runs.
PluginSettings& Settings();

// The settings a first run writes: the defaults, with FontTable=1.
PluginSettings FirstRunSettings();

struct SettingsFinding;
// What the last Settings().Read() found in the file (empty when there was none).
const std::vector<SettingsFinding>& LastSettingsFindings();

// The settings file's path below the game folder, or false when the joined path would not fit.
bool SettingsFilePath(std::string& out);

}  // namespace glossmill::core
