// glossmill compile CSV --game iii|vc|sa --language NAME -o OUT.gxt [--force]
//                   [--encoding 1252|utf-8] [--font-table on|off]
// Writes one language of a custom-text CSV file as a GXT file in the game's own layout: what the
// plug-in would hand the game in that language, for players who do not use the plug-in.
#include <cstdio>
#include <string>

#include "commands.h"
#include "core/font_setting.h"
#include "core/settings.h"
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

// The game's languages by the names of their catalogue columns, with the game's number.
struct LanguageName {
    const char* name;
    int number;
};
constexpr LanguageName kLanguages[] = {{"american", 0}, {"english", 0}, {"french", 1},
                                       {"german", 2},   {"italian", 3}, {"spanish", 4}};

int UsageError(const std::string& problem) {
    return ReportUsageError(kName, problem,
                            "usage: glossmill compile CSV --game iii|vc|sa --language NAME -o "
                            "OUT.gxt [--force] [--encoding 1252|utf-8] [--font-table on|off]");
}

int Failure(const std::string& message) {
    return ReportFailure(kName, message);
}

std::string Narrow(std::u16string_view s) {
    std::string out;
    for (const char16_t u : s) out.push_back(u < 0x80 ? static_cast<char>(u) : '?');
    return out;
}

}  // namespace

int RunCompile(const std::vector<std::string>& args) {
    std::string csvPath, gameName, languageName, output, encodingName;
    FontTableMode fontMode = FontTableMode::Settings;
    std::string fontProblem;
    bool force = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (TakeFontTableOption(args, i, fontMode, fontProblem)) {
            if (!fontProblem.empty()) return UsageError(fontProblem);
        } else if (a == "--game" || a == "--language" || a == "-o" || a == "--output" ||
                   a == "--encoding") {
            if (i + 1 >= args.size()) return UsageError(a + " needs a value");
            const std::string& v = args[++i];
            if (a == "--game")
                gameName = v;
            else if (a == "--language")
                languageName = v;
            else if (a == "--encoding")
                encodingName = v;
            else
                output = v;
        } else if (a == "--force") {
            force = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return UsageError("unknown option " + a);
        } else if (csvPath.empty()) {
            csvPath = a;
        } else {
            return UsageError("unexpected argument " + a);
        }
    }
    if (csvPath.empty()) return UsageError("CSV is missing");
    std::string problem;
    const host::GameDescription* game = GameNamed(gameName, problem);
    if (!game) return UsageError(problem);
    if (languageName.empty()) return UsageError("--language is missing");
    const LanguageName* language = nullptr;
    for (const LanguageName& l : kLanguages) {
        if (languageName == l.name) language = &l;
    }
    if (!language) {
        return UsageError("unknown language '" + languageName +
                          "' (american, english, french, german, italian or spanish)");
    }
    if (output.empty()) return UsageError("-o OUT.gxt is missing");
    if (!encodingName.empty() && encodingName != "1252" && encodingName != "utf-8") {
        return UsageError("unknown encoding '" + encodingName + "' (1252 or utf-8)");
    }

    // Writing the GXT file over the CSV file would lose the translation; an existing GXT file
    // (a game's own, or an earlier compile) is replaced only with --force, and kept as a backup.
    const std::string settings = FolderOf(csvPath) + "glossmill.ini";
    if (const std::string p = OutputProblem(output, {csvPath, settings}, OutputKind::Gxt, force);
        !p.empty()) {
        return Failure(p);
    }

    std::string bytes;
    if (!ReadWholeFile(csvPath, bytes)) return Failure("cannot read " + csvPath);
    const std::vector<std::u16string> header =
        sources::CsvHeaderRow(sources::DecodeCsvContent(bytes));
    const std::size_t column = sources::LanguageColumnIndex(header, language->number);
    if (column == 0) return Failure(csvPath + ": the header row has no language column");
    const std::string columnName = Narrow(sources::NormaliseHeaderName(header[column]));
    if (columnName != language->name) {
        std::fprintf(stderr,
                     "%s: %s has no column %s: the texts come from column %s, which the game reads "
                     "in that language\n",
                     kName, csvPath.c_str(), language->name, columnName.c_str());
    }

    // San Andreas's texts in the encoding the option names, else the one the settings file
    // beside the CSV file names (where the plug-in's first run puts both), else code page 1252.
    PrepareStandInGame(game->game, language->number, "");
    core::Settings().Reset();
    const bool haveSettings = os::FileAttributes(settings.c_str()) != os::kInvalidAttributes;
    if (!encodingName.empty()) {
        core::Settings().SACharEncoding = encodingName == "utf-8" ? 2 : 1;
    } else if (haveSettings) {
        core::Settings().SACharEncoding =
            os::ProfileReadInt("Settings", "SACharEncoding", 1, settings.c_str());
    }
    // The texts through a font table, as the plug-in's text load would turn them: as the option
    // says; else as the settings file says (a missing key: none); else, with no settings file, as
    // a first run would write it. A map file is looked for beside the CSV file.
    char fontValue[core::kFontTableSize] = "0";
    if (haveSettings) {
        os::ProfileReadString("Settings", "FontTable", "0", fontValue, sizeof fontValue,
                              settings.c_str());
    }
    const std::string mapFolder = FolderOf(csvPath);
    const core::FontSetting font =
        ChooseFontTable(fontMode, haveSettings ? fontValue : nullptr, *game, mapFolder.c_str());
    if (!ReportFontMapFile(kName, font)) return 1;
    text::UseSanAndreasEncoding(core::Settings().SanAndreasTextEncoding());

    // Empty cells take their row's american, else english text, as in the plug-in, unless the
    // settings file beside the CSV file turns that off.
    const bool emptyTextFallback =
        !haveSettings ||
        os::ProfileReadInt("Settings", "EmptyTextFallback", 1, settings.c_str()) != 0;
    sources::TextRows rows;
    if (!sources::ReadCustomTextCsvContent(
            bytes, {language->number, game->game, {}, emptyTextFallback}, rows)) {
        return Failure(csvPath + ": no rows can be read");
    }
    // San Andreas's UTF-8 fonts draw Unicode: no table turns their texts.
    const auto letters = core::GameFontText(font, core::Settings().SanAndreasTextEncoding());
    if (letters) core::ConvertRowsToFontCodes(rows, *letters);
    const text::CompiledGxt gxt = text::CompileGxt(rows.Main(), rows.Missions());
    if (!gxt.error.empty()) return Failure(csvPath + ": " + gxt.error);
    for (std::size_t i = 0; i < gxt.warnings.size() && i < kWarningsShown; ++i) {
        std::fprintf(stderr, "%s: warning: %s\n", kName, gxt.warnings[i].c_str());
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
    const std::string texts = !letters               ? "texts as written"
                              : font.mapFile.empty() ? "letters as the stock font's codes"
                                                     : "letters as the codes of " + font.mapFile;
    std::printf("%s: wrote %s: column %s, %zu %s, %zu %s (%s)\n", kName, output.c_str(),
                columnName.c_str(), gxt.tables, gxt.tables == 1 ? "table" : "tables", gxt.keys,
                gxt.keys == 1 ? "key" : "keys", texts.c_str());
    return 0;
}

}  // namespace glossmill::tool
