/*
 * Looks up each character's simple folding by binary search in the generated table, which must
 * stay sorted by `from`, and folds UTF-16 text one code point at a time.
 */
#include "case_folding.h"

#include <algorithm>

#include "encoding/utf8.h"

namespace glossmill::tool {

char32_t FoldCase(char32_t c) {
    const CaseFold* end = kSimpleCaseFolds + kSimpleCaseFoldCount;
    const CaseFold* at = std::lower_bound(
        kSimpleCaseFolds, end, c, [](const CaseFold& f, char32_t value) { return f.from < value; });
    // lower_bound gives the first entry not below `c`; with no such entry or no exact match, `c`
    // folds to itself.
    return at != end && at->from == c ? at->to : c;
}

std::u16string FoldCase(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        encoding::AppendUtf16(FoldCase(encoding::NextCharacter(text, i)), out);
    }
    return out;
}

}  // namespace glossmill::tool
