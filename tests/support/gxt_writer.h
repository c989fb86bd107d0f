// GXT files of the three layouts built in memory with the product's writer, for test fixtures and
// benchmarks: no binary fixture is kept in the repository.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gxt/gxt_writer.h"

namespace glossmill::testing {

struct GxtKey {
    std::string name;  // stored as an 8-byte name field (longer names are cut to 8 bytes)
    std::u16string text;
    // The hashed-table layout's stored key hash; without one, gxt::GxtKeyHash(name).
    std::optional<std::uint32_t> hash;
};

struct GxtTable {
    std::string name;
    std::vector<GxtKey> keys;
};

// Each layout stores the keys in the order given and their texts one after the other in the
// same order, each with its zero terminator, so a reader's output order is the order given.
std::string MakeKeyBlockGxt(const std::vector<GxtKey>& keys);
// The block of a table named exactly "MAIN" starts at its directory offset; every other table's
// block is preceded by an 8-byte copy of its name, where its directory offset points.
std::string MakeTableGxt(const std::vector<GxtTable>& tables);
// Texts are stored in code page 1252. `header` is the first 4 bytes (04 00 08 00 on PC).
// `entriesByHash`: the key entries are sorted by key hash, as the game's own files keep them,
// while the texts stay in the order given (so text offsets no longer follow the entries).
std::string MakeHashedTableGxt(const std::vector<GxtTable>& tables,
                               std::uint32_t header = 0x00080004u, bool entriesByHash = false);

// Pieces for hand-made files.
using gxt::AppendLe32;
using gxt::NameField;
using gxt::Utf16Le;
std::string Le32(std::uint32_t value);
// The little-endian 32-bit value at byte `at` (throws past the end, failing the test).
std::uint32_t Le32At(const std::string& bytes, std::size_t at);

}  // namespace glossmill::testing
