// Choosing the custom-text CSV file's language column.
#include "sources/language_columns.h"

#include <gtest/gtest.h>

namespace glossmill {
namespace {

using sources::LanguageColumnIndex;
using sources::NormaliseHeaderName;
using Header = std::vector<std::u16string>;

TEST(NormaliseHeaderName, DropsBlanksAnywhereAndLowerCasesAsciiOnly) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"english", u"english"},
        {u"ENGLISH", u"english"},
        {u" \tEng lish\r\n", u"english"},
        {u"E\tN\nG\rL I S H", u"english"},
        {u"\u00C9SPA\u00D1OL", u"\u00C9spa\u00D1ol"},  // only A-Z change
        {u"\u00A0french", u"\u00A0french"},            // no-break space is kept
        {u" \t\r\n", u""},
        {u"", u""},
    };
    for (const auto& [cell, expected] : cases) {
        EXPECT_EQ(NormaliseHeaderName(cell), expected);
    }
}

TEST(LanguageColumnIndex, ChoosesTheColumnOfEveryLanguageNumber) {
    const Header all = {u"Table",  u"KeyHash", u"KeyName", u"american", u"english",
                        u"french", u"german",  u"italian", u"spanish"};
    const Header english = {u"Table", u"KeyHash", u"KeyName", u"spanish", u" English "};
    const Header none = {u"Table", u"KeyHash", u"KeyName", u"russian", u"polish"};
    struct Case {
        const Header* header;
        int language;
        std::size_t expected;
    };
    const Case cases[] = {
        // Each game language finds its own column.
        {&all, 0, 3},
        {&all, 1, 5},
        {&all, 2, 6},
        {&all, 3, 7},
        {&all, 4, 8},
        // Out of range numbers, negative ones included (255 read as a signed byte is -1),
        // count as 0.
        {&all, 5, 3},
        {&all, -1, 3},
        {&all, 1000, 3},
        {&all, -128, 3},
        // Language 0 takes english when there is no american; the others fall back to
        // american, then english.
        {&english, 0, 4},
        {&english, 1, 4},
        {&english, 4, 3},
        {&english, 2, 4},
        // No known name at all: the first language column.
        {&none, 0, 3},
        {&none, 3, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageColumnIndex(*c.header, c.language), c.expected)
            << "language " << c.language << " header size " << c.header->size();
    }
}

TEST(LanguageColumnIndex, FallbacksAndShortHeaders) {
    // French, with only american and english: american.
    EXPECT_EQ(LanguageColumnIndex({u"T", u"H", u"N", u"american", u"english", u"french"}, 1), 5u);
    EXPECT_EQ(LanguageColumnIndex({u"T", u"H", u"N", u"american", u"english"}, 1), 3u);
    // German, with english and spanish: english.
    EXPECT_EQ(LanguageColumnIndex({u"Table", u"KeyHash", u"KeyName", u"english", u"spanish"}, 2),
              3u);
    // The first three cells are never language columns.
    EXPECT_EQ(LanguageColumnIndex({u"french", u"x", u"y", u"z"}, 1), 3u);
    EXPECT_EQ(LanguageColumnIndex({u"a", u"french", u"american", u"z", u"FRENCH"}, 1), 4u);
    // No language column: 0.
    EXPECT_EQ(LanguageColumnIndex({}, 0), 0u);
    EXPECT_EQ(LanguageColumnIndex({u""}, 0), 0u);
    EXPECT_EQ(LanguageColumnIndex({u"Table", u"KeyHash", u"KeyName"}, 1), 0u);
    // The first matching cell wins.
    EXPECT_EQ(LanguageColumnIndex({u"T", u"H", u"N", u"x", u"Spanish", u"spanish"}, 4), 4u);
}

TEST(ColumnsReadInAnyLanguage, TheColumnsSomeMenuLanguageReads) {
    const Header all = {u"Table",  u"KeyHash", u"KeyName", u"american", u"english",
                        u"french", u"german",  u"russian", u"spanish"};
    struct Case {
        Header header;
        std::u16string_view setting;
        std::vector<std::size_t> expected;
    };
    const Case cases[] = {
        // No setting: every menu language's column; english stands in for nothing here, and
        // russian is read by none.
        {all, u"", {3, 5, 6, 8}},
        // A column named by the setting is the only one, whatever the language.
        {all, u" Russian", {7}},
        // A name no column has: american for every language, as the text load does.
        {all, u"frnch", {3}},
        // Languages without their column fall back to american, then english.
        {{u"T", u"H", u"N", u"english", u"french"}, u"", {3, 4}},
        // No language column at all.
        {{u"Table", u"KeyHash", u"KeyName"}, u"french", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sources::ColumnsReadInAnyLanguage(c.header, c.setting), c.expected);
    }
}

