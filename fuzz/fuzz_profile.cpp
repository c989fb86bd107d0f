// The settings file as users and other tools leave it: any bytes, through the settings reader
// (every text value within its buffer, valid UTF-8) and the profile rules over text (reading
// values and integers, setting a value, the header rewrite). A value just set must read back as
// it was set.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/settings_file.h"
#include "encoding/utf8.h"
#include "platform/profile_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glossmill;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    core::PluginSettings settings;
    const core::SettingsFileRead read = core::ReadSettingsFile(text, settings);
    for (const char* value : {settings.GxtCsvPath, settings.FontTable, settings.LanguageColumn}) {
        if (!encoding::IsValidUtf8(value)) std::abort();
    }
    for (const core::SettingsFinding& finding : read.findings) {
        core::DescribeSettingsFinding(finding, host::Describe(host::Game::SA));
    }
    for (const char* key : {"Enable", "GxtCsvPath", "SACharEncoding"}) {
        if (const auto value = host::FindProfileValue(text, "settings", key)) {
            host::ParseProfileInt(*value);
        }
    }
    const std::string set = host::SetProfileValue(text, "Settings", "Added", "value");
    if (host::FindProfileValue(set, "SETTINGS", "added") != "value") std::abort();
    const std::string rewritten = host::RewriteProfileWithHeader(set, "; header\n");
    host::FindProfileValue(rewritten, "Settings", "Added");
    return 0;
}
