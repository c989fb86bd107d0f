// The one option parser of the tool's commands (CLI11). Every command takes its options the same
// way: anywhere on the line, as "--name value" or "--name=value", a value that starts with '-'
// included; "--" ends the options, so that an argument that starts with '-' (a key, a text) can
// follow it; "--help" prints the command's usage and options. A mistake prints one line naming
// the command and the problem, then the command's usage line, and gives the status 2.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "font_table_option.h"

namespace glossmill::tool {

class CommandLine {
public:
    // `name` as the messages name the command ("glossmill show"), `usage` its "usage: ..." lines,
    // `summary` one line on what it does (for --help).
    CommandLine(const char* name, const char* usage, const char* summary);

    CLI::App& App() { return app_; }

    // The arguments that are no option's, in order (after "--" too).
    std::vector<std::string>& Arguments() { return arguments_; }

    // The options most commands share.
    CLI::Option* AddGame(std::string& game);
    CLI::Option* AddLanguage(std::string& language);
    CLI::Option* AddFontTable(FontTableMode& mode);
    CLI::Option* AddOutput(std::string& output);
    // --game-dir DIR: the game folder whose settings a lone CSV file is read with.
    CLI::Option* AddGameDir(std::string& gameDir);
    // --ansi-code-page N: the player's ANSI code page, for files without a mark (CSV, settings,
    // San Andreas's .fxt files), in place of the system's (1252 where there is none). Set for the
    // whole process as the option is parsed. Every command has it (the constructor adds it).
    CLI::Option* AddAnsiCodePage();
    // A flag: given or not, never with a value.
    CLI::Option* AddFlag(const std::string& names, bool& flag, const std::string& description);

    // Parses `args` (those after the command's name). Empty when the command goes on; otherwise
    // the status to exit with: 0 after --help, 2 after a usage error (already printed).
    std::optional<int> Parse(const std::vector<std::string>& args);

    // Prints "COMMAND: PROBLEM" and the usage line on standard error; returns 2.
    int UsageError(const std::string& problem) const;

    // What --help prints: the usage line, the summary and every option.
    std::string Help() const;

private:
    const char* name_;
    const char* usage_;
    CLI::App app_;
    std::vector<std::string> arguments_;
};

}  // namespace glossmill::tool
