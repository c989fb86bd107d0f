// The profile-file rules over text: reading a value, setting one, integers, the header rewrite.
// The same rules read through real files, on both OS layers, are in tests/os/profile_test.cpp.
#include "platform/profile_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace glossmill {
namespace {

// Each case gives a section and key to look up in `text`; `std::nullopt` means the lookup finds
// nothing, which is kept apart from a found empty value "". Only the first section with a matching
// name is searched, so a key that sits under a later section of the same name is not found.
TEST(ProfileText, FindsValuesAsTheProfileCallsDo) {
    const struct {
        const char* name;
        std::string text;
        const char* section;
        const char* key;
        std::optional<std::string> value;
    } cases[] = {
        {"plain", "[S]\r\nK=v\r\n", "S", "K", "v"},
        {"names ignore case", "[settings]\nenable=1\n", "SETTINGS", "ENABLE", "1"},
        {"blanks around names and value", "  [ S ]  \n\t K \t= \t v w \t\n", "S", "K", "v w"},
        {"empty value is a value", "[S]\nK=\n", "S", "K", ""},
        {"double quotes", "[S]\nK=\"q v\"\n", "S", "K", "q v"},
        {"single quotes", "[S]\nK='q'\n", "S", "K", "q"},
        {"unmatched quotes stay", "[S]\nK=\"q'\n", "S", "K", "\"q'"},
        {"a lone quote stays", "[S]\nK=\"\n", "S", "K", "\""},
        {"only the first '=' splits", "[S]\nK=a=b\n", "S", "K", "a=b"},
        {"first key wins", "[S]\nK=1\nK=2\n", "S", "K", "1"},
        {"first section wins", "[S]\nX=1\n[S]\nK=2\n", "S", "K", std::nullopt},
        {"comment line is no key", "[S]\n;K=no\n  ; K=no\nK=yes\n", "S", "K", "yes"},
        {"'#' does not comment a key", "[S]\n#K=1\n", "S", "#K", "1"},
        {"section without ']'", "[S\nK=v\n", "S", "K", std::nullopt},
        {"key of the next section", "[A]\nX=1\n[B]\nK=2\n", "A", "K", std::nullopt},
        {"keys before any section", "K=1\n[S]\n", "S", "K", std::nullopt},
        {"line without '='", "[S]\nK\n", "S", "K", std::nullopt},
        {"no final line end", "[S]\nK=v", "S", "K", "v"},
        {"a CR alone ends a line", "[S]\nK=a\rb=c\r\n", "S", "K", "a"},
        {"empty text", "", "S", "K", std::nullopt},
    };
    // The case name is streamed into each failure, so a failing row can be told apart from the
    // others in the table.
    for (const auto& c : cases) {
        EXPECT_EQ(host::FindProfileValue(c.text, c.section, c.key), c.value) << c.name;
    }
}

// Lines of the result end in CRLF whatever they ended in before, except a last line that had no
// end, which keeps none. A new key goes after its section's last non-blank line, so blank lines
// before the next section stay where they were. A new section is added at the end of the text.
TEST(ProfileText, SetsValuesAsTheProfileCallsLeaveTheFile) {
    const struct {
        const char* name;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    } cases[] = {
        {"empty text", "", "S", "K", "v", "[S]\r\nK=v\r\n"},
        {"replaced in place, spelling kept", "[s]\nenable = 1\nX=2\n", "S", "ENABLE", "0",
         "[s]\r\nenable=0\r\nX=2\r\n"},
        {"new key after the last non-blank line", "[A]\r\nX=1\r\n\r\n\r\n[B]\r\n", "A", "K", "v",
         "[A]\r\nX=1\r\nK=v\r\n\r\n\r\n[B]\r\n"},
        {"new key in an empty section", "[A]\r\n[B]\r\n", "A", "K", "v", "[A]\r\nK=v\r\n[B]\r\n"},
        {"new section at the end", "[A]\r\nX=1\r\n", "B", "K", "v", "[A]\r\nX=1\r\n[B]\r\nK=v\r\n"},
        {"new section after a last line without end", "[A]\nX=1", "B", "K", "v",
         "[A]\r\nX=1\r\n[B]\r\nK=v\r\n"},
        {"a last line without end keeps none", "[A]\nX=1", "A", "X", "2", "[A]\r\nX=2"},
        {"comment lines are kept", "; c\n[A]\n;K=old\n", "A", "K", "v",
         "; c\r\n[A]\r\n;K=old\r\nK=v\r\n"},
    };
    for (const auto& c : cases) {
        const std::string after = host::SetProfileValue(c.before, c.section, c.key, c.value);
        EXPECT_EQ(after, c.after) << c.name;
        // Reading each result back with the lookup rules checks that setting and finding agree:
        // the key that was written is the one that is found first.
        EXPECT_EQ(host::FindProfileValue(after, c.section, c.key), c.value) << c.name;
    }
}

// A value may begin with blanks and a sign. "0x", "0o" and "0b" choose base 16, 8 or 2, and
// reading stops at the first character that is not a digit of that base. So "0XfZ" gives 15, and
// "0b2" gives 0 because no binary digit follows the prefix.
TEST(ProfileText, Integers) {
    const struct {
        std::string value;
        int expected;
    } cases[] = {
        {"0", 0},
        {"12abc", 12},
        {"abc", 0},
        {" \t 7", 7},
        {"+5", 5},
        {"-1", -1},
        {"0x1F", 31},
        {"0XfZ", 15},
        {"0o17", 15},
        {"0b101", 5},
        {"0b2", 0},
        {"-0x10", -16},
        {"4294967297", 1},  // 32 bits, wrapping
        {std::string("1\0"
                     "2",
                     3),
         1},
    };
    // "4294967297" is 2^32 + 1, and keeping the low 32 bits leaves 1. The three-character string
    // "1", NUL, "2" gives 1 because reading stops at the NUL. The literal is split so that "\0"
    // and "2" are not read together as one octal escape.
    for (const auto& c : cases) EXPECT_EQ(host::ParseProfileInt(c.value), c.expected) << c.value;
}

// The rewrite drops every comment line, whether it starts with ';' or '#'. It puts a blank line
// before each section after the first and the header above everything, with CRLF line ends. A
// header written without a line end still gets one. Unlike the lookup, a CR alone does not end a
// line here: "x=1\ry" stays one line, and only its LF becomes CRLF.
TEST(ProfileText, HeaderRewrite) {
    // The first 511 characters of the line are written without a line end. The rest, ";rest", is
    // read as a piece of its own; it starts with ';', so it is dropped as a comment together with
    // the line's end.
    const std::string longLine(511, 'k');
    const struct {
        const char* name;
        std::string before;
        const char* header;
        std::string after;
    } cases[] = {
        {"comments go, sections are separated, header on top",
         "; old\r\n[A]\r\nx=1\r\n# note\r\n[B]\r\ny=2\r\n", "; h\n",
         "; h\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
        {"lone LF and CR", "[A]\nx=1\ry\n", "", "[A]\r\nx=1\ry\r\n"},
        {"no final line end", "[A]\r\nx=1", "; h", "; h\r\n[A]\r\nx=1"},
        {"the rest of a long line is a piece of its own", "[A]\r\n" + longLine + ";rest\r\n", "",
         "[A]\r\n" + longLine},
        {"empty file", "", "; h\n", "; h\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::RewriteProfileWithHeader(c.before, c.header), c.after) << c.name;
    }
}

}  // namespace
}  // namespace glossmill
