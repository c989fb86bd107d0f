// The key catalogue's index of its rows by table and key hash.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace glossmill::gxt {

// Finds the row of a (table, key hash) pair: open addressing over a power-of-two table, kept at
// most three quarters full; a slot holds the key beside its row, so that a probe reads one place.
class RowIndex {
public:
    explicit RowIndex(std::size_t expected) {
        Resize(std::max<std::size_t>(16, expected + expected / 2));
    }

    // The row for `key`, or `next` after recording it as the key's row.
    std::uint32_t FindOrAdd(std::uint64_t key, std::uint32_t next) {
        if ((count_ + 1) * 4 > slots_.size() * 3) Resize(slots_.size() * 2);
        std::size_t slot = Slot(key);
        while (slots_[slot].row != kEmpty) {
            if (slots_[slot].key == key) return slots_[slot].row;
            slot = (slot + 1) & (slots_.size() - 1);
        }
        slots_[slot] = Entry{key, next};
        ++count_;
        return next;
    }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    struct Entry {
        std::uint64_t key = 0;
        std::uint32_t row = kEmpty;
    };

    std::size_t Slot(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    void Resize(std::size_t wanted) {
        std::size_t size = 16;
        int bits = 4;
        while (size < wanted) size <<= 1, ++bits;
        std::vector<Entry> old(size);
        old.swap(slots_);
        shift_ = 64 - bits;
        for (const Entry& e : old) {
            if (e.row == kEmpty) continue;
            std::size_t slot = Slot(e.key);
            while (slots_[slot].row != kEmpty) slot = (slot + 1) & (slots_.size() - 1);
            slots_[slot] = e;
        }
    }

    std::vector<Entry> slots_;
    std::size_t count_ = 0;
    int shift_ = 60;
};

}  // namespace glossmill::gxt
