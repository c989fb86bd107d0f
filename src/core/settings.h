// The plug-in's settings: section [Settings] of quarnby_mods\Glossmill\glossmill.ini below the
// game folder, keys Enable, GxtCsvPath and SACharEncoding.
#pragma once

#include <cstdint>

namespace glossmill::core {

inline constexpr const char* kSettingsRelativePath = "quarnby_mods\\Glossmill\\glossmill.ini";
inline constexpr const char* kDefaultCsvPath = "quarnby_mods\\Glossmill\\gxt.csv";
inline constexpr std::size_t kCsvPathSize = 512;

struct PluginSettings {
    bool Enable = true;
    char GxtCsvPath[kCsvPathSize] = "quarnby_mods\\Glossmill\\gxt.csv";
    std::int32_t SACharEncoding = 1;  // 2: UTF-8, anything else: code page 1252

    void Reset();
    // Reads the settings file; false (fields unchanged) when there is none. A missing or empty
    // key keeps the field's current value.
    bool Read();
    // Writes the current values and the build's header comment.
    void WriteDefaults() const;
    // The first-run step: when no settings file exists, creates its folders, writes the
    // defaults and the key catalogue.
    void EnsureFile();

    bool UsesUtf8() const { return SACharEncoding == 2; }
};

// The one settings object; it holds its defaults before anything runs.
PluginSettings& Settings();

// Creates every folder on the path of the file `path` (at most 511 characters); existing
// folders are passed over.
void CreateFoldersForFile(const char* path);

}  // namespace glossmill::core
