// glossmill stats FILE|GAME_DIR --game iii|vc|sa [--language C]... [--csv]
// How far a translation is, per table and in all: the keys with an original, how many of them
// are translated, to review, untranslated or kept as the original, identical to the original,
// blank, hidden by a CLEO text, and the words of the originals.
#include <map>
#include <string>
#include <unordered_set>

#include "command_line.h"
#include "commands.h"
#include "core/settings.h"
#include "encoding/letter_case.h"
#include "encoding/utf8.h"
#include "game/code_patch.h"
#include "game/key_hash.h"
#include "platform/os.h"
#include "sources/cleo_text.h"
#include "sources/language_columns.h"
#include "text_sets.h"

namespace glossmill::tool {
namespace {

constexpr const char* kName = "glossmill stats";

constexpr const char* kUsage =
    "usage: glossmill stats FILE|GAME_DIR --game iii|vc|sa [--language C]... [--csv]";

int UsageError(const std::string& problem) {
    return ReportUsageError(kName, problem, kUsage);
}

int Failure(const std::string& message) {
    return ReportFailure(kName, message);
}

std::string Utf8(std::u16string_view text) {
    return encoding::EncodeUtf8(text);
}

// Digits, punctuation and spaces below 0xC0 are not letters, so they end a word; a unit from 0xC0
// upward counts unless it is one of the excluded signs, in the 0x2000-0x206F block, or 0xFEFF.
bool IsLetter(char16_t u) {
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')) return true;
    // Beyond ASCII: the letters of Latin-1 and everything above it but a few signs.
    return u >= 0xC0 && u != 0xD7 && u != 0xF7 && !(u >= 0x2000 && u <= 0x206F) && u != 0xFEFF;
}

// Runs of letters outside `~...~` tokens.
std::size_t Words(std::u16string_view text) {
    std::size_t words = 0;
    bool inWord = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'~') {
            // TokenEnd gives the index just past the token, so the -1 leaves i on its last unit
            // before ++i. A token also ends a word, so "Go~n~now" counts as two words.
            i = encoding::TokenEnd(text, i) - 1;
            inWord = false;
            continue;
        }
        const bool letter = IsLetter(text[i]);
        // A word is counted at its first letter, so "Hi, you" gives 2.
        if (letter && !inWord) ++words;
        inWord = letter;
    }
    return words;
}

bool IsBlank(std::u16string_view text) {
    // Only spaces count as blank; an empty text is blank too, and a tab is not.
    return text.find_first_not_of(u' ') == std::u16string_view::npos;
}

// Per column and table, each key lands in exactly one of translated, review, untranslated and
// keep. The identical, blank and cleo counts overlap those four. The words fields hold the word
// counts of the originals.
struct Counts {
    std::size_t keys = 0, translated = 0, review = 0, untranslated = 0, keep = 0;
    std::size_t identical = 0, blank = 0, cleo = 0, words = 0, wordsTranslated = 0;

    void Add(const Counts& o) {
        keys += o.keys, translated += o.translated, review += o.review;
        untranslated += o.untranslated, keep += o.keep, identical += o.identical;
        blank += o.blank, cleo += o.cleo, words += o.words, wordsTranslated += o.wordsTranslated;
    }
    // Translated, or kept as the original on purpose: done.
    double Percent() const {
        // Review keys do not count as done: with 10 keys, 6 translated and 1 keep, this gives
        // 70.0. With no keys it gives 0 instead of dividing by zero.
        return keys == 0
                   ? 0.0
                   : 100.0 * static_cast<double>(translated + keep) / static_cast<double>(keys);
    }
};

// The CLEO texts of a game folder, by what the game's lookup compares: the key with A-Z as
// a-z, and San Andreas's key hash.
struct CleoKeys {
    // Keys lower-cased by Folded, matched against for every game except San Andreas.
    std::unordered_set<std::string> folded;
    // San Andreas key hashes of the CLEO keys.
    std::unordered_set<std::uint32_t> hashes;
};

std::string Folded(std::u16string_view key) {
    std::string out;
    // Only the low byte of each unit is kept before ASCII lower-casing, so 'A' and 'a' fold to the
    // same key.
    for (char16_t u : key) out.push_back(encoding::AsciiLower(static_cast<char>(u & 0xFF)));
    return out;
}

