/*
 * Holds the plug-in's single settings object and the file work done on it. Read locates the
 * settings file below the game folder, reads its bytes (capped near 1 MiB) and hands them to
 * ReadSettingsFile, keeping that call's findings for LastSettingsFindings. WriteDefaults turns the
 * values into text through SettingsAsText, writes each key with the profile functions, then
 * rewrites the file with the game's header and the common comments.
 */
#include "core/settings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/profile_file.h"
#include "core/settings_file.h"
#include "encoding/utf8.h"
#include "game/code_patch.h"
#include "game/games.h"
#include "platform/os.h"

namespace glossmill::core {
namespace {

// constinit sets this at compile time, so Settings() returns the defaults even before dynamic
// initialization runs.
constinit PluginSettings g_settings;

// A settings file is a few lines: a larger one is read over its first part.
constexpr std::size_t kLargestSettingsFile = 1u << 20;

// A function-local static, built on first use, so it needs no place in the initialization order.
std::vector<SettingsFinding>& Findings() {
    static std::vector<SettingsFinding> findings;
    return findings;
}

bool ReadSettingsBytes(const char* path, std::string& out) {
    std::FILE* file = os::OpenShared(path, "rb");
    if (!file) return false;
    char chunk[4096];
    std::size_t n;
    // The limit is checked before each read, not after it. The text can therefore run up to 4095
    // bytes past 1 MiB: 1 MiB - 1 plus one full chunk of 4096.
    while (out.size() < kLargestSettingsFile &&
           (n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        out.append(chunk, n);
    }
    std::fclose(file);
    return true;
}

}  // namespace

PluginSettings& Settings() {
    return g_settings;
}

PluginSettings FirstRunSettings() {
    PluginSettings settings;
    std::snprintf(settings.FontTable, sizeof settings.FontTable, "%s", kFirstRunFontTable);
    return settings;
}

const std::vector<SettingsFinding>& LastSettingsFindings() {
    return Findings();
}

bool SettingsFilePath(std::string& out) {
    const char* joined = host::GameRelativePath(kSettingsRelativePath);
    if (!joined) return false;
    out = joined;
    return true;
}

void PluginSettings::Reset() {
    *this = PluginSettings{};
}

bool PluginSettings::Read() {
    // Cleared first, so a read that stops early leaves LastSettingsFindings empty.
    Findings().clear();
    std::string name;
    if (!SettingsFilePath(name)) return false;
    const ProfileFile file(name);
    // Exists rejects a folder standing at the name, so a folder reads as no settings file.
    if (!file.Exists()) return false;
    std::string bytes;
    if (!ReadSettingsBytes(name.c_str(), bytes)) return false;
    Findings() = ReadSettingsFile(bytes, *this).findings;
    return true;
}

std::u16string PluginSettings::LanguageColumnName() const {
    return encoding::DecodeUtf8(LanguageColumn);
}

void PluginSettings::WriteDefaults() const {
    std::string name;
    if (!SettingsFilePath(name)) return;
    const ProfileFile file(name);
    PluginSettings written = *this;
    // FontTable is written as "1" whatever the current value holds.
    std::snprintf(written.FontTable, sizeof written.FontTable, "%s", kFirstRunFontTable);
    const host::GameDescription& game = host::ActiveGame();
    for (const SettingText& setting : SettingsAsText(written, game)) {
        file.WriteString(kSettingsSection, std::string(setting.key).c_str(), setting.value.c_str());
    }
    // This runs after every key has been written, so the rewrite orders the finished file: comment
    // lines dropped, this header on top.
    file.RewriteWithHeader((std::string(game.settingsHeader) + kCommonSettingsComments).c_str());
}

}  // namespace glossmill::core
