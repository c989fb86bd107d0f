#include "core/first_run.h"

#include <string>

#include "core/font_setting.h"
#include "core/profile_file.h"
#include "game/code_patch.h"
#include "game/games.h"
#include "gxt/catalogue.h"
#include "platform/os.h"

namespace glossmill::core {

void FirstRunStep(const PluginSettings& settings) {
    std::string name;
    if (!SettingsFilePath(name)) return;  // no usable path: touch nothing
    if (ProfileFile(name).Exists()) return;
    CreateFoldersForFile(name.c_str());
    settings.WriteDefaults();
    // The catalogue is written as the settings just written read it: through the stock font
    // table. The writer never replaces a file at the CSV path: a user who deleted only the
    // settings file keeps the texts they edited.
    const FontSetting font = FontTableOfSetting(kFirstRunFontTable, host::ActiveGame());
    if (const char* csv = host::GameRelativePath(settings.GxtCsvPath)) {
        gxt::WriteKeyCatalogue(csv, font.table ? &*font.table : nullptr);
    }
}

void CreateFoldersForFile(const char* path) {
    if (!path) return;
    std::string buffer;
    for (const char* p = path; *p && buffer.size() + 1 < kCsvPathSize; ++p) buffer.push_back(*p);
    std::size_t cut = buffer.rfind('\\');
    if (cut == std::string::npos) cut = buffer.rfind('/');
    if (cut == std::string::npos) return;
    buffer.resize(cut);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        if (buffer[i] != '\\' && buffer[i] != '/') continue;
        if (i == 0 || buffer[i - 1] == ':') continue;
        os::CreateFolder(buffer.substr(0, i).c_str());
    }
    os::CreateFolder(buffer.c_str());
}

}  // namespace glossmill::core
