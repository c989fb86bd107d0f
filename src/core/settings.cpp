#include "core/settings.h"

#include <cstring>
#include <string>

#include "core/profile_file.h"
#include "gxt/catalogue.h"
#include "host/games.h"
#include "host/os.h"
#include "host/sdk.h"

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

// The settings file's name, or nothing when the joined path would not fit.
bool SettingsFileName(std::string& out) {
    const char* joined = host::GameRelativePath(kSettingsRelativePath);
    if (!joined) return false;
    out = joined;
    return true;
}

}  // namespace

PluginSettings& Settings() {
    return g_settings;
}

void PluginSettings::Reset() {
    Enable = true;
    BoundedCopy(GxtCsvPath, kDefaultCsvPath, sizeof GxtCsvPath);
    SACharEncoding = 1;
}

bool PluginSettings::Read() {
    std::string name;
    if (!SettingsFileName(name)) return false;
    const ProfileFile file(name);
    if (!file.Exists()) return false;
    Enable = file.ReadInt(kSection, "Enable", Enable ? 1 : 0) != 0;
    const std::string path = file.ReadString(kSection, "GxtCsvPath", GxtCsvPath);
    BoundedCopy(GxtCsvPath, path.c_str(), sizeof GxtCsvPath);
    SACharEncoding = file.ReadInt(kSection, "SACharEncoding", SACharEncoding);
    return true;
}

void PluginSettings::WriteDefaults() const {
    std::string name;
    if (!SettingsFileName(name)) return;
    const ProfileFile file(name);
    file.WriteInt(kSection, "Enable", Enable ? 1 : 0);
    file.WriteString(kSection, "GxtCsvPath", GxtCsvPath);
    const host::GameDescription& game = host::ActiveGame();
    if (game.writesCharEncodingSetting) file.WriteInt(kSection, "SACharEncoding", SACharEncoding);
    file.RewriteWithHeader(game.settingsHeader);
}

void PluginSettings::EnsureFile() {
    std::string name;
    if (!SettingsFileName(name)) return;  // no usable path: touch nothing
    if (ProfileFile(name).Exists()) return;
    CreateFoldersForFile(name.c_str());
    WriteDefaults();
    // The catalogue writer never replaces a file at the CSV path: a user who deleted only the
    // settings file keeps the texts they edited.
    if (const char* csv = host::GameRelativePath(GxtCsvPath)) gxt::WriteKeyCatalogue(csv);
}

void CreateFoldersForFile(const char* path) {
    if (!path) return;
    char buffer[kCsvPathSize];
    BoundedCopy(buffer, path, sizeof buffer);
    char* cut = std::strrchr(buffer, '\\');
    if (!cut) cut = std::strrchr(buffer, '/');
    if (!cut) return;
    *cut = '\0';
    for (char* p = buffer; *p; ++p) {
        if (*p != '\\' && *p != '/') continue;
        if (p == buffer || p[-1] == ':') continue;
        const char saved = *p;
        *p = '\0';
        os::CreateFolder(buffer);
        *p = saved;
    }
    os::CreateFolder(buffer);
}

}  // namespace glossmill::core
