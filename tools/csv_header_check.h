// The header row of a CSV file: the columns the game can never read, with the name the user
// probably meant.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace glossmill::tool {

struct HeaderProblem {
    bool error = false;
    std::string message;
    std::size_t column = 0;
};

// Every column after KeyName whose name is neither a language the game knows nor the one the
// LanguageColumn setting (`setting`, empty: none) names: the game never reads it. A name close to
// a known one (a typing mistake) is an error, since the translation in it is never shown; any
// other name a warning. Also an error when no column is a language at all.
std::vector<HeaderProblem> CheckHeaderNames(const std::vector<std::u16string>& header,
                                            const std::u16string& setting);

// The number of single-character insertions, deletions, substitutions and swaps of two
// neighbours that turn `a` into `b`.
std::size_t EditDistance(std::u16string_view a, std::u16string_view b);

}  // namespace glossmill::tool
