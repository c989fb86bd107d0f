/*
 * Checks the language columns of a CSV header row against the game's known names and the name the
 * LanguageColumn setting gives, comparing normalised forms. A column that matches nothing is
 * sorted into one of three cases: a native spelling of a language, looked up folded and without
 * whitespace, is judged against the column the game really picks for that language; a name within
 * two edits of a known one gets a "did you mean" error; any other name gets a warning.
 * EditDistance supplies the closeness measure, and a last error is added when no column was read
 * at all.
 */
#include "csv_header_check.h"

#include <algorithm>
#include <string_view>

#include "case_folding.h"
#include "commands.h"
#include "encoding/utf8.h"
#include "sources/language_columns.h"

namespace glossmill::tool {
namespace {

// Indexes 0 to 2 hold Table, KeyHash and KeyName, so index 3 is the first language; messages add
// one, which makes it "column 4".
constexpr std::size_t kFirstLanguageColumn = 3;

// Languages named in their own language (and a few other spellings users give them): the game
// lower-cases A-Z only, so "ESPAÑOL" is never "spanish". Compared case folded, spaces removed.
struct ForeignName {
    // The spelling to match, lower case and without spaces, because ForeignNameOf compares it
    // against the folded cell with whitespace removed.
    std::u16string_view name;
    // Passed to ChooseLanguageColumns to learn which column players of this language are given.
    int languageNumber;
    // The name the game knows the language by, compared against the normalised name of the chosen
    // column.
    std::u16string_view gameName;
};
// Several spellings can lead to one language, for example español, espanol and castellano all lead
// to 4 and spanish.
constexpr ForeignName kForeignNames[] = {
    {u"español", 4, u"spanish"},  {u"espanol", 4, u"spanish"},  {u"castellano", 4, u"spanish"},
    {u"français", 1, u"french"},  {u"francais", 1, u"french"},  {u"deutsch", 2, u"german"},
    {u"italiano", 3, u"italian"}, {u"inglés", 0, u"english"},   {u"ingles", 0, u"english"},
    {u"anglais", 0, u"english"},  {u"englisch", 0, u"english"}, {u"inglese", 0, u"english"},
};

// Returns a pointer into the static table, so it stays valid after the call; nullptr when no
// spelling matches.
const ForeignName* ForeignNameOf(std::u16string_view cell) {
    std::u16string folded;
    for (char16_t u : FoldCase(cell)) {
        // Spaces, tabs, CR and LF are dropped after folding, so a cell such as "Deutsch " with a
        // trailing space can still match.
        if (u != u' ' && u != u'\t' && u != u'\r' && u != u'\n') folded.push_back(u);
    }
    for (const ForeignName& f : kForeignNames) {
        if (folded == f.name) return &f;
    }
    return nullptr;
}

}  // namespace

// Each d[i][j] is the distance between the first i characters of a and the first j of b, and the
// table takes (|a|+1)×(|b|+1) entries. Example: "spansih" against "spanish" gives 1 through the
// swap step, where plain Levenshtein gives 2.
std::size_t EditDistance(std::u16string_view a, std::u16string_view b) {
    // Optimal string alignment: the classic table with the swap of two neighbours added.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // The last two characters of the two prefixes are crossed, so a swap costs one on top
            // of the prefixes two shorter.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

std::vector<HeaderProblem> CheckHeaderNames(const std::vector<std::u16string>& header,
                                            const std::u16string& setting) {
    std::vector<HeaderProblem> problems;
    // The setting is normalised the same way as the cells; when it normalises to empty, no extra
    // name is added.
    const std::u16string wanted = sources::NormaliseHeaderName(setting);
    std::vector<std::u16string_view> known(std::begin(kGameLanguageNames),
                                           std::end(kGameLanguageNames));
    if (!wanted.empty()) known.push_back(wanted);
    // Becomes true once any language column is recognised; companion columns are skipped first, so
    // they never count.
    bool anyRead = false;
    for (std::size_t i = kFirstLanguageColumn; i < header.size(); ++i) {
        // A translated column's companions hold its original and its state, never a text.
        if (sources::IsCompanionColumn(header[i])) continue;
        const std::u16string name = sources::NormaliseHeaderName(header[i]);
        if (std::find(known.begin(), known.end(), name) != known.end()) {
            anyRead = true;
            continue;
        }
        // The nearest known name, if the difference looks like a slip of the keyboard: at most
        // two edits, and fewer than a third of the name.
        std::u16string_view nearest;
        // Starting at 3 accepts only distances 1 and 2, because an exact match already continued
        // above. The third-of-length test then applies: "fench" against "french" is 1 edit and 1×3
        // ≤ 6, so it qualifies. On a tie the strict < keeps the earlier candidate.
        std::size_t best = 3;
        for (std::u16string_view candidate : known) {
            const std::size_t distance = EditDistance(name, candidate);
            if (distance < best && distance * 3 <= candidate.size()) {
                best = distance;
                nearest = candidate;
            }
        }
        // An unnamed column is shown by its 1-based number instead of an empty name.
        const std::string shown = header[i].empty()
                                      ? "column " + std::to_string(i + 1) + " (no name)"
                                      : "column " + encoding::EncodeUtf8(header[i]);
        // This runs before the near-name check, so "francais" is reported as French even though it
        // is also close to "french".
        if (const ForeignName* foreign = ForeignNameOf(header[i])) {
            const std::string gameName = encoding::EncodeUtf8(foreign->gameName);
            const std::size_t instead =
                sources::ChooseLanguageColumns(header, foreign->languageNumber, setting).chosen;
            // The game already gives this language's players a column named for it, so the foreign
            // column is only a warning.
            if (sources::NormaliseHeaderName(header[instead]) == foreign->gameName) {
                // Its players get their column all the same: this one is a left-over.
                problems.push_back({false,
                                    shown + ": never read: the game reads column " +
                                        encoding::EncodeUtf8(header[instead]) + " for " + gameName,
                                    i});
                continue;
            }
            problems.push_back(
                {true,
                 shown + ": never read: the game knows this language as " + gameName +
                     " and lower-cases A–Z only, so players of it get column " +
                     encoding::EncodeUtf8(header[instead]) + " instead (name the column " +
                     gameName + "; letter case and spaces do not matter)",
                 i});
            continue;
        }
        if (!nearest.empty()) {
            problems.push_back(
                {true, shown + ": never read; did you mean " + encoding::EncodeUtf8(nearest) + "?",
                 i});
        } else {
            problems.push_back(
                {false,
                 shown + ": never read (the game reads american, english, french, german, "
                         "italian and spanish, and the column LanguageColumn names)",
                 i});
        }
    }
    // Requires columns past KeyName, so a three-column header raises nothing; a header whose only
    // extra columns are companions still raises this error. Column 0 marks the header as a whole.
    if (!anyRead && header.size() > kFirstLanguageColumn) {
        problems.push_back({true,
                            "the header names no language (american, english, french, german, "
                            "italian, spanish): the game reads column 4 whatever the language",
                            0});
    }
    return problems;
}

}  // namespace glossmill::tool
