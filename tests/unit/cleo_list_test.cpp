// The CLEO text list: matching over 8 characters with ASCII case ignored, the first appended entry
// winning, and an index that always finds what the walk from the first entry finds.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/stores.h"

namespace glossmill {
namespace {

class CleoList : public ::testing::Test {
protected:
    void SetUp() override { text::ClearCleoTexts(); }
    void TearDown() override { text::ClearCleoTexts(); }
};

std::u16string Found(const char* key) {
    const char16_t* t = text::FindCleoText(key);
    return t ? std::u16string(t) : u"<none>";
}

TEST_F(CleoList, Matching) {
    text::AppendCleoText("INTRO1", u"intro");
    text::AppendCleoText("ABCDEFG", u"seven");
    text::AppendCleoText("abc", u"first abc");
    text::AppendCleoText("ABC", u"second abc");  // same key in another case: never reached
    text::AppendCleoText("LONGKEY12", u"long");  // only 8 characters count
    text::AppendCleoText("\xC9T\xC9", u"accented");
    text::AppendCleoText("", u"empty");
    const struct {
        const char* key;
        std::u16string text;
    } cases[] = {
        {"intro1", u"intro"},     {"INTRO1", u"intro"},   {"Intro1", u"intro"},
        {"INTRO", u"<none>"},     {"INTRO12", u"<none>"}, {"ABCDEFG", u"seven"},
        {"ABCDEFGH", u"<none>"},  // 8 characters never match an entry of 7
        {"abc", u"first abc"},    {"ABC", u"first abc"},  {"LONGKEY1", u"long"},
        {"longkey1XYZ", u"long"}, {"LONGKEY", u"<none>"}, {"\xC9T\xC9", u"accented"},
        {"\xE9t\xE9", u"<none>"},                    // only A-Z fold
        {"", u"empty"},           {"@", u"<none>"},  // '@' and '`' are no letters
    };
    for (const auto& c : cases) EXPECT_EQ(Found(c.key), c.text) << c.key;
    EXPECT_EQ(text::FindCleoText(nullptr), nullptr);
    EXPECT_EQ(text::CleoTextCount(), 7u);
}

TEST_F(CleoList, ClearEmptiesTheListAndItsIndex) {
    text::AppendCleoText("A", u"old");
    text::ClearCleoTexts();
    EXPECT_EQ(text::CleoTextCount(), 0u);
    EXPECT_EQ(text::FindCleoText("A"), nullptr);
    text::AppendCleoText("A", u"new");
    EXPECT_EQ(Found("a"), u"new");
}

TEST_F(CleoList, TextsStayInPlaceWhileEntriesAreAppended) {
    text::AppendCleoText("FIRST", u"x");  // short enough for the string's own buffer
    const char16_t* first = text::FindCleoText("FIRST");
    for (int i = 0; i < 20000; ++i) text::AppendCleoText("K" + std::to_string(i), u"t");
    EXPECT_EQ(text::FindCleoText("FIRST"), first);
    EXPECT_EQ(Found("FIRST"), u"x");
}

// The walk from the first entry, with the runtime's case-insensitive compare over 8 characters.
const char16_t* LinearFind(const std::vector<std::pair<std::string, std::u16string>>& list,
                           const char* key) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (const auto& [k, text] : list) {
        bool match = true;
        for (int i = 0; i < 8; ++i) {
            if (lower(k.c_str()[i]) != lower(key[i])) {
                match = false;
                break;
            }
            if (key[i] == '\0') break;
        }
        if (match) return text.c_str();
    }
    return nullptr;
}

TEST_F(CleoList, IndexFindsWhatTheWalkFinds) {
    // Keys of few letters in mixed case and of 0 to 10 characters: many collide, in every way
    // the compare can make them equal or tell them apart.
    std::mt19937 random(20261214);
    const std::string letters = "aAbB_\xE9";
    const auto randomKey = [&] {
        std::string key(random() % 11, ' ');
        for (char& c : key) c = letters[random() % letters.size()];
        return key;
    };
    std::vector<std::pair<std::string, std::u16string>> reference;
    for (int i = 0; i < 5000; ++i) {
        const std::string key = randomKey();
        const std::u16string text = u"t" + std::u16string(1, char16_t(i));
        text::AppendCleoText(key, text);
        reference.emplace_back(key, text);
        if (i % 250 != 249) continue;
        for (int q = 0; q < 200; ++q) {
            const std::string lookup = randomKey();
            const char16_t* want = LinearFind(reference, lookup.c_str());
            const char16_t* got = text::FindCleoText(lookup.c_str());
            ASSERT_EQ(want ? std::u16string(want) : u"<none>",
                      got ? std::u16string(got) : u"<none>")
                << "lookup '" << lookup << "' after " << i + 1 << " entries";
        }
    }
}

}  // namespace
}  // namespace glossmill
