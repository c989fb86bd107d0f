// glossmill names [GAME_DIR] [--names FILE]... (-o FILE | --into CSV -o OUT) [--force]
// San Andreas's key names: found in the game's own files (and in list files), written as a list
// of the names whose hashes are keys of the game's GXT files, or into the empty KeyName cells of
// an existing CSV file.
#include <cstdio>
#include <string>

#include "command_line.h"
#include "commands.h"
#include "csv_file_check.h"
#include "file_output.h"
#include "game/games.h"
#include "key_name_sources.h"
#include "platform/os.h"
#include "sources/csv_key_names.h"

namespace glossmill::tool {
namespace {

constexpr const char* kName = "glossmill names";

constexpr const char* kUsage =
    "usage: glossmill names [GAME_DIR] [--names FILE]... -o FILE [--force]\n"
    "       glossmill names [GAME_DIR] [--names FILE]... --into CSV -o OUT [--force]";

int UsageError(const std::string& problem) {
    return ReportUsageError(kName, problem, kUsage);
}

int Failure(const std::string& message) {
    return ReportFailure(kName, message);
}

// Silent for zero. One key prints "... 1 key left unnamed: two different names give it".
void ReportAmbiguous(std::size_t keys) {
    if (keys == 0) return;
    std::printf("%s: %zu %s left unnamed: two different names give %s\n", kName, keys,
                keys == 1 ? "key" : "keys", keys == 1 ? "it" : "each of them");
}

// output is always required. An empty into selects the list form; a set into selects filling that
// CSV file.
struct NamesOptions {
    std::string output, into;
    std::vector<std::string> lists;
    bool force = false;
};

void DefineNames(CommandLine& line, NamesOptions& o) {
    line.AddOutput(o.output);
    line.AddForce(o.force, "replace an existing output, keeping it as a backup");
    // Each --names occurrence takes one file and may be repeated. Disallowing extra arguments
    // keeps the option from swallowing a following GAME_DIR.
    line.App()
        .add_option("--names", o.lists, "a list of key names, one per line (repeatable)")
        ->type_name("FILE")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    line.App()
        .add_option("--into", o.into, "fill the empty KeyName cells of this CSV file")
        ->type_name("CSV");
}

int RunNames(const CommandLine& commandLine, const NamesOptions& o) {
    const std::string& output = o.output;
    const std::string& into = o.into;
    const std::vector<std::string>& lists = o.lists;
    const bool force = o.force;
    const std::vector<std::string>& positional = commandLine.Arguments();
    // At most one positional argument, the game folder. It may be left out when list files are
    // given.
    if (positional.size() > 1) return UsageError("unexpected argument " + positional[1]);
    const std::string gameDir = positional.empty() ? std::string() : positional[0];
    if (output.empty()) return UsageError("-o is missing");
    if (gameDir.empty() && lists.empty()) return UsageError("GAME_DIR or --names FILE is missing");

    std::vector<std::string> sources;
    if (!gameDir.empty()) sources.push_back(gameDir);
    sources.insert(sources.end(), lists.begin(), lists.end());

    // No input is replaced: the lists, the CSV file, the game's GXT files.
    std::vector<std::string> inputs = lists;
    if (!into.empty()) inputs.push_back(into);
    if (!gameDir.empty()) AddGameGxtFiles(gameDir, host::kGameSA, inputs);
    // The output kind limits what an existing file may be replaced by under --force: a name list
    // in list mode, a CSV file with --into.
    std::string problem =
        OutputProblem(output, inputs, into.empty() ? OutputKind::NameList : OutputKind::Csv, force);
    if (!problem.empty()) return Failure(problem);
    std::string backup;
    if (into.empty()) {
        // With a game folder, the names of its GXT files' keys; with lists alone, every name
        // they hold (one name per key still: two names of one hash give neither).
        std::unordered_set<std::uint32_t> keys;
        // keys is handed to CollectKeyNames by value, so keys.size() below still counts the game's
        // keys, or the listed hashes.
        if (gameDir.empty()) {
            if (!ListedKeyHashes(lists, keys, problem)) return Failure(problem);
        } else if (!ReadGameKeyHashes(gameDir, keys, problem)) {
            return Failure(problem);
        }
        CollectedKeyNames found;
        if (!CollectKeyNames(kName, sources, keys, found, problem)) return Failure(problem);
        std::string text;
        // Names come sorted, one per line, with a newline after the last as well.
        for (const std::string& name : found.sorted) text += name + "\n";
        if (!WriteOutputFile(output, text, force, backup, problem)) return Failure(problem);
        // For example, "read 3 files: 1200 of the game's 4500 keys named". Without a game folder
        // there is no key total to compare against, so only the name count is printed.
        if (gameDir.empty()) {
            std::printf("%s: read %zu %s: %zu names\n", kName, found.filesRead,
                        found.filesRead == 1 ? "file" : "files", found.sorted.size());
        } else {
            std::printf("%s: read %zu %s: %zu of the game's %zu keys named\n", kName,
                        found.filesRead, found.filesRead == 1 ? "file" : "files",
                        found.sorted.size(), keys.size());
        }
        ReportAmbiguous(found.ambiguousKeys);
        ReportBackup(kName, backup);
        os::WriteText(stdout, std::string(kName) + ": wrote " + ShownPath(output) + "\n");
        return 0;
    }

    std::string csv;
    if (!ReadWholeFile(into, csv)) return Failure(CannotReadMessage(into));
    if (const std::string empty = EmptyFileContent(csv); !empty.empty()) {
        return Failure(ShownPath(into) + " " + EmptyFileMessage(empty));
    }
    // Only the hashes UnnamedKeyHashes returns for the CSV file are offered to the matcher as keys
    // to name.
    const std::unordered_set<std::uint32_t> keys = sources::UnnamedKeyHashes(csv);
    CollectedKeyNames found;
    if (!CollectKeyNames(kName, sources, keys, found, problem)) return Failure(problem);
    const sources::FilledKeyNames filled = sources::FillKeyNames(csv, found.names);
    if (!WriteOutputFile(output, filled.bytes, force, backup, problem)) return Failure(problem);
    // The unnamed count is the wanted hashes less the names found. For example, 40 wanted and 35
    // named print "5 key hashes still without a name".
    std::printf("%s: filled %zu KeyName %s; %zu key %s still without a name\n", kName,
                filled.filled, filled.filled == 1 ? "cell" : "cells",
                keys.size() - found.names.size(),
                keys.size() - found.names.size() == 1 ? "hash" : "hashes");
    ReportAmbiguous(found.ambiguousKeys);
    ReportBackup(kName, backup);
    os::WriteText(stdout, std::string(kName) + ": wrote " + ShownPath(output) + "\n");
    return 0;
}

// Registers the command as "names" with its usage and one-line summary. DefineNames declares the
// options that RunNames then receives filled in.
const CommandRegistration<NamesOptions> kNames(
    {"names", kUsage,
     "finds San Andreas's key names in the game's files: a list, or into a CSV file"},
    DefineNames, RunNames);

}  // namespace

}  // namespace glossmill::tool
