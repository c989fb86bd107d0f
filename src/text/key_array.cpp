#include "text/key_array.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "game/games.h"
#include "game/key_hash.h"
#include "text/game_encoding.h"
#include "text/game_structs.h"
#include "text/table_pairs.h"

namespace glossmill::text {
namespace {

bool g_engineAllocated[2] = {false, false};

bool& EngineFlag(TablePairId which) {
    return g_engineAllocated[which == TablePairId::Main ? 0 : 1];
}

// The blocks of one build come from one allocator: the engine's when the game has set it up.
class PairAllocator {
public:
    PairAllocator() : engine_(GameEngineFunctions()) {}
    bool UsesEngine() const { return engine_.has_value(); }

    // 0 when the allocation fails or the size does not fit the game's 32-bit sizes.
    GameAddress Allocate(std::uint64_t bytes) const {
        if (bytes == 0 || bytes > std::numeric_limits<std::uint32_t>::max()) return 0;
        const auto size = static_cast<std::uint32_t>(bytes);
        if (!engine_) return host::OwnArrayAllocate(size);
        const auto& hint = host::ActiveGame().engineAllocator.allocateHint;
        return hint ? host::CallGameAllocateWithHint(engine_->allocate, size, *hint)
                    : host::CallGameAllocate(engine_->allocate, size);
    }

