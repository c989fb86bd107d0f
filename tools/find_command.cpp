// glossmill find GAME_DIR --game iii|vc|sa [--language N] TEXT
// The rows of the game folder's custom-text CSV file whose text, in the column the game reads in
// language N, holds TEXT, letter case ignored: how a translator finds the key of a line seen in
// the game.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "commands.h"
#include "core/settings.h"
#include "encoding/letter_case.h"
#include "encoding/utf8.h"
#include "host/os.h"
#include "host/sdk.h"
#include "sources/csv_reader.h"
#include "sources/text_rows.h"
#include "stand_in_game.h"

namespace glossmill::tool {
namespace {

constexpr const char* kName = "glossmill find";

int UsageError(const std::string& problem) {
    std::fprintf(stderr,
                 "%s: %s\nusage: glossmill find GAME_DIR --game iii|vc|sa [--language N] TEXT\n",
                 kName, problem.c_str());
    return 2;
}

int Failure(const std::string& message) {
    return ReportFailure(kName, message);
}

// A field made printable on one line: UTF-8, with \\, and \xHH for tabs and the other control
// characters, so that the tab between the fields stays the only one.
std::string Printable(std::u16string_view text) {
    std::u16string escaped;
    for (const char16_t u : text) {
        if (u == u'\\') {
            escaped += u"\\\\";
        } else if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
            static const char16_t* kHex = u"0123456789ABCDEF";
            escaped += u"\\x";
            escaped.push_back(kHex[u >> 4]);
            escaped.push_back(kHex[u & 15]);
        } else {
            escaped.push_back(u);
        }
    }
    return encoding::EncodeUtf8(escaped);
}

}  // namespace

int RunFind(const std::vector<std::string>& args) {
    std::string folder, gameName, wanted;
    std::string languageText = "0";
    std::size_t positional = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--game" || a == "--language") {
            if (i + 1 >= args.size()) return UsageError(a + " needs a value");
            (a == "--game" ? gameName : languageText) = args[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            return UsageError("unknown option " + a);
        } else if (positional == 0) {
            folder = a, ++positional;
        } else if (positional == 1) {
            wanted = a, ++positional;
        } else {
            return UsageError("unexpected argument " + a + " (quote a TEXT that holds spaces)");
        }
    }
    if (folder.empty()) return UsageError("GAME_DIR is missing");
    if (positional < 2 || wanted.empty()) return UsageError("TEXT is missing");
    const host::GameDescription* game = nullptr;
    for (const host::Game g : {host::Game::III, host::Game::VC, host::Game::SA}) {
        if (gameName == host::Describe(g).shortName) game = &host::Describe(g);
    }
    if (gameName.empty()) return UsageError("--game is missing (iii, vc or sa)");
    if (!game) return UsageError("unknown game '" + gameName + "' (iii, vc or sa)");
    char* end = nullptr;
    const long language = std::strtol(languageText.c_str(), &end, 10);
    const long low = game->language.is32Bit ? INT_MIN : -128;
    const long high = game->language.is32Bit ? INT_MAX : 127;
    if (languageText.empty() || *end != '\0' || language < low || language > high) {
        return UsageError("bad language '" + languageText + "'");
    }
    if (os::FileAttributes(folder.c_str()) != os::kAttributeDirectory) {
        return Failure("no such folder: " + folder);
    }
    if (folder.back() != '/' && folder.back() != '\\') folder.push_back('/');

    // The CSV file the game folder's settings name, read as the game's text load reads it.
    PrepareStandInGame(game->game, static_cast<int>(language), folder.c_str());
    core::Settings().Reset();
    core::Settings().Read();
    const char* joined = host::GameRelativePath(core::Settings().GxtCsvPath);
    if (!joined) return Failure("the path of the CSV file below " + folder + " is too long");
    const std::string csvPath = joined;
    sources::TextRows rows;
    if (!sources::ReadCustomTextCsvFile(csvPath.c_str(), {static_cast<int>(language), game->game},
                                        rows)) {
        return Failure("cannot read " + csvPath);
    }

    // The argument as the system hands it: UTF-8 on Linux, the ANSI code page on Windows (where
    // text that is not valid UTF-8 is taken in that code page).
    std::u16string decoded = encoding::DecodeUtf8(wanted);
    if (encoding::EncodeUtf8(decoded) != wanted)
        decoded = os::AnsiToUtf16(wanted.data(), wanted.size());
    const std::u16string needle = encoding::UpperCased(decoded);
    std::size_t found = 0;
    const auto search = [&](std::u16string_view table, std::span<const sources::TextRow> list) {
        for (const sources::TextRow& row : list) {
            if (encoding::UpperCased(row.text).find(needle) == std::u16string::npos) continue;
            ++found;
            os::WriteText(stdout, Printable(table) + "\t" + Printable(row.key) + "\t" +
                                      Printable(row.text) + "\n");
        }
    };
    search(u"MAIN", rows.Main());
    for (const sources::TextTable& table : rows.Missions()) search(table.name, table.rows);
    if (found == 0) return Failure("no text of " + csvPath + " holds \"" + wanted + "\"");
    return 0;
}

}  // namespace glossmill::tool
