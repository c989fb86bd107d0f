/*
 * Finds and reads the settings used for a lone CSV file, and phrases where they came from for
 * messages. ReadCsvSettings resets its output and looks for the game folder's settings path when
 * --game-dir is given, else glossmill.ini beside the CSV. It keeps the first-run values when that
 * file is absent. Source and SourceOf choose their wording by whether file was set.
 */
#include "csv_settings.h"

#include "commands.h"
#include "file_output.h"
#include "platform/os.h"

namespace glossmill::tool {

std::string CsvSettings::Source() const {
    if (!file.empty()) return "the settings of " + ShownPath(file);
    return "the settings of a first run (there is no " + ShownPath(lookedFor) + ")";
}

std::string CsvSettings::SourceOf(const char* key) const {
    if (!file.empty()) return std::string(key) + " in " + ShownPath(file);
    return std::string("the first run's ") + key;
}

bool ReadCsvSettings(const std::string& csvPath, const std::string& gameDir, CsvSettings& out,
                     std::string& problem) {
    // Resetting first means a missing settings file leaves the first-run values and an empty file,
    // which Source then reports.
    out = CsvSettings{};
    std::string ini;
    if (!gameDir.empty()) {
        if (os::FileAttributes(gameDir.c_str()) != os::kAttributeDirectory) {
            problem = "--game-dir " + ShownPath(gameDir) + " is no folder";
            return false;
        }
        ini = JoinPath(gameDir, core::kSettingsRelativePath);
    } else {
        ini = FolderOf(csvPath) + "glossmill.ini";
    }
    out.lookedFor = ini;
    out.mapFolder = FolderOf(ini);
    // An absent file is not an error; lookedFor still holds its path for the message.
    if (os::FileAttributes(ini.c_str()) == os::kInvalidAttributes) return true;
    std::string bytes;
    if (!ReadWholeFile(ini, bytes)) {
        problem = "cannot read the settings file " + ShownPath(ini);
        return false;
    }
    // A settings file reads over the defaults, as in the plug-in: its FontTable, when missing,
    // means none.
    out.values = core::PluginSettings{};
    out.file = ini;
    out.findings = core::ReadSettingsFile(bytes, out.values).findings;
    return true;
}

}  // namespace glossmill::tool
