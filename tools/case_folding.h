// Letter case ignored the Unicode way: the simple case folding of every character that has a
// case (Latin, Greek, Cyrillic, Armenian, Georgian...), generated at build time from the Unicode
// data's CaseFolding.txt.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glossmill::tool {

struct CaseFold {
    char32_t from;
    char32_t to;
};
// Sorted by `from` (generated).
extern const CaseFold kSimpleCaseFolds[];
extern const std::size_t kSimpleCaseFoldCount;

// The simple case folding of `c` (mostly its small letter); `c` itself when it has none.
char32_t FoldCase(char32_t c);

// The text with every character folded (surrogate pairs as one character).
std::u16string FoldCase(std::u16string_view text);

}  // namespace glossmill::tool
