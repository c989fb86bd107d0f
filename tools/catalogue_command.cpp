// glossmill catalogue GAME_DIR --game iii|vc|sa [-o FILE] [--force] [--font-table on|off]
//                    [--names FILE|GAME_DIR]...
// Writes the key catalogue of a game folder's GXT files, as the plug-in's first run does.
#include <cstdio>
#include <cstring>
#include <string>

#include "command_line.h"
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
#include "text/game_encoding.h"

namespace glossmill::tool {
namespace {

constexpr const char* kName = "glossmill catalogue";

constexpr const char* kUsage =
    "usage: glossmill catalogue GAME_DIR --game iii|vc|sa [-o FILE] [--force] "
    "[--font-table on|off] [--names FILE|GAME_DIR]...";

int UsageError(const std::string& problem) {
    return ReportUsageError(kName, problem, kUsage);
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

struct CatalogueOptions {
    std::string gameName, output;
    std::vector<std::string> nameSources;
    FontTableMode fontMode = FontTableMode::Settings;
    bool force = false;
};

void DefineCatalogue(CommandLine& line, CatalogueOptions& o) {
    line.AddGame(o.gameName);
    line.AddOutput(o.output)->description(
        "the file to write (default: the CSV file below GAME_DIR that the settings name)");
    line.AddFontTable(o.fontMode);
    line.AddForce(o.force, "replace an existing file, keeping it as FILE.bak");
    line.App()
        .add_option("--names", o.nameSources,
                    "San Andreas: key names from a list file or a game folder (repeatable)")
        ->type_name("FILE|GAME_DIR")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

int RunCatalogue(const CommandLine& commandLine, const CatalogueOptions& o) {
    const std::string& gameName = o.gameName;
    const std::vector<std::string>& nameSources = o.nameSources;
    const FontTableMode fontMode = o.fontMode;
    const bool force = o.force;
    std::string output = o.output;
    const std::vector<std::string>& positional = commandLine.Arguments();
    if (positional.empty()) return UsageError("GAME_DIR is missing");
    if (positional.size() > 1) return UsageError("unexpected argument " + positional[1]);
    const std::string gameDir = positional[0];
    std::string problem;
    const host::GameDescription* game = GameNamed(gameName, problem);
    if (!game) return UsageError(problem);
    if (!nameSources.empty() && game->game != host::Game::SA) {
        return UsageError("--names names San Andreas keys: it needs --game sa");
    }
    if (os::FileAttributes(gameDir.c_str()) != os::kAttributeDirectory) {
        return Failure(ShownPath(gameDir) + ": no such folder");
    }

    host::SelectGame(game->game);
    const bool haveSettings = ReadGameSettings(gameDir);
    std::vector<std::string> folders;
    bool anyGxt = false;
    for (const char* name : game->gxtFolders) {
        folders.push_back(JoinPath(gameDir, name));
        anyGxt = anyGxt || !host::ListFilesWithExtension(folders.back().c_str(), ".gxt").empty();
    }
    if (!anyGxt) {
        return Failure("no GXT file in " + ShownPath(folders[0]) + " or " + ShownPath(folders[1]));
    }
    // Written to the game's own place with no settings file there: the settings file follows, as
    // the first run writes it, so that the plug-in reads the catalogue as it was written.
    const bool firstRun = output.empty() && !haveSettings;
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
    // San Andreas's bytes as the game's settings hand texts over: in the code page SACharEncoding
    // names (UTF-8 texts are read as code page 1252, as before).
    const text::SanAndreasEncodingChoice saEncoding = core::Settings().SanAndreasTextEncoding();
    std::optional<gxt::ByteUnits> byteUnits;
    if (game->textsAreBytes && saEncoding.encoding == text::SanAndreasEncoding::WindowsCodePage) {
        byteUnits = core::GameFontCodeUnits(*game, saEncoding);
    }

    const gxt::CatalogueSummary s = gxt::WriteKeyCatalogueFromFolders(
        folders, output,
        force ? gxt::ExistingOutput::ReplaceKeepingBackup : gxt::ExistingOutput::Keep,
        nameSources.empty() ? nullptr : &names.names, table ? &*table : nullptr,
        byteUnits ? &*byteUnits : nullptr);
    switch (s.outcome) {
        case gxt::CatalogueOutcome::NoGxtFiles:
            return Failure("no GXT file in " + ShownPath(folders[0]) + " or " +
                           ShownPath(folders[1]));
        case gxt::CatalogueOutcome::NoneRecognised:
            return Failure("none of the " + Plural(s.files.size(), ".gxt file", ".gxt files") +
                           " in " + ShownPath(s.folder) + " is a GXT file");
        case gxt::CatalogueOutcome::OutputExists:
            return Failure(ShownPath(output) + " already exists; use --force to replace it");
        case gxt::CatalogueOutcome::CannotWrite:
            return Failure(CannotWriteMessage(output));
        case gxt::CatalogueOutcome::BackupFailed:
            return Failure("cannot move " + ShownPath(output) +
                           " to a backup name; nothing was replaced");
        case gxt::CatalogueOutcome::OutOfMemory:
            return Failure("not enough memory for the catalogue of " + ShownPath(s.folder));
        case gxt::CatalogueOutcome::Written:
            break;
    }
    for (const std::string& name : s.skipped) {
        os::WriteText(stderr, std::string(kName) + ": skipped " +
                                  ShownPath(JoinPath(s.folder, name)) + ": not a GXT file\n");
    }
    os::WriteText(stdout, std::string(kName) + ": read " +
                              Plural(s.files.size() - s.skipped.size(), "GXT file", "GXT files") +
                              " from " + ShownPath(s.folder) + ": " +
                              Plural(s.languages.size(), "language", "languages") + " (" +
                              List(s.languages) + "), " + Plural(s.keysRead, "key", "keys") +
                              " in " + Plural(s.rows, "row", "rows") + "\n");
    if (!nameSources.empty()) {
        std::printf("%s: %s named from %s (%zu %s that two different names give left unnamed)\n",
                    kName, Plural(s.rowsNamed, "row", "rows").c_str(),
                    Plural(names.filesRead, "file", "files").c_str(), names.ambiguousKeys,
                    names.ambiguousKeys == 1 ? "key" : "keys");
    }
    ReportBackup(kName, s.backup);
    const std::string letters = !table                 ? "font codes"
                                : font.mapFile.empty() ? "letters of the stock font"
                                                       : "letters of " + ShownPath(font.mapFile);
    const std::string bytesAs =
        byteUnits ? ", San Andreas bytes in code page " + std::to_string(saEncoding.codePage) : "";
    os::WriteText(stdout, std::string(kName) + ": wrote " + ShownPath(output) + " (" + letters +
                              bytesAs + ")\n");
    if (firstRun) {
        core::Settings().Reset();
        core::Settings().WriteDefaults();
        std::string ini;
        core::SettingsFilePath(ini);
        os::WriteText(stdout, std::string(kName) + ": wrote " + ShownPath(ini) +
                                  " (the settings a first run writes)\n");
    }
    return 0;
}

const CommandRegistration<CatalogueOptions> kCatalogue(
    {"catalogue", kUsage, "writes the key catalogue of the game's GXT files"}, DefineCatalogue,
    RunCatalogue);

}  // namespace

}  // namespace glossmill::tool
