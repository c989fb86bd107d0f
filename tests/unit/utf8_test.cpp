// The project's UTF-8 decoder: valid text, and one U+FFFD per maximal subpart of every invalid
// sequence.
#include "encoding/utf8.h"

#include <gtest/gtest.h>

namespace glossmill {
namespace {

using encoding::DecodeUtf8;
using encoding::EncodeUtf8;

// U+FFFD, the replacement character, kept to one letter so each invalid case's expected units read
// at a glance.
constexpr char16_t R = 0xFFFD;

// The name is printed with a failure; `bytes` holds raw input, so it may contain NUL, and
// `expected` is the exact UTF-16 wanted.
struct Case {
    const char* name;
    std::string bytes;
    std::u16string expected;
};

TEST(DecodeUtf8, ValidAndInvalidSequences) {
    // Each invalid sequence gives one R per maximal subpart: in "\xE0\x80\xAF", E0 needs a second
    // byte from A0 to BF, so E0 alone is one R and 80 and AF are lone continuations, three R in
    // all; in "\xF0\x9F\xC3\xA9", F0 9F is a valid but cut-off prefix, one R, then C3 A9 decodes
    // to U+00E9.
    const Case cases[] = {
        {"empty", "", u""},
        {"ascii with NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"two bytes", "\xC3\xA9", u"\u00E9"},
        {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
        {"lowest and highest of each length", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF",
         u"\u0080\u07FF\u0800\uFFFF"},
        {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"lowest supplementary", "\xF0\x90\x80\x80", u"\U00010000"},
        {"lone continuation", "a\x80z", {u'a', R, u'z'}},
        {"two continuations", "\x80\xBF", {R, R}},
        {"C0 and C1 never lead", "\xC0\xAF\xC1\xBF", {R, R, R, R}},
        {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}},
        {"overlong four bytes", "\xF0\x80\x80\xAF", {R, R, R, R}},
        {"encoded surrogate", "\xED\xA0\x80", {R, R, R}},
        {"encoded low surrogate", "\xED\xBF\xBF", {R, R, R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"F5 to FF never lead", "\xF5\xF8\xFE\xFF", {R, R, R, R}},
        {"truncated two at end", "\xC3", {R}},
        {"truncated three at end", "\xE2\x82", {R}},
        {"truncated four at end", "\xF0\x9F\x98", {R}},
        {"truncated three before ASCII", "\xE2\x82\x41", {R, u'A'}},
        {"truncated four before a lead", "\xF0\x9F\xC3\xA9", {R, u'\u00E9'}},
        {"truncated then continuation-less lead", "\xE1\x80\xE2", {R, R}},
        // The example of the Unicode standard's recommended practice.
        {"standard example",
         "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         {u'a', R, R, R, u'b', R, u'c', R, R, u'd'}},
        {"byte order mark is content",
         "\xEF\xBB\xBF"
         "a",
         u"\uFEFFa"},
    };
    for (const Case& c : cases) {
        // EXPECT rather than ASSERT, so one failing case still lets the rest run.
        EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.name;
    }
}

// Every scalar value survives encoding and decoding; sampled densely across the supplementary
// planes, completely across the basic one.
TEST(DecodeUtf8, RoundTripsEveryScalarValueThroughTheEncoder) {
    // The expected UTF-16 is built by hand, independently of the encoder: U+1F600 minus 0x10000 is
    // 0xF600, whose top ten bits 0x3D give D83D and low ten bits 0x200 give DE00.
    auto check = [](char32_t c) {
        std::u16string units;
        if (c < 0x10000) {
            units.push_back(static_cast<char16_t>(c));
        } else {
            units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
        // ASSERT here returns only from the lambda, so the loops go on to the next value.
        ASSERT_EQ(DecodeUtf8(EncodeUtf8(units)), units) << std::hex << static_cast<unsigned>(c);
    };
    for (char32_t c = 1; c < 0x10000; ++c) {
        // Surrogate code points are not scalar values and have no valid UTF-8 form, so they are
        // left out.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        check(c);
    }
    for (char32_t c = 0x10000; c <= 0x10FFFF; c += 0x3F) check(c);
    // The step of 0x3F stops at 0x10FFFC (0xFFFFF is 63 × 16644 + 3), so the highest code point is
    // checked on its own.
    check(0x10FFFF);
}

}  // namespace
}  // namespace glossmill