TEST(LanguageColumns, CompanionColumnsAreNeverRead) {
    using sources::ChooseLanguageColumns;
    using sources::ColumnChoice;
    // A translation in column 3 with its companions, before any known language.
    const Header first = {u"Table",          u"KeyHash",        u"KeyName",      u"russian",
                          u"russian@source", u" Russian@State", u"polish@source"};
    const Header companionsFirst = {u"Table",          u"KeyHash", u"KeyName", u"russian@state",
                                    u"russian@source", u"russian", u"american"};
    const Header onlyCompanions = {u"Table", u"KeyHash", u"KeyName", u"russian@source",
                                   u"russian@state"};
    struct Case {
        const Header* header;
        int language;
        std::u16string_view name;
        std::size_t chosen;
        ColumnChoice choice;
    };
    const Case cases[] = {
        // Where the first language column would be read, the first that is no companion is.
        {&first, 1, u"", 3, ColumnChoice::LanguageMissing},
        {&companionsFirst, 2, u"", 6, ColumnChoice::LanguageMissing},
        // A name never takes a companion, even one written as such.
        {&first, 0, u"russian@source", 3, ColumnChoice::NameMissing},
        {&companionsFirst, 0, u"russian", 5, ColumnChoice::Named},
        {&companionsFirst, 0, u"russian@state", 6, ColumnChoice::NameMissing},
        // Companions alone are no language column.
        {&onlyCompanions, 0, u"", 0, ColumnChoice::NoColumn},
        {&onlyCompanions, 0, u"russian", 0, ColumnChoice::NoColumn},
    };
    for (const Case& c : cases) {
        const sources::LanguageColumns columns =
            ChooseLanguageColumns(*c.header, c.language, c.name);
        EXPECT_EQ(columns.chosen, c.chosen) << std::string(c.name.begin(), c.name.end());
        EXPECT_EQ(columns.choice, c.choice) << std::string(c.name.begin(), c.name.end());
    }
    EXPECT_EQ(LanguageColumnIndex(onlyCompanions, 0), 0u);
    EXPECT_EQ(sources::CompanionColumn(first, 3, sources::Companion::Source), 4u);
    EXPECT_EQ(sources::CompanionColumn(first, 3, sources::Companion::State), 5u);
    EXPECT_EQ(sources::CompanionColumn(companionsFirst, 6, sources::Companion::State), 0u);
    EXPECT_TRUE(sources::IsCompanionColumn(u"Russian @ Source"));
    EXPECT_FALSE(sources::IsCompanionColumn(u"@source"));
    EXPECT_FALSE(sources::IsCompanionColumn(u"russian@sources"));
}

TEST(DescribeColumnChoice, TheWordsOfEachChoice) {
    struct Out {
        std::string text;
        Out& operator<<(std::string_view s) { return text += s, *this; }
        Out& operator<<(std::u16string_view s) {
            for (char16_t u : s) text.push_back(static_cast<char>(u));
            return *this;
        }
        Out& operator<<(std::size_t n) { return text += std::to_string(n), *this; }
    };
    using Choice = sources::ColumnChoice;
    const std::pair<sources::ColumnChoiceFacts, std::string> cases[] = {
        {{Choice::Language, 4, u"french", 5, u""}, "column 5 \"french\""},
        {{Choice::Named, 8, u"russian", 9, u"russian"},
         "LanguageColumn=russian names column 9 \"russian\""},
        {{Choice::LanguageMissing, 3, u"american", 5, u""},
         "the header has no column of this language, so column 4 \"american\" is read"},
        {{Choice::NameMissing, 3, u"american", 5, u"polish"},
         "no column is named LanguageColumn=polish: the translation in no column is shown; "
         "column 4 \"american\" is read"},
        {{Choice::NoColumn, 0, u"", 3, u""},
         "the header has no language column (3 fields): every row's text is its table name"},
    };
    for (const auto& [facts, expected] : cases) {
        Out out;
        sources::DescribeColumnChoice(out, facts);
        EXPECT_EQ(out.text, expected);
    }
}

}  // namespace
}  // namespace glossmill
