// glossmill convert IN (-o OUT [--force] | --in-place) [--from utf-8|utf-16|ansi]
//                   [--font-table on|off --game iii|vc|sa]
// Writes a CSV file the reader accepts in the key catalogue's own form: UTF-16LE with its mark,
// the "sep=," line, a second mark opening the header, every field quoted as the catalogue quotes
// it, lines ending in CR LF. With --font-table the texts (every column after KeyName) are turned
// from font codes into letters (on) or from letters into font codes (off).
#include <cstdio>
#include <optional>
#include <string>

#include "command_line.h"
#include "commands.h"
#include "csv_file_check.h"
#include "encoding/font_text.h"
#include "encoding/utf8.h"
#include "file_output.h"
#include "game/games.h"
#include "platform/os.h"
#include "sources/csv_reader.h"
#include "sources/csv_scan.h"

namespace glossmill::tool {
namespace {

constexpr const char* kName = "glossmill convert";

constexpr const char* kUsage =
    "usage: glossmill convert IN (-o OUT [--force] | --in-place) [--from utf-8|utf-16|ansi] "
    "[--font-table on|off --game iii|vc|sa]";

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

void PutUnit(std::string& out, char16_t u) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
}

// A field as the catalogue writes it: quoted, with inner quotes doubled, when it holds a quote,
// comma, CR or LF.
void PutField(std::string& out, std::u16string_view field) {
    const bool quoted = field.find_first_of(u"\",\r\n") != std::u16string_view::npos;
    if (quoted) PutUnit(out, u'"');
    for (const char16_t u : field) {
        if (u == u'"') PutUnit(out, u'"');
        PutUnit(out, u);
    }
    if (quoted) PutUnit(out, u'"');
}

void PutLine(std::string& out, const std::vector<std::u16string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) PutUnit(out, u',');
        PutField(out, fields[i]);
    }
    PutUnit(out, u'\r');
    PutUnit(out, u'\n');
}

}  // namespace

int RunConvert(const std::vector<std::string>& args) {
    std::string output, from, fontMode, gameName;
    bool inPlace = false, force = false;
    CommandLine line(kName, kUsage,
                     "writes a CSV file in the catalogue's form, its texts as letters or codes");
    line.AddOutput(output);
    line.AddFlag("--in-place", inPlace, "replace IN itself (keeping it as a backup)");
    line.AddFlag("--force", force, "replace an existing OUT, keeping it as a backup");
    line.App()
        .add_option("--from", from, "read IN in this encoding (default: as the plug-in reads it)")
        ->type_name("utf-8|utf-16|ansi");
    line.App()
        .add_option("--font-table", fontMode,
                    "turn the texts from font codes into letters (on) or back (off)")
        ->type_name("on|off");
    line.AddGame(gameName);
    if (const auto status = line.Parse(args)) return *status;
    const std::vector<std::string>& positional = line.Arguments();
    if (positional.size() > 1) return UsageError("unexpected argument " + positional[1]);
    const std::string input = positional.empty() ? std::string() : positional[0];
    if (input.empty()) return UsageError("IN is missing");
    if (inPlace && !output.empty()) return UsageError("-o and --in-place exclude each other");
    if (!inPlace && output.empty()) return UsageError("-o OUT or --in-place is missing");
    if (!from.empty() && from != "utf-8" && from != "utf-16" && from != "ansi") {
        return UsageError("--from takes utf-8, utf-16 or ansi, not '" + from + "'");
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

    // San Andreas's catalogue holds its bytes as code page 1252 characters.
    std::optional<encoding::FontText> font;
    if (game) {
        font.emplace(encoding::StockFontTable(game->stockFont), game->textsAreBytes
                                                                    ? encoding::CodePage1252Units()
                                                                    : encoding::SameValueUnits());
    }

    std::string out = "\xFF\xFE";
    for (const char c : std::string_view("sep=,\r\n")) PutUnit(out, static_cast<char16_t>(c));
    PutUnit(out, 0xFEFF);
    PutLine(out, header);
    std::size_t rows = 0;
    const std::u16string_view text(content);
    // The rows are cut with the input's own separator (comma, tab or semicolon, as its header row
    // shows) and written with commas, as the header.
    char16_t separator = u',';
    for (std::size_t start = sources::CsvDataRowsStart(content, &separator); start < text.size();) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos) end = text.size();
        const std::u16string_view line =
            sources::csv::WithoutFinalCarriageReturn(text.substr(start, end - start));
        start = end + 1;
        if (line.empty()) continue;  // the reader skips empty lines
        std::vector<std::u16string> fields = sources::SplitCsvLine(line, separator);
        for (std::size_t f = 3; font && f < fields.size(); ++f) {
            fields[f] = fontMode == "on" ? font->ToLetters(fields[f]) : font->ToCodes(fields[f]);
        }
        PutLine(out, fields);
        ++rows;
    }
    std::string backup, writeProblem;
    if (!WriteOutputFile(output, out, force || inPlace, backup, writeProblem)) {
        return Failure(writeProblem);
    }
    ReportBackup(kName, backup);
    const char* mode = fontMode == "on"    ? " (texts as letters)"
                       : fontMode == "off" ? " (texts as font codes)"
                                           : "";
    os::WriteText(stdout, std::string(kName) + ": wrote " + ShownPath(output) + ": " +
                              Counted(header.size(), "column", "columns") + ", " +
                              Counted(rows, "row", "rows") + mode + "\n");
    return 0;
}

}  // namespace glossmill::tool
