// The tool's one command line (CLI11): every command is a subcommand of it, defined in its own
// file, which names the command, gives its usage lines and a one-line summary, adds its options
// and says what runs once the line is parsed. The overview (`glossmill --help`) and each
// command's help are made from these same definitions.
//
// Every command takes its options the same way: anywhere on the line, as "--name value" or
// "--name=value", a value that starts with '-' included; "--" ends the options, so that an
// argument that starts with '-' (a key, a text) can follow it; "--help" prints the command's
// usage and options. A mistake prints one line naming the command and the problem, then the
// command's usage line, and gives the status 2.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "font_table_option.h"

namespace glossmill::tool {

// What the overview and the help say of a command.
struct CommandInfo {
    const char* name;     // as typed: "show"
    const char* usage;    // its "usage: glossmill NAME ..." lines
    const char* summary;  // one line on what it does
};

// One command's part of the command line: its subcommand, the options it adds there, the
// arguments that are no option's.
class CommandLine {
public:
    CommandLine(CLI::App& app, const CommandInfo& info);

    CLI::App& App() { return app_; }
    const CommandInfo& Info() const { return info_; }

    // The arguments that are no option's, in order (after "--" too).
    std::vector<std::string>& Arguments() { return arguments_; }
    const std::vector<std::string>& Arguments() const { return arguments_; }

    // The options most commands share; the overview lists them with these same words.
    CLI::Option* AddGame(std::string& game);
    CLI::Option* AddLanguage(std::string& language);
    CLI::Option* AddFontTable(FontTableMode& mode);
    CLI::Option* AddOutput(std::string& output);
    CLI::Option* AddForce(bool& force, const std::string& description);
    // --game-dir DIR: the game folder whose settings a lone CSV file is read with.
    CLI::Option* AddGameDir(std::string& gameDir);
    // --ansi-code-page N: the player's ANSI code page, for files without a mark (CSV, settings,
    // San Andreas's .fxt files), in place of the system's (1252 where there is none). Set for the
    // whole process as the option is parsed. Every command has it (the constructor adds it).
    CLI::Option* AddAnsiCodePage();
    // --language C, repeatable: the columns a command that compares or counts translations takes.
    CLI::Option* AddLanguageColumns(std::vector<std::string>& columns,
                                    const std::string& description);
    // --old-font-table and --new-font-table (on|off|MAP): how each side's codes are read.
    void AddOldAndNewFontTables(std::optional<std::string>& oldTable,
                                std::optional<std::string>& newTable,
                                const std::string& oldDescription,
                                const std::string& newDescription);
    // --report FILE.csv: a report of one row per difference.
    CLI::Option* AddReport(std::string& report, const std::string& description);
    // A flag: given or not, never with a value.
    CLI::Option* AddFlag(const std::string& names, bool& flag, const std::string& description);

    // Prints "glossmill NAME: PROBLEM" and the usage lines on standard error; returns 2.
    int UsageError(const std::string& problem) const;

    // What --help prints: the usage lines, the summary and every option.
    std::string Help() const;

private:
    CLI::App& app_;
    CommandInfo info_;
    std::vector<std::string> arguments_;
};

// What runs a command once its line is parsed; returns the exit status.
using CommandRun = std::function<int()>;

// A registered command: its info, and what adds its options to its CommandLine and returns its
// run. The options live as long as the run.
struct Command {
    CommandInfo info;
    std::function<CommandRun(CommandLine&)> define;
};

// Every command of the tool, by name.
const std::vector<Command>& Commands();
void RegisterCommand(Command command);

// A command file registers its command with one object of this kind:
//   const CommandRegistration<ShowOptions> kShow({"show", kUsage, kSummary}, DefineShow, RunShow);
// `define` adds the options, bound to the fields of Options; `run` does the work.
template <typename Options>
struct CommandRegistration {
    CommandRegistration(CommandInfo info, void (*define)(CommandLine&, Options&),
                        int (*run)(const CommandLine&, const Options&)) {
        RegisterCommand({info, [define, run](CommandLine& line) -> CommandRun {
                             auto options = std::make_shared<Options>();
                             define(line, *options);
                             return [options, run, &line] { return run(line, *options); };
                         }});
    }
};

// Runs the tool on its arguments (those after the program's name): the overview, --version,
// `help COMMAND`, or the command named, its line parsed. Returns the exit status.
int RunCommandLine(const std::vector<std::string>& args);

}  // namespace glossmill::tool
