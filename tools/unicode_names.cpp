#include "unicode_names.h"

#include <algorithm>
#include <cstdio>

namespace glossmill::tool {

std::string_view UnicodeName(char32_t c) {
    const UnicodeNameEntry* end = kUnicodeNameEntries + kUnicodeNameCount;
    const UnicodeNameEntry* at = std::lower_bound(
        kUnicodeNameEntries, end, c,
        [](const UnicodeNameEntry& entry, char32_t code) { return entry.code < code; });
    if (at == end || at->code != c) return {};
    return std::string_view(kUnicodeNameText + at->offset);
}

std::string CodeAndName(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    const std::string_view name = UnicodeName(c);
    return name.empty() ? std::string(code) : std::string(code) + " " + std::string(name);
}

}  // namespace glossmill::tool
