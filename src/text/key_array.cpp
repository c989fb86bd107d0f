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
#include "text/kept_texts.h"
#include "text/table_allocator.h"
#include "text/table_pairs.h"

namespace glossmill::text {
namespace {

bool g_engineAllocated[2] = {false, false};
// Whether a pair's text block belongs to the kept texts (text/kept_texts.h), which are never freed.
bool g_textsKept[2] = {false, false};

bool& EngineFlag(TablePairId which) {
    return g_engineAllocated[which == TablePairId::Main ? 0 : 1];
}

bool& TextsKeptFlag(TablePairId which) {
    return g_textsKept[which == TablePairId::Main ? 0 : 1];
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

// A table whose texts are kept for as long as the game runs: the texts go to the kept texts (each
// stored once), the key array points at them, and the text block descriptor names the block of
// the texts this build added (none when all were kept before). Only the key array is freed later.
// `texts[k]` is the text of entry k. False when memory ran out: then nothing was taken.
template <class Text, class Pair>
bool BuildKeptTable(std::span<const Text> texts, Pair& pair, TablePairId which,
                    std::size_t entrySize, std::vector<GameAddress>& addresses) {
    addresses.resize(texts.size());
    const auto kept = KeepTexts(texts, addresses);
    if (!kept) return false;
    const TableAllocator allocator;
    const GameAddress array = allocator.Allocate(std::uint64_t{texts.size()} * entrySize);
    if (!array) return false;
    EngineFlag(which) = allocator.UsesEngine();
    TextsKeptFlag(which) = true;
    pair.keyArray = array;
    pair.keyCount = static_cast<decltype(pair.keyCount)>(texts.size());
    pair.textBlock = kept->block;
    pair.textSize = kept->units;
    return true;
}

void BuildWide(std::span<const sources::TextRow> rows, std::span<const KeyOrderEntry> sorted,
               TablePairId which) {
    TablePair* pair = WideTablePair(which);
    if (!pair) return;

    if (KeepsShownTexts()) {
        std::vector<std::u16string_view> texts(sorted.size());
        for (std::size_t k = 0; k < sorted.size(); ++k) texts[k] = rows[sorted[k].row].text;
        std::vector<GameAddress> addresses;
        if (!BuildKeptTable<std::u16string_view>(texts, *pair, which, sizeof(KeyEntry),
                                                 addresses)) {
            *pair = TablePair{};
            return;
        }
        KeyEntry* entries = host::GamePtr<KeyEntry>(pair->keyArray);
        for (std::size_t k = 0; k < sorted.size(); ++k) {
            KeyBytes(rows[sorted[k].row].key, entries[k].key);
            entries[k].text = addresses[k];
        }
        return;
    }

    std::uint64_t totalUnits = 0;
    for (const KeyOrderEntry& s : sorted) totalUnits += rows[s.row].text.size() + kWideTerminators;

    const TableAllocator allocator;
    EngineFlag(which) = allocator.UsesEngine();
    TextsKeptFlag(which) = false;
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

    const auto emptyPair = [pair] {
        pair->keyArray = 0;
        pair->keyCount = 0;
        pair->textBlock = 0;
        pair->textSize = 0;
    };
    if (KeepsShownTexts()) {
        std::vector<std::string_view> kept(count);
        for (std::size_t k = 0; k < count; ++k) kept[k] = texts.c_str() + offsets[k];
        std::vector<GameAddress> addresses;
        if (!BuildKeptTable<std::string_view>(kept, *pair, which, sizeof(KeyEntrySA), addresses)) {
            emptyPair();
            return;
        }
        KeyEntrySA* entries = host::GamePtr<KeyEntrySA>(pair->keyArray);
        for (std::size_t k = 0; k < count; ++k) {
            entries[k].text = addresses[k];
            entries[k].keyHash = static_cast<std::uint32_t>(sorted[k].key);
        }
        return;
    }

    const TableAllocator allocator;
    EngineFlag(which) = allocator.UsesEngine();
    TextsKeptFlag(which) = false;
    const GameAddress block = allocator.Allocate(texts.size());
    const GameAddress array = block ? allocator.Allocate(count * sizeof(KeyEntrySA)) : 0;
    if (!block || !array) {
        allocator.Free(block);
        emptyPair();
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

// Frees the pair's key array and, unless it belongs to the kept texts, its text block, and
// empties the pair; the San Andreas pair's count is its 16-bit field.
template <class Pair>
void EmptyPair(Pair* pair, TablePairId which) {
    if (!pair) return;
    const bool engine = EngineFlag(which);
    FreeTableBlock(pair->keyArray, engine);
    pair->keyArray = 0;
    if (!TextsKeptFlag(which)) FreeTableBlock(pair->textBlock, engine);
    pair->textBlock = 0;
    pair->keyCount = 0;
    pair->textSize = 0;
}

}  // namespace

void FreeTablePair(TablePairId which) {
    if (host::ActiveGame().textsAreBytes) {
        EmptyPair(ByteTablePair(which), which);
    } else {
        EmptyPair(WideTablePair(which), which);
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