CleoKeys ReadCleoKeys(const std::string& gameDir, host::Game game) {
    CleoKeys keys;
    // The CLEO reader works on the selected game and folder, so both are set before it runs.
    host::SelectGame(game);
    host::SetGameFolder(WithTrailingSeparator(gameDir).c_str());
    for (const sources::CleoTextEntry& e : sources::ReadCleoTextFolder()) {
        // Both sets take every entry whatever the game; RunStats picks the set that matches the
        // game's lookup.
        keys.folded.insert(Folded(std::u16string(e.key.begin(), e.key.end())));
        keys.hashes.insert(host::SanAndreasKeyHash(e.key));
    }
    return keys;
}

// The CSV file that a game folder's settings name (GxtCsvPath), as the plug-in finds it.
bool GameCsvPath(const std::string& gameDir, host::Game game, std::string& path,
                 std::string& problem) {
    host::SelectGame(game);
    const std::string folder = WithTrailingSeparator(gameDir);
    // The length is checked before the folder is handed to SetGameFolder.
    if (folder.size() > host::kMaxGamePath) {
        problem = "the path " + ShownPath(gameDir) + " is too long";
        return false;
    }
    host::SetGameFolder(folder.c_str());
    // Reading starts from reset settings, so GxtCsvPath comes only from this folder's settings
    // file.
    core::Settings().Reset();
    core::Settings().Read();
    const char* joined = host::GameRelativePath(core::Settings().GxtCsvPath);
    // GameRelativePath gives null when the joined path does not fit.
    if (!joined) {
        problem = "the path of the CSV file below " + ShownPath(gameDir) + " is too long";
        return false;
    }
    path = joined;
    return true;
}

void PrintLine(const std::string& table, const std::string& column, const Counts& c, bool csv) {
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.1f", c.Percent());
    if (csv) {
        const auto field = [](const std::string& s) {
            // A field holding a comma, quote, CR or LF is quoted, with inner quotes doubled: a"b,c
            // becomes "a""b,c".
            if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
            std::string q = "\"";
            for (char ch : s) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
            return q + "\"";
        };
        // The field order matches the header that RunStats prints once with --csv.
        os::WriteText(stdout, field(table) + "," + field(column) + "," + std::to_string(c.keys) +
                                  "," + std::to_string(c.translated) + "," +
                                  std::to_string(c.review) + "," + std::to_string(c.untranslated) +
                                  "," + std::to_string(c.keep) + "," + std::to_string(c.identical) +
                                  "," + std::to_string(c.blank) + "," + std::to_string(c.cleo) +
                                  "," + std::to_string(c.words) + "," +
                                  std::to_string(c.wordsTranslated) + "," + percent + "\n");
        return;
    }
    os::WriteText(
        stdout,
        std::string(kName) + ": " + table + " " + column + ": " + percent + "% translated; " +
            WithThousands(c.keys) + (c.keys == 1 ? " key: " : " keys: ") +
            WithThousands(c.translated) + " translated, " + WithThousands(c.review) + " review, " +
            WithThousands(c.untranslated) + " untranslated, " + WithThousands(c.keep) + " keep; " +
            WithThousands(c.identical) + " identical to the original, " + WithThousands(c.blank) +
            " blank, " + WithThousands(c.cleo) + " overridden by CLEO texts; words " +
            WithThousands(c.wordsTranslated) + " of " + WithThousands(c.words) + " translated\n");
}

struct StatsOptions {
    std::string gameName;
    std::vector<std::string> languages;
    bool csv = false;
};

void DefineStats(CommandLine& line, StatsOptions& o) {
    line.AddGame(o.gameName);
    line.AddLanguageColumns(
        o.languages,
        "a translated column to count (repeatable; default: every column with text "
        "that is no language the game ships)");
    line.AddFlag("--csv", o.csv,
                 "print table,column,keys,translated,review,untranslated,keep,identical,blank,"
                 "cleo_overridden,words_total,words_translated,percent");
}

