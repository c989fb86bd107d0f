// glossmill diff A B --game iii|vc|sa [--language C]... [--old-font-table on|off|MAP]
//                [--new-font-table on|off|MAP] [--report FILE.csv] [--force]
// Compares two sets of texts (game folders, GXT files, catalogue CSVs, .fxt files) by the keys
// the game knows them by, their texts read as the game draws them: the keys added, removed,
// changed and moved from A to B.
#include <optional>
#include <string>

#include "command_line.h"
#include "commands.h"
#include "encoding/utf8.h"
#include "file_output.h"
#include "platform/os.h"
#include "sources/language_columns.h"
#include "text_changes.h"
#include "text_sets.h"

namespace glossmill::tool {
namespace {

constexpr const char* kName = "glossmill diff";

constexpr const char* kUsage =
    "usage: glossmill diff A B --game iii|vc|sa [--language C]... [--old-font-table on|off|MAP] "
    "[--new-font-table on|off|MAP] [--report FILE.csv] [--force]";

int UsageError(const std::string& problem) {
    return ReportUsageError(kName, problem, kUsage);
}

int Failure(const std::string& message) {
    return ReportFailure(kName, message);
}

std::string Utf8(std::u16string_view text) {
    return encoding::EncodeUtf8(text);
}

// An index into each set's cells; LanguageColumn returns 0 for no such column, which is how the
// check below reads it.
struct ColumnPair {
    std::size_t a = 0, b = 0;
};

// The columns compared: those named, else every language both sets have, else their originals.
bool ChooseColumns(const TextSet& a, const TextSet& b, const std::vector<std::string>& names,
                   std::vector<ColumnPair>& pairs, std::string& problem) {
    // Every named language must exist in both sets; otherwise the path of the first set lacking it
    // is named and nothing is compared.
    for (const std::string& name : names) {
        const std::u16string wanted = encoding::DecodeUtf8(name);
        const ColumnPair pair{a.LanguageColumn(wanted), b.LanguageColumn(wanted)};
        if (pair.a == 0 || pair.b == 0) {
            problem = ShownPath(pair.a == 0 ? a.path : b.path) + " has no language column " + name;
            return false;
        }
        pairs.push_back(pair);
    }
    if (!names.empty()) return true;
    // Columns are paired by A's header name looked up in B, so a language only B has is never
    // compared. Pairs follow the order of A's languages.
    for (std::size_t column : a.languages) {
        const std::size_t other = b.LanguageColumn(a.cells.header[column]);
        if (other != 0) pairs.push_back({column, other});
    }
    // The originals are compared when the two sets share no language.
    if (pairs.empty()) pairs.push_back({a.original, b.original});
    return true;
}

// Filled by DefineDiff's flags and read by RunDiff; oldFont and newFont stay unset when their
// flags are absent and are passed on to ReadTextSet that way.
struct DiffOptions {
    std::string gameName;
    std::string report;
    std::vector<std::string> languages;
    std::optional<std::string> oldFont;
    std::optional<std::string> newFont;
    bool force = false;
};

void DefineDiff(CommandLine& line, DiffOptions& o) {
    line.AddGame(o.gameName);
    line.AddLanguageColumns(
        o.languages,
        "a language column to compare (repeatable; default: every language both "
        "have, else their originals)");
    line.AddOldAndNewFontTables(
        o.oldFont, o.newFont,
        "how A's codes are read: on (the stock font table), off, or a map file",
        "how B's codes are read: on, off or a map file");
    line.AddReport(o.report, "a CSV file with one row per difference");
    line.AddForce(o.force, "replace an existing report, keeping it as a backup");
}

// The steps run in this order: argument count, game, report path, reading A and B, choosing
// columns, pairing keys, comparing each column, printing, and writing the report. The report path
// is checked before any input is read, so an unusable one fails early.
int RunDiff(const CommandLine& commandLine, const DiffOptions& o) {
    const std::string& gameName = o.gameName;
    const std::string& report = o.report;
    const std::vector<std::string>& languages = o.languages;
    const std::optional<std::string>& oldFont = o.oldFont;
    const std::optional<std::string>& newFont = o.newFont;
    const bool force = o.force;
    const std::vector<std::string>& positional = commandLine.Arguments();
    if (positional.size() < 2)
        return UsageError(positional.empty() ? "A and B are missing" : "B is missing");
    if (positional.size() > 2) return UsageError("unexpected argument " + positional[2]);
    std::string problem;
    const host::GameDescription* game = GameNamed(gameName, problem);
    if (!game) return UsageError(problem);
    if (!report.empty()) {
        // Each folder argument adds its game GXT files to the inputs, so OutputProblem can refuse
        // a report path that is one of the files read.
        std::vector<std::string> inputs = positional;
        for (const std::string& path : positional) {
            if (IsFolder(path)) AddGameGxtFiles(path, *game, inputs);
        }
        problem = OutputProblem(report, inputs, OutputKind::Report, force);
        if (!problem.empty()) return Failure(problem);
    }

    TextSet a, b;
    if (!ReadTextSet(positional[0], {game, oldFont}, a, kName, problem) ||
        !ReadTextSet(positional[1], {game, newFont}, b, kName, problem)) {
        return Failure(problem);
    }
    std::vector<ColumnPair> columns;
    if (!ChooseColumns(a, b, languages, columns, problem)) return Failure(problem);

    // Keys are paired once and reused for every column, and the loop below indexes overall by the
    // position in each column's changes. It therefore relies on CompareKeys giving the same count
    // and order for every column.
    const std::vector<sources::KeyPair> pairs = sources::PairKeys(a.keys, b.keys, game->game);
    // A key's change over all columns compared: added, removed and moved as paired; else
    // changed where any column's text differs.
    std::vector<KeyChange> overall;
    std::vector<ReportRow> rows;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const std::vector<KeyChange> changes = CompareKeys(a, columns[k].a, b, columns[k].b, pairs);
        // The first column's result is the base; later columns can only raise an Unchanged key to
        // Changed.
        if (k == 0) overall = changes;
        for (std::size_t i = 0; i < changes.size(); ++i) {
            const KeyChange& c = changes[i];
            if (c.textChanged && overall[i].change == Change::Unchanged) {
                overall[i].change = Change::Changed;
            }
            // A row is written only where this column's text differs or the key was added, removed
            // or moved.
            if (c.change == Change::Unchanged || (c.change == Change::Changed && !c.textChanged)) {
                continue;
            }
            const bool inA = c.pair.oldIndex != sources::KeyPair::kNone;
            const bool inB = c.pair.newIndex != sources::KeyPair::kNone;
            ReportRow r;
            r.change = c.change;
            // A key found in B takes its table and key from B, with A's table kept as oldTable so
            // a move can print "from". A key only in A takes both from A.
            if (inB) {
                FillReportKey(b, c.pair.newIndex, game->game, r);
                r.table = b.cells.rows[c.pair.newIndex][0];
                r.newSource = b.Letters(b.Cell(c.pair.newIndex, columns[k].b));
            }
            if (inA) {
                if (!inB) FillReportKey(a, c.pair.oldIndex, game->game, r);
                r.oldTable = a.cells.rows[c.pair.oldIndex][0];
                if (!inB) r.table = r.oldTable;
                r.oldSource = a.Letters(a.Cell(c.pair.oldIndex, columns[k].a));
            }
            // The column's name is taken from A's header when the key is in A, else from B's.
            r.column = (inA ? a : b).cells.header[inA ? columns[k].a : columns[k].b];
            rows.push_back(std::move(r));
        }
    }

