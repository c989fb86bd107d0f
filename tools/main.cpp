// glossmill: the command-line tool for translators and modders.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "platform/os.h"

namespace {

using Command = int (*)(const std::vector<std::string>&);

struct NamedCommand {
    const char* name;
    Command run;
};

// Run dispatches only the names listed here, searching them in this order. A new command needs an
// entry here and a line in PrintUsage.
constexpr NamedCommand kCommands[] = {
    {"show", glossmill::tool::RunShow},       {"check", glossmill::tool::RunCheck},
    {"find", glossmill::tool::RunFind},       {"catalogue", glossmill::tool::RunCatalogue},
    {"convert", glossmill::tool::RunConvert}, {"compile", glossmill::tool::RunCompile},
    {"names", glossmill::tool::RunNames},     {"update", glossmill::tool::RunUpdate},
    {"diff", glossmill::tool::RunDiff},       {"stats", glossmill::tool::RunStats},
};

// An exact, case-sensitive match. nullptr when no entry matches, which every caller tests before
// calling.
Command CommandNamed(const std::string& name) {
    for (const NamedCommand& c : kCommands) {
        if (name == c.name) return c.run;
    }
    return nullptr;
}

// GLOSSMILL_VERSION fills the %s, so it must expand to a string literal at build time.
void PrintUsage(std::FILE* to) {
    std::fprintf(
        to,
        "glossmill %s - in-game texts of GTA III, Vice City and San Andreas from CSV\n"
        "\n"
        "usage:\n"
        "  glossmill show GAME_DIR --game iii|vc|sa [--language N|NAME]\n"
        "                 [--mission TABLE] [--raw] [-v] [--] KEY...\n"
        "      prints the texts the game would show for the keys (San Andreas: a key\n"
        "      written 0x and 8 hexadecimal digits is the key hash)\n"
        "  glossmill check CSV|GAME_DIR --game iii|vc|sa [--language N|NAME]\n"
        "                 [--font-table on|off]\n"
        "      lists the problems of a CSV file (and of a game folder's settings and\n"
        "      CLEO texts), one line each\n"
        "  glossmill find GAME_DIR --game iii|vc|sa [--language N|NAME] [--] TEXT\n"
        "      prints table, key and text of every text the game shows that holds TEXT\n"
        "  glossmill catalogue GAME_DIR --game iii|vc|sa [-o FILE] [--force]\n"
        "                 [--font-table on|off] [--names FILE|GAME_DIR]...\n"
        "      writes the key catalogue of the game's GXT files\n"
        "  glossmill convert IN (-o OUT [--force] | --in-place) [--from utf-8|utf-16|ansi]\n"
        "                 [--font-table on|off --game iii|vc|sa]\n"
        "      writes a CSV file in the catalogue's form, its texts as letters or codes\n"
        "  glossmill compile CSV --game iii|vc|sa [--language N|NAME] -o OUT.gxt\n"
        "                 [--force] [--encoding CODE_PAGE|utf-8] [--font-table on|off]\n"
        "      writes one language of the CSV file as a GXT file of the game\n"
        "  glossmill names [GAME_DIR] [--names FILE]... -o FILE [--force]\n"
        "  glossmill names [GAME_DIR] [--names FILE]... --into CSV -o OUT [--force]\n"
        "      finds San Andreas's key names in the game's files: a list, or into a CSV\n"
        "  glossmill update OLD.csv --onto NEW --game iii|vc|sa -o OUT.csv [--force]\n"
        "                 [--language C]... [--old-font-table on|off|MAP]\n"
        "                 [--new-font-table on|off|MAP] [--report FILE.csv]\n"
        "      carries a translation onto new texts (a catalogue CSV, a game folder, a\n"
        "      GXT or a .fxt file) key by key; changed originals are marked for review\n"
        "  glossmill diff A B --game iii|vc|sa [--language C]...\n"
        "                 [--old-font-table on|off|MAP] [--new-font-table on|off|MAP]\n"
        "                 [--report FILE.csv] [--force]\n"
        "      lists the keys added, removed, changed and moved from A to B\n"
        "  glossmill stats FILE|GAME_DIR --game iii|vc|sa [--language C]... [--csv]\n"
        "      counts per table what is translated, to review and untranslated\n"
        "  An existing output is replaced only with --force, and only by its own kind\n"
        "  of file; the replaced file is kept as NAME.bak (then NAME.bak2, ...).\n"
        "  glossmill help COMMAND   a command's usage and options (or COMMAND --help)\n"
        "  glossmill --help         show this text\n"
        "  glossmill --version      show the version\n",
        GLOSSMILL_VERSION);
}

int Run(const std::vector<std::string>& args) {
    // With no arguments the usage goes to standard error with status 2, the status every usage
    // mistake here returns. Explicit help goes to standard output with 0.
    if (args.empty()) {
        PrintUsage(stderr);
        return 2;
    }
    // "help" alone counts as --help. "help COMMAND" falls through to the branch below.
    if (args[0] == "--help" || args[0] == "-h" || (args[0] == "help" && args.size() == 1)) {
        PrintUsage(stdout);
        return 0;
    }
    if (args[0] == "--version") {
        std::printf("glossmill %s\n", GLOSSMILL_VERSION);
        return 0;
    }
    if (args[0] == "help") {
        // args holds at least two entries here, since "help" alone has already returned. The
        // command runs with the single argument --help, so each command prints its own usage.
        if (const Command run = CommandNamed(args[1])) return run({"--help"});
        glossmill::os::WriteText(
            stderr, "glossmill help: unknown command '" + args[1] + "' (see glossmill --help)\n");
        return 2;
    }
    // The command gets only the arguments after its name. "glossmill check x.csv --game sa", for
    // example, runs RunCheck with {"x.csv", "--game", "sa"}.
    if (const Command run = CommandNamed(args[0])) {
        return run(std::vector<std::string>(args.begin() + 1, args.end()));
    }
    glossmill::os::WriteText(
        stderr, "glossmill: unknown command '" + args[0] + "' (see glossmill --help)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Paths and arguments as UTF-8 whatever the system: on Windows from the wide command line
    // and through the wide file API, so that a folder or text in any alphabet works.
    glossmill::os::UseUtf8Paths();
    // Output in blocks wherever it goes (on Windows a character device such as NUL too).
    glossmill::os::BufferStandardStreams();
    // Both setup calls come before the arguments are read. Run's value is the process exit status.
    return Run(glossmill::os::CommandLineArguments(argc, argv));
}
