// glossmill show: the texts the game would show for some keys, from the game folder's settings,
// custom-text CSV file and CLEO texts, without the game. It never writes into the game folder.
#include <cstdio>
#include <string>

#include "command_line.h"
#include "commands.h"
#include "core/font_setting.h"
#include "core/game_letters.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/text_load.h"
#include "encoding/utf8.h"
#include "game/code_patch.h"
#include "game/key_hash.h"
#include "game_folder.h"
#include "platform/os.h"
#include "standin/stand_in_game.h"
#include "text/replacements.h"
#include "text/stores.h"

namespace glossmill::tool {
namespace {

constexpr const char* kUsage =
    "usage: glossmill show GAME_DIR --game iii|vc|sa [--language N|NAME] [--mission TABLE] "
    "[--raw] [-v] [--] KEY|TABLE/KEY...";

constexpr const char* kName = "glossmill show";

int UsageError(const std::string& problem) {
    return ReportUsageError(kName, problem, kUsage);
}

// The key to hand San Andreas's lookup for `key`. A key written as its hash is answered by the
// first CLEO entry whose key has that hash, as the game, asked for that entry's key, would answer;
// without one, the stand-in key-hash function turns the written hash into the hash itself.
std::string KeyToAskFor(const std::string& key) {
    const auto hash = host::ParseKeyHash(key);
    if (!hash) return key;
    for (std::size_t i = 0; i < text::CleoTextCount(); ++i) {
        const std::string cleoKey(text::CleoTextKey(i));
        if (host::SanAndreasKeyHash(cleoKey.c_str()) == hash->value) return cleoKey;
    }
    return key;
}

// For a key the game answers as missing: the mission tables of the CSV file that hold it (other
// than the one loaded), or that it names, so that the user sees how to ask for it.
void PrintMissionHint(const std::string& key, const std::string& loaded, host::Game game) {
    const auto hash = host::ParseKeyHash(key);
    const auto same = [&](std::u16string_view rowKey) {
        if (encoding::EncodeUtf8(rowKey) == key) return true;
        const auto rowHash = host::ParseKeyHash(rowKey);
        return game == host::Game::SA && rowHash &&
               rowHash->value == (hash ? hash->value : host::SanAndreasKeyHash(key.c_str()));
    };
    for (const sources::TextTable& table : text::CustomTextRows().Missions()) {
        const std::string name = encoding::EncodeUtf8(table.name);
        if (name == loaded) continue;
        if (name == key) {
            os::WriteText(stderr, std::string(kName) + ": " + key +
                                      " is a mission table, not a key: ask for one of its keys "
                                      "as " +
                                      TableKey(key, "KEY", game) + "\n");
        }
        for (const sources::TextRow& row : table.rows) {
            if (!same(row.key)) continue;
            os::WriteText(stderr, std::string(kName) + ": " + key + " is in mission table " + name +
                                      ": ask for " + TableKey(name, key, game) + "\n");
            break;
        }
    }
}

std::string Hex(unsigned value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, value);
    return buf;
}

struct ShowOptions {
    std::string gameName, mission, languageText = "0";
    bool raw = false, verbose = false;
    CLI::Option* missionOption = nullptr;
};

void DefineShow(CommandLine& line, ShowOptions& o) {
    line.AddGame(o.gameName);
    line.AddLanguage(o.languageText);
    o.missionOption = line.App()
                          .add_option("--mission", o.mission, "also load this mission table")
                          ->type_name("TABLE");
    line.AddFlag("--raw", o.raw, "print the exact units or bytes the game receives");
    line.AddFlag("-v,--verbose", o.verbose, "print the text load's log lines on standard error");
}

int RunShow(const CommandLine& commandLine, const ShowOptions& o) {
    const std::string& gameName = o.gameName;
    const std::string& mission = o.mission;
    const bool raw = o.raw, verbose = o.verbose;
    const bool haveMission = o.missionOption->count() > 0;
    std::vector<std::string> keys = commandLine.Arguments();
    if (keys.empty()) return UsageError("no GAME_DIR given");
    const std::string folder = keys.front();
    keys.erase(keys.begin());
    std::string problem;
    const host::GameDescription* named = GameNamed(gameName, problem);
    if (!named) return UsageError(problem);
    const host::GameDescription& description = *named;
    const host::Game game = description.game;
    LanguageChoice language;
    if (!ParseLanguage(o.languageText, description, language, problem)) return UsageError(problem);
    if (haveMission && !description.hasMissionTable) {
        return UsageError(std::string(description.title) + " has no mission tables");
    }
    if (keys.empty()) return UsageError("no KEY given");
    // A key written TABLE/KEY names its table: the main table, or a mission table that is loaded
    // for it (as --mission loads one).
    std::vector<KeyInTable> asked;
    for (const std::string& key : keys) {
        asked.push_back(ParseTableKey(key));
        if (asked.back().key.empty()) return UsageError("no KEY after the table in " + key);
        if (asked.back().table != "MAIN" && !description.hasMissionTable) {
            return UsageError(std::string(description.title) + " has no mission tables (" + key +
                              ")");
        }
    }
    if (os::FileAttributes(folder.c_str()) != os::kAttributeDirectory) {
        return ReportFailure(kName, "no such folder: " + ShownPath(folder));
    }
    if (!IsGameFolder(folder, description)) {
        return ReportFailure(kName, NotAGameFolderMessage(folder, description));
    }

    PrepareStandInGame(game, language.number, WithTrailingSeparator(folder).c_str());
    core::Settings().Reset();
    // A column named on the command line is read whatever the language, as LanguageColumn is; a
    // name that no column of the CSV file has is a mistake here, not a fallback.
    if (!language.column.empty()) {
        core::PluginSettings probe = core::Settings();
        probe.Read();
        if (const char* csv = host::GameRelativePath(probe.GxtCsvPath)) {
            const std::string path = csv;
            if (!HasColumnNamed(path, language.column, problem)) {
                return ReportFailure(kName, problem);
            }
        }
    }
    core::OverrideLanguageColumn(language.column);
    // Without a settings file the game's first run writes one, font table on, and the key
    // catalogue before its first text load: the texts are shown as that load gives them.
    std::string settingsFile;
    std::string firstRunCsv;
    if (core::SettingsFilePath(settingsFile) &&
        os::FileAttributes(settingsFile.c_str()) == os::kInvalidAttributes) {
        std::snprintf(core::Settings().FontTable, sizeof core::Settings().FontTable, "%s",
                      core::kFirstRunFontTable);
        const char* joined = host::GameRelativePath(core::Settings().GxtCsvPath);
        const std::string csv = joined ? joined : "";
        if (joined && os::FileAttributes(csv.c_str()) == os::kInvalidAttributes &&
            FirstRunCatalogue(folder, description, firstRunCsv)) {
            core::OverrideCsvContent(&firstRunCsv);
            os::WriteText(stderr, std::string(kName) + ": note: " + FirstRunNote(csv) + "\n");
        }
    }
    // The load's log lines go to standard error with -v; the game folder is never written.
    core::Log().SetFileOutput(false);
    const bool sa = game == host::Game::SA;
    if (sa)
        core::LoadTextReplacementSA(nullptr, 1);
    else
        core::LoadTextReplacement(nullptr);
    if (verbose) {
        std::string lines(core::Log().LoadText());
        for (std::size_t at; (at = lines.find('\r')) != std::string::npos;) lines.erase(at, 1);
        os::WriteText(stderr, lines);
    }
    std::string loaded;
    const auto loadMission = [&](const std::string& table) {
        if (sa)
            core::LoadMissionTextReplacementSA(nullptr, table.c_str());
        else
            core::LoadMissionTextReplacement(nullptr, table.c_str());
        loaded = table;
    };
    if (haveMission) loadMission(mission);
    if (!core::Settings().Enable) {
        std::string ini;
        core::SettingsFilePath(ini);
        os::WriteText(stderr, std::string(kName) + ": note: " + ShownPath(ini) +
                                  " has Enable=0: the game shows its own texts, not these\n");
    }
    // What the game draws: each code it gets as the letter its font has there (through the font
    // table the settings name, else the stock font's), a code without a known glyph as \x{E9}.
    const core::PluginSettings& settings = core::Settings();
    const core::FontSetting font = core::FontTableOfSetting(settings.FontTable, description);
    const core::GameLetters letters(description, font.table, settings.SanAndreasTextEncoding());
    for (const auto& [table, key] : asked) {
        if (table != "MAIN" && table != loaded) loadMission(table);
        std::string line;
        bool missing = false;
        if (sa) {
            const std::string bytes = text::GetTextReplacementSA(nullptr, KeyToAskFor(key).c_str());
            missing = bytes == key + " missing";
            if (raw) {
                for (unsigned char b : bytes) line += (line.empty() ? "" : " ") + Hex(b, 2);
            } else {
                line = encoding::EncodeUtf8(letters.DrawnBytes(bytes));
            }
        } else {
            const std::u16string codes = text::GetTextReplacement(nullptr, key.c_str());
            missing = encoding::EncodeUtf8(codes) == key + " missing";
            if (raw) {
                for (char16_t u : codes) line += (line.empty() ? "" : " ") + Hex(u, 4);
            } else {
                line = encoding::EncodeUtf8(letters.DrawnUnits(codes));
            }
        }
        os::WriteText(stdout, line + "\n");
        if (missing && description.hasMissionTable) PrintMissionHint(key, loaded, game);
    }
    return 0;
}

const CommandRegistration<ShowOptions> kShow({"show", kUsage,
                                              "prints the texts the game would show for the keys"},
                                             DefineShow, RunShow);

}  // namespace

}  // namespace glossmill::tool
