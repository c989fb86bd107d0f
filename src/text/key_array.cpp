#include "text/key_array.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "host/games.h"
#include "host/key_hash.h"
#include "text/game_encoding.h"
#include "text/game_structs.h"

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
        const auto& hint = host::ActiveGame().engine.allocateHint;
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

TablePair* PairOf(TablePairId which) {
    const host::Game game = host::ActiveGame().game;
    if (game == host::Game::III) {
        auto* m = GameTextManager<TextManagerIII>();
        return m && which == TablePairId::Main ? &m->main : nullptr;
    }
    auto* m = GameTextManager<TextManagerVC>();
    if (!m) return nullptr;
    return which == TablePairId::Main ? &m->main : &m->mission;
}

TablePairSA* PairOfSA(TablePairId which) {
    auto* m = GameTextManager<TextManagerSA>();
    if (!m) return nullptr;
    return which == TablePairId::Main ? &m->main : &m->mission;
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
// find it, nor the keys around it. Of rows whose keys the search cannot tell apart only the first
// in the file is kept: which of several equal entries a binary search lands on depends on the
// rest of the table, so a later row for the same key would win or lose by chance.
struct SortedWide {
    std::uint64_t order;
    std::uint32_t index;
};

std::vector<SortedWide> SortWide(std::span<const sources::TextRow> rows) {
    std::vector<SortedWide> sorted(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        char bytes[8];
        KeyBytes(rows[i].key, bytes);
        sorted[i] = {SearchOrder(bytes), static_cast<std::uint32_t>(i)};
    }
    std::sort(sorted.begin(), sorted.end(), [](const SortedWide& a, const SortedWide& b) {
        return a.order != b.order ? a.order < b.order : a.index < b.index;
    });
    sorted.erase(
        std::unique(sorted.begin(), sorted.end(),
                    [](const SortedWide& a, const SortedWide& b) { return a.order == b.order; }),
        sorted.end());
    return sorted;
}

// San Andreas: each row's key hash is computed once, then the entries are sorted by it; of rows
// with the same key hash the first in the file is kept. At most `limit` rows are kept, the first
// ones in the file.
struct SortedHash {
    std::uint32_t hash;
    std::uint32_t index;
};

std::vector<SortedHash> SortByHash(std::span<const sources::TextRow> rows, std::size_t limit) {
    std::vector<SortedHash> sorted(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        sorted[i] = {KeyValue(rows[i].key), static_cast<std::uint32_t>(i)};
    }
    const auto byHash = [](const SortedHash& a, const SortedHash& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.index < b.index;
    };
    std::sort(sorted.begin(), sorted.end(), byHash);
    sorted.erase(
        std::unique(sorted.begin(), sorted.end(),
                    [](const SortedHash& a, const SortedHash& b) { return a.hash == b.hash; }),
        sorted.end());
    if (sorted.size() > limit) {
        std::sort(sorted.begin(), sorted.end(),
                  [](const SortedHash& a, const SortedHash& b) { return a.index < b.index; });
        sorted.resize(limit);
        std::sort(sorted.begin(), sorted.end(), byHash);
    }
    return sorted;
}

void BuildWide(std::span<const sources::TextRow> rows, TablePairId which) {
    TablePair* pair = PairOf(which);
    if (!pair) return;

    const std::vector<SortedWide> sorted = SortWide(rows);
    std::uint64_t totalUnits = 0;
    for (const SortedWide& s : sorted) totalUnits += rows[s.index].text.size() + 1;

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
        const sources::TextRow& row = rows[sorted[k].index];
        KeyEntry& entry = entries[k];
        KeyBytes(row.key, entry.key);
        entry.text = static_cast<GameAddress>(block + cursor * sizeof(char16_t));
        // The whole stored text and its terminator: the game reads up to the first 0 unit, so a 0
        // inside the text ends it there, and the units after it stay in the block unread.
        std::memcpy(texts + cursor, row.text.data(), row.text.size() * sizeof(char16_t));
        texts[cursor + row.text.size()] = u'\0';
        cursor += row.text.size() + 1;
    }
}

