/*
 * Stores each distinct text given to the game exactly once in game memory, for releases that never
 * free those texts. One pool holds 16-bit texts and one holds bytes. Each pool indexes its copies
 * by address in an open-addressing table and compares probes against the copies themselves.
 * KeepTexts looks up every text, copies the ones not yet kept into one new block from
 * TableAllocator, indexes them, and points every address at a kept copy. ForgetKeptTexts empties
 * both indexes, but the copies stay allocated.
 */
#include "text/kept_texts.h"

#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/game_data.h"
#include "game/release.h"
#include "text/key_array.h"
#include "text/table_allocator.h"

namespace glossmill::text {
namespace {

// The kept texts of one width, and an index from content to the kept copy: open addressing over
// the copies' addresses, at most half full. The index holds no text of its own; a probe compares
// with the copy in game memory.
template <class Char>
class TextPool {
public:
    using View = std::basic_string_view<Char>;

    // Allocation failures in the vectors, the map or Reserve all come out as nullopt.
    std::optional<KeptBlock> Keep(std::span<const View> texts, std::span<GameAddress> addresses) {
        try {
            return KeepOrThrow(texts, addresses);
        } catch (const std::bad_alloc&) {
            return std::nullopt;
        }
    }

    // The copies are not freed; later texts just get new copies.
    void Forget() {
        slots_ = {};
        used_ = 0;
    }

private:
    static constexpr std::size_t kTerminators = sizeof(Char) == 2 ? kWideTerminators : 1;

    // What the game reads of a text: up to its first 0.
    static View Visible(View text) {
        // "AB\0C" is kept and matched as "AB".
        const std::size_t end = text.find(Char{0});
        return end == View::npos ? text : text.substr(0, end);
    }

    static std::uint64_t Hash(View text) {
        // 64-bit FNV-1a. The final shift folds high bits into the low bits that SlotOf keeps.
        std::uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a over the units
        for (const Char c : text) {
            h ^= static_cast<std::make_unsigned_t<Char>>(c);
            h *= 0x100000001B3ull;
        }
        return h ^ (h >> 29);
    }

    // Reading up to the first 0 works because every copy was written with its terminators.
    static View KeptAt(GameAddress at) {
        const Char* text = host::GamePtr<const Char>(at);
        return View(text);
    }

    std::size_t SlotOf(std::uint64_t hash) const {
        // slots_ always has a power-of-two size (64, doubled by Reserve), so the mask picks a
        // slot.
        return static_cast<std::size_t>(hash) & (slots_.size() - 1);
    }

    GameAddress Find(View text, std::uint64_t hash) const {
        if (slots_.empty()) return 0;
        // The probe ends because the table is kept at most half full, so an empty slot always
        // exists.
        for (std::size_t s = SlotOf(hash);; s = (s + 1) & (slots_.size() - 1)) {
            const GameAddress at = slots_[s];
            if (at == 0) return 0;
            // The copy ends at its first 0, which `text` does not hold: the compare stops there.
            const Char* kept = host::GamePtr<const Char>(at);
            std::size_t n = 0;
            while (n < text.size() && kept[n] == text[n]) ++n;
            // The kept copy must also end here: "AB" does not match a kept "ABC".
            if (n == text.size() && kept[n] == Char{0}) return at;
        }
    }

    void Insert(GameAddress at, std::uint64_t hash) {
        std::size_t s = SlotOf(hash);
        while (slots_[s] != 0) s = (s + 1) & (slots_.size() - 1);
        slots_[s] = at;
        ++used_;
    }

    // Room for `more` copies without passing half full; may throw std::bad_alloc.
    void Reserve(std::size_t more) {
        // With 30 used and 10 more coming, 80 > 64, so the table grows to 128 and every copy is
        // rehashed from game memory.
        std::size_t size = slots_.empty() ? 64 : slots_.size();
        while ((used_ + more) * 2 > size) size *= 2;
        if (size == slots_.size()) return;
        std::vector<GameAddress> old(size, 0);
        old.swap(slots_);
        used_ = 0;
        for (const GameAddress at : old) {
            if (at != 0) Insert(at, Hash(KeptAt(at)));
        }
    }

    std::optional<KeptBlock> KeepOrThrow(std::span<const View> texts,
                                         std::span<GameAddress> addresses) {
        // Address 0 never holds a kept copy, so it marks "not found".
        constexpr GameAddress kNew = 0;
        std::vector<std::uint64_t> hashes(texts.size());
        std::vector<GameAddress> found(texts.size(), kNew);
        std::vector<std::uint32_t> offsets(texts.size(), 0);  // of a new text, in units
        // The texts not kept yet, each once, with its place in the new block.
        std::unordered_map<View, std::uint32_t> fresh;
        std::uint64_t units = 0;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const View text = Visible(texts[i]);
            hashes[i] = Hash(text);
            found[i] = Find(text, hashes[i]);
            if (found[i] != kNew) continue;
            // Repeats in one call share an offset. With two wide terminators, "A","B","A" get
            // offsets 0, 3, 0, for 6 units.
            const auto [it, added] = fresh.emplace(text, static_cast<std::uint32_t>(units));
            if (added) units += text.size() + kTerminators;
            offsets[i] = it->second;
        }
        // The block's byte size must fit the 32-bit game address range.
        if (units > 0xFFFFFFFFu / sizeof(Char)) return std::nullopt;
        // Reserving before allocating means a bad_alloc leaves no block taken. Insert below
        // allocates nothing, so it cannot throw.
        Reserve(fresh.size());

        KeptBlock kept;
        // When every text was kept before, the result is an empty KeptBlock, not nullopt.
        if (units > 0) {
            const TableAllocator allocator;
            kept.block = allocator.Allocate(units * sizeof(Char));
            if (kept.block == 0) return std::nullopt;
            kept.units = static_cast<std::uint32_t>(units);
            Char* block = host::GamePtr<Char>(kept.block);
            // The map's iteration order does not matter: each offset was fixed when its text was
            // first seen.
            for (const auto& [text, offset] : fresh) {
                std::memcpy(block + offset, text.data(), text.size() * sizeof(Char));
                for (std::size_t t = 0; t < kTerminators; ++t) block[offset + text.size() + t] = 0;
                // The copy is the text plus 0s, so Hash(text) equals the hash Reserve recomputes
                // from the copy.
                Insert(static_cast<GameAddress>(kept.block + offset * sizeof(Char)), Hash(text));
            }
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            addresses[i] = found[i] != kNew
                               ? found[i]
                               : static_cast<GameAddress>(kept.block + offsets[i] * sizeof(Char));
        }
        return kept;
    }

    std::vector<GameAddress> slots_;
    std::size_t used_ = 0;
};

TextPool<char16_t>& WidePool() {
    static TextPool<char16_t> pool;
    return pool;
}

TextPool<char>& BytePool() {
    static TextPool<char> pool;
    return pool;
}

}  // namespace

// Texts are kept only for a recognised release that has no clear-messages function.
bool KeepsShownTexts() {
    return host::RunningRelease() != nullptr && !host::ClearMessagesOfRunningRelease();
}

std::optional<KeptBlock> KeepTexts(std::span<const std::u16string_view> texts,
                                   std::span<GameAddress> addresses) {
    return WidePool().Keep(texts, addresses);
}

std::optional<KeptBlock> KeepTexts(std::span<const std::string_view> texts,
                                   std::span<GameAddress> addresses) {
    return BytePool().Keep(texts, addresses);
}

void ForgetKeptTexts() {
    WidePool().Forget();
    BytePool().Forget();
}

}  // namespace glossmill::text
