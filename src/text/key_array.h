// The game's text tables built from the plug-in's rows: a key array and a text block per table,
// in the active game's own layout, hung into the main or the mission table pair of the running
// release (the text manager object's, or the plug-in's own: text/table_pairs.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "sources/text_rows.h"

namespace glossmill::text {

enum class TablePairId : std::uint8_t { Main, Mission };

// III and Vice City texts end with two 0 units: those games' text scans step one unit past a
// closing `~`, so a text that ends with a token would otherwise be read on past its terminator
// into the next text.
inline constexpr std::size_t kWideTerminators = 2;

// Builds the key array and the text block of one table from `rows` and writes both descriptors
// into the pair `which`. The caller has emptied the pair with FreeTablePair first. No rows: nothing
// happens, the pair and its engine-allocated flag stay as they are. III has no mission pair: a
// mission build does nothing there.
//
// The blocks come from the game's engine allocator once the game has set it up, else from the
// plug-in's own array allocation; the pair's engine-allocated flag records which, for the free.
// When an allocation fails, whatever was allocated is freed again and the pair stays empty (null
// pointers, zero counts): every lookup in it then falls through to the next table.
//
// On a release that keeps every text it was given (text/kept_texts.h: III 1.1 and Steam), the texts
// go to the kept texts, each distinct text stored once for as long as the game runs, and the
// entries point there; the text block descriptor then names the block of the texts this build
// added (null when every text was kept before), and only the key array is ever freed.
//
// Each key has one entry: of rows with the same key (III and Vice City: the same key bytes as the
// game's search compares them; San Andreas: the same key hash) the first in `rows` is kept and
// the later ones are left out, so that the first row wins wherever the search lands.
//
// San Andreas's key count is 16 bits in the game's object: a table of more than 65,535 keys is
// built from its first 65,535 in file order, so that the count the game reads and the array
// agree; the keys after them are left out.
void BuildKeyArray(std::span<const sources::TextRow> rows, TablePairId which);

// One entry of a key array's order: the key as the active game's search compares it (III and
// Vice City: the 8 key bytes; San Andreas: the key hash) and the row it comes from.
struct KeyOrderEntry {
    std::uint64_t key;
    std::uint32_t row;
};

// Rows left out of a table because an earlier row has the same key: how many, and the first few
// in row order, each with the row kept in its place (indices into the table's rows).
struct DuplicateKeys {
    static constexpr std::size_t kKept = 3;
    struct LeftOut {
        std::uint32_t row;
        std::uint32_t keptRow;
    };
    std::size_t count = 0;
    LeftOut first[kKept] = {};  // the first min(count, kKept) are set
};

// The order BuildKeyArray gives the rows' entries, into `order` (its memory is reused): sorted
// by key, of rows with equal keys only the first. `duplicates`, when given, counts the rows left
// out (adding to what it holds) and keeps the first few. Throws std::bad_alloc when memory runs
// out.
void OrderKeys(std::span<const sources::TextRow> rows, std::vector<KeyOrderEntry>& order,
               DuplicateKeys* duplicates = nullptr);

// BuildKeyArray with the order that OrderKeys gave for these rows, so that a caller who wanted
// the duplicates too sorts the rows once.
void BuildKeyArray(std::span<const sources::TextRow> rows, std::span<const KeyOrderEntry> order,
                   TablePairId which);

// Frees the pair's key array and then its text block with the allocator that made them (a text
// block of kept texts is never freed), sets the pointers to null and the count and size to 0 (San
// Andreas: the 16-bit count only). When the
// game has taken its engine away since the build, the engine's free function cannot be reached:
// the blocks are let go without a free rather than handed to the wrong allocator.
void FreeTablePair(TablePairId which);

// The rows' indices in the order BuildKeyArray puts them into the active game's key array, the
// order the game's search needs: III and Vice City by the key bytes the entries keep, San Andreas
// by key hash; of rows with equal keys only the first. San Andreas's limit of 65,535 keys per
// table is the caller's to apply.
std::vector<std::uint32_t> KeyArrayOrder(std::span<const sources::TextRow> rows);

// San Andreas: a row's key to its key hash: a key written as its hash (host::ParseKeyHash) is that
// hash; any other key is hashed by the game's key-hash function.
std::uint32_t KeyValue(std::u16string_view key);

}  // namespace glossmill::text
