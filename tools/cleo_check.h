// glossmill check over the game folder's CLEO texts (every .fxt file in CLEO\CLEO_TEXT, in the
// order the game reads them): long keys, one key given twice, encodings, letters.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "csv_check.h"
#include "letter_check.h"

namespace glossmill::tool {

struct FileProblem {
    std::string file;
    CheckProblem problem;
};

// A CLEO entry the game's lookup finds: the first of its key (letter case ignored).
struct CleoKey {
    std::string file;
    std::size_t line = 0;
    std::string key;    // as the game keeps it: at most 7 bytes
    std::string shown;  // as messages name it (UTF-8)
};

// Tells what CSV rows a CLEO entry's key takes the place of, as a note (none: nothing).
class CleoOverrideFinder {
public:
    virtual std::optional<std::string> OverrideNote(const std::string& key,
                                                    const std::string& shown) const = 0;

protected:
    ~CleoOverrideFinder() = default;
};

// The problems of the CLEO text files below the current game folder, file by file in the order
// the game reads them, each file's in line order. `keys`, when given, receives the entries the
// game's lookup finds; `overrides`, when given, adds a note at each of them that takes the place
// of a CSV row.
std::vector<FileProblem> CheckCleoTextFolder(const LetterRules& rules,
                                             std::vector<CleoKey>* keys = nullptr,
                                             const CleoOverrideFinder* overrides = nullptr);

}  // namespace glossmill::tool
