/*
 * Turns a place in the decoded text into its 1-based line by counting line feeds from the place
 * asked for last, so places asked for in increasing order share one pass.
 */
#include "sources/csv_line_numbers.h"

#include <cstdint>

#include "sources/csv_scan.h"

namespace glossmill::sources {

std::size_t TextLineCounter::LineOf(const char16_t* at) {
    const char16_t* const begin = text_.data();
    // Compared as addresses: `at` may lie in another block.
    const auto address = reinterpret_cast<std::uintptr_t>(at);
    const auto first = reinterpret_cast<std::uintptr_t>(begin);
    if (begin == nullptr || address < first || address >= first + text_.size() * sizeof(char16_t)) {
        return 0;
    }
    const std::size_t to = static_cast<std::size_t>(at - begin);
    if (to < counted_) {
        counted_ = 0;
        line_ = 1;
    }
    const char16_t* const end = begin + to;
    for (const char16_t* p = begin + counted_; (p = csv::FindUnit(p, end, u'\n')) != end; ++p) {
        ++line_;
    }
    counted_ = to;
    return line_;
}

}  // namespace glossmill::sources
