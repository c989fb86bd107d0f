// glossmill update OLD.csv --onto NEW --game iii|vc|sa -o OUT.csv [--language C]...
//                  [--old-font-table on|off|MAP] [--new-font-table on|off|MAP]
//                  [--report FILE.csv] [--force]
// Carries the translations of OLD onto the keys of NEW (a catalogue CSV, a game folder, a GXT
// file or a .fxt file), key by key: never by text. OUT keeps OLD's form; each carried column C
// gets its companions C@source (the original its translation was made from) and C@state
// (translated, review, untranslated, keep). The rows of keys that NEW no longer has go to
// OUT.obsolete.csv.
#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>

#include "command_line.h"
#include "commands.h"
#include "csv_edits.h"
#include "encoding/utf8.h"
#include "file_output.h"
#include "platform/os.h"
#include "sources/language_columns.h"
#include "text_changes.h"
#include "text_sets.h"

namespace glossmill::tool {
namespace {

constexpr const char* kName = "glossmill update";

constexpr const char* kUsage =
    "usage: glossmill update OLD.csv --onto NEW --game iii|vc|sa -o OUT.csv [--language C]... "
    "[--old-font-table on|off|MAP] [--new-font-table on|off|MAP] [--report FILE.csv] [--force]";

// The states this command writes into C@state cells, compared with cells exactly as they stand;
// any other state, such as keep, passes through unchanged unless the original changed under a
// non-empty translation, which makes it review.
constexpr std::u16string_view kTranslated = u"translated";
constexpr std::u16string_view kReview = u"review";
constexpr std::u16string_view kUntranslated = u"untranslated";

// The languages the games ship GXT files of: never a translation to carry.
int UsageError(const std::string& problem) {
    return ReportUsageError(kName, problem, kUsage);
}

int Failure(const std::string& message) {
    return ReportFailure(kName, message);
}

std::string Utf8(std::u16string_view text) {
    return encoding::EncodeUtf8(text);
}

// "OUT.obsolete.csv" beside OUT: its name without a final ".csv", then ".obsolete.csv".
std::string ObsoletePath(const std::string& output) {
    // The extension test ignores ASCII case: "OUT.CSV" gives "OUT.obsolete.csv", "out" gives
    // "out.obsolete.csv", and a name of four characters or fewer, such as ".csv", is kept whole,
    // giving ".csv.obsolete.csv".
    std::string stem = output;
    if (stem.size() > 4) {
        std::string end = stem.substr(stem.size() - 4);
        std::transform(end.begin(), end.end(), end.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
        if (end == ".csv") stem.resize(stem.size() - 4);
    }
    return stem + ".obsolete.csv";
}

// One carried column and its companions (0 where OLD has none), with their places in OUT.
struct Carried {
    // OLD's column of the translation and of its source and state companions; 0 serves as none
    // since Cell reads column 0 as empty. The out fields are OUT's indexes, filled in by LayOut.
    std::size_t column = 0, source = 0, state = 0;
    std::size_t outColumn = 0, outSource = 0, outState = 0;
    // A translation of an original, by the original's letters, where OLD translates it one way
    // only (empty: more than one way).
    std::unordered_map<std::u16string, std::u16string> only;
};

Carried CarriedColumn(std::size_t column) {
    Carried c;
    c.column = column;
    return c;
}

// What a translation cell becomes: its text, state and source.
struct Carry {
    std::u16string translation, state, source;
};

// Works out OUT and the obsolete file as edits to OLD's rows: ChooseColumns, then LayOut, then Run
// must be called in that order, each using what the one before filled in, and only then are the
// edits, counts, report rows and token lines read. It keeps references to both sets, which must
// outlive it.
class Updater {
public:
    // `report`: whether the rows of the report are wanted.
    Updater(const TextSet& oldSet, const TextSet& newSet, host::Game game, bool report)
        : old_(oldSet), new_(newSet), game_(game), reporting_(report) {}

    // The columns to carry: those asked for, else every column with text that is no language
    // the game ships, no companion and not the original. False, with `problem`, for a column
    // asked for that OLD has not.
    bool ChooseColumns(const std::vector<std::string>& asked, std::string& problem) {
        if (!asked.empty()) {
            for (const std::string& name : asked) {
                const std::size_t column = old_.LanguageColumn(encoding::DecodeUtf8(name));
                if (column == 0) {
                    problem = ShownPath(old_.path) + " has no language column " + name;
                    return false;
                }
                // The originals' column is refused because LayOut refreshes that column from NEW's
                // original.
                if (column == old_.original) {
                    problem = "column " + name + " of " + ShownPath(old_.path) +
                              " holds the originals, not a translation";
                    return false;
                }
                carried_.push_back(CarriedColumn(column));
            }
            return true;
        }
        // Languages to leave alone: the fixed game list plus, for a game folder or GXT file, the
        // languages NEW ships; each is compared with OLD's header name after NormaliseHeaderName.
        std::vector<std::u16string> shipped(std::begin(kGameLanguageNames),
                                            std::end(kGameLanguageNames));
        for (const std::u16string& name : ShippedLanguages(new_)) shipped.push_back(name);
        for (std::size_t column : old_.languages) {
            const std::u16string name = sources::NormaliseHeaderName(old_.cells.header[column]);
            if (column == old_.original ||
                std::find(shipped.begin(), shipped.end(), name) != shipped.end()) {
                continue;
            }
            // A column with no text in any row is not carried; a row too short to reach the column
            // counts as empty.
            const bool hasText = std::any_of(
                old_.cells.rows.begin(), old_.cells.rows.end(),
                [&](const auto& row) { return column < row.size() && !row[column].empty(); });
            if (hasText) carried_.push_back(CarriedColumn(column));
        }
        return true;
    }

    const std::vector<Carried>& CarriedColumns() const { return carried_; }

    // Lays out OUT's header: OLD's, each carried column followed by its companions (those OLD
    // lacks inserted right after the column and its companions that follow it).
    void LayOut() {
        const std::vector<std::u16string>& header = old_.cells.header;
        // before[i] collects the companion names to insert just before OLD's column i; the extra
        // last slot holds those that go after the final column.
        std::vector<std::vector<std::u16string>> before(header.size() + 1);
        for (Carried& c : carried_) {
            c.source = sources::CompanionColumn(header, c.column, sources::Companion::Source);
            c.state = sources::CompanionColumn(header, c.column, sources::Companion::State);
            // Steps past companions that sit right after the column. Example: header table, id,
            // name, american, french, french@source, with french at 4 and its source at 5: at goes
            // 5, then 6, the end, so french@state lands in before[6], after french@source.
            std::size_t at = c.column + 1;
            while (at < header.size() && (at == c.source || at == c.state)) ++at;
            if (c.source == 0) before[at].push_back(header[c.column] + u"@source");
            if (c.state == 0) before[at].push_back(header[c.column] + u"@state");
        }
        outOf_.resize(header.size());
        std::size_t out = 0;
        // Each inserted name takes the next OUT index ahead of OLD's column i, so outOf_ only
        // grows; in the example above OLD's columns 0 to 5 keep 0 to 5 and french@state gets 6,
        // making seven columns.
        for (std::size_t i = 0; i <= header.size(); ++i) {
            for (std::u16string& name : before[i]) {
                edits_.newColumns.emplace_back(out, name);
                inserted_.emplace_back(std::move(name), out++);
            }
            if (i < header.size()) outOf_[i] = out++;
        }
        outColumns_ = out;
        for (Carried& c : carried_) {
            c.outColumn = outOf_[c.column];
            // A companion OLD lacks is found by its inserted name.
            c.outSource =
                c.source ? outOf_[c.source] : InsertedColumn(header[c.column] + u"@source");
            c.outState = c.state ? outOf_[c.state] : InsertedColumn(header[c.column] + u"@state");
        }
        // The shipped columns of both sets: OLD's original takes NEW's, and a column of a
        // language that NEW ships takes NEW's text of that language.
        shipped_.emplace_back(old_.original, new_.original);
        for (std::size_t column : new_.languages) {
            if (column == new_.original) continue;
            // Matched by header name; 0 where OLD has no column of that language. A carried column
            // is never overwritten with NEW's text, so one asked for by name keeps its
            // translation.
            const std::size_t mine = old_.LanguageColumn(new_.cells.header[column]);
            const bool carried = std::any_of(carried_.begin(), carried_.end(),
                                             [&](const Carried& c) { return c.column == mine; });
            if (mine != 0 && mine != old_.original && !carried) {
                shipped_.emplace_back(mine, column);
            }
        }
        // Suggestions for new keys: the one way OLD translates each original.
        for (Carried& c : carried_) {
            // Only translated, non-empty cells with a non-empty original count. Example: two rows
            // whose original reads "Yes", both translated "Oui", leave "Oui"; a third translating
            // it "Si" marks that original as several.
            std::unordered_map<std::u16string, bool> several;
            for (std::size_t row = 0; row < old_.cells.rows.size(); ++row) {
                const Carry now = Current(row, c);
                if (now.state != kTranslated || now.translation.empty()) continue;
                const std::u16string original = old_.Letters(old_.Cell(row, old_.original));
                if (original.empty()) continue;
                // The key is the original in letters, the value the translation in OLD's own form,
                // ready to be written into an added row.
                auto [at, inserted] = c.only.emplace(original, now.translation);
                if (!inserted && at->second != now.translation) several[original] = true;
            }
            // An original with more than one translation keeps its entry but with an empty value,
            // which AddRow reads as no suggestion.
            for (const auto& [original, yes] : several) c.only[original].clear();
        }
    }

    void Run(const std::vector<KeyChange>& changes) {
        const std::size_t oldRows = old_.cells.rows.size();
        // OUT drops only the rows of removed keys, while the obsolete file starts with every row
        // dropped and keeps just those, so both are made from OLD's rows with different rows left.
        edits_.removedRows.assign(oldRows, false);
        // The obsolete file gets the same inserted columns, so the OUT indexes that KeepRow writes
        // to hold for it too; this needs LayOut to have run.
        obsolete_.newColumns = edits_.newColumns;
        obsolete_.removedRows.assign(oldRows, true);
        for (const KeyChange& change : changes) {
            if (change.change == Change::Added) {
                AddRow(change);
            } else if (change.change == Change::Removed) {
                edits_.removedRows[change.pair.oldIndex] = true;
                obsolete_.removedRows[change.pair.oldIndex] = false;
                KeepRow(change, obsolete_);
                ++removed_;
            } else {
                KeepRow(change, edits_);
            }
        }
        // Edits are collected per change, not by place; this orders them by row, then column, and
        // stable_sort keeps edits to one cell in the order they were made.
        const auto byPlace = [](const CsvEdits::Cell& a, const CsvEdits::Cell& b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        };
        std::stable_sort(edits_.cells.begin(), edits_.cells.end(), byPlace);
        std::stable_sort(obsolete_.cells.begin(), obsolete_.cells.end(), byPlace);
    }

    const CsvEdits& Edits() const { return edits_; }
    const CsvEdits& ObsoleteEdits() const { return obsolete_; }
    std::size_t Removed() const { return removed_; }
    std::size_t ToReview() const { return toReview_; }
    std::size_t Suggested() const { return suggested_; }
    std::vector<ReportRow>& Report() { return report_; }
    const std::vector<std::string>& TokenLines() const { return tokenLines_; }

private:
    std::size_t InsertedColumn(const std::u16string& name) const {
        for (const auto& [n, at] : inserted_) {
            if (n == name) return at;
        }
        return 0;
    }

    // A translation cell as OLD holds it: without companions a cell with text is translated from
    // the current original, an empty one untranslated.
    Carry Current(std::size_t row, const Carried& c) const {
        // Example without companions: a cell "Oui" gives state translated and, as source, the
        // row's current original in OLD's form; an empty cell gives untranslated and no source. An
        // empty state or source cell falls back the same way.
        Carry now;
        now.translation = old_.Cell(row, c.column);
        if (c.state != 0) now.state = old_.Cell(row, c.state);
        if (now.state.empty()) now.state = now.translation.empty() ? kUntranslated : kTranslated;
        if (c.source != 0) now.source = old_.Cell(row, c.source);
        if (now.source.empty() && !now.translation.empty()) {
            now.source = old_.Cell(row, old_.original);
        }
        return now;
    }

    void Set(CsvEdits& edits, std::size_t row, std::size_t column, std::u16string_view was,
             std::u16string value) {
        // An unchanged value records no edit, so a cell whose text stays the same is never
        // rewritten.
        if (value != was) edits.cells.push_back({row, column, std::move(value)});
    }

    void KeepRow(const KeyChange& change, CsvEdits& edits) {
        const std::size_t row = change.pair.oldIndex;
        const bool paired = change.pair.newIndex != sources::KeyPair::kNone;
        const std::size_t to = change.pair.newIndex;
        // A key that moved to another table takes NEW's table name in column 0.
        if (change.pair.moved) {
            Set(edits, row, outOf_[0], old_.cells.rows[row][0],
                std::u16string(new_.cells.rows[to][0]));
        }
        // Only a row paired with a NEW row gets its shipped texts refreshed; a removed key's row
        // keeps OLD's.
        if (paired) {
            for (const auto& [mine, theirs] : shipped_) {
                const std::u16string letters = new_.Letters(new_.Cell(to, theirs));
                // Compared as letters, so a cell that differs only by being held in font codes is
                // left; a changed text is written back in OLD's own form.
                if (old_.Letters(old_.Cell(row, mine)) != letters) {
                    Set(edits, row, outOf_[mine], old_.Cell(row, mine), old_.InOwnForm(letters));
                }
            }
        }
        const std::u16string oldOriginal = old_.Letters(old_.Cell(row, old_.original));
        const std::u16string newOriginal =
            paired ? new_.Letters(new_.Cell(to, new_.original)) : std::u16string();
        for (const Carried& c : carried_) {
            Carry next = Current(row, c);
            // The original changed under an existing translation: it goes to review, counted once
            // per carried column, and its tokens are checked against both originals. An empty
            // translation keeps the state Current gives it.
            if (change.textChanged && !next.translation.empty()) {
                next.state = kReview;
                ++toReview_;
                const std::u16string translation = old_.Letters(next.translation);
                if (!TokensStillMatch(translation, oldOriginal, newOriginal)) {
                    tokenLines_.push_back(
                        TableKey(Utf8(new_.cells.rows[to][0]), Utf8(KeyShown(old_, row)), game_) +
                        " (column " + old_.ColumnName(c.column) + "): the new original has " +
                        Utf8(TokenSummary(newOriginal)) + ", the translation " +
                        Utf8(TokenSummary(translation)));
                }
            }
            // Where OLD has no companion, `was` is empty, so the inserted C@source and C@state
            // cells are filled: a translated cell with no companions gets its current original and
            // "translated".
            Set(edits, row, c.outSource, c.source ? old_.Cell(row, c.source) : u"", next.source);
            Set(edits, row, c.outState, c.state ? old_.Cell(row, c.state) : u"", next.state);
            // Report rows are built only when a report file was asked for.
            if (!reporting_) continue;
            ReportRow r;
            r.change = change.change;
            FillReportKey(old_, row, game_, r);
            r.oldTable = old_.cells.rows[row][0];
            // A paired row shows NEW's table; a removed key's row shows OLD's.
            r.table = paired ? std::u16string(new_.cells.rows[to][0]) : r.oldTable;
            r.column = old_.cells.header[c.column];
            r.oldSource = oldOriginal;
            r.newSource = newOriginal;
            r.translation = old_.Letters(next.translation);
            r.state = next.state;
            report_.push_back(std::move(r));
        }
    }

    static std::u16string KeyShown(const TextSet& set, std::size_t row) {
        const std::u16string_view name = set.Cell(row, 2);
        return std::u16string(name.empty() ? set.Cell(row, 1) : name);
    }

    void AddRow(const KeyChange& change) {
        const std::size_t from = change.pair.newIndex;
        const std::vector<std::u16string_view>& cells = new_.cells.rows[from];
        // An added key's row is built whole in OUT's layout, every cell starting empty.
        std::vector<std::u16string> row(outColumns_);
        row[outOf_[0]] = cells[0];
        // Columns 1 and 2 are copied only where both OLD's header and NEW's row reach them.
        if (outOf_.size() > 1 && cells.size() > 1) row[outOf_[1]] = cells[1];
        if (outOf_.size() > 2 && cells.size() > 2) row[outOf_[2]] = cells[2];
        // The shipped columns, OLD's original among them, take NEW's text converted to OLD's form;
        // this must come before the carried columns, whose suggestion takes its source from the
        // original just written.
        for (const auto& [mine, theirs] : shipped_) {
            row[outOf_[mine]] = old_.InOwnForm(new_.Letters(new_.Cell(from, theirs)));
        }
        const std::u16string newOriginal = new_.Letters(new_.Cell(from, new_.original));
        for (const Carried& c : carried_) {
            Carry next{{}, std::u16string(kUntranslated), {}};
            const auto one = c.only.find(newOriginal);
            // A suggestion needs a non-empty new original that OLD translates exactly one way;
            // otherwise the new key stays untranslated with no text and no source.
            if (!newOriginal.empty() && one != c.only.end() && !one->second.empty()) {
                // The same original is translated one way elsewhere: a suggestion to review.
                next = {one->second, std::u16string(kReview), row[outOf_[old_.original]]};
                ++suggested_;
            }
            row[c.outColumn] = next.translation;
            row[c.outSource] = next.source;
            row[c.outState] = next.state;
            if (!reporting_) continue;
            ReportRow r;
            r.change = Change::Added;
            FillReportKey(new_, from, game_, r);
            // Added rows have only NEW's table and original to show; the old fields stay empty.
            r.table = cells[0];
            r.column = old_.cells.header[c.column];
            r.newSource = newOriginal;
            r.translation = old_.Letters(next.translation);
            r.state = next.state;
            report_.push_back(std::move(r));
        }
        edits_.addedRows.push_back(std::move(row));
    }

    const TextSet& old_;
    const TextSet& new_;
    const host::Game game_;
    const bool reporting_;
    std::vector<Carried> carried_;
    std::vector<std::pair<std::size_t, std::size_t>> shipped_;  // OLD's column, NEW's
    std::vector<std::size_t> outOf_;                            // OLD's column to OUT's
    std::vector<std::pair<std::u16string, std::size_t>> inserted_;
    std::size_t outColumns_ = 0;
    CsvEdits edits_, obsolete_;
    std::size_t removed_ = 0, toReview_ = 0, suggested_ = 0;
    std::vector<ReportRow> report_;
    std::vector<std::string> tokenLines_;
};

// Writes `bytes` to `path` under the output guard's rules, printing the backup it kept.
bool WriteGuarded(const std::string& path, const std::string& bytes, bool force) {
    std::string backup, problem;
    if (!WriteOutputFile(path, bytes, force, backup, problem)) {
        Failure(problem);
        return false;
    }
    ReportBackup(kName, backup);
    return true;
}

struct UpdateOptions {
    std::string gameName;
    std::string output;
    std::string onto;
    std::string report;
    std::vector<std::string> languages;
    std::optional<std::string> oldFont;
    std::optional<std::string> newFont;
    bool force = false;
};

void DefineUpdate(CommandLine& line, UpdateOptions& o) {
    line.AddGame(o.gameName);
    line.AddOutput(o.output)->description("the updated CSV file to write (in OLD's form)");
    line.App()
        .add_option("--onto", o.onto,
                    "the new texts: a catalogue CSV, a game folder, a GXT "
                    "or a .fxt file")
        ->type_name("NEW");
    line.AddLanguageColumns(
        o.languages,
        "a translated column to carry (repeatable; default: every column with text "
        "that is no language the game ships)");
    line.AddOldAndNewFontTables(
        o.oldFont, o.newFont,
        "how OLD's codes are read: on (the stock font table), off, or a map "
        "file (default: as they stand)",
        "how NEW's codes are read: on, off or a map file (default: a game "
        "folder as its settings say, GXT and .fxt files on, a CSV as it stands)");
    line.AddReport(o.report, "a CSV file with one row per key and column");
    line.AddForce(o.force, "replace existing outputs, keeping them as backups");
}

int RunUpdate(const CommandLine& commandLine, const UpdateOptions& o) {
    const std::string& gameName = o.gameName;
    const std::string& output = o.output;
    const std::string& onto = o.onto;
    const std::string& report = o.report;
    const std::vector<std::string>& languages = o.languages;
    const std::optional<std::string>& oldFont = o.oldFont;
    const std::optional<std::string>& newFont = o.newFont;
    const bool force = o.force;
    const std::vector<std::string>& positional = commandLine.Arguments();
    // Exactly one positional argument, OLD, is accepted; --onto and -o are both required.
    if (positional.empty()) return UsageError("OLD.csv is missing");
    if (positional.size() > 1) return UsageError("unexpected argument " + positional[1]);
    if (onto.empty()) return UsageError("--onto NEW is missing");
    if (output.empty()) return UsageError("-o OUT.csv is missing");
    std::string problem;
    const host::GameDescription* game = GameNamed(gameName, problem);
    if (!game) return UsageError(problem);
    const std::string& oldPath = positional[0];
    // OLD must be a CSV file; a folder is refused here before reading, other forms after
    // ReadTextSet.
    if (IsFolder(oldPath)) return UsageError(oldPath + " is a folder: OLD is a CSV file");

    // No output replaces an input, nor another output.
    std::vector<std::string> inputs = {oldPath, onto};
    // For a game folder, its GXT files join the inputs, so no output may overwrite one of them.
    if (IsFolder(onto)) AddGameGxtFiles(onto, *game, inputs);
    const std::string obsoletePath = ObsoletePath(output);
    // Each output is checked against the inputs by kind; an empty report path means no report and
    // is skipped.
    for (const auto& [path, kind] :
         {std::pair{output, OutputKind::Csv}, std::pair{obsoletePath, OutputKind::Csv},
          std::pair{report, OutputKind::Report}}) {
        if (path.empty()) continue;
        problem = OutputProblem(path, inputs, kind, force);
        if (!problem.empty()) return Failure(problem);
    }
    // The report must not coincide with OUT or the obsolete file, since each output above is
    // checked against the inputs alone.
    if (!report.empty() && (report == output || report == obsoletePath)) {
        return UsageError("--report names the same file as the update's output");
    }

    TextSet oldSet, newSet;
    if (!ReadTextSet(oldPath, {game, oldFont}, oldSet, kName, problem)) return Failure(problem);
    // OLD's form is checked only after reading, since ReadTextSet is what tells a CSV file from a
    // GXT or .fxt file.
    if (oldSet.kind != TextSetKind::Csv) {
        return UsageError(oldPath + " is not a CSV file: OLD is the translation's CSV file");
    }
    if (!ReadTextSet(onto, {game, newFont}, newSet, kName, problem)) return Failure(problem);

    Updater updater(oldSet, newSet, game->game, !report.empty());
    if (!updater.ChooseColumns(languages, problem)) return Failure(problem);
    updater.LayOut();
    // Keys are paired per game, then the pairs are compared through both sets' original columns to
    // give the changes Run walks.
    const std::vector<sources::KeyPair> pairs =
        sources::PairKeys(oldSet.keys, newSet.keys, game->game);
    const std::vector<KeyChange> changes =
        CompareKeys(oldSet, oldSet.original, newSet, newSet.original, pairs);
    updater.Run(changes);

    std::string outBytes, obsoleteBytes;
    const std::size_t rows = oldSet.cells.rows.size();
    // Both files are built from OLD's bytes with the same row count, the obsolete one only when
    // some key was removed; a failure of either stops before anything is written.
    if (!ApplyCsvEdits(oldSet.bytes, updater.Edits(), rows, outBytes, problem) ||
        (updater.Removed() != 0 &&
         !ApplyCsvEdits(oldSet.bytes, updater.ObsoleteEdits(), rows, obsoleteBytes, problem))) {
        return Failure(ShownPath(oldPath) + ": " + problem);
    }

    PrintChangeCounts(kName, CountChanges(oldSet, newSet, changes));
    for (const std::string& tokens : updater.TokenLines()) {
        os::WriteText(
            stdout, std::string(kName) + ": tokens changed under a translation: " + tokens + "\n");
    }
    std::string carried;
    for (const Carried& c : updater.CarriedColumns()) {
        carried += (carried.empty() ? "" : ", ") + oldSet.ColumnName(c.column);
    }
    os::WriteText(stdout, std::string(kName) + ": carried " +
                              (carried.empty() ? std::string("no column") : carried) + ": " +
                              WithThousands(updater.ToReview()) + " translations to review, " +
                              WithThousands(updater.Suggested()) + " suggested for new keys\n");
    // OUT is written first; if that fails, the obsolete file and report are not written and the
    // command returns 1.
    if (!WriteGuarded(output, outBytes, force)) return 1;
    os::WriteText(stdout, std::string(kName) + ": wrote " + ShownPath(output) + "\n");
    // With no removed keys no obsolete file is written at all.
    if (updater.Removed() != 0) {
        if (!WriteGuarded(obsoletePath, obsoleteBytes, force)) return 1;
        os::WriteText(stdout, std::string(kName) + ": wrote " + ShownPath(obsoletePath) + " (" +
                                  WithThousands(updater.Removed()) +
                                  (updater.Removed() == 1 ? " row" : " rows") +
                                  " of keys the new texts no longer have)\n");
    }
    if (!report.empty()) {
        if (!WriteGuarded(report, FormatReport(updater.Report()), force)) return 1;
        os::WriteText(stdout, std::string(kName) + ": wrote " + ShownPath(report) + "\n");
    }
    return 0;
}

// Registers the command under "update" with its usage and one-line summary, tying DefineUpdate's
// options to RunUpdate.
const CommandRegistration<UpdateOptions> kUpdate(
    {"update", kUsage, "carries a translation onto new texts, key by key, marking what to review"},
    DefineUpdate, RunUpdate);

}  // namespace

}  // namespace glossmill::tool
