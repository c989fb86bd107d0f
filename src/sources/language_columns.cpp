/*
 * Normalises header cells and picks the CSV column a read takes: the column the LanguageColumn
 * setting names if there is one, else the game's language. Failing that it takes american, then
 * english, then the first column from 3 on that is not a companion. LanguageColumnOf tries the
 * candidate names in order and records whether it found the language itself. ChooseLanguageColumns
 * adds the american and english columns as fallbacks for empty cells. ColumnsReadInAnyLanguage
 * repeats the choice for the five menu languages. Companion columns are never taken because
 * FindColumn refuses their names and FirstLanguageColumn skips them.
 */
#include "sources/language_columns.h"

#include <algorithm>

namespace glossmill::sources {
namespace {

// Cells 0 to 2 hold the table and the key, so 0 is free to mean "no column".
constexpr std::size_t kFirstLanguageColumn = 3;

struct LanguageNames {
    std::u16string_view first;
    std::u16string_view second;  // empty: none
};

// Language 0 and any number outside 1 to 4 try american first, then english.
LanguageNames NamesFor(int languageNumber) {
    switch (languageNumber) {
        case 1:
            return {u"french", {}};
        case 2:
            return {u"german", {}};
        case 3:
            return {u"italian", {}};
        case 4:
            return {u"spanish", {}};
        default:
            return {u"american", u"english"};
    }
}

bool IsDropped(char16_t u) {
    return u == u'\t' || u == u'\n' || u == u'\r' || u == u' ';
}

constexpr std::u16string_view kSourceSuffix = u"@source";
constexpr std::u16string_view kStateSuffix = u"@state";

bool EndsWith(std::u16string_view text, std::u16string_view end) {
    // The strict comparison needs a column name before the suffix: a bare "@state" has the
    // suffix's size and is no companion.
    return text.size() > end.size() && text.substr(text.size() - end.size()) == end;
}

bool IsCompanionName(std::u16string_view normalised) {
    return EndsWith(normalised, kSourceSuffix) || EndsWith(normalised, kStateSuffix);
}

// The first language column whose normalised name is `name`, or 0. A companion's name never
// matches: no name given is one.
std::size_t FindColumn(const std::vector<std::u16string>& header, std::u16string_view name) {
    // A setting such as "French@source" normalises to a companion name and finds nothing, so
    // ChooseLanguageColumns reports NameMissing.
    if (IsCompanionName(name)) return 0;
    for (std::size_t i = kFirstLanguageColumn; i < header.size(); ++i) {
        if (NormaliseHeaderName(header[i]) == name) return i;
    }
    return 0;
}

// The first column from 3 on that is no companion, or 0.
std::size_t FirstLanguageColumn(const std::vector<std::u16string>& header) {
    for (std::size_t i = kFirstLanguageColumn; i < header.size(); ++i) {
        if (!IsCompanionColumn(header[i])) return i;
    }
    return 0;
}

// The column of the language, or the one that stands in for it, and which of the two it is.
LanguageColumns LanguageColumnOf(const std::vector<std::u16string>& header, int languageNumber) {
    LanguageColumns columns;
    const std::size_t first = FirstLanguageColumn(header);
    if (first == 0) return columns;
    const LanguageNames names = NamesFor(languageNumber);
    columns.choice = ColumnChoice::Language;
    // For language 0 the last two names repeat the first two, so a hit there still counts as
    // Language.
    for (std::u16string_view name : {names.first, names.second, std::u16string_view(u"american"),
                                     std::u16string_view(u"english")}) {
        if (name.empty()) continue;
        // Past the language's own names the choice becomes LanguageMissing. For example, french
        // asked of a header with american at 4 and no french gives column 4, LanguageMissing.
        if (name != names.first && name != names.second) {
            columns.choice = ColumnChoice::LanguageMissing;
        }
        if ((columns.chosen = FindColumn(header, name)) != 0) return columns;
    }
    // No candidate name matched, so the first non-companion column is read.
    columns.chosen = first;
    columns.choice = ColumnChoice::LanguageMissing;
    return columns;
}

}  // namespace

std::u16string NormaliseHeaderName(std::u16string_view cell) {
    std::u16string out;
    out.reserve(cell.size());
    for (char16_t u : cell) {
        if (IsDropped(u)) continue;
        // Only ASCII letters are lowered; a letter such as U+00C9 is kept as it is.
        if (u >= u'A' && u <= u'Z') u = static_cast<char16_t>(u - u'A' + u'a');
        out.push_back(u);
    }
    return out;
}

bool IsCompanionColumn(std::u16string_view cell) {
    return IsCompanionName(NormaliseHeaderName(cell));
}

std::size_t CompanionColumn(const std::vector<std::u16string>& header, std::size_t column,
                            Companion kind) {
    if (column >= header.size()) return 0;
    // Built from the normalised name, so a header "French" looks for a cell that normalises to
    // "french@source".
    const std::u16string wanted =
        NormaliseHeaderName(header[column]) +
        std::u16string(kind == Companion::Source ? kSourceSuffix : kStateSuffix);
    for (std::size_t i = kFirstLanguageColumn; i < header.size(); ++i) {
        if (NormaliseHeaderName(header[i]) == wanted) return i;
    }
    return 0;
}

std::size_t LanguageColumnIndex(const std::vector<std::u16string>& header, int languageNumber) {
    return LanguageColumnOf(header, languageNumber).chosen;
}

LanguageColumns ChooseLanguageColumns(const std::vector<std::u16string>& header, int languageNumber,
                                      std::u16string_view columnName) {
    LanguageColumns columns;
    const std::u16string name = NormaliseHeaderName(columnName);
    // A setting of only spaces or tabs normalises to empty and counts as none.
    if (name.empty()) {
        columns = LanguageColumnOf(header, languageNumber);
    } else if (FirstLanguageColumn(header) != 0) {
        columns.chosen = FindColumn(header, name);
        columns.choice = ColumnChoice::Named;
        // A name no column has: american, then english, then the first language column.
        if (columns.chosen == 0) {
            // Language -1 gives the default names, american then english, and the choice it
            // reports is replaced by NameMissing.
            columns.chosen = LanguageColumnOf(header, -1).chosen;
            columns.choice = ColumnChoice::NameMissing;
        }
    }
    if (columns.chosen == 0) return columns;
    std::size_t n = 0;
    // Chosen french at 5 with american at 3 and english at 4 gives fallbacks {3, 4}. Chosen
    // american at 3 gives {4, 0}. At most two are found, so n stays within the array.
    for (std::u16string_view fallback : {u"american", u"english"}) {
        const std::size_t i = FindColumn(header, fallback);
        if (i != 0 && i != columns.chosen) columns.fallbacks[n++] = i;
    }
    return columns;
}

std::vector<std::size_t> ColumnsReadInAnyLanguage(const std::vector<std::u16string>& header,
                                                  std::u16string_view columnName) {
    std::vector<std::size_t> columns;
    constexpr int kMenuLanguages = 5;
    // With a column name set, every language picks the same column, so the list has one entry.
    // Without one, a header of french at 3 and american at 4 gives 4, 3, 4, 4, 4, which is kept as
    // {3, 4}.
    for (int language = 0; language < kMenuLanguages; ++language) {
        const std::size_t chosen = ChooseLanguageColumns(header, language, columnName).chosen;
        if (chosen != 0 && std::find(columns.begin(), columns.end(), chosen) == columns.end()) {
            columns.push_back(chosen);
        }
    }
    std::sort(columns.begin(), columns.end());
    return columns;
}

}  // namespace glossmill::sources
