#include "command_line.h"

#include <algorithm>
#include <memory>

#include "commands.h"
#include "platform/os.h"

namespace glossmill::tool {
namespace {

// Help in the tool's own form: its usage line in place of CLI11's, the options without the
// positional list (the usage line names the arguments).
class UsageFormatter : public CLI::Formatter {
public:
    explicit UsageFormatter(const char* usage) : usage_(usage) {}
    std::string make_description(const CLI::App*) const override { return {}; }
    std::string make_usage(const CLI::App* app, std::string) const override {
        return std::string(usage_) + "\n" + app->get_description() + "\n";
    }
    std::string make_positionals(const CLI::App*) const override { return {}; }

private:
    const char* usage_;
};

}  // namespace

CommandLine::CommandLine(const char* name, const char* usage, const char* summary)
    : name_(name), usage_(usage), app_(summary, name) {
    // Unknown options are reported by Parse in the tool's own words.
    app_.allow_extras(true);
    // An option given twice: the last one counts.
    app_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app_.formatter(std::make_shared<UsageFormatter>(usage));
    app_.get_formatter()->column_width(28);
    app_.add_option("ARGUMENTS", arguments_)->allow_extra_args(true);
    AddAnsiCodePage();
}

CLI::Option* CommandLine::AddGameDir(std::string& gameDir) {
    return app_
        .add_option("--game-dir", gameDir,
                    "read the CSV file with the settings of this game folder (default: the "
                    "glossmill.ini beside it)")
        ->type_name("DIR");
}

CLI::Option* CommandLine::AddAnsiCodePage() {
    return app_
        .add_option_function<std::string>(
            "--ansi-code-page",
            [](const std::string& value) {
                if (!SetAnsiCodePageOption(value)) {
                    throw CLI::ValidationError("--ansi-code-page takes " +
                                               std::string(kAnsiCodePages) + ", not '" + value +
                                               "'");
                }
            },
            std::string("the player's ANSI code page, for files without a mark (") +
                kAnsiCodePages + "; default: the system's, 1252 where there is none)")
        ->type_name("N");
}

bool SetAnsiCodePageOption(const std::string& value) {
    long number = 0;
    return ParseWholeNumber(value, number) && number > 0 && number <= 0xFFFF &&
           os::SetAnsiCodePage(static_cast<std::uint32_t>(number));
}

CLI::Option* CommandLine::AddGame(std::string& game) {
    return app_.add_option("--game", game, "the game: iii, vc or sa")->type_name("iii|vc|sa");
}

CLI::Option* CommandLine::AddLanguage(std::string& language) {
    return app_
        .add_option("--language", language,
                    "a language number (0 american, 1 french, 2 german, 3 italian, 4 spanish) "
                    "or a column's name")
        ->type_name("N|NAME");
}

CLI::Option* CommandLine::AddFontTable(FontTableMode& mode) {
    return app_
        .add_option_function<std::string>(
            "--font-table",
            [&mode](const std::string& value) {
                if (value == "on") {
                    mode = FontTableMode::On;
                } else if (value == "off") {
                    mode = FontTableMode::Off;
                } else {
                    throw CLI::ValidationError("--font-table takes on or off, not '" + value + "'");
                }
            },
            "texts as letters through the font table (on) or as font codes (off); without it "
            "as the settings say")
        ->type_name("on|off");
}

CLI::Option* CommandLine::AddOutput(std::string& output) {
    return app_.add_option("-o,--output", output, "the file to write")->type_name("FILE");
}

CLI::Option* CommandLine::AddFlag(const std::string& names, bool& flag,
                                  const std::string& description) {
    return app_.add_flag(names, flag, description)->disable_flag_override();
}

std::optional<int> CommandLine::Parse(const std::vector<std::string>& args) {
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app_.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        os::WriteText(stdout, Help());
        return 0;
    } catch (const CLI::ValidationError& e) {
        // The message of a value check of our own is the whole message.
        std::string message = e.what();
        if (const std::size_t at = message.find("--"); at != std::string::npos && at > 0) {
            message.erase(0, at);
        }
        return UsageError(message);
    } catch (const CLI::ParseError& e) {
        return UsageError(e.what());
    }
    for (const std::string& extra : app_.remaining()) {
        if (extra == "--") continue;  // the end of the options, as CLI11 leaves it
        if (extra.size() > 1 && extra[0] == '-') {
            return UsageError("unknown option " + extra +
                              " (an argument that starts with '-' goes after --)");
        }
        return UsageError("unexpected argument " + extra);
    }
    return std::nullopt;
}

int CommandLine::UsageError(const std::string& problem) const {
    return ReportUsageError(name_, problem, usage_);
}

std::string CommandLine::Help() const {
    return app_.help();
}

}  // namespace glossmill::tool
