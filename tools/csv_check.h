// glossmill check over one CSV file: the problems that change what the game shows (errors) or
// that probably are mistakes (warnings), each with its line, found with the plug-in's own reader
// functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/games.h"

namespace glossmill::tool {

struct CheckProblem {
    std::size_t line = 0;  // 1-based; 0 for the file as a whole
    bool error = false;
    std::string message;
};

// The problems of a CSV file's bytes for `game`, in line order.
std::vector<CheckProblem> CheckCsv(std::string_view bytes, host::Game game);

}  // namespace glossmill::tool
