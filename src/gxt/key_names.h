// Key names for San Andreas, whose GXT files keep only key hashes: names from lists, and names
// found in the game's own files (its executable and scripts name the keys they show), matched to
// the hashes of the game's keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace glossmill::gxt {

// The characters of key names as the game's files write them: A-Z, 0-9 and '_'.
bool IsKeyNameCharacter(char c);

// The longest key name the game's files hold: 7 characters and a terminator in 8 bytes.
inline constexpr std::size_t kMaxKeyNameLength = 7;

// Calls `found` with every key name candidate in `bytes`, as the game's files hold key names:
// - a whole run of 1 to 7 key name characters (never a part of a longer run) followed by a zero
//   byte: the executable's zero-terminated strings, the scripts' zero-padded 8-byte fields;
// - the scripts' strings of a type byte 0x0E, a length of 1 to 7 and that many key name
//   characters, which have no terminator.
// A run that goes on past 7 characters, or that ends in any other byte, is no candidate.
void ForEachKeyNameCandidate(std::string_view bytes,
                             const std::function<void(std::string_view)>& found);

// A list file of key names: one name per line; spaces, tabs and a carriage return around a name
// are dropped and empty lines skipped. A name is made of the letters A-Z and a-z, digits and '_'
// and does not begin with "0x" or "0X" (the CSV file's key column reads such a key as a hash);
// other lines are not names, and their numbers (from 1) are listed.
struct KeyNameList {
    std::vector<std::string> names;
    std::vector<std::size_t> badLines;
};
KeyNameList ParseKeyNameList(std::string_view bytes);

// Names of San Andreas's keys by key hash.
using KeyNameMap = std::unordered_map<std::uint32_t, std::string>;

// San Andreas's key hash of a name (the game's own function, or a stand-in for it).
using KeyHashFunction = std::uint32_t (*)(const char* name);

// Gathers the names offered whose hashes are keys: one name per key, except where two different
// names (letter case aside, which the hash ignores) give the same key; such a key gets neither.
class KeyNameMatcher {
public:
    KeyNameMatcher(std::unordered_set<std::uint32_t> keys, KeyHashFunction hash);

    void Offer(std::string_view name);

    // Key hash to name, without the keys that two names give.
    KeyNameMap Names() const;
    // The names of Names(), sorted byte by byte.
    std::vector<std::string> SortedNames() const;
    // Keys that two different names give.
    std::size_t AmbiguousKeys() const;

private:
    struct Found {
        std::string name;
        bool ambiguous = false;
    };
    std::unordered_set<std::uint32_t> keys_;
    KeyHashFunction hash_;
    std::unordered_map<std::uint32_t, Found> found_;
};

}  // namespace glossmill::gxt
