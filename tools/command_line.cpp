/*
 * Builds the tool's command line on CLI11 and runs the command it names. Commands register into a
 * name-sorted registry. RunCommandLine answers the overview, help, version and unknown names
 * itself. It then gives each registered command a subcommand wrapped in a CommandLine, lets the
 * command's define callback bind its options and hand back its run function, and parses. CLI11's
 * errors and leftover words become usage errors before the chosen command's run function is
 * called. Shared options are described once, in SharedOption constants, so a command's help and
 * the overview word them alike.
 */
#include "command_line.h"

#include <algorithm>
#include <cstdio>

#include "commands.h"
#include "platform/os.h"

namespace glossmill::tool {
namespace {

// An option several commands share, in the words both their help and the overview use.
struct SharedOption {
    // Comma-separated option names as CLI11 takes them, such as "-o,--output".
    const char* names;
    // Also the placeholder shown after the option in help; SharedOptionRow reads its first
    // character, so it must point to a string even for a flag.
    const char* value;  // empty for a flag
    const char* description;
};

constexpr SharedOption kGameOption{"--game", "iii|vc|sa", "the game: iii, vc or sa"};
constexpr SharedOption kLanguageOption{
    "--language", "N|NAME",
    "a language number (0 american, 1 french, 2 german, 3 italian, 4 spanish) or a column's name"};
constexpr SharedOption kFontTableOption{
    "--font-table", "on|off",
    "texts as letters through the font table (on) or as font codes (off); without it as the "
    "settings say"};
constexpr SharedOption kOutputOption{"-o,--output", "FILE", "the file to write"};
constexpr SharedOption kGameDirOption{
    "--game-dir", "DIR",
    "read a lone CSV file with the settings of this game folder (default: the glossmill.ini "
    "beside it, else those a first run writes)"};
constexpr SharedOption kAnsiCodePageOption{
    "--ansi-code-page", "N",
    "the player's ANSI code page (874 or 1250 to 1258), for CSV, settings and San Andreas .fxt "
    "files without a mark; default: the system's, 1252 where there is none"};
constexpr SharedOption kForceOption{
    "--force", "", "replace an existing output of the command's kind, keeping it as NAME.bak"};

// Help in the tool's own form: its usage lines in place of CLI11's, the options without the
// positional list (the usage line names the arguments).
class UsageFormatter : public CLI::Formatter {
public:
    // Only the pointer is kept, so the usage text must outlive the formatter.
    explicit UsageFormatter(const char* usage) : usage_(usage) {}
    std::string make_description(const CLI::App*) const override { return {}; }
    // The app's description is the command's summary given at add_subcommand, so help opens with
    // the usage line and then the summary; make_description returns nothing so the summary is not
    // shown twice.
    std::string make_usage(const CLI::App* app, std::string) const override {
        return std::string(usage_) + "\n" + app->get_description() + "\n";
    }
    std::string make_positionals(const CLI::App*) const override { return {}; }

private:
    const char* usage_;
};

// A function-local static, built on first call, so commands registering from other files' static
// objects find it ready whatever order those objects are initialized in.
std::vector<Command>& Registry() {
    static std::vector<Command> commands;
    return commands;
}

// Linear search over the registry; a name not registered gives nullptr, which RunCommandLine turns
// into exit code 2.
const Command* CommandNamed(const std::string& name) {
    for (const Command& c : Commands()) {
        if (name == c.info.name) return &c;
    }
    return nullptr;
}

// "  NAME  TEXT" with TEXT from column `column` on, wrapped at spaces to lines of 79 characters
// at most, the following lines indented to that column too.
std::string Row(const std::string& name, const std::string& text, std::size_t column) {
    // Example: name "check" with column 13 gives "  check" (7 characters) plus 6 spaces; a name
    // already at or past the column gets a single space.
    std::string out = "  " + name;
    out += std::string(out.size() < column ? column - out.size() : 1, ' ');
    std::size_t width = out.size();
    std::size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        // A word moves to a new line only when it is not the first on its line, so a word longer
        // than the room left is never split and may run past 79.
        if (!first && width + 1 + word.size() > 79) {
            out += "\n" + std::string(column, ' ');
            width = column;
            first = true;
        }
        out += (first ? "" : " ") + word;
        width += (first ? 0 : 1) + word.size();
        first = false;
        // Two spaces in a row give an empty word, which still adds one space to the output.
        at = end + 1;
    }
    return out + "\n";
}

std::string SharedOptionRow(const SharedOption& option) {
    std::string names = option.names;
    // "-o,--output" is shown as "-o, --output".
    if (const std::size_t comma = names.find(','); comma != std::string::npos) {
        names.replace(comma, 1, ", ");
    }
    // A flag's empty value adds nothing, so "--force" stands alone.
    if (*option.value) names += std::string(" ") + option.value;
    return Row(names, option.description, 24);
}

// What the tool is for, each command in one line, the shared options and where the
// translators' guide is: `glossmill` alone and `glossmill --help`.
std::string Overview() {
    std::string out = std::string("glossmill ") + GLOSSMILL_VERSION +
                      " - in-game texts of GTA III, Vice City and San Andreas from CSV\n"
                      "\n"
                      "Shows, finds and checks the texts that a game folder's Glossmill CSV file "
                      "and\n"
                      "CLEO texts give the game, without the game; writes key catalogues and "
                      "compiles\n"
                      "translations into the games' GXT files.\n"
                      "\n"
                      "usage: glossmill COMMAND ARGUMENT... [OPTION...]\n"
                      "\n"
                      "commands:\n";
    // Commands come out in registry order, which RegisterCommand keeps sorted by name.
    for (const Command& c : Commands()) out += Row(c.info.name, c.info.summary, 13);
    out += "\noptions several commands share (options may stand anywhere on the line):\n";
    // The shared options appear in this fixed order, not their declaration order; each command
    // still adds the ones it takes through its own Add method.
    for (const SharedOption* o : {&kGameOption, &kLanguageOption, &kFontTableOption, &kOutputOption,
                                  &kForceOption, &kGameDirOption, &kAnsiCodePageOption}) {
        out += SharedOptionRow(*o);
    }
    out +=
        Row("--", "ends the options: what follows is an argument even if it starts with '-'", 24);
    out += "\n";
    out += Row("glossmill help COMMAND", "a command's usage and all its options", 28);
    out += Row("glossmill COMMAND --help", "the same", 28);
    out += Row("glossmill --version", "the version", 28);
    out +=
        "\nThe translators' guide: translators-guide.txt beside glossmill.exe, or\n"
        "docs/translators.md in the source tree.\n";
    return out;
}

// type_name sets the placeholder shown in help, for example "--game iii|vc|sa".
CLI::Option* AddShared(CLI::App& app, const SharedOption& shared, std::string& value) {
    return app.add_option(shared.names, value, shared.description)->type_name(shared.value);
}

}  // namespace