constexpr std::size_t kMaxRowsSA = 0xFFFF;  // the game's 16-bit key count

void BuildBytes(std::span<const sources::TextRow> rows, TablePairId which) {
    TablePairSA* pair = PairOfSA(which);
    if (!pair) return;

    const std::vector<SortedHash> sorted = SortByHash(rows, kMaxRowsSA);
    const std::size_t count = sorted.size();

    std::string texts;
    std::vector<std::uint32_t> offsets(count);
    for (std::size_t k = 0; k < count; ++k) {
        offsets[k] = static_cast<std::uint32_t>(texts.size());
        AppendGameEncoding(rows[sorted[k].index].text, texts);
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
        entries[k].textOffset = offsets[k];
        entries[k].keyHash = sorted[k].hash;
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void BuildKeyArray(std::span<const sources::TextRow> rows, TablePairId which) {
    if (rows.empty()) return;
    // The order of the entries (and San Andreas's texts) is prepared in the plug-in's memory
    // before the game's blocks are taken. When that memory runs out, nothing has been taken and
    // the pair stays empty; nothing is thrown into the game.
    try {
        if (host::ActiveGame().textsAreBytes) {
            BuildBytes(rows, which);
        } else {
            BuildWide(rows, which);
        }
    } catch (const std::bad_alloc&) {
    }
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

// The blocks a pair held before its last retirement, still alive.
struct Retired {
    GameAddress keyArray = 0;
    GameAddress textBlock = 0;
    bool engine = false;
};
Retired g_retired[2];

template <class Pair>
void RetirePair(Pair* pair, TablePairId which) {
    if (!pair || (pair->keyArray == 0 && pair->textBlock == 0)) return;
    Retired& old = g_retired[which == TablePairId::Main ? 0 : 1];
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
        RetirePair(PairOfSA(which), which);
    } else {
        RetirePair(PairOf(which), which);
    }
}

void FreeTablePair(TablePairId which) {
    const bool engine = EngineFlag(which);
    if (host::ActiveGame().textsAreBytes) {
        EmptyPair(PairOfSA(which), engine);
    } else {
        EmptyPair(PairOf(which), engine);
    }
}

std::vector<std::uint32_t> KeyArrayOrder(std::span<const sources::TextRow> rows) {
    std::vector<std::uint32_t> order;
    order.reserve(rows.size());
    if (host::ActiveGame().textsAreBytes) {
        for (const SortedHash& s : SortByHash(rows, rows.size())) order.push_back(s.index);
    } else {
        for (const SortedWide& s : SortWide(rows)) order.push_back(s.index);
    }
    return order;
}

void ForgetRetiredTablesForTests() {
    g_retired[0] = {};
    g_retired[1] = {};
}

bool IsEngineAllocated(TablePairId which) {
    return EngineFlag(which);
}

std::uint32_t KeyValue(std::u16string_view key) {
    std::string narrowed(key.size(), '\0');
    for (std::size_t i = 0; i < key.size(); ++i) narrowed[i] = static_cast<char>(key[i] & 0xFF);

    if (narrowed.size() >= 3 && narrowed[0] == '0' && (narrowed[1] == 'x' || narrowed[1] == 'X')) {
        // As the unsigned-long conversion in base 16 reads it, with a 32-bit unsigned long.
        std::uint64_t value = 0;
        for (std::size_t i = 2; i < narrowed.size(); ++i) {
            const int d = HexDigit(narrowed[i]);
            if (d < 0) break;
            value = std::min<std::uint64_t>(value * 16 + static_cast<unsigned>(d), 0x100000000ull);
        }
        return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
    }
    return host::GameKeyHash(narrowed.c_str());
}

}  // namespace glossmill::text
