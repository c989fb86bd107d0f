// The choice of the custom-text CSV file's language column for the game's current language.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glossmill::sources {

// The cell without tabs, line feeds, carriage returns and spaces (wherever they stand), with A-Z
// lower-cased; every other code unit is kept.
std::u16string NormaliseHeaderName(std::u16string_view cell);

// Whether a header cell names a companion column of a translated column C: "C@source" (the
// original the translation was made from) or "C@state" (translated, review, untranslated, keep),
// compared as header names are. A companion is never a language column: no read takes it, by its
// name or in any fallback.
bool IsCompanionColumn(std::u16string_view cell);

// The kinds of companion column.
enum class Companion : std::uint8_t { Source, State };

// The companion of `column` of this kind (its name and "@source" or "@state", compared as header
// names are), or 0 when the header has none.
std::size_t CompanionColumn(const std::vector<std::u16string>& header, std::size_t column,
                            Companion kind);

// The index of the column to read for `languageNumber` (0 american/english, 1 french, 2 german,
// 3 italian, 4 spanish, any other value as 0): the first of cells 3, 4, ... whose normalised name
// is the language's name, else "english" for 0, else "american", else "english", else the first
// of them that is no companion column. Returns 0 when the header row has no such cell (no
// language column at all).
std::size_t LanguageColumnIndex(const std::vector<std::u16string>& header, int languageNumber);

// Why a read takes the column it takes.
enum class ColumnChoice : std::uint8_t {
    NoColumn,         // the header has no language column
    Language,         // the column of the game's language
    LanguageMissing,  // no column of the game's language: american, else english, else the first
    Named,            // the column the given name names
    NameMissing,      // no column of the given name: american, else english, else the first
};

// The column a read takes and the columns whose cells stand in for its empty cells.
struct LanguageColumns {
    std::size_t chosen = 0;         // as LanguageColumnIndex; 0: no language column
    std::size_t fallbacks[2] = {};  // "american", then "english", where found (0: none)
    ColumnChoice choice = ColumnChoice::NoColumn;
};

// The one decision of which column the game reads, shared by the plug-in's text load, show, find
// and check. `columnName` is the LanguageColumn setting (empty: none). With an empty name,
// LanguageColumnIndex for `languageNumber`; otherwise the first of cells 3, 4, ... whose
// normalised name is the normalised `columnName`, else "american", else "english", else the first
// language column (companion columns are never taken). The fallbacks are the american and english
// columns other than the chosen.
LanguageColumns ChooseLanguageColumns(const std::vector<std::u16string>& header, int languageNumber,
                                      std::u16string_view columnName);

// The columns the game reads under `columnName` (as for ChooseLanguageColumns) in any language
// its menu offers (numbers 0 to 4; every other number reads as 0): ascending, without repeats,
// empty when the header has no language column. The fallbacks are not included.
std::vector<std::size_t> ColumnsReadInAnyLanguage(const std::vector<std::u16string>& header,
                                                  std::u16string_view columnName);

// The facts a description of a choice needs: what the read saw.
struct ColumnChoiceFacts {
    ColumnChoice choice = ColumnChoice::NoColumn;
    std::size_t column = 0;            // the column read (0-based)
    std::u16string_view columnHeader;  // its header cell
    std::size_t headerFields = 0;      // cells of the header row
    std::u16string_view setting;       // LanguageColumn as the settings give it
};

// The choice in the words the plug-in's log and glossmill check both use, so that they never
// disagree: `column 5 "french"`, `LanguageColumn=russian names column 9 "russian"`, `the header
// has no column of this language, so column 4 "american" is read`, `no column is named
// LanguageColumn=polish: the translation in no column is shown; column 4 "american" is read`,
// `the header has no language column (N fields): every row's text is its table name`. `out`
// takes std::string_view, std::u16string_view and std::size_t with <<, as the log's lines do, so
// that the plug-in writes it without allocating.
template <class Out>
void DescribeColumnChoice(Out& out, const ColumnChoiceFacts& facts) {
    switch (facts.choice) {
        case ColumnChoice::NoColumn:
            out << std::string_view("the header has no language column (") << facts.headerFields
                << std::string_view(" fields): every row's text is its table name");
            return;
        case ColumnChoice::Language:
            break;
        case ColumnChoice::LanguageMissing:
            out << std::string_view("the header has no column of this language, so ");
            break;
        case ColumnChoice::Named:
            out << std::string_view("LanguageColumn=") << facts.setting
                << std::string_view(" names ");
            break;
        case ColumnChoice::NameMissing:
            out << std::string_view("no column is named LanguageColumn=") << facts.setting
                << std::string_view(": the translation in no column is shown; ");
            break;
    }
    out << std::string_view("column ") << facts.column + 1 << std::string_view(" \"")
        << facts.columnHeader << std::string_view("\"");
    if (facts.choice == ColumnChoice::LanguageMissing ||
        facts.choice == ColumnChoice::NameMissing) {
        out << std::string_view(" is read");
    }
}

}  // namespace glossmill::sources
