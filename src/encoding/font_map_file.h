// Map files: the font tables of community fonts, written by the people who made the fonts. One
// line per code, `0x80 = Б` (the character itself) or `0x80 = U+0411`; `;` starts a comment, on a
// line of its own or after the character; blank lines are skipped. The file is UTF-8 (with or
// without its mark) or UTF-16LE after an FF FE mark.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/font_table.h"

namespace glossmill::encoding {

struct FontMapProblem {
    std::size_t line;     // counted from 1
    std::string message;  // what is wrong with it, in English
};

struct FontMap {
    FontTable table;                       // the good lines
    std::vector<FontMapProblem> problems;  // the broken lines, each skipped
};

FontMap ParseFontMap(std::string_view bytes);

}  // namespace glossmill::encoding