    void Free(GameAddress block) const {
        if (block == 0) return;
        if (engine_)
            host::CallGameFree(engine_->free, block);
        else
            host::OwnArrayFree(block);
    }

private:
    std::optional<EngineFunctions> engine_;
};

// Frees a block with the allocator recorded for its pair.
void FreeBlock(GameAddress block, bool engineAllocated) {
    if (block == 0) return;
    if (!engineAllocated) {
        host::OwnArrayFree(block);
        return;
    }
    // Without the engine object its free function is out of reach; handing the block to the
    // plug-in's own deallocation would corrupt the heap, so it is let go.
    if (const auto engine = GameEngineFunctions()) host::CallGameFree(engine->free, block);
}

// The 8 key bytes of an entry: the low byte of each of the first 8 units, 0 after the key.
void KeyBytes(std::u16string_view key, char (&out)[8]) {
    for (std::size_t i = 0; i < 8; ++i) {
        out[i] = i < key.size() ? static_cast<char>(key[i] & 0xFF) : '\0';
    }
}

// The key bytes as the lookup's bounded compare sees them (up to the first 0 byte, then 0),
// packed so that unsigned integer order is that compare's order.
std::uint64_t SearchOrder(const char (&bytes)[8]) {
    std::uint64_t order = 0;
    bool ended = false;
    for (char b : bytes) {
        ended = ended || b == '\0';
        order = (order << 8) | (ended ? 0u : static_cast<unsigned char>(b));
    }
    return order;
}

// The entries are sorted by their key bytes as the search compares them. For keys of characters
// up to U+00FF this is the order of the UTF-16 keys; a character above U+00FF keeps only its low
// byte in the entry, and sorting by the UTF-16 unit would put that entry where the search cannot
// find it, nor the keys around it. San Andreas's entries are sorted by key hash, computed once per
// row. Of rows whose keys the search cannot tell apart only the first in the file is kept: which
// of several equal entries a binary search lands on depends on the rest of the table, so a later
// row for the same key would win or lose by chance.
std::uint64_t SearchKey(std::u16string_view key, bool hashed) {
    if (hashed) return KeyValue(key);
    char bytes[8];
    KeyBytes(key, bytes);
    return SearchOrder(bytes);
}

// Keeps the row left out among the first few in row order.
void NoteLeftOut(DuplicateKeys& duplicates, std::uint32_t row, std::uint32_t keptRow) {
    const std::size_t shown = std::min(duplicates.count, DuplicateKeys::kKept);
    ++duplicates.count;
    std::size_t at = shown;
    while (at > 0 && duplicates.first[at - 1].row > row) --at;
    if (at >= DuplicateKeys::kKept) return;
    const std::size_t last = std::min(shown, DuplicateKeys::kKept - 1);
    for (std::size_t i = last; i > at; --i) duplicates.first[i] = duplicates.first[i - 1];
    duplicates.first[at] = {row, keptRow};
}

// San Andreas keeps at most `limit` entries, those of the first rows in the file.
std::vector<KeyOrderEntry> FirstRowsOnly(std::span<const KeyOrderEntry> order, std::size_t limit) {
    std::vector<KeyOrderEntry> kept(order.begin(), order.end());
    const auto byRow = [](const KeyOrderEntry& a, const KeyOrderEntry& b) { return a.row < b.row; };
    std::sort(kept.begin(), kept.end(), byRow);
    kept.resize(limit);
    std::sort(kept.begin(), kept.end(),
              [](const KeyOrderEntry& a, const KeyOrderEntry& b) { return a.key < b.key; });
    return kept;
}

void BuildWide(std::span<const sources::TextRow> rows, std::span<const KeyOrderEntry> sorted,
               TablePairId which) {
    TablePair* pair = WideTablePair(which);
    if (!pair) return;

    std::uint64_t totalUnits = 0;
    for (const KeyOrderEntry& s : sorted) totalUnits += rows[s.row].text.size() + kWideTerminators;

    const PairAllocator allocator;
    EngineFlag(which) = allocator.UsesEngine();
    const GameAddress block = allocator.Allocate(totalUnits * sizeof(char16_t));
    const GameAddress array = block ? allocator.Allocate(sorted.size() * sizeof(KeyEntry)) : 0;
    if (!block || !array) {
        allocator.Free(block);
        *pair = TablePair{};
        return;
    }
    pair->keyArray = array;
    pair->keyCount = static_cast<std::uint32_t>(sorted.size());
    pair->textBlock = block;
    pair->textSize = static_cast<std::uint32_t>(totalUnits);

    KeyEntry* entries = host::GamePtr<KeyEntry>(array);
    char16_t* texts = host::GamePtr<char16_t>(block);
    std::size_t cursor = 0;
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        const sources::TextRow& row = rows[sorted[k].row];
        KeyEntry& entry = entries[k];
        KeyBytes(row.key, entry.key);
        entry.text = static_cast<GameAddress>(block + cursor * sizeof(char16_t));
        // The whole stored text and its terminators: the game reads up to the first 0 unit, so a
        // 0 inside the text ends it there, and the units after it stay in the block unread.
        std::memcpy(texts + cursor, row.text.data(), row.text.size() * sizeof(char16_t));
        for (std::size_t t = 0; t < kWideTerminators; ++t) texts[cursor + row.text.size() + t] = 0;
        cursor += row.text.size() + kWideTerminators;
    }
}

constexpr std::size_t kMaxRowsSA = 0xFFFF;  // the game's 16-bit key count

void BuildBytes(std::span<const sources::TextRow> rows, std::span<const KeyOrderEntry> sorted,
                TablePairId which) {
    TablePairSA* pair = ByteTablePair(which);
    if (!pair) return;

    std::vector<KeyOrderEntry> firstRows;
    if (sorted.size() > kMaxRowsSA) sorted = firstRows = FirstRowsOnly(sorted, kMaxRowsSA);
    const std::size_t count = sorted.size();

    std::string texts;
    std::vector<std::uint32_t> offsets(count);
    for (std::size_t k = 0; k < count; ++k) {
        offsets[k] = static_cast<std::uint32_t>(texts.size());
        AppendGameEncoding(rows[sorted[k].row].text, texts);
        texts.push_back('\0');
    }

    const PairAllocator allocator;
    EngineFlag(which) = allocator.UsesEngine();
    const GameAddress block = allocator.Allocate(texts.size());
    const GameAddress array = block ? allocator.Allocate(count * sizeof(KeyEntrySA)) : 0;
    if (!block || !array) {
        allocator.Free(block);
        pair->keyArray = 0;
        pair->keyCount = 0;
        pair->textBlock = 0;
        pair->textSize = 0;
        return;
    }
    pair->keyArray = array;
    pair->keyCount = static_cast<std::uint16_t>(count);
    pair->textBlock = block;
    pair->textSize = static_cast<std::uint32_t>(texts.size());

    std::memcpy(host::GamePtr<char>(block), texts.data(), texts.size());
    KeyEntrySA* entries = host::GamePtr<KeyEntrySA>(array);
    for (std::size_t k = 0; k < count; ++k) {
        entries[k].text = static_cast<GameAddress>(block + offsets[k]);
        entries[k].keyHash = static_cast<std::uint32_t>(sorted[k].key);
    }
}

}  // namespace