const std::vector<Command>& Commands() {
    return Registry();
}

// Inserts before the first command whose name sorts after the new one, so the registry stays in
// byte order of names and a repeated name lands after the existing one, which CommandNamed then
// finds first.
void RegisterCommand(Command command) {
    std::vector<Command>& commands = Registry();
    const auto at = std::find_if(commands.begin(), commands.end(), [&](const Command& c) {
        return std::string(command.info.name) < c.info.name;
    });
    commands.insert(at, std::move(command));
}

// Every command gets the ARGUMENTS positional, which collects its positional words, and
// --ansi-code-page, whatever its define callback adds.
CommandLine::CommandLine(CLI::App& app, const CommandInfo& info) : app_(app), info_(info) {
    // Unknown options are reported after the parse in the tool's own words.
    app_.allow_extras(true);
    app_.formatter(std::make_shared<UsageFormatter>(info.usage));
    // The option-name column of help is 28 characters wide, as in Overview's usage rows.
    app_.get_formatter()->column_width(28);
    app_.add_option("ARGUMENTS", arguments_)->allow_extra_args(true);
    AddAnsiCodePage();
}

CLI::Option* CommandLine::AddGameDir(std::string& gameDir) {
    return AddShared(app_, kGameDirOption, gameDir);
}

CLI::Option* CommandLine::AddAnsiCodePage() {
    return app_
        .add_option_function<std::string>(
            kAnsiCodePageOption.names,
            [](const std::string& value) {
                // A rejected value becomes a ValidationError, which RunCommandLine reports as a
                // usage error with this message alone.
                if (!SetAnsiCodePageOption(value)) {
                    throw CLI::ValidationError("--ansi-code-page takes " +
                                               std::string(kAnsiCodePages) + ", not '" + value +
                                               "'");
                }
            },
            kAnsiCodePageOption.description)
        ->type_name(kAnsiCodePageOption.value);
}

