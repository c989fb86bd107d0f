#include "sources/language_columns.h"

#include <algorithm>

namespace glossmill::sources {
namespace {

constexpr std::size_t kFirstLanguageColumn = 3;

struct LanguageNames {
    std::u16string_view first;
    std::u16string_view second;  // empty: none
};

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

// The first language column whose normalised name is `name`, or 0.
std::size_t FindColumn(const std::vector<std::u16string>& header, std::u16string_view name) {
    for (std::size_t i = kFirstLanguageColumn; i < header.size(); ++i) {
        if (NormaliseHeaderName(header[i]) == name) return i;
    }
    return 0;
}

// The column of the language, or the one that stands in for it, and which of the two it is.
LanguageColumns LanguageColumnOf(const std::vector<std::u16string>& header, int languageNumber) {
    LanguageColumns columns;
    if (header.size() <= kFirstLanguageColumn) return columns;
    const LanguageNames names = NamesFor(languageNumber);
    columns.choice = ColumnChoice::Language;
    for (std::u16string_view name : {names.first, names.second, std::u16string_view(u"american"),
                                     std::u16string_view(u"english")}) {
        if (name.empty()) continue;
        if (name != names.first && name != names.second) {
            columns.choice = ColumnChoice::LanguageMissing;
        }
        if ((columns.chosen = FindColumn(header, name)) != 0) return columns;
    }
    columns.chosen = kFirstLanguageColumn;
    columns.choice = ColumnChoice::LanguageMissing;
    return columns;
}

}  // namespace

std::u16string NormaliseHeaderName(std::u16string_view cell) {
    std::u16string out;
    out.reserve(cell.size());
    for (char16_t u : cell) {
        if (IsDropped(u)) continue;
        if (u >= u'A' && u <= u'Z') u = static_cast<char16_t>(u - u'A' + u'a');
        out.push_back(u);
    }
    return out;
}

std::size_t LanguageColumnIndex(const std::vector<std::u16string>& header, int languageNumber) {
    return LanguageColumnOf(header, languageNumber).chosen;
}

LanguageColumns ChooseLanguageColumns(const std::vector<std::u16string>& header, int languageNumber,
                                      std::u16string_view columnName) {
    LanguageColumns columns;
    const std::u16string name = NormaliseHeaderName(columnName);
    if (name.empty()) {
        columns = LanguageColumnOf(header, languageNumber);
    } else if (header.size() > kFirstLanguageColumn) {
        columns.chosen = FindColumn(header, name);
        columns.choice = ColumnChoice::Named;
        // A name no column has: american, then english, then the first language column.
        if (columns.chosen == 0) {
            columns.chosen = LanguageColumnOf(header, -1).chosen;
            columns.choice = ColumnChoice::NameMissing;
        }
    }
    if (columns.chosen == 0) return columns;
    std::size_t n = 0;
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
