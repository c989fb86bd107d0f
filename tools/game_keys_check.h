// A game folder's CSV file against the game itself: the keys of the game's own GXT files that no
// row gives (the game shows "KEY missing" for them), the rows whose keys the game never asks for,
// and the CLEO texts that take the place of CSV rows.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "cleo_check.h"
#include "csv_check.h"
#include "game/games.h"

namespace glossmill::tool {

// The keys of the game's GXT files, per table, as the game keeps them (see KeptKey), each once,
// in the order first read.
struct GameTextKeys {
    std::string folder;     // the text folder read
    std::size_t files = 0;  // GXT files recognised there
    std::map<std::string, std::vector<std::string>> tables;
    // The texts of the game's american GXT file (else its english one), by OriginalTextKey: what
    // the original column of an untouched catalogue holds, as font codes.
    GameOriginals originals;
};

// The GXT files of the current game folder's text folder (the first of the game's folders that
// lists any). False when there is none or none is recognised.
bool ReadGameTextKeys(const host::GameDescription& game, GameTextKeys& keys);

// The CSV file's rows against the game's keys: per table with keys the rows lack, an error with
// their count and the first few (CLEO texts that answer a key count as giving it); the rows whose
// keys no GXT file has, one note.
std::vector<CheckProblem> CompareWithGameKeys(const GameTextKeys& game, const CsvCheckResult& csv,
                                              const std::vector<CleoKey>& cleo, host::Game which);

// The CSV file's rows by key, to tell which of them a CLEO entry takes the place of.
class CsvRowsByKey final : public CleoOverrideFinder {
public:
    CsvRowsByKey(const CsvCheckResult& csv, const std::string& csvFile, host::Game game);
    std::optional<std::string> OverrideNote(const std::string& key,
                                            const std::string& shown) const override;

private:
    std::unordered_multimap<std::string, const CsvKey*> rows_;
    std::string csvFile_;
    host::Game game_;
};

}  // namespace glossmill::tool