// Example: "65536" fails the range test before the platform is asked, while "1252" passes it and
// then depends on os::SetAnsiCodePage's answer; words that are not whole numbers fail in
// ParseWholeNumber.
bool SetAnsiCodePageOption(const std::string& value) {
    long number = 0;
    return ParseWholeNumber(value, number) && number > 0 && number <= 0xFFFF &&
           os::SetAnsiCodePage(static_cast<std::uint32_t>(number));
}

CLI::Option* CommandLine::AddLanguageColumns(std::vector<std::string>& columns,
                                             const std::string& description) {
    // TakeAll overrides the root's TakeLast default so every --language given adds a column;
    // allow_extra_args(false) makes each take a single value, leaving the words after it as
    // arguments.
    return app_.add_option("--language", columns, description)
        ->type_name("C")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

void CommandLine::AddOldAndNewFontTables(std::optional<std::string>& oldTable,
                                         std::optional<std::string>& newTable,
                                         const std::string& oldDescription,
                                         const std::string& newDescription) {
    app_.add_option("--old-font-table", oldTable, oldDescription)->type_name("on|off|MAP");
    app_.add_option("--new-font-table", newTable, newDescription)->type_name("on|off|MAP");
}

CLI::Option* CommandLine::AddReport(std::string& report, const std::string& description) {
    return app_.add_option("--report", report, description)->type_name("FILE.csv");
}

CLI::Option* CommandLine::AddGame(std::string& game) {
    return AddShared(app_, kGameOption, game);
}

CLI::Option* CommandLine::AddLanguage(std::string& language) {
    return AddShared(app_, kLanguageOption, language);
}

CLI::Option* CommandLine::AddFontTable(FontTableMode& mode) {
    // The lambda keeps a reference to mode, so that variable must live until the parse ends; when
    // the option is absent, mode keeps its default, e.g. FontTableMode::Settings in check.
    return app_
        .add_option_function<std::string>(
            kFontTableOption.names,
            [&mode](const std::string& value) {
                if (value == "on") {
                    mode = FontTableMode::On;
                } else if (value == "off") {
                    mode = FontTableMode::Off;
                } else {
                    throw CLI::ValidationError("--font-table takes on or off, not '" + value + "'");
                }
            },
            kFontTableOption.description)
        ->type_name(kFontTableOption.value);
}

CLI::Option* CommandLine::AddOutput(std::string& output) {
    return AddShared(app_, kOutputOption, output);
}

CLI::Option* CommandLine::AddForce(bool& force, const std::string& description) {
    return AddFlag(kForceOption.names, force, description);
}

CLI::Option* CommandLine::AddFlag(const std::string& names, bool& flag,
                                  const std::string& description) {
    // disable_flag_override makes CLI11 refuse a value given to the flag, such as --force=false.
    return app_.add_flag(names, flag, description)->disable_flag_override();
}

int CommandLine::UsageError(const std::string& problem) const {
    return ReportUsageError((std::string("glossmill ") + info_.name).c_str(), problem, info_.usage);
}

std::string CommandLine::Help() const {
    return app_.help();
}

int RunCommandLine(const std::vector<std::string>& args) {
    // No arguments at all is a mistake, so the overview goes to stderr with exit code 2, while
    // help asked for goes to stdout with 0.
    if (args.empty()) {
        os::WriteText(stderr, Overview());
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || (args[0] == "help" && args.size() == 1)) {
        os::WriteText(stdout, Overview());
        return 0;
    }
    if (args[0] == "--version") {
        std::printf("glossmill %s\n", GLOSSMILL_VERSION);
        return 0;
    }
    if (args[0] == "help") {
        // args[1] exists here, since "help" alone returned above; a known command's help comes
        // from rerunning as "COMMAND --help".
        if (CommandNamed(args[1])) return RunCommandLine({args[1], "--help"});
        os::WriteText(stderr,
                      "glossmill help: unknown command '" + args[1] + "' (see glossmill --help)\n");
        return 2;
    }
    if (!CommandNamed(args[0])) {
        os::WriteText(stderr,
                      "glossmill: unknown command '" + args[0] + "' (see glossmill --help)\n");
        return 2;
    }

    // Built afresh for each run with a subcommand per registered command, so every registration
    // must be done before this point.
    CLI::App root("glossmill", "glossmill");
    // One command per line: after it, a command's name is an argument like any other.
    root.require_subcommand(0, 1);
    // An option given twice: the last one counts (the subcommands take this default).
    root.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Held by unique_ptr so each CommandLine keeps its address while the vector grows; index i in
    // lines and runs is the same command.
    std::vector<std::unique_ptr<CommandLine>> lines;
    std::vector<CommandRun> runs;
    for (const Command& command : Commands()) {
        CLI::App* sub = root.add_subcommand(command.info.name, command.info.summary);
        lines.push_back(std::make_unique<CommandLine>(*sub, command.info));
        // The define callback binds the command's options to its CommandLine and returns what runs
        // the command after the parse.
        runs.push_back(command.define(*lines.back()));
    }
    // "--" ends the options: what follows it is handed on as arguments, unparsed.
    const auto end = std::find(args.begin() + 1, args.end(), "--");
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(std::make_reverse_iterator(end), args.rend());
    // Always found: args[0] passed CommandNamed, and lines holds every registered command, so line
    // is set before it is used below.
    CommandLine* line = nullptr;
    std::size_t index = 0;
    for (; index < lines.size(); ++index) {
        if (lines[index]->Info().name == args[0]) {
            line = lines[index].get();
            break;
        }
    }
    try {
        // The reversed list ends with args[0], which CLI11 takes first and so selects the
        // subcommand; the words after "--" are not in it.
        root.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        os::WriteText(stdout, line->Help());
        return 0;
    } catch (const CLI::ValidationError& e) {
        // The message of a value check of our own is the whole message.
        std::string message = e.what();
        // Our own messages start with the option name, so whatever CLI11 put before the first "--"
        // is cut away; a message that already starts with "--" stays whole.
        if (const std::size_t at = message.find("--"); at != std::string::npos && at > 0) {
            message.erase(0, at);
        }
        return line->UsageError(message);
    } catch (const CLI::ParseError& e) {
        return line->UsageError(e.what());
    }
    // Extras are the words CLI11 could not place, kept by allow_extras; only the first is
    // reported, and a lone "-" counts as an unexpected argument, not an option.
    for (const std::string& extra : line->App().remaining()) {
        if (extra.size() > 1 && extra[0] == '-') {
            return line->UsageError("unknown option " + extra +
                                    " (an argument that starts with '-' goes after --)");
        }
        return line->UsageError("unexpected argument " + extra);
    }
    // Words after "--" join the positional list unparsed, after the parsed ones, so a name
    // starting with '-' reaches the command as typed.
    if (end != args.end()) line->Arguments().insert(line->Arguments().end(), end + 1, args.end());
    // Calls the run function of the same command whose CommandLine took the parse.
    return runs[index]();
}

}  // namespace glossmill::tool
