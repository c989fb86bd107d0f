// Where San Andreas's key names come from for the tool: list files, and the game's own files
// (gta_sa.exe, data\script\main.scm and script.img, the .cs, .s and .scm files under CLEO).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "gxt/key_names.h"

namespace glossmill::tool {

// The key hashes of the hashed-table GXT files in the game's text folder ("text", else "TEXT").
// False, with `problem` set, when there is none.
bool ReadGameKeyHashes(const std::string& gameDir, std::unordered_set<std::uint32_t>& keys,
                       std::string& problem);

// The hashes of every name in the list files (the keys a list alone names). False, with
// `problem` set, when a file cannot be read.
bool ListedKeyHashes(const std::vector<std::string>& lists, std::unordered_set<std::uint32_t>& keys,
                     std::string& problem);

// What one source gave.
struct NameSourceReport {
    std::vector<std::string> filesRead;  // game files scanned, or the list file
    std::size_t badLines = 0;            // list lines that are no key names
    std::size_t firstBadLine = 0;
};

// Offers the names of one source to `matcher`: a folder is a game folder whose files are scanned,
// anything else a list file. False, with `problem` set, when nothing could be read from it.
bool OfferKeyNames(const std::string& source, gxt::KeyNameMatcher& matcher,
                   NameSourceReport& report, std::string& problem);

// The names that the sources give for `keys`, one source after another. False, with `problem`
// set, when a source gives nothing; notes on list lines that are no names go to standard error,
// one line each, after `command`.
struct CollectedKeyNames {
    gxt::KeyNameMap names;            // key hash to name
    std::vector<std::string> sorted;  // the same names, sorted
    std::size_t ambiguousKeys = 0;    // keys that two different names give: left unnamed
    std::size_t filesRead = 0;
};
bool CollectKeyNames(const char* command, const std::vector<std::string>& sources,
                     std::unordered_set<std::uint32_t> keys, CollectedKeyNames& out,
                     std::string& problem);

}  // namespace glossmill::tool
