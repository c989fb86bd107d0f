// glossmill catalogue GAME_DIR --game iii|vc|sa [-o FILE] [--force] [--font-table on|off]
//                    [--names FILE|GAME_DIR]...
// Writes the key catalogue of a game folder's GXT files, as the plug-in's first run does.
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "core/first_run.h"
#include "core/font_setting.h"
#include "core/settings.h"
#include "file_output.h"
#include "font_table_option.h"
#include "game/code_patch.h"
#include "game/games.h"
#include "gxt/catalogue.h"
#include "key_name_sources.h"
#include "platform/folder_listing.h"
#include "platform/os.h"

namespace glossmill::tool {
namespace {

constexpr const char* kName = "glossmill catalogue";

int UsageError(const std::string& problem) {
    return ReportUsageError(kName, problem,
                            "usage: glossmill catalogue GAME_DIR --game iii|vc|sa [-o FILE] "
                            "[--force] [--font-table on|off] [--names FILE|GAME_DIR]...");
}

int Failure(const std::string& message) {
    return ReportFailure(kName, message);
}

// Reads the game folder's settings file as the plug-in would; false when there is none.
bool ReadGameSettings(const std::string& gameDir) {
    core::Settings().Reset();
    const std::string folder = WithTrailingSeparator(gameDir);
    if (folder.size() > host::kMaxGamePath) return false;
    host::SetGameFolder(folder.c_str());
    return core::Settings().Read();
}

// The custom-text CSV path below the game folder: the settings file's GxtCsvPath when the game
// folder has one, else the default.
std::string CustomTextCsvPath(const std::string& gameDir) {
    return JoinPath(gameDir, core::Settings().GxtCsvPath);
}

std::string List(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

int RunCatalogue(const std::vector<std::string>& args) {
    std::string gameDir, gameName, output;
    std::vector<std::string> nameSources;
    FontTableMode fontMode = FontTableMode::Settings;
    std::string fontProblem;
    bool force = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (TakeFontTableOption(args, i, fontMode, fontProblem)) {
            if (!fontProblem.empty()) return UsageError(fontProblem);
        } else if (a == "--game" || a == "-o" || a == "--output") {
            if (i + 1 >= args.size()) return UsageError(a + " needs a value");
            (a == "--game" ? gameName : output) = args[++i];
        } else if (a == "--names") {
            if (i + 1 >= args.size()) return UsageError(a + " needs a value");
            nameSources.push_back(args[++i]);
        } else if (a.rfind("--game=", 0) == 0) {
            gameName = a.substr(7);
        } else if (a == "--force") {
            force = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return UsageError("unknown option " + a);
        } else if (gameDir.empty()) {
            gameDir = a;
        } else {
            return UsageError("unexpected argument " + a);
        }
    }
    if (gameDir.empty()) return UsageError("GAME_DIR is missing");
    std::string problem;
    const host::GameDescription* game = GameNamed(gameName, problem);
    if (!game) return UsageError(problem);
    if (!nameSources.empty() && game->game != host::Game::SA) {
        return UsageError("--names names San Andreas keys: it needs --game sa");
    }
    if (os::FileAttributes(gameDir.c_str()) != os::kAttributeDirectory) {
        return Failure(gameDir + ": no such folder");
    }

    host::SelectGame(game->game);
    const bool haveSettings = ReadGameSettings(gameDir);
    std::vector<std::string> folders;
    bool anyGxt = false;
    for (const char* name : game->gxtFolders) {
        folders.push_back(JoinPath(gameDir, name));
        anyGxt = anyGxt || !host::ListFilesWithExtension(folders.back().c_str(), ".gxt").empty();
    }
    if (!anyGxt) return Failure("no GXT file in " + folders[0] + " or " + folders[1]);
    if (output.empty()) {
        // The plug-in's own folder below the game folder is created as its first run would.
        output = CustomTextCsvPath(gameDir);
        core::CreateFoldersForFile(output.c_str());
    }

    // The output replaces none of the files read, and another file only with --force (kept as a
    // backup then).
    std::vector<std::string> inputs = nameSources;
    AddGameGxtFiles(gameDir, *game, inputs);
    if (std::string settingsFile; core::SettingsFilePath(settingsFile)) {
        inputs.push_back(settingsFile);
    }
    problem = OutputProblem(output, inputs, OutputKind::Csv, force);
    if (!problem.empty()) return Failure(problem);

    // San Andreas's key names, from list files and game folders, for the keys of its GXT files.
    CollectedKeyNames names;
    if (!nameSources.empty()) {
        std::unordered_set<std::uint32_t> keys;
        if (!ReadGameKeyHashes(gameDir, keys, problem) ||
            !CollectKeyNames(kName, nameSources, keys, names, problem)) {
            return Failure(problem);
        }
    }

    // The font table: as asked; else as the game folder's settings say (a missing key means
    // none, as for the plug-in); else, with no settings file, as a first run would write it.
    const core::FontSetting font =
        ChooseFontTable(fontMode, haveSettings ? core::Settings().FontTable : nullptr, *game);
    if (!ReportFontMapFile(kName, font)) return 1;
    const std::optional<encoding::FontTable>& table = font.table;

    const gxt::CatalogueSummary s = gxt::WriteKeyCatalogueFromFolders(
        folders, output,
        force ? gxt::ExistingOutput::ReplaceKeepingBackup : gxt::ExistingOutput::Keep,
        nameSources.empty() ? nullptr : &names.names, table ? &*table : nullptr);
    switch (s.outcome) {
        case gxt::CatalogueOutcome::NoGxtFiles:
            return Failure("no GXT file in " + folders[0] + " or " + folders[1]);
        case gxt::CatalogueOutcome::NoneRecognised:
            return Failure("none of the " + Plural(s.files.size(), ".gxt file", ".gxt files") +
                           " in " + s.folder + " is a GXT file");
        case gxt::CatalogueOutcome::OutputExists:
            return Failure(output + " already exists; use --force to replace it");
        case gxt::CatalogueOutcome::CannotWrite:
            return Failure("cannot write " + output);
        case gxt::CatalogueOutcome::BackupFailed:
            return Failure("cannot move " + output + " to a backup name; nothing was replaced");
        case gxt::CatalogueOutcome::OutOfMemory:
            return Failure("not enough memory for the catalogue of " + s.folder);
        case gxt::CatalogueOutcome::Written:
            break;
    }
    for (const std::string& name : s.skipped) {
        std::fprintf(stderr, "%s: skipped %s: not a GXT file\n", kName,
                     JoinPath(s.folder, name).c_str());
    }
    std::printf("%s: read %s from %s: %s (%s), %s in %s\n", kName,
                Plural(s.files.size() - s.skipped.size(), "GXT file", "GXT files").c_str(),
                s.folder.c_str(), Plural(s.languages.size(), "language", "languages").c_str(),
                List(s.languages).c_str(), Plural(s.keysRead, "key", "keys").c_str(),
                Plural(s.rows, "row", "rows").c_str());
    if (!nameSources.empty()) {
        std::printf("%s: %s named from %s (%zu %s that two different names give left unnamed)\n",
                    kName, Plural(s.rowsNamed, "row", "rows").c_str(),
                    Plural(names.filesRead, "file", "files").c_str(), names.ambiguousKeys,
                    names.ambiguousKeys == 1 ? "key" : "keys");
    }
    ReportBackup(kName, s.backup);
    const std::string letters = !table                 ? "font codes"
                                : font.mapFile.empty() ? "letters of the stock font"
                                                       : "letters of " + font.mapFile;
    std::printf("%s: wrote %s (%s)\n", kName, output.c_str(), letters.c_str());
    return 0;
}

}  // namespace glossmill::tool