int RunStats(const CommandLine& commandLine, const StatsOptions& o) {
    const std::string& gameName = o.gameName;
    const std::vector<std::string>& languages = o.languages;
    const bool csv = o.csv;
    const std::vector<std::string>& positional = commandLine.Arguments();
    // Exactly one positional argument is accepted.
    if (positional.empty()) return UsageError("FILE or GAME_DIR is missing");
    if (positional.size() > 1) return UsageError("unexpected argument " + positional[1]);
    std::string problem;
    const host::GameDescription* game = GameNamed(gameName, problem);
    if (!game) return UsageError(problem);

    std::string path = positional[0];
    CleoKeys cleo;
    const bool folder = IsFolder(path);
    // For a folder, the CLEO keys are read and path is replaced by the CSV file its settings name.
    // For a file, cleo stays empty and hidden is always false.
    if (folder) {
        cleo = ReadCleoKeys(path, game->game);
        // positional[0] is passed because path is the output here.
        if (!GameCsvPath(positional[0], game->game, path, problem)) return Failure(problem);
    }
    TextSet set;
    if (!ReadTextSet(path, {game, std::nullopt}, set, kName, problem)) return Failure(problem);

    std::vector<std::size_t> columns;
    for (const std::string& name : languages) {
        const std::size_t column = set.LanguageColumn(encoding::DecodeUtf8(name));
        // LanguageColumn gives 0 when no column has the name; column 0 holds each row's table.
        if (column == 0) return Failure(ShownPath(path) + " has no language column " + name);
        columns.push_back(column);
    }
    if (languages.empty()) {
        // The default columns are every language column other than the original and the names of
        // languages the game ships.
        for (std::size_t column : set.languages) {
            const std::u16string name = sources::NormaliseHeaderName(set.cells.header[column]);
            if (column == set.original || IsGameLanguageName(name)) {
                continue;
            }
            columns.push_back(column);
        }
        if (columns.empty()) {
            return Failure(ShownPath(path) +
                           " has no translated column (name one with --language)");
        }
    }

    // Per column, per table.
    std::vector<std::map<std::u16string, Counts>> counts(columns.size());
    for (std::size_t row = 0; row < set.cells.rows.size(); ++row) {
        const std::u16string original = set.Letters(set.Cell(row, set.original));
        // Rows whose original is empty or only spaces are left out of every count, keys included.
        if (original.empty() || IsBlank(original)) continue;
        const std::u16string_view table = set.cells.rows[row][0];
        const std::u16string_view key = set.keys[row].key;
        // San Andreas looks a CLEO text up by key hash, the other games by case-folded key.
        const bool hidden = folder && (game->game == host::Game::SA
                                           ? cleo.hashes.count(sources::KeyHashOf(key)) != 0
                                           : cleo.folded.count(Folded(key)) != 0);
        // Counted once per row and reused for each column.
        const std::size_t words = Words(original);
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const std::size_t column = columns[k];
            Counts& c = counts[k][std::u16string(table)];
            const std::u16string translation = set.Letters(set.Cell(row, column));
            const std::size_t stateColumn =
                sources::CompanionColumn(set.cells.header, column, sources::Companion::State);
            // The state comes from the column's companion state column, if it has one.
            std::u16string_view state = stateColumn ? set.Cell(row, stateColumn) : u"";
            // With no state, a non-empty translation counts as translated and an empty one as
            // untranslated.
            if (state.empty()) state = translation.empty() ? u"untranslated" : u"translated";
            ++c.keys;
            c.words += words;
            if (state == u"translated") {
                ++c.translated;
                c.wordsTranslated += words;
            } else if (state == u"keep") {
                ++c.keep;
                // Kept keys count their words as done, the same as translated ones.
                c.wordsTranslated += words;
            } else if (state == u"review") {
                ++c.review;
            } else {
                // Any other state text, such as one not in this list, counts as untranslated.
                ++c.untranslated;
            }
            // These checks look at the translation itself, independent of its state.
            if (!translation.empty() && translation == original) ++c.identical;
            if (!translation.empty() && IsBlank(translation)) ++c.blank;
            if (hidden) ++c.cleo;
        }
    }
    if (csv) {
        os::WriteText(stdout,
                      "table,column,keys,translated,review,untranslated,keep,identical,blank,"
                      "cleo_overridden,words_total,words_translated,percent\n");
    }
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const std::string column = set.ColumnName(columns[k]);
        Counts total;
        for (const auto& [table, c] : counts[k]) {
            PrintLine(Utf8(table), column, c, csv);
            total.Add(c);
        }
        // After the per-table lines of each column comes its total, labelled "(all)" in CSV.
        PrintLine(csv ? "(all)"
                      : "in all " + WithThousands(counts[k].size()) +
                            (counts[k].size() == 1 ? " table" : " tables"),
                  column, total, csv);
    }
    return 0;
}

const CommandRegistration<StatsOptions> kStats({"stats", kUsage,
                                                "counts per table how far a translation is"},
                                               DefineStats, RunStats);

}  // namespace

}  // namespace glossmill::tool
