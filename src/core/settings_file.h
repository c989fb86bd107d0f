// The one reader of the settings file (quarnby_mods\Glossmill\glossmill.ini): from the file's
// bytes to the values of every setting and what the file holds that the plug-in will not use as
// its writer meant, in one pass. The plug-in and every command of the tool take their settings
// from it, so that none of them reads a value another one reads differently.
//
// The bytes are read as text whatever their encoding: a file with a UTF-16 mark (FF FE or FE FF)
// as UTF-16; one with a UTF-8 mark, or without a mark whose bytes are valid UTF-8 and hold at
// least one multi-byte character, as UTF-8; any other in the ANSI code page. The lines then follow
// the profile functions' rules (host::ReadProfileLine): names match ignoring A-Z case, the first
// [Settings] and in it the first of each key count, a value loses one pair of matching quotes and
// is cut to 511 characters, and an empty value counts as missing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"
#include "game/games.h"

namespace glossmill::core {

enum class SettingsFileEncoding { Ansi, Utf8, Utf8WithMark, Utf16LittleEndian, Utf16BigEndian };

struct SettingsFinding {
    enum class Kind {
        NoSettingsSection,  // no [Settings] anywhere: every setting takes its default
        UnknownKey,         // a key of [Settings] that Glossmill does not read
        RepeatedKey,        // a key met again in [Settings]: the first one counts
        KeyOutsideSection,  // a key line before any section
        OtherSection,       // a section that is not [Settings]: never read
        RepeatedSection,    // a second [Settings]: never read
        CommentAfterValue,  // "; ..." or "# ..." after a text value: read as part of it
        NotANumber,         // a number's value that is not one: read as the number it starts with
        FontTableWord,      // FontTable=yes (or no, on, ...): read as the name of a map file
        Disabled,           // Enable=0: the game shows its own texts
    };
    Kind kind;
    std::size_t line = 0;  // 1-based; 0 for the whole file
    std::string name;      // the key or section, as written
    std::string value;     // the value as written (UTF-8), where the finding is about it
    int readAs = 0;        // NotANumber: the number read
};

// Whether the finding means that the game does not do what the file says.
bool IsSettingsError(SettingsFinding::Kind kind);

// The message for a finding, without its file and line. `game` decides which settings the
// message of a missing section names.
std::string DescribeSettingsFinding(const SettingsFinding& finding,
                                    const host::GameDescription& game);

struct SettingsFileRead {
    SettingsFileEncoding encoding = SettingsFileEncoding::Ansi;
    std::vector<SettingsFinding> findings;  // in line order; a missing section last
};

// Reads a settings file's bytes into `settings`: a key given keeps its value, a missing or empty
// key keeps the field's current value (LanguageColumn: becomes empty, so that removing it turns
// the choice by name off). Text values are held as UTF-8.
SettingsFileRead ReadSettingsFile(std::string_view fileBytes, PluginSettings& settings);

// Each setting of the game's file, in the order the file lists them, with its value as the file
// writes it (texts as UTF-8).
struct SettingText {
    std::string_view key;
    std::string value;
};
std::vector<SettingText> SettingsAsText(const PluginSettings& settings,
                                        const host::GameDescription& game);

// A settings file's text as UTF-8, decoded as ReadSettingsFile decodes it.
std::string SettingsFileText(std::string_view fileBytes, SettingsFileEncoding* encoding = nullptr);

// Whether Glossmill reads `key` of [Settings] (letter case ignored, as the profile API does).
bool IsSettingsKey(std::string_view key);

// A GxtCsvPath that names a drive or starts at a root ("C:...", "\...", "/..."): joined with the
// game folder as it always is, it names no file.
bool IsAbsoluteSettingsPath(std::string_view path);

}  // namespace glossmill::core
