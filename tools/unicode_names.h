// Characters by their Unicode names, for messages about characters that show nothing of
// themselves (combining marks, spaces, controls): "U+0308 COMBINING DIAERESIS". The names come
// from the Unicode Character Database at build time.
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

// Generated: the names, each ended by a 0, and the entries sorted by code point.
extern const char kUnicodeNameText[];
extern const UnicodeNameEntry kUnicodeNameEntries[];
extern const std::size_t kUnicodeNameCount;

// The character's Unicode name; empty when the table holds none (CJK ideographs, Hangul
// syllables, unassigned codes).
std::string_view UnicodeName(char32_t c);

// "U+0308 COMBINING DIAERESIS", or "U+0308" alone when the name is not known.
std::string CodeAndName(char32_t c);

}  // namespace glossmill::tool