    for (const ReportRow& r : rows) {
        std::string text = std::string(kName) + ": " + ChangeName(r.change) + " " +
                           TableKey(Utf8(r.table), Utf8(r.key), game->game);
        // Added shows only the new text, Removed only the old one, and every other change shows
        // "old" -> "new".
        if (r.change == Change::Moved) text += " (from " + Utf8(r.oldTable) + ")";
        text += " [" + Utf8(r.column) + "]";
        if (r.change != Change::Added) text += " \"" + PrintableText(r.oldSource) + "\"";
        if (r.change != Change::Added && r.change != Change::Removed) text += " ->";
        if (r.change != Change::Removed) text += " \"" + PrintableText(r.newSource) + "\"";
        os::WriteText(stdout, text + "\n");
    }
    // The counts use overall, one entry per key, and not rows, which can hold a key once per
    // column.
    PrintChangeCounts(kName, CountChanges(a, b, overall));
    if (!report.empty()) {
        std::string backup;
        // The report is written after the listing is printed; force decides whether an existing
        // report is replaced and kept as a backup.
        if (!WriteOutputFile(report, FormatReport(rows), force, backup, problem)) {
            return Failure(problem);
        }
        ReportBackup(kName, backup);
        os::WriteText(stdout, std::string(kName) + ": wrote " + ShownPath(report) + "\n");
    }
    return 0;
}

// Registers the command through a namespace-scope object, which pairs the flag definitions with
// the runner.
const CommandRegistration<DiffOptions> kDiff(
    {"diff", kUsage, "lists the keys added, removed, changed and moved from A to B"}, DefineDiff,
    RunDiff);

}  // namespace

}  // namespace glossmill::tool
