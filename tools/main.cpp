// glossmill: the command-line tool for translators and modders.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"

namespace {

void PrintUsage(std::FILE* to) {
    std::fprintf(
        to,
        "glossmill %s - in-game texts of GTA III, Vice City and San Andreas from CSV\n"
        "\n"
        "usage:\n"
        "  glossmill show GAME_DIR --game iii|vc|sa [--language N] [--mission TABLE]\n"
        "                 [--raw] [-v] [--] KEY...\n"
        "      prints the texts the game would show for the keys (San Andreas: a key\n"
        "      written 0x and 8 hexadecimal digits is the key hash)\n"
        "  glossmill check CSV|GAME_DIR --game iii|vc|sa [--language NAME|N]\n"
        "                 [--font-table on|off]\n"
        "      lists the problems of a CSV file (and of a game folder's settings and\n"
        "      CLEO texts), one line each\n"
        "  glossmill find GAME_DIR --game iii|vc|sa [--language N] TEXT\n"
        "      prints table, key and text of every row whose text holds TEXT\n"
        "  glossmill catalogue GAME_DIR --game iii|vc|sa [-o FILE] [--force]\n"
        "                 [--font-table on|off] [--names FILE|GAME_DIR]...\n"
        "      writes the key catalogue of the game's GXT files\n"
        "  glossmill convert IN (-o OUT [--force] | --in-place)\n"
        "                 [--from utf-8|utf-16|ansi] [--font-table on|off --game iii|vc|sa]\n"
        "      writes a CSV file in the catalogue's form, its texts as letters or codes\n"
        "  glossmill compile CSV --game iii|vc|sa --language NAME -o OUT.gxt\n"
        "                 [--force] [--encoding 1252|utf-8] [--font-table on|off]\n"
        "      writes one language of the CSV file as a GXT file of the game\n"
        "  glossmill names GAME_DIR [--names FILE]... -o FILE [--force]\n"
        "  glossmill names [GAME_DIR] [--names FILE]... --into CSV -o OUT [--force]\n"
        "      finds San Andreas's key names in the game's files: a list, or into a CSV\n"
        "  An existing output is replaced only with --force, and only by its own kind\n"
        "  of file; the replaced file is kept as NAME.bak (then NAME.bak2, ...).\n"
        "  glossmill --help       show this text\n"
        "  glossmill --version    show the version\n",
        GLOSSMILL_VERSION);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        PrintUsage(stderr);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintUsage(stdout);
        return 0;
    }
    if (args[0] == "--version") {
        std::printf("glossmill %s\n", GLOSSMILL_VERSION);
        return 0;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "show") return glossmill::tool::RunShow(rest);
    if (args[0] == "catalogue") return glossmill::tool::RunCatalogue(rest);
    if (args[0] == "compile") return glossmill::tool::RunCompile(rest);
    if (args[0] == "check") return glossmill::tool::RunCheck(rest);
    if (args[0] == "find") return glossmill::tool::RunFind(rest);
    if (args[0] == "convert") return glossmill::tool::RunConvert(rest);
    if (args[0] == "names") return glossmill::tool::RunNames(rest);
    std::fprintf(stderr, "glossmill: unknown command '%s' (see glossmill --help)\n",
                 args[0].c_str());
    return 2;
}
