// San Andreas's key hash of a name, and a key written as its hash: the one rule that the CSV
// file's rows, show, find, check and names all follow.
#include "game/key_hash.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace glossmill {
namespace {

TEST(SanAndreasKeyHash, IsTheGamesCrcWithoutFinalInversion) {
    EXPECT_EQ(host::SanAndreasKeyHash("FEP_STA"), 0x0056529Du);
    EXPECT_EQ(host::SanAndreasKeyHash("FEC_MSL"), 0x005EDBCFu);
    EXPECT_EQ(host::SanAndreasKeyHash("LG_28"), 0x008F584Cu);
    EXPECT_EQ(host::SanAndreasKeyHash("lg_28"), 0x008F584Cu);
    EXPECT_EQ(host::SanAndreasKeyHash(""), 0xFFFFFFFFu);
}

struct HashCase {
    std::u16string key;
    std::optional<std::uint32_t> value;  // nothing: a name
    bool exact;
};

// The rule: "0x" or "0X" and at least one more character; the digits up to the first other
// character (either case, leading zeros, none at all: 0); beyond 32 bits 0xFFFFFFFF. `exact`
// tells a key that is nothing but such a number.
const HashCase kHashCases[] = {
    {u"0x0056529D", 0x0056529Du, true},  // as the catalogue writes it
    {u"0x0056529d", 0x0056529Du, true},
    {u"0X1a", 0x1Au, true},  // fewer digits
    {u"0x00000000FFFFFFFF", 0xFFFFFFFFu, true},
    {u"0x1FFFFFFFF", 0xFFFFFFFFu, false},  // beyond 32 bits
    {u"0x12G4", 0x12u, false},             // up to the first character that is no digit
    {u"0x0056529D ", 0x0056529Du, false},  // a space typed after it
    {u"0xZZ", 0u, false},                  // no digit at all
    {u"0x", std::nullopt, false},          // two characters: a name
    {u" 0x1", std::nullopt, false},
    {u"00x1", std::nullopt, false},
    {u"x01", std::nullopt, false},
    {u"FEP_STA", std::nullopt, false},
    {u"", std::nullopt, false},
};

std::string Printable(std::u16string_view key) {
    std::string out;
    for (char16_t u : key) out += u < 0x80 ? std::string(1, static_cast<char>(u)) : "?";
    return out;
}

void ExpectParsed(const std::optional<host::KeyHashText>& parsed, const HashCase& c,
                  const std::string& what) {
    ASSERT_EQ(parsed.has_value(), c.value.has_value()) << what;
    if (!parsed) return;
    EXPECT_EQ(parsed->value, *c.value) << what;
    EXPECT_EQ(parsed->exact, c.exact) << what;
}

TEST(ParseKeyHash, OneRuleForTheCsvRowsAndTheToolsArguments) {
    for (const HashCase& c : kHashCases) {
        ExpectParsed(host::ParseKeyHash(c.key), c, Printable(c.key));
        const std::string bytes(c.key.begin(), c.key.end());  // the same key as 8-bit text
        ExpectParsed(host::ParseKeyHash(std::string_view(bytes)), c, "bytes " + bytes);
    }
}

// A row's key reaches the game as the low byte of each character, and is read so.
TEST(ParseKeyHash, EachCharacterCountsByItsLowByte) {
    const HashCase cases[] = {
        {u"0\u0178\u0131", 0x1u, true},      // U+0178 narrows to 'x', U+0131 to '1'
        {u"\uFF10x1", std::nullopt, false},  // a full-width zero is 0x10
        {u"0x1\u00E9", 0x1u, false},         // é is no digit
    };
    for (const HashCase& c : cases) ExpectParsed(host::ParseKeyHash(c.key), c, Printable(c.key));
    ExpectParsed(host::ParseKeyHash(std::string_view("0x1\xC3\xA9")), cases[2], "UTF-8 bytes");
}

}  // namespace
}  // namespace glossmill
