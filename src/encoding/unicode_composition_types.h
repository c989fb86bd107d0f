// The rows of the Unicode data that canonical composition is built from (the generated
// unicode_composition_data.h holds them).
#pragma once

#include <cstdint>

namespace glossmill::encoding::unicode_data {

// A canonical decomposition: `code` is canonically `first` followed by `second` (0: a singleton,
// `code` is `first` alone). `excluded`: CompositionExclusions.txt keeps it from composing.
struct CanonicalDecomposition {
    char32_t code;
    char32_t first;
    char32_t second;
    bool excluded;
};

// A character whose canonical combining class is not 0.
struct CombiningClass {
    char32_t code;
    std::uint8_t combiningClass;
};

}  // namespace glossmill::encoding::unicode_data
