// Which key of one text set is which key of another: the identity the game itself uses, never
// the texts. III and Vice City know a key by its table and its name (the 8 bytes the game keeps),
// San Andreas by its table and its key hash. A key that is gone from its table and stands in
// exactly one other table of the new set has moved there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/games.h"

namespace glossmill::sources {

// One key of a set as a CSV row gives it: its table, and the key as the game's reader takes it
// (San Andreas: the KeyName, else the KeyHash text).
struct KeyOfRow {
    std::u16string_view table;
    std::u16string_view key;
};

// The key of a row's cells (Table, KeyHash, KeyName, ...), as the plug-in's reader takes it.
KeyOfRow KeyOfCells(const std::vector<std::u16string_view>& cells, host::Game game);

// What the game keeps of a key: III and Vice City its bytes (the low byte of each unit, up to a
// zero, at most 8); San Andreas its key hash (one written 0x... is that hash).
std::string KeptKeyOf(std::u16string_view key, host::Game game);
// San Andreas: the key hash the game looks the key up by.
std::uint32_t KeyHashOf(std::u16string_view key);

struct KeyPair {
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t oldIndex = kNone;  // kNone: added in the new set
    std::size_t newIndex = kNone;  // kNone: gone from the new set
    bool moved = false;            // found in another table
};

// Pairs the keys of `oldKeys` with those of `newKeys`: first every old key, in order, with the
// new key of the same identity (a key twice in the old set pairs twice; of a key twice in the new
// set the first row counts), else with the one new key of the same name or hash in another table
// when the new set holds it in exactly one table and no old key of that identity exists, else
// with none; then every new key that no old key took, in order.
std::vector<KeyPair> PairKeys(const std::vector<KeyOfRow>& oldKeys,
                              const std::vector<KeyOfRow>& newKeys, host::Game game);

}  // namespace glossmill::sources
