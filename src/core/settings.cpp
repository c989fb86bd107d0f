#include "core/settings.h"

#include <cstring>
#include <string>

#include "core/profile_file.h"
#include "game/code_patch.h"
#include "game/games.h"
#include "platform/os.h"

namespace glossmill::core {
namespace {

constinit PluginSettings g_settings;

constexpr const char* kSection = "Settings";

// Copies at most size - 1 characters and always terminates.
void BoundedCopy(char* to, const char* from, std::size_t size) {
    std::size_t n = 0;
    while (n + 1 < size && from[n]) {
        to[n] = from[n];
        ++n;
    }
    to[n] = '\0';
}

}  // namespace

PluginSettings& Settings() {
    return g_settings;
}

bool SettingsFilePath(std::string& out) {
    const char* joined = host::GameRelativePath(kSettingsRelativePath);
    if (!joined) return false;
    out = joined;
    return true;
}

void PluginSettings::Reset() {
    Enable = true;
    BoundedCopy(GxtCsvPath, kDefaultCsvPath, sizeof GxtCsvPath);
    SACharEncoding = 1;
    BoundedCopy(FontTable, "0", sizeof FontTable);
    EmptyTextFallback = true;
    LanguageColumn[0] = '\0';
}

bool PluginSettings::Read() {
    std::string name;
    if (!SettingsFilePath(name)) return false;
    const ProfileFile file(name);
    if (!file.Exists()) return false;
    Enable = file.ReadInt(kSection, "Enable", Enable ? 1 : 0) != 0;
    const std::string path = file.ReadString(kSection, "GxtCsvPath", GxtCsvPath);
    BoundedCopy(GxtCsvPath, path.c_str(), sizeof GxtCsvPath);
    SACharEncoding = file.ReadInt(kSection, "SACharEncoding", SACharEncoding);
    const std::string font = file.ReadString(kSection, "FontTable", FontTable);
    BoundedCopy(FontTable, font.c_str(), sizeof FontTable);
    EmptyTextFallback = file.ReadInt(kSection, "EmptyTextFallback", EmptyTextFallback ? 1 : 0) != 0;
    // An emptied key must turn the column choice off again, so its default is empty.
    const std::string column = file.ReadString(kSection, "LanguageColumn", "");
    BoundedCopy(LanguageColumn, column.c_str(), sizeof LanguageColumn);
    return true;
}

std::u16string PluginSettings::LanguageColumnName() const {
    return os::AnsiToUtf16(LanguageColumn, std::strlen(LanguageColumn));
}

void PluginSettings::WriteDefaults() const {
    std::string name;
    if (!SettingsFilePath(name)) return;
    const ProfileFile file(name);
    file.WriteInt(kSection, "Enable", Enable ? 1 : 0);
    file.WriteString(kSection, "GxtCsvPath", GxtCsvPath);
    const host::GameDescription& game = host::ActiveGame();
    if (game.writesCharEncodingSetting) file.WriteInt(kSection, "SACharEncoding", SACharEncoding);
    file.WriteString(kSection, "FontTable", kFirstRunFontTable);
    file.WriteInt(kSection, "EmptyTextFallback", EmptyTextFallback ? 1 : 0);
    file.WriteString(kSection, "LanguageColumn", LanguageColumn);
    file.RewriteWithHeader((std::string(game.settingsHeader) + kCommonSettingsComments).c_str());
}

}  // namespace glossmill::core
