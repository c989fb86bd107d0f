// glossmill show: the texts the game would show for some keys, from the game folder's settings,
// custom-text CSV file and CLEO texts, without the game. It never writes into the game folder.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "commands.h"
#include "core/font_setting.h"
#include "core/game_letters.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/text_load.h"
#include "encoding/utf8.h"
#include "game/key_hash.h"
#include "platform/os.h"
#include "standin/stand_in_game.h"
#include "text/replacements.h"
#include "text/stores.h"

namespace glossmill::tool {
namespace {

constexpr const char* kUsage =
    "usage: glossmill show GAME_DIR --game iii|vc|sa [--language N] [--mission TABLE] [--raw] "
    "[-v] [--] KEY...";

constexpr const char* kName = "glossmill show";

int UsageError(const std::string& problem) {
    return ReportUsageError(kName, problem, kUsage);
}

// The key to hand San Andreas's lookup for `key`. A key written as its hash is answered by the
// first CLEO entry whose key has that hash, as the game, asked for that entry's key, would answer;
// without one, the stand-in key-hash function turns the written hash into the hash itself.
std::string KeyToAskFor(const std::string& key) {
    std::uint32_t hash = 0;
    if (!ParseKeyHash(key, hash)) return key;
    for (std::size_t i = 0; i < text::CleoTextCount(); ++i) {
        const std::string cleoKey(text::CleoTextKey(i));
        if (host::SanAndreasKeyHash(cleoKey.c_str()) == hash) return cleoKey;
    }
    return key;
}

std::string Hex(unsigned value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, value);
    return buf;
}

}  // namespace

int RunShow(const std::vector<std::string>& args) {
    std::string folder, gameName, mission;
    long language = 0;
    bool raw = false, haveMission = false, optionsEnded = false, verbose = false;
    std::vector<std::string> keys;
    // Options may stand anywhere, as "--name value" or "--name=value"; after "--" every argument
    // is a key, so that a key that starts with '-' can be asked for.
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        const bool isOption = !optionsEnded && a.size() > 1 && a[0] == '-';
        if (!isOption) {
            (folder.empty() ? folder : keys.emplace_back()) = a;
            continue;
        }
        std::string value;
        bool hasValue = false;
        if (const std::size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = a.substr(eq + 1);
            a.resize(eq);
            hasValue = true;
        }
        if (a == "--") {
            optionsEnded = true;
        } else if (a == "--game" || a == "--language" || a == "--mission") {
            if (!hasValue) {
                if (i + 1 >= args.size()) return UsageError(a + " needs a value");
                value = args[++i];
            }
            if (a == "--game")
                gameName = value;
            else if (a == "--mission")
                mission = value, haveMission = true;
            else if (!ParseWholeNumber(value, language))
                return UsageError("bad language '" + value + "'");
        } else if (a == "--raw" && !hasValue) {
            raw = true;
        } else if ((a == "-v" || a == "--verbose") && !hasValue) {
            verbose = true;
        } else {
            return UsageError("unknown option " + args[i] +
                              " (a key that starts with '-' goes after --)");
        }
    }
    if (folder.empty()) return UsageError("no GAME_DIR given");
    std::string problem;
    const host::GameDescription* named = GameNamed(gameName, problem);
    if (!named) return UsageError(problem);
    const host::GameDescription& description = *named;
    const host::Game game = description.game;
    const LanguageLimits limits = LanguageLimitsOf(description);
    if (language < limits.low || language > limits.high) {
        return UsageError("bad language " + std::to_string(language) + " (the game keeps " +
                          std::to_string(limits.low) + " to " + std::to_string(limits.high) + ")");
    }
    if (haveMission && !description.hasMissionTable) {
        return UsageError(std::string(description.title) + " has no mission tables");
    }
    if (keys.empty()) return UsageError("no KEY given");
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return ReportFailure(kName, "no such folder: " + folder);
    }

    PrepareStandInGame(game, static_cast<int>(language), WithTrailingSeparator(folder).c_str());
    core::Settings().Reset();
    // Without a settings file the game's first run writes one, font table on, before its first
    // text load: the texts are shown as that load gives them.
    std::string settingsFile;
    if (core::SettingsFilePath(settingsFile) &&
        os::FileAttributes(settingsFile.c_str()) == os::kInvalidAttributes) {
        std::snprintf(core::Settings().FontTable, sizeof core::Settings().FontTable, "%s",
                      core::kFirstRunFontTable);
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
    if (haveMission) {
        if (sa)
            core::LoadMissionTextReplacementSA(nullptr, mission.c_str());
        else
            core::LoadMissionTextReplacement(nullptr, mission.c_str());
    }
    if (!core::Settings().Enable) {
        std::string ini;
        core::SettingsFilePath(ini);
        std::fprintf(stderr,
                     "glossmill show: note: %s has Enable=0: the game shows its own texts, not "
                     "these\n",
                     ini.c_str());
    }
    // What the game draws: each code it gets as the letter its font has there (through the font
    // table the settings name, else the stock font's), a code without a known glyph as \x{E9}.
    const core::PluginSettings& settings = core::Settings();
    const core::FontSetting font = core::FontTableOfSetting(settings.FontTable, description);
    const core::GameLetters letters(description, font.table, settings.SanAndreasTextEncoding());
    for (const std::string& key : keys) {
        std::string line;
        if (sa) {
            const std::string bytes = text::GetTextReplacementSA(nullptr, KeyToAskFor(key).c_str());
            if (raw) {
                for (unsigned char b : bytes) line += (line.empty() ? "" : " ") + Hex(b, 2);
            } else {
                line = encoding::EncodeUtf8(letters.DrawnBytes(bytes));
            }
        } else {
            const std::u16string codes = text::GetTextReplacement(nullptr, key.c_str());
            if (raw) {
                for (char16_t u : codes) line += (line.empty() ? "" : " ") + Hex(u, 4);
            } else {
                line = encoding::EncodeUtf8(letters.DrawnUnits(codes));
            }
        }
        os::WriteText(stdout, line + "\n");
    }
    return 0;
}

}  // namespace glossmill::tool
