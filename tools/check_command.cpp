// glossmill check: one line per problem of a CSV file, "FILE:LINE: error|warning: message".
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "core/settings.h"
#include "core/settings_scan.h"
#include "csv_check.h"
#include "file_output.h"
#include "host/os.h"
#include "host/sdk.h"

namespace glossmill::tool {
namespace {

constexpr const char* kUsage = "usage: glossmill check CSV|GAME_DIR --game iii|vc|sa";

int UsageError(const std::string& problem) {
    return ReportUsageError("glossmill check", problem, kUsage);
}

void Print(const std::string& file, std::size_t line, bool error, const std::string& message) {
    os::WriteText(stdout, file + ":" + std::to_string(line) + ": " + (error ? "error" : "warning") +
                              ": " + message + "\n");
}

// A game folder: its settings file as the plug-in reads it; the CSV file it names is returned
// in `csv` (empty when there is none to check).
bool CheckSettings(const std::string& folder, std::string& csv) {
    host::SetGameFolder(WithTrailingSeparator(folder).c_str());
    core::PluginSettings& settings = core::Settings();
    settings.Reset();
    bool anyError = false;
    std::string ini;
    if (core::SettingsFilePath(ini) && settings.Read()) {
        std::string text;
        ReadWholeFile(ini, text);
        core::SettingsScanner scanner(text);
        core::SettingsFinding finding;
        while (scanner.Next(finding)) {
            using Kind = core::SettingsFinding::Kind;
            const bool error = finding.kind == Kind::Utf8MarkBeforeSection ||
                               finding.kind == Kind::CommentAfterValue;
            anyError |= error;
            Print(ini, finding.line, error,
                  std::string(finding.name) + ": " + core::DescribeSettingsFinding(finding.kind));
        }
    }
    const char* path = settings.GxtCsvPath;
    if (core::IsAbsoluteSettingsPath(path)) {
        Print(ini, 0, true,
              std::string("GxtCsvPath ") + path +
                  " is not relative to the game folder: the game reads no CSV file");
        return true;
    }
    const char* joined = host::GameRelativePath(path);
    if (!joined) {
        Print(ini, 0, true,
              std::string("the game folder joined with ") + path +
                  " is longer than 260 characters: the game reads no CSV file");
        return true;
    }
    csv = joined;
    return anyError;
}

}  // namespace

int RunCheck(const std::vector<std::string>& args) {
    std::string file, gameName;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--game") {
            if (i + 1 >= args.size()) return UsageError("--game needs a value");
            gameName = args[++i];
        } else if (a.rfind("--game=", 0) == 0) {
            gameName = a.substr(7);
        } else if (!a.empty() && a[0] == '-') {
            return UsageError("unknown option " + a);
        } else if (file.empty()) {
            file = a;
        } else {
            return UsageError("more than one CSV file given");
        }
    }
    if (file.empty()) return UsageError("no CSV file given");
    std::string problem;
    const host::GameDescription* game = GameNamed(gameName, problem);
    if (!game) return UsageError(problem);
    bool anyError = false;
    struct stat st {};
    if (stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::string csv;
        anyError = CheckSettings(file, csv);
        if (csv.empty()) return 1;
        file = csv;
    }
    std::string bytes;
    if (!ReadWholeFile(file, bytes)) return ReportFailure("glossmill check", "cannot read " + file);
    for (const CheckProblem& p : CheckCsv(bytes, game->game)) {
        anyError |= p.error;
        Print(file, p.line, p.error, p.message);
    }
    return anyError ? 1 : 0;
}

}  // namespace glossmill::tool
