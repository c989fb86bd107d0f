/*
 * Finds a character's name by binary search of the generated entries, building one from the code
 * for ideographs named only by range, and pairs it with the character's U+ code for messages.
 */
#include "unicode_names.h"

#include <algorithm>
#include <cstdio>

namespace glossmill::tool {
namespace {

std::string CodeOf(char32_t c) {
    char text[16];
    // At least four hex digits: 0x41 gives "U+0041", 0x20000 gives "U+20000".
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

// The blocks whose characters the data names by range: their names are made from the code.
bool IsUnifiedIdeograph(char32_t c) {
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0x20000 && c <= 0x323AF);
}

}  // namespace

std::string UnicodeName(char32_t c) {
    const UnicodeNameEntry* end = kUnicodeNames + kUnicodeNameCount;
    // Binary search, which relies on the entries being sorted by code.
    const UnicodeNameEntry* at =
        std::lower_bound(kUnicodeNames, end, c,
                         [](const UnicodeNameEntry& e, char32_t code) { return e.code < code; });
    if (at != end && at->code == c) return kUnicodeNameText + at->offset;
    if (IsUnifiedIdeograph(c)) return "CJK UNIFIED IDEOGRAPH-" + CodeOf(c).substr(2);
    return {};
}

std::string DescribeCharacter(char32_t c) {
    const std::string name = UnicodeName(c);
    return name.empty() ? CodeOf(c) : CodeOf(c) + " " + name;
}

}  // namespace glossmill::tool