void OrderKeys(std::span<const sources::TextRow> rows, std::vector<KeyOrderEntry>& order,
               DuplicateKeys* duplicates) {
    const bool hashed = host::ActiveGame().textsAreBytes;
    order.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i + 8 < rows.size()) __builtin_prefetch(rows[i + 8].key.data());
        order[i] = {SearchKey(rows[i].key, hashed), static_cast<std::uint32_t>(i)};
    }
    std::sort(order.begin(), order.end(), [](const KeyOrderEntry& a, const KeyOrderEntry& b) {
        return a.key != b.key ? a.key < b.key : a.row < b.row;
    });
    // Of each run of equal keys the first (the earliest row) stays.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (kept > 0 && order[kept - 1].key == order[i].key) {
            if (duplicates) NoteLeftOut(*duplicates, order[i].row, order[kept - 1].row);
            continue;
        }
        order[kept++] = order[i];
    }
    order.resize(kept);
}

void BuildKeyArray(std::span<const sources::TextRow> rows, std::span<const KeyOrderEntry> order,
                   TablePairId which) {
    if (rows.empty()) return;
    // The order of the entries (and San Andreas's texts) is prepared in the plug-in's memory
    // before the game's blocks are taken. When that memory runs out, nothing has been taken and
    // the pair stays empty; nothing is thrown into the game.
    try {
        if (host::ActiveGame().textsAreBytes) {
            BuildBytes(rows, order, which);
        } else {
            BuildWide(rows, order, which);
        }
    } catch (const std::bad_alloc&) {
    }
}

void BuildKeyArray(std::span<const sources::TextRow> rows, TablePairId which) {
    if (rows.empty()) return;
    std::vector<KeyOrderEntry> order;
    try {
        OrderKeys(rows, order);
    } catch (const std::bad_alloc&) {
        return;  // nothing taken: the pair stays empty
    }
    BuildKeyArray(rows, order, which);
}

namespace {

// Frees both blocks of a pair and empties it; the San Andreas pair's count is its 16-bit field.
template <class Pair>
void EmptyPair(Pair* pair, bool engine) {
    if (!pair) return;
    FreeBlock(pair->keyArray, engine);
    pair->keyArray = 0;
    FreeBlock(pair->textBlock, engine);
    pair->textBlock = 0;
    pair->keyCount = 0;
    pair->textSize = 0;
}

template <class Pair>
void RetirePair(Pair* pair, TablePairId which) {
    if (!pair || (pair->keyArray == 0 && pair->textBlock == 0)) return;
    RetiredBlocks& old =
        which == TablePairId::Main ? RetiredTables().main : RetiredTables().mission;
    FreeBlock(old.keyArray, old.engine);
    FreeBlock(old.textBlock, old.engine);
    old = {pair->keyArray, pair->textBlock, EngineFlag(which)};
    pair->keyArray = 0;
    pair->textBlock = 0;
    pair->keyCount = 0;
    pair->textSize = 0;
}

}  // namespace

void RetireTablePair(TablePairId which) {
    if (host::ActiveGame().textsAreBytes) {
        RetirePair(ByteTablePair(which), which);
    } else {
        RetirePair(WideTablePair(which), which);
    }
}

void FreeTablePair(TablePairId which) {
    const bool engine = EngineFlag(which);
    if (host::ActiveGame().textsAreBytes) {
        EmptyPair(ByteTablePair(which), engine);
    } else {
        EmptyPair(WideTablePair(which), engine);
    }
}

std::vector<std::uint32_t> KeyArrayOrder(std::span<const sources::TextRow> rows) {
    std::vector<KeyOrderEntry> sorted;
    OrderKeys(rows, sorted);
    std::vector<std::uint32_t> order;
    order.reserve(sorted.size());
    for (const KeyOrderEntry& s : sorted) order.push_back(s.row);
    return order;
}

RetiredPairs& RetiredTables() {
    static RetiredPairs retired;
    return retired;
}

std::uint32_t KeyValue(std::u16string_view key) {
    if (const auto hash = host::ParseKeyHash(key)) return hash->value;
    // Each unit narrowed to its low byte, as the game's key bytes are.
    const auto byteAt = [key](std::size_t i) { return static_cast<char>(key[i] & 0xFF); };
    // Key names are short: a buffer on the stack spares an allocation for each.
    char small[64];
    std::string large;
    char* narrowed = small;
    if (key.size() >= sizeof small) {
        large.resize(key.size());
        narrowed = large.data();
    }
    for (std::size_t i = 0; i < key.size(); ++i) narrowed[i] = byteAt(i);
    narrowed[key.size()] = '\0';
    return host::GameKeyHash(narrowed);
}

}  // namespace glossmill::text
