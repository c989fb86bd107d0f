// glossmill check (CSV | GAME_DIR) --game iii|vc|sa [--language NAME|N] [--font-table on|off]
// [--game-dir DIR] [--ansi-code-page N]: one
// line per problem, "FILE:LINE: error|warning|note: message", by line and, within a line, by
// cell; then "check: N errors, M warnings, K notes in R rows (columns read: ...)". Given a game
// folder: its settings file, the CSV file it names against the game's own GXT keys, and the CLEO
// texts, each as the game reads them.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "cleo_check.h"
#include "command_line.h"
#include "commands.h"
#include "core/font_setting.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "csv_check.h"
#include "csv_settings.h"
#include "encoding/letter_case.h"
#include "encoding/utf8.h"
#include "file_output.h"
#include "font_table_option.h"
#include "game/code_patch.h"
#include "game_folder.h"
#include "game_keys_check.h"
#include "platform/os.h"
#include "sources/csv_reader.h"

namespace glossmill::tool {
namespace {

constexpr const char* kUsage =
    "usage: glossmill check CSV|GAME_DIR --game iii|vc|sa [--language NAME|N] "
    "[--font-table on|off] [--game-dir DIR] [--ansi-code-page N]";

int UsageError(const std::string& problem) {
    return ReportUsageError("glossmill check", problem, kUsage);
}

// What was printed, for the last line.
struct Tally {
    std::size_t errors = 0;
    std::size_t warnings = 0;
    std::size_t notes = 0;
};
Tally g_tally;

std::string Plural(std::size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// Prints one problem; returns whether it is an error.
bool Print(const std::string& file, std::size_t line, bool error, const std::string& message,
           bool note = false) {
    const char* kind = error ? "error" : note ? "note" : "warning";
    ++(error ? g_tally.errors : note ? g_tally.notes : g_tally.warnings);
    os::WriteText(
        stdout, ShownPath(file) + ":" + std::to_string(line) + ": " + kind + ": " + message + "\n");
    return error;
}

bool Print(const std::string& file, const CheckProblem& p) {
    return Print(file, p.line, p.error, p.message, p.note);
}

// The letters as the settings make the game draw them: the font table (a map file's problems
// printed as warnings), San Andreas's encoding. `--font-table` overrides the setting as for
// catalogue and compile. False (with an error printed) when the map file cannot be read.
bool LetterRulesOf(const core::PluginSettings& settings, FontTableMode fontMode,
                   const host::GameDescription& game, const std::string& settingsFile,
                   const char* mapFolder, LetterRules& rules, bool& anyError) {
    rules.game = game.game;
    rules.encoding = settings.SanAndreasTextEncoding();
    const core::FontSetting font = ChooseFontTable(fontMode, settings.FontTable, game, mapFolder);
    if (font.unreadable) {
        anyError |= Print(settingsFile, 0, true,
                          "FontTable names the map file " + ShownPath(font.mapFile) +
                              ", which cannot be read: the game uses no font table");
        return false;
    }
    for (const encoding::FontMapProblem& p : font.problems) {
        Print(font.mapFile, p.line, false, p.message + " (the line is skipped)");
    }
    rules.table = font.table;
    rules.tableName =
        font.mapFile.empty() ? "the stock font table" : "the map file " + ShownPath(font.mapFile);
    rules.mapFile = !font.mapFile.empty();
    return true;
}

// What the settings file holds that the game does not use as its writer meant, from the settings
// reader. Returns whether an error was printed.
bool PrintSettingsFindings(const std::string& ini, const std::vector<core::SettingsFinding>& found,
                           const host::GameDescription& game) {
    bool anyError = false;
    for (const core::SettingsFinding& finding : found) {
        anyError |= Print(ini, finding.line, core::IsSettingsError(finding.kind),
                          core::DescribeSettingsFinding(finding, game));
    }
    return anyError;
}

// A game folder: its settings file as the plug-in reads it. `csv` receives the CSV file it names
// (empty when the game reads none). Returns whether an error was printed.
// Before the game's first run, `firstRun` receives the key catalogue that run writes, which the
// game then reads.
bool CheckGameSettings(const std::string& folder, const host::GameDescription& game,
                       core::PluginSettings& out, std::string& ini, std::string& csv,
                       std::string& firstRun) {
    host::SetGameFolder(WithTrailingSeparator(folder).c_str());
    core::PluginSettings& settings = core::Settings();
    settings.Reset();
    bool anyError = false;
    const bool haveSettings = core::SettingsFilePath(ini) && settings.Read();
    if (haveSettings) {
        anyError |= PrintSettingsFindings(ini, core::LastSettingsFindings(), game);
        out = settings;
    }
    const char* path = settings.GxtCsvPath;
    if (core::IsAbsoluteSettingsPath(path)) {
        return Print(ini, 0, true,
                     std::string("GxtCsvPath ") + path +
                         " is not relative to the game folder: the game reads no CSV file");
    }
    const char* joined = host::GameRelativePath(path);
    if (!joined) {
        return Print(ini, 0, true,
                     std::string("the game folder joined with ") + path +
                         " is longer than 260 characters: the game reads no CSV file");
    }
    const std::uint32_t attributes = os::FileAttributes(joined);
    if (attributes == os::kInvalidAttributes) {
        if (!haveSettings) {
            // The game's first run writes the settings file and the key catalogue.
            const std::string path = joined;
            if (!FirstRunCatalogue(folder, game, firstRun)) {
                return Print(path, 0, true,
                             "there is no CSV file, and the game's first run writes none (no .gxt "
                             "file in " +
                                 std::string(game.gxtFolders[0]) + "): the game reads no text");
            }
            Print(path, 0, false, FirstRunNote(path), true);
            csv = path;
            return anyError;
        }
        return Print(ini, 0, true,
                     "GxtCsvPath names " + ShownPath(joined) +
                         ", which does not exist: the game reads no CSV file");
    }
    if (attributes & os::kAttributeDirectory) {
        return Print(ini, 0, true,
                     "GxtCsvPath names " + ShownPath(joined) +
                         ", which is a folder: the game reads no CSV file");
    }
    csv = joined;
    return anyError;
}

struct CheckOptions {
    std::string gameName, language, gameDir;
    FontTableMode fontMode = FontTableMode::Settings;
};

void DefineCheck(CommandLine& line, CheckOptions& o) {
    line.AddGame(o.gameName);
    line.AddLanguage(o.language);
    line.AddFontTable(o.fontMode);
    line.AddGameDir(o.gameDir)->description(
        "check a CSV file with the settings of this game folder (default: the glossmill.ini "
        "beside it)");
}

int RunCheck(const CommandLine& commandLine, const CheckOptions& o) {
    const std::string& gameName = o.gameName;
    const std::string& language = o.language;
    const std::string& gameDir = o.gameDir;
    const FontTableMode fontMode = o.fontMode;
    const std::vector<std::string>& positional = commandLine.Arguments();
    if (positional.size() > 1) return UsageError("more than one CSV file given");
    std::string file = positional.empty() ? std::string() : positional[0];
    if (file.empty()) return UsageError("no CSV file given");
    std::string problem;
    const host::GameDescription* game = GameNamed(gameName, problem);
    if (!game) return UsageError(problem);
    bool anyError = false;
    const bool gameFolder = [&] {
        const std::uint32_t attributes = os::FileAttributes(file.c_str());
        return attributes != os::kInvalidAttributes && (attributes & os::kAttributeDirectory);
    }();
    if (gameFolder && !gameDir.empty()) {
        return UsageError("--game-dir goes with a CSV file, not a game folder");
    }
    if (gameFolder && !IsGameFolder(file, *game)) {
        const bool named = file.size() > 4 && encoding::EndsWithIgnoringAsciiCase(file, ".csv");
        return ReportFailure("glossmill check",
                             named ? ShownPath(file) + " is a folder, not a CSV file"
                                   : NotAGameFolderMessage(file, *game));
    }
    core::PluginSettings settings = core::FirstRunSettings();
    std::string ini, settingsSource, firstRun;
    CsvSettings lone;
    if (gameFolder) {
        std::string csv;
        anyError = CheckGameSettings(file, *game, settings, ini, csv, firstRun);
        file = csv;
    } else {
        if (!ReadCsvSettings(file, gameDir, lone, problem)) {
            return ReportFailure("glossmill check", problem);
        }
        settings = lone.values;
        ini = lone.file.empty() ? lone.lookedFor : lone.file;
        settingsSource = lone.Source();
        if (!lone.file.empty()) anyError |= PrintSettingsFindings(lone.file, lone.findings, *game);
    }
    LetterRules letters;
    if (!LetterRulesOf(settings, fontMode, *game, ini,
                       gameFolder ? nullptr : lone.mapFolder.c_str(), letters, anyError)) {
        letters.table.reset();
    }

    // The game's own keys and original texts, when its GXT files are there.
    GameTextKeys gameKeys;
    const bool haveGameKeys = gameFolder && !file.empty() && ReadGameTextKeys(*game, gameKeys);
    CsvCheckResult csvResult;
    if (!file.empty()) {
        std::string bytes = std::move(firstRun);
        if (bytes.empty() && !ReadWholeFile(file, bytes)) {
            return ReportFailure("glossmill check", CannotReadMessage(file));
        }
        CsvCheckOptions options;
        options.letters = letters;
        // A number is the game's language number, as for show and find: its column is checked.
        long number = 0;
        if (ParseWholeNumber(language, number)) {
            options.languageNumber = static_cast<int>(std::clamp<long>(number, INT_MIN, INT_MAX));
        } else {
            options.language = encoding::DecodeUtf8(language);
        }
        // As the plug-in takes it, from the settings reader.
        options.languageColumnSetting = settings.LanguageColumnName();
        if (haveGameKeys) options.gameOriginals = &gameKeys.originals;
        csvResult = CheckCsv(bytes, options);
    }
    std::vector<FileProblem> cleoProblems;
    if (gameFolder) {
        // The CLEO texts first: they answer for keys, so the comparison with the game's keys
        // and the notes on rows they take the place of need them.
        std::vector<CleoKey> cleoKeys;
        const CsvRowsByKey rows(csvResult, file, game->game);
        cleoProblems = CheckCleoTextFolder(letters, &cleoKeys, &rows);
        if (haveGameKeys) {
            std::vector<CheckProblem> missing =
                CompareWithGameKeys(gameKeys, csvResult, cleoKeys, game->game);
            csvResult.problems.insert(csvResult.problems.begin(), missing.begin(), missing.end());
        }
    }
    for (const CheckProblem& p : csvResult.problems) anyError |= Print(file, p);
    for (const FileProblem& p : cleoProblems) anyError |= Print(p.file, p.problem);
    if (!settingsSource.empty()) os::WriteText(stdout, "check: read with " + settingsSource + "\n");
    std::string read;
    for (const std::string& name : csvResult.columnsRead) read += (read.empty() ? "" : ", ") + name;
    os::WriteText(stdout, "check: " + Plural(g_tally.errors, "error") + ", " +
                              Plural(g_tally.warnings, "warning") + ", " +
                              Plural(g_tally.notes, "note") + " in " +
                              Plural(csvResult.rows, "row") +
                              " (columns read: " + (read.empty() ? "none" : read) + ")\n");
    return anyError ? 1 : 0;
}

const CommandRegistration<CheckOptions> kCheck(
    {"check", kUsage,
     "lists the problems of a CSV file (and of a game folder's settings and CLEO texts), one "
     "line each"},
    DefineCheck, RunCheck);

}  // namespace

}  // namespace glossmill::tool
