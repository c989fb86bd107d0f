// glossmill convert IN (-o OUT [--force] | --in-place) [--from utf-8|utf-16|ansi|CODE_PAGE]
//                   [--font-table on|off --game iii|vc|sa] [--ansi-code-page N]
// Writes a CSV file the reader accepts in the key catalogue's own form: UTF-16LE with its mark,
// the "sep=," line, a second mark opening the header, every field quoted as the catalogue quotes
// it, rows ending in CR LF. Every row and cell the reader sees is kept whole, line breaks inside
// quoted cells as they were. With --font-table the texts (every column after KeyName) are turned
// from font codes into letters (on) or from letters into font codes (off).
#include <cstdio>
#include <optional>
#include <string>

#include "command_line.h"
#include "commands.h"
#include "csv_file_check.h"
#include "csv_settings.h"
#include "encoding/font_text.h"
#include "encoding/utf8.h"
#include "file_output.h"
#include "font_table_option.h"
#include "game/games.h"
#include "gxt/catalogue_output.h"
#include "platform/os.h"
#include "sources/csv_header.h"
#include "sources/csv_reader.h"
#include "sources/csv_scan.h"
#include "sources/csv_unquote.h"

namespace glossmill::tool {
namespace {

constexpr const char* kName = "glossmill convert";

constexpr const char* kUsage =
    "usage: glossmill convert IN (-o OUT [--force] | --in-place) "
    "[--from utf-8|utf-16|ansi|CODE_PAGE] [--font-table on|off --game iii|vc|sa [--game-dir DIR]] "
    "[--ansi-code-page N]";

int UsageError(const std::string& problem) {
    return ReportUsageError(kName, problem, kUsage);
}

int Failure(const std::string& message) {
    return ReportFailure(kName, message);
}

bool StartsWith(std::string_view bytes, std::string_view mark) {
    return bytes.substr(0, mark.size()) == mark;
}

// The file's text: as the reader decodes it, or in the encoding asked for.
std::u16string Decode(std::string_view bytes, const std::string& from) {
    if (from == "utf-8") {
        if (StartsWith(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
        return encoding::DecodeUtf8(bytes);
    }
    if (from == "utf-16") {
        // With a mark in either byte order as the reader reads it; without one little-endian, as
        // Windows saves "Unicode" text.
        if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF")) {
            return sources::DecodeCsvContent(bytes);
        }
        return sources::DecodeCsvContent("\xFF\xFE" + std::string(bytes));
    }
    if (from == "ansi") return os::AnsiToUtf16(bytes.data(), bytes.size());
    return sources::DecodeCsvContent(bytes);
}

// One row as the catalogue writes it: fields quoted where they need it, commas between them,
// CR LF after.
void PutRow(gxt::CatalogueOutput& out, const std::vector<std::u16string>& fields) {
    std::size_t room = 4;
    for (const std::u16string& f : fields)
        room += 2 + gxt::CatalogueOutput::MaxFieldBytes(f.size());
    char* p = out.Reserve(room);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) p = gxt::CatalogueOutput::Unit(p, u',');
        p = gxt::CatalogueOutput::QuotedUnits(p, fields[i]);
    }
    p = gxt::CatalogueOutput::Unit(p, u'\r');
    p = gxt::CatalogueOutput::Unit(p, u'\n');
    out.Commit(p);
}

struct ConvertOptions {
    std::string output, from, fontMode, gameName, gameDir;
    bool inPlace = false, force = false;
};

void DefineConvert(CommandLine& line, ConvertOptions& o) {
    line.AddOutput(o.output);
    line.AddFlag("--in-place", o.inPlace, "replace IN itself (keeping it as a backup)");
    line.AddForce(o.force, "replace an existing OUT, keeping it as a backup");
    line.App()
        .add_option("--from", o.from, "read IN in this encoding (default: as the plug-in reads it)")
        ->type_name("utf-8|utf-16|ansi|CODE_PAGE");
    line.App()
        .add_option("--font-table", o.fontMode,
                    "turn the texts from font codes into letters (on) or back (off)")
        ->type_name("on|off");
    line.AddGame(o.gameName);
    line.AddGameDir(o.gameDir);
}

int RunConvert(const CommandLine& commandLine, const ConvertOptions& o) {
    std::string output = o.output;
    std::string from = o.from;
    const std::string& fontMode = o.fontMode;
    const std::string& gameName = o.gameName;
    const std::string& gameDir = o.gameDir;
    const bool inPlace = o.inPlace, force = o.force;
    const std::vector<std::string>& positional = commandLine.Arguments();
    if (positional.size() > 1) return UsageError("unexpected argument " + positional[1]);
    const std::string input = positional.empty() ? std::string() : positional[0];
    if (input.empty()) return UsageError("IN is missing");
    if (inPlace && !output.empty()) return UsageError("-o and --in-place exclude each other");
    if (!inPlace && output.empty()) return UsageError("-o OUT or --in-place is missing");
    if (!from.empty() && from != "utf-8" && from != "utf-16" && from != "ansi") {
        // A code page's number: the file in that code page, as --from ansi --ansi-code-page N.
        if (!SetAnsiCodePageOption(from)) {
            return UsageError("--from takes utf-8, utf-16, ansi or a code page (" +
                              std::string(kAnsiCodePages) + "), not '" + from + "'");
        }
        from = "ansi";
    }
    if (!fontMode.empty() && fontMode != "on" && fontMode != "off") {
        return UsageError("--font-table takes on or off, not '" + fontMode + "'");
    }
    const host::GameDescription* game = nullptr;
    if (!gameName.empty()) {
        std::string problem;
        game = GameNamed(gameName, problem);
        if (!game) return UsageError(problem);
    }
    // The codes, and where ¡ and ° are, differ between the games.
    if (!fontMode.empty() && !game) return UsageError("--font-table needs --game iii|vc|sa");
    if (inPlace) output = input;

    std::string bytes;
    if (!ReadWholeFile(input, bytes)) return Failure(CannotReadMessage(input));
    if (const std::string empty = EmptyFileContent(bytes); !empty.empty()) {
        return Failure(ShownPath(input) + " " + EmptyFileMessage(empty));
    }
    // --in-place replaces the input, keeping it as a backup; -o replaces no input, and another
    // CSV file only with --force.
    const std::string problem =
        OutputProblem(output, {input}, OutputKind::Csv, force, inPlace ? input : std::string());
    if (!problem.empty()) return Failure(problem);
    const std::u16string content = Decode(bytes, from);
    std::vector<std::u16string> header = sources::CsvHeaderRow(content);
    if (header.empty()) return Failure(ShownPath(input) + ": no header row");
    // A catalogue's second mark opens its header; the output puts its own there.
    if (!header[0].empty() && header[0][0] == 0xFEFF) header[0].erase(0, 1);

    // The font table of the settings the CSV file is read with (a map file that FontTable
    // names, as the game would use it), else the game's stock table. San Andreas's catalogue
    // holds its bytes as code page 1252 characters.
    std::optional<encoding::FontText> font;
    std::string tableFrom;
    if (game) {
        CsvSettings settings;
        std::string settingsProblem;
        if (!ReadCsvSettings(input, gameDir, settings, settingsProblem)) {
            return Failure(settingsProblem);
        }
        const core::FontSetting chosen = ChooseFontTable(
            FontTableMode::On, settings.values.FontTable, *game, settings.mapFolder.c_str());
        if (!ReportFontMapFile(kName, chosen)) return 1;
        font.emplace(*chosen.table, game->textsAreBytes ? encoding::CodePage1252Units()
                                                        : encoding::SameValueUnits());
        tableFrom = chosen.mapFile.empty() ? "the stock font table"
                                           : "the map file " + ShownPath(chosen.mapFile);
        tableFrom += ", chosen by " + settings.SourceOf("FontTable");
    }

    std::string out;
    const gxt::CatalogueSink sink = [&out](std::string_view piece) { out += piece; };
    gxt::CatalogueOutput writer(sink);
    {
        // The catalogue's head: its mark, the "sep=," line, a second mark opening the header.
        char* p = writer.Reserve(32);
        p = gxt::CatalogueOutput::Unit(p, 0xFEFF);
        p = gxt::CatalogueOutput::Widened(p, "sep=,\r\n");
        p = gxt::CatalogueOutput::Unit(p, 0xFEFF);
        writer.Commit(p);
    }
    PutRow(writer, header);
    // Every row the reader sees, cut as it cuts them (the input's own separator, quoted fields
    // over several lines), each cell whole: its line breaks as they are, a short row as short.
    std::size_t rows = 0;
    const sources::CsvHeader head = sources::ReadCsvHeader(content);
    const std::size_t noTextColumns[sources::csv::RowFields::kTextColumns] = {};
    sources::csv::RowScanner scanner(content, head.dataRowsStart, head.separator, noTextColumns);
    std::vector<sources::csv::RawField> raw;
    std::vector<std::u16string> fields;
    while (scanner.NextRow(raw)) {
        fields.clear();
        for (const sources::csv::RawField& f : raw) fields.push_back(sources::csv::FieldText(f));
        for (std::size_t f = 3; font && f < fields.size(); ++f) {
            fields[f] = fontMode == "on" ? font->ToLetters(fields[f]) : font->ToCodes(fields[f]);
        }
        PutRow(writer, fields);
        ++rows;
    }
    writer.Flush();
    std::string backup, writeProblem;
    if (!WriteOutputFile(output, out, force || inPlace, backup, writeProblem)) {
        return Failure(writeProblem);
    }
    ReportBackup(kName, backup);
    const std::string mode = fontMode == "on" ? " (texts as letters through " + tableFrom + ")"
                             : fontMode == "off"
                                 ? " (texts as font codes through " + tableFrom + ")"
                                 : std::string();
    os::WriteText(stdout, std::string(kName) + ": wrote " + ShownPath(output) + ": " +
                              Counted(header.size(), "column", "columns") + ", " +
                              Counted(rows, "row", "rows") + mode + "\n");
    return 0;
}

const CommandRegistration<ConvertOptions> kConvert(
    {"convert", kUsage, "writes a CSV file in the catalogue's form, its texts as letters or codes"},
    DefineConvert, RunConvert);

}  // namespace

}  // namespace glossmill::tool
