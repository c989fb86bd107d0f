// Characters named as the Unicode standard names them, so that a message can say which invisible
// or look-alike character stands somewhere ("U+0418 CYRILLIC CAPITAL LETTER I"). The names are
// generated at build time from the Unicode data's UnicodeData.txt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace glossmill::tool {

struct UnicodeNameEntry {
    char32_t code;
    std::uint32_t offset;  // into kUnicodeNameText
};
// Generated: the names, each ended by a NUL, and the entries sorted by code.
extern const char kUnicodeNameText[];
extern const UnicodeNameEntry kUnicodeNames[];
extern const std::size_t kUnicodeNameCount;

// The character's Unicode name (a control character's Unicode 1.0 name, "NULL"; a CJK ideograph's
// "CJK UNIFIED IDEOGRAPH-4E00"); empty for one the data names by range only, or not at all.
std::string UnicodeName(char32_t c);

// "U+0418 CYRILLIC CAPITAL LETTER I": the code, and the name when there is one.
std::string DescribeCharacter(char32_t c);

}  // namespace glossmill::tool
