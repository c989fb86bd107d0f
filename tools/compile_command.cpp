// glossmill compile CSV --game iii|vc|sa [--language N|NAME] -o OUT.gxt [--force]
//                   [--encoding CODE_PAGE|utf-8] [--font-table on|off]
// Writes one language of a custom-text CSV file as a GXT file in the game's own layout: what the
// plug-in would hand the game in that language, for players who do not use the plug-in.
#include <cstdio>
#include <string>

#include "command_line.h"
#include "commands.h"
#include "core/font_setting.h"
#include "core/settings.h"
#include "csv_file_check.h"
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
    "[--encoding CODE_PAGE|utf-8] [--font-table on|off]";

int UsageError(const std::string& problem) {
    return ReportUsageError(kName, problem, kUsage);
}

int Failure(const std::string& message) {
    return ReportFailure(kName, message);
}

}  // namespace

int RunCompile(const std::vector<std::string>& args) {
    std::string gameName, languageName, output, encodingName;
    FontTableMode fontMode = FontTableMode::Settings;
    bool force = false;
    CommandLine commandLine(kName, kUsage,
                            "writes one language of the CSV file as a GXT file of the game");
    commandLine.AddGame(gameName);
    commandLine.AddLanguage(languageName);
    commandLine.AddOutput(output)->description("the GXT file to write");
    commandLine.App()
        .add_option("--encoding", encodingName, "San Andreas: the encoding of the texts")
        ->type_name("CODE_PAGE|utf-8");
    commandLine.AddFontTable(fontMode);
    commandLine.AddFlag("--force", force, "replace an existing OUT.gxt, keeping it as a backup");
    if (const auto status = commandLine.Parse(args)) return *status;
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

    // Writing the GXT file over the CSV file would lose the translation; an existing GXT file
    // (a game's own, or an earlier compile) is replaced only with --force, and kept as a backup.
    const std::string settings = FolderOf(csvPath) + "glossmill.ini";
    if (const std::string p = OutputProblem(output, {csvPath, settings}, OutputKind::Gxt, force);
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

    // The settings file beside the CSV file (where the plug-in's first run puts both) supplies
    // what no option gives: the column (LanguageColumn), San Andreas's encoding (SACharEncoding)
    // and the font table (FontTable, a map file looked for beside the CSV file).
    const std::string shownSettings = ShownPath(settings);
    const bool haveSettings = os::FileAttributes(settings.c_str()) != os::kInvalidAttributes;
    std::string columnFrom;  // where the column's name came from, when not from --language
    if (languageName.empty() && haveSettings) {
        char value[core::kColumnNameSize] = "";
        os::ProfileReadString("Settings", "LanguageColumn", "", value, sizeof value,
                              settings.c_str());
        languageName = value;
        columnFrom = "LanguageColumn in " + shownSettings;
    }
    if (languageName.empty()) {
        return UsageError("--language is missing (nor does a glossmill.ini beside " +
                          ShownPath(csvPath) + " name a LanguageColumn)");
    }
    LanguageChoice language;
    if (columnFrom.empty()) {
        if (!ParseLanguage(languageName, *game, language, problem)) return UsageError(problem);
    } else {
        // The settings file holds its text in the ANSI code page, or as UTF-8.
        const std::u16string asUtf8 = encoding::DecodeUtf8(languageName);
        language.column = encoding::EncodeUtf8(asUtf8) == languageName
                              ? asUtf8
                              : os::AnsiToUtf16(languageName.data(), languageName.size());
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
    core::Settings().Reset();
    std::string encodingFrom = "SACharEncoding in " + shownSettings;
    if (encodingSetting != 0) {
        core::Settings().SACharEncoding = encodingSetting;
        encodingFrom = "--encoding";
    } else if (haveSettings) {
        core::Settings().SACharEncoding =
            os::ProfileReadInt("Settings", "SACharEncoding", 1, settings.c_str());
    } else {
        encodingFrom = "the default";
    }
    // The texts through a font table, as the plug-in's text load would turn them: as the option
    // says; else as the settings file says (a missing key: none); else, with no settings file, as
    // a first run would write it.
    char fontValue[core::kFontTableSize] = "0";
    if (haveSettings) {
        os::ProfileReadString("Settings", "FontTable", "0", fontValue, sizeof fontValue,
                              settings.c_str());
    }
    const std::string fontFrom = fontMode != FontTableMode::Settings ? "--font-table"
                                 : haveSettings ? "FontTable in " + shownSettings
                                                : "the FontTable=1 of a first run";
    const std::string mapFolder = FolderOf(csvPath);
    const core::FontSetting font =
        ChooseFontTable(fontMode, haveSettings ? fontValue : nullptr, *game, mapFolder.c_str());
    if (!ReportFontMapFile(kName, font)) return 1;
    const text::SanAndreasEncodingChoice saEncoding = core::Settings().SanAndreasTextEncoding();
    text::UseSanAndreasEncoding(saEncoding);

    // Empty cells take their row's american, else english text, as in the plug-in, unless the
    // settings file beside the CSV file turns that off.
    const bool emptyTextFallback =
        !haveSettings ||
        os::ProfileReadInt("Settings", "EmptyTextFallback", 1, settings.c_str()) != 0;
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

}  // namespace glossmill::tool
