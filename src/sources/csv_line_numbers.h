// Line numbers of places in the decoded text of the custom-text CSV file, for the log: a skipped
// row, a duplicate key.
#pragma once

#include <cstddef>
#include <string_view>

namespace glossmill::sources {

// The line numbers (counted from 1) of places in a read's decoded text (TextRows::SourceText()),
// by counting line breaks up to them: quoted fields over several lines count every line. Places
// asked for in increasing order cost one pass over the text together.
class TextLineCounter {
public:
    explicit TextLineCounter(std::u16string_view text) : text_(text) {}
    // 0 when `at` lies outside the text.
    std::size_t LineOf(const char16_t* at);

private:
    std::u16string_view text_;
    std::size_t counted_ = 0;
    std::size_t line_ = 1;
};

}  // namespace glossmill::sources
