// glossmill compile CSV --game iii|vc|sa [--language N|NAME] -o OUT.gxt [--force]
//                   [--encoding CODE_PAGE|utf-8] [--font-table on|off] [--game-dir DIR]
//                   [--ansi-code-page N]
// Writes one language of a custom-text CSV file as a GXT file in the game's own layout: what the
// plug-in would hand the game in that language, for players who do not use the plug-in.
#include <cstdio>
#include <string>

#include "command_line.h"
#include "commands.h"
#include "core/font_setting.h"
#include "core/settings.h"
#include "csv_file_check.h"
#include "csv_settings.h"
#include "encoding/utf8.h"
#include "encoding/windows_code_pages.h"
#include "file_output.h"
#include "font_table_option.h"
#include "game/games.h"
#include "platform/os.h"
#include "sources/csv_reader.h"
#include "sources/language_columns.h"
#include "sources/text_rows.h"
#include "standin/stand_in_game.h"
#include "text/game_encoding.h"
#include "text/gxt_compile.h"

namespace glossmill::tool {
namespace {

constexpr const char* kName = "glossmill compile";
constexpr std::size_t kWarningsShown = 10;

// The names of the game's languages, as the catalogue's columns write them, with their numbers.
struct LanguageName {
    const char16_t* name;
    int number;
};
constexpr LanguageName kLanguages[] = {{u"american", 0}, {u"english", 0}, {u"french", 1},
                                       {u"german", 2},   {u"italian", 3}, {u"spanish", 4}};

// The language number of a game language's name (compared as header names are), else -1.
int GameLanguageNumber(std::u16string_view name) {
    const std::u16string normalised = sources::NormaliseHeaderName(name);
    for (const LanguageName& l : kLanguages) {
        if (normalised == l.name) return l.number;
    }
    return -1;
}

constexpr const char* kEncodings = "utf-8, or a code page: 874, 1250 to 1258";

// An --encoding value as the SACharEncoding setting that means it: utf-8 is 2, a single-byte
// Windows code page its number.
bool ParseEncoding(const std::string& name, std::int32_t& setting) {
    if (name == "utf-8" || name == "UTF-8" || name == "utf8") {
        setting = 2;
        return true;
    }
    long number = 0;
    if (!ParseWholeNumber(name, number) || number <= 0 ||
        !encoding::FindWindowsCodePage(static_cast<std::uint32_t>(number))) {
        return false;
    }
    setting = static_cast<std::int32_t>(number);
    return true;
}

std::string EncodingName(const text::SanAndreasEncodingChoice& choice) {
    switch (choice.encoding) {
        case text::SanAndreasEncoding::Utf8:
            return "UTF-8";
        case text::SanAndreasEncoding::WindowsCodePage:
            return "code page " + std::to_string(choice.codePage);
        default:
            return "code page 1252";
    }
}

constexpr const char* kUsage =
    "usage: glossmill compile CSV --game iii|vc|sa [--language N|NAME] -o OUT.gxt [--force] "
    "[--encoding CODE_PAGE|utf-8] [--font-table on|off] [--game-dir DIR] [--ansi-code-page N]";

int UsageError(const std::string& problem) {
    return ReportUsageError(kName, problem, kUsage);
}

int Failure(const std::string& message) {
    return ReportFailure(kName, message);
}

struct CompileOptions {
    std::string gameName, languageName, output, encodingName, gameDir;
    FontTableMode fontMode = FontTableMode::Settings;
    bool force = false;
};

void DefineCompile(CommandLine& line, CompileOptions& o) {
    line.AddGame(o.gameName);
    line.AddLanguage(o.languageName);
    line.AddOutput(o.output)->description("the GXT file to write");
    line.App()
        .add_option("--encoding", o.encodingName, "San Andreas: the encoding of the texts")
        ->type_name("CODE_PAGE|utf-8");
    line.AddFontTable(o.fontMode);
    line.AddGameDir(o.gameDir);
    line.AddForce(o.force, "replace an existing OUT.gxt, keeping it as a backup");
}

int RunCompile(const CommandLine& commandLine, const CompileOptions& o) {
    const std::string& gameName = o.gameName;
    std::string languageName = o.languageName;
    const std::string& output = o.output;
    const std::string& encodingName = o.encodingName;
    const std::string& gameDir = o.gameDir;
    const FontTableMode fontMode = o.fontMode;
    const bool force = o.force;
    const std::vector<std::string>& positional = commandLine.Arguments();
    if (positional.size() > 1) return UsageError("unexpected argument " + positional[1]);
    const std::string csvPath = positional.empty() ? std::string() : positional[0];
    if (csvPath.empty()) return UsageError("CSV is missing");
    std::string problem;
    const host::GameDescription* game = GameNamed(gameName, problem);
    if (!game) return UsageError(problem);
    if (output.empty()) return UsageError("-o OUT.gxt is missing");
    std::int32_t encodingSetting = 0;  // as SACharEncoding; 0: no option
    if (!encodingName.empty() && !ParseEncoding(encodingName, encodingSetting)) {
        return UsageError("unknown encoding '" + encodingName + "' (" + kEncodings + ")");
    }

    // The settings the CSV file is read with: the glossmill.ini beside it (where the plug-in's
    // first run puts both), or that of --game-dir, else a first run's. They supply what no option
    // gives: the column (LanguageColumn), San Andreas's encoding (SACharEncoding), the font table
    // (FontTable, a map file looked for beside the settings file) and EmptyTextFallback.
    CsvSettings settings;
    if (!ReadCsvSettings(csvPath, gameDir, settings, problem)) return Failure(problem);

    // Writing the GXT file over the CSV file would lose the translation; an existing GXT file
    // (a game's own, or an earlier compile) is replaced only with --force, and kept as a backup.
    if (const std::string p =
            OutputProblem(output, {csvPath, settings.lookedFor}, OutputKind::Gxt, force);
        !p.empty()) {
        return Failure(p);
    }

    std::string bytes;
    if (!ReadWholeFile(csvPath, bytes)) return Failure(CannotReadMessage(csvPath));
    if (const std::string empty = EmptyFileContent(bytes); !empty.empty()) {
        return Failure(ShownPath(csvPath) + " " + EmptyFileMessage(empty));
    }
    const std::vector<std::u16string> header =
        sources::CsvHeaderRow(sources::DecodeCsvContent(bytes));

    std::string columnFrom;  // where the column's name came from, when not from --language
    LanguageChoice language;
    if (!languageName.empty()) {
        if (!ParseLanguage(languageName, *game, language, problem)) return UsageError(problem);
    } else if (settings.values.LanguageColumn[0] != '\0') {
        languageName = settings.values.LanguageColumn;
        language.column = settings.values.LanguageColumnName();
        columnFrom = settings.SourceOf("LanguageColumn");
    } else {
        return UsageError("--language is missing (nor does " + settings.Source() +
                          " name a LanguageColumn)");
    }
    // The column the game reads: by name whatever the language, or that of the language number.
    // A game language's name that no column has reads as that language, as in the game.
    sources::LanguageColumns columns =
        sources::ChooseLanguageColumns(header, language.number, language.column);
    if (columns.choice == sources::ColumnChoice::NameMissing) {
        const int number = GameLanguageNumber(language.column);
        if (number < 0) {
            HasColumnNamed(csvPath, language.column, problem);
            return Failure(problem);
        }
        language = {number, {}};
        columns = sources::ChooseLanguageColumns(header, number, {});
        os::WriteText(stderr, std::string(kName) + ": " + ShownPath(csvPath) + " has no column " +
                                  languageName + ": the texts come from column " +
                                  PrintableText(header[columns.chosen]) +
                                  ", which the game reads in that language\n");
    }
    if (columns.chosen == 0) {
        return Failure(ShownPath(csvPath) + ": the header row has no language column");
    }
    const std::string columnName = PrintableText(header[columns.chosen]);

    PrepareStandInGame(game->game, language.number, "");
    core::Settings() = settings.values;
    std::string encodingFrom = settings.SourceOf("SACharEncoding");
    if (encodingSetting != 0) {
        core::Settings().SACharEncoding = encodingSetting;
        encodingFrom = "--encoding";
    }
    // The texts through a font table, as the plug-in's text load would turn them: as the option
    // says, else as the settings say.
    const std::string fontFrom =
        fontMode != FontTableMode::Settings ? "--font-table" : settings.SourceOf("FontTable");
    const core::FontSetting font =
        ChooseFontTable(fontMode, settings.values.FontTable, *game, settings.mapFolder.c_str());
    if (!ReportFontMapFile(kName, font)) return 1;
    const text::SanAndreasEncodingChoice saEncoding = core::Settings().SanAndreasTextEncoding();
    text::UseSanAndreasEncoding(saEncoding);

    // Empty cells take their row's american, else english text, as in the plug-in, unless the
    // settings turn that off.
    const bool emptyTextFallback = settings.values.EmptyTextFallback;
    sources::TextRows rows;
    if (!sources::ReadCustomTextCsvContent(
            bytes, {language.number, game->game, language.column, emptyTextFallback}, rows)) {
        return Failure(ShownPath(csvPath) + ": no rows can be read");
    }
    // San Andreas's UTF-8 fonts draw Unicode: no table turns their texts.
    const auto letters = core::GameFontText(font, saEncoding);
    if (letters) core::ConvertRowsToFontCodes(rows, *letters);
    const text::CompiledGxt gxt = text::CompileGxt(rows.Main(), rows.Missions());
    if (!gxt.error.empty()) return Failure(ShownPath(csvPath) + ": " + gxt.error);
    for (std::size_t i = 0; i < gxt.warnings.size() && i < kWarningsShown; ++i) {
        os::WriteText(stderr, std::string(kName) + ": warning: " + gxt.warnings[i] + "\n");
    }
    if (gxt.warnings.size() > kWarningsShown) {
        std::fprintf(stderr, "%s: warning: %zu more like these\n", kName,
                     gxt.warnings.size() - kWarningsShown);
    }
    std::string backup, writeProblem;
    if (!WriteOutputFile(output, gxt.bytes, force, backup, writeProblem)) {
        return Failure(writeProblem);
    }
    ReportBackup(kName, backup);
    // The last line says what was used, and what chose it.
    std::string line =
        std::string(kName) + ": wrote " + ShownPath(output) + ": column " + columnName + ", " +
        std::to_string(gxt.tables) + (gxt.tables == 1 ? " table, " : " tables, ") +
        std::to_string(gxt.keys) + (gxt.keys == 1 ? " key" : " keys") + " (" +
        (!letters               ? std::string("texts as written")
         : font.mapFile.empty() ? std::string("letters as the stock font's codes")
                                : "letters as the codes of " + ShownPath(font.mapFile)) +
        ")";
    if (game->game == host::Game::SA) line += ", " + EncodingName(saEncoding);
    line += "; chosen by " + (columnFrom.empty() ? "--language" : columnFrom) + ", " + fontFrom;
    if (game->game == host::Game::SA) line += ", " + encodingFrom;
    os::WriteText(stdout, line + "\n");
    return 0;
}

const CommandRegistration<CompileOptions> kCompile(
    {"compile", kUsage, "writes one language of the CSV file as a GXT file of the game"},
    DefineCompile, RunCompile);

}  // namespace

}  // namespace glossmill::tool
