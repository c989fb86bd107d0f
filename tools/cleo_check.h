// glossmill check over the game folder's CLEO texts (every .fxt file in CLEO\CLEO_TEXT, in the
// order the game reads them): long keys, one key given twice, encodings, letters.
#pragma once

#include <string>
#include <vector>

#include "csv_check.h"
#include "letter_check.h"

namespace glossmill::tool {

struct FileProblem {
    std::string file;
    CheckProblem problem;
};

// The problems of the CLEO text files below the current game folder, file by file in the order
// the game reads them, each file's in line order.
std::vector<FileProblem> CheckCleoTextFolder(const LetterRules& rules);

}  // namespace glossmill::tool
