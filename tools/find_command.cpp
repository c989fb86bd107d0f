// glossmill find GAME_DIR --game iii|vc|sa [--language N] TEXT
// The rows of the game folder's custom-text CSV file whose text, in the column the game reads in
// language N, holds TEXT, letter case ignored: how a translator finds the key of a line seen in
// the game.
#include <cstdio>
#include <span>
#include <string>

#include "commands.h"
#include "core/settings.h"
#include "encoding/letter_case.h"
#include "encoding/utf8.h"
#include "game/code_patch.h"
#include "platform/os.h"
#include "sources/csv_reader.h"
#include "sources/text_rows.h"
#include "standin/stand_in_game.h"

namespace glossmill::tool {
namespace {

constexpr const char* kName = "glossmill find";

int UsageError(const std::string& problem) {
    return ReportUsageError(kName, problem,
                            "usage: glossmill find GAME_DIR --game iii|vc|sa [--language N] TEXT");
}

int Failure(const std::string& message) {
    return ReportFailure(kName, message);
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
    std::string problem;
    const host::GameDescription* game = GameNamed(gameName, problem);
    if (!game) return UsageError(problem);
    long language = 0;
    const LanguageLimits limits = LanguageLimitsOf(*game);
    if (!ParseWholeNumber(languageText, language) || language < limits.low ||
        language > limits.high) {
        return UsageError("bad language '" + languageText + "'");
    }
    if (os::FileAttributes(folder.c_str()) != os::kAttributeDirectory) {
        return Failure("no such folder: " + folder);
    }

    // The CSV file the game folder's settings name, read as the game's text load reads it.
    PrepareStandInGame(game->game, static_cast<int>(language),
                       WithTrailingSeparator(folder).c_str());
    core::Settings().Reset();
    core::Settings().Read();
    const char* joined = host::GameRelativePath(core::Settings().GxtCsvPath);
    if (!joined) return Failure("the path of the CSV file below " + folder + " is too long");
    const std::string csvPath = joined;
    // The column and the empty cells as the game reads them: LanguageColumn names the column
    // whatever the language, and EmptyTextFallback fills empty cells from their row.
    const core::PluginSettings& settings = core::Settings();
    const std::u16string column = settings.LanguageColumnName();
    const sources::CsvReadOptions options{static_cast<int>(language), game->game, column,
                                          settings.EmptyTextFallback};
    sources::TextRows rows;
    if (!sources::ReadCustomTextCsvFile(csvPath.c_str(), options, rows)) {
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
            os::WriteText(stdout, PrintableText(table) + "\t" + PrintableText(row.key) + "\t" +
                                      PrintableText(row.text) + "\n");
        }
    };
    search(u"MAIN", rows.Main());
    for (const sources::TextTable& table : rows.Missions()) search(table.name, table.rows);
    if (found == 0) return Failure("no text of " + csvPath + " holds \"" + wanted + "\"");
    return 0;
}

}  // namespace glossmill::tool
