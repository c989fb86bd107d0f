// Canonical composition (Unicode normalization form C). Copies from macOS, PDF files and some web
// pages hold letters decomposed, `u` followed by U+0308 COMBINING DIAERESIS, which no font table
// holds; composed, they become the one letter `ü` that the font draws. The data comes from the
// Unicode Character Database at build time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace glossmill::encoding {

// False when `text` is certainly in normalization form C already: it holds no combining mark and
// no character that composition could change. A scan of its units, no allocation.
bool MayNeedComposition(std::u16string_view text);

// `text` in normalization form C (canonical decomposition, canonical order, canonical
// composition). An unpaired surrogate is kept as it is.
std::u16string Composed(std::u16string_view text);
void AppendComposed(std::u16string_view text, std::u16string& out);

// The canonical combining class of `c`: 0 for letters and other starters, else the class of a
// combining mark.
std::uint8_t CombiningClassOf(char32_t c);

}  // namespace glossmill::encoding
