// The rows of one read of the CSV file as the scan finds them, each with its table, grouped by
// table at the end into the rows' one block: MAIN first, then the mission tables ordered by name.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sources/text_rows.h"

namespace glossmill::sources {

class RowCollector {
public:
    explicit RowCollector(std::u16string_view text);

    void Add(std::u16string_view table, std::u16string_view key, std::u16string_view text) {
        found_.push_back(FoundRow{{key, text}, TableOf(table)});
    }

    // The rows grouped by table, with the blocks they point into: the text's, and those of the
    // values that grew when unquoted.
    TextRows Assemble(std::unique_ptr<char16_t[]> textBlock,
                      std::vector<std::unique_ptr<char16_t[]>> grownBlocks,
                      std::u16string_view text);

private:
    struct Table {
        std::u16string_view name;  // its first row's table field, kept with the text
        // A copy to compare with: the first row may lie far back in the text, out of the cache.
        std::u16string copy;
        std::size_t count;
    };
    struct FoundRow {
        TextRow row;
        std::uint32_t table;
    };

    // A table name as a key. Names of up to 8 units (every name the games use) are packed into
    // two words, whose comparison is the names'. A longer name keeps its hash, and a match of
    // keys is checked unit by unit.
    struct NameKey {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        std::size_t size = 0;
        bool operator==(const NameKey&) const = default;
    };
    static constexpr std::size_t kPackedUnits = 8;
    // The masks that keep the first n units of a packed name, per word of 4 units.
    static const std::uint64_t kNameMasks[kPackedUnits + 1][2];

    NameKey KeyOf(std::u16string_view name) const {
        NameKey key;
        key.size = name.size();
        if (name.size() > kPackedUnits) {
            std::uint64_t h = 14695981039346656037u;  // FNV-1a
            for (char16_t u : name) h = (h ^ u) * 1099511628211u;
            key.low = h;
            return key;
        }
        const auto at = reinterpret_cast<std::uintptr_t>(name.data());
        if (std::endian::native == std::endian::little && at >= textBegin_ && at <= textLast_) {
            // Inside the text with 8 units to spare: one load of 8 units, the rest masked off.
            std::memcpy(&key.low, name.data(), 8);
            std::memcpy(&key.high, name.data() + 4, 8);
            key.low &= kNameMasks[name.size()][0];
            key.high &= kNameMasks[name.size()][1];
        } else {
            char16_t units[kPackedUnits] = {};
            std::copy(name.begin(), name.end(), units);
            std::memcpy(&key.low, units, 8);
            std::memcpy(&key.high, units + 4, 8);
        }
        return key;
    }

    static std::size_t SlotHash(const NameKey& key) {
        std::uint64_t h =
            (key.low * 0x9E3779B97F4A7C15u) ^ (key.high * 0xC2B2AE3D27D4EB4Fu) ^ key.size;
        return static_cast<std::size_t>(h ^ (h >> 32));
    }

    // The index of the table of this name, created on its first row. Rows of one table are often
    // far apart (the key catalogue sorts by key), so a table is found by its name in an
    // open-addressed index rather than by comparing with the previous row's table alone. The
    // index holds only table numbers, and the keys lie beside the tables, so that both stay
    // small enough to remain in the nearest cache while the text streams past.
    std::uint32_t TableOf(std::u16string_view name) {
        const NameKey key = KeyOf(name);
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = SlotHash(key) & mask;
        for (; slots_[at] != 0; at = (at + 1) & mask) {
            const std::uint32_t index = slots_[at] - 1;
            if (keys_[index] == key && (key.size <= kPackedUnits || tables_[index].copy == name)) {
                return index;
            }
        }
        tables_.push_back(Table{name, std::u16string(name), 0});
        keys_.push_back(key);
        const auto index = static_cast<std::uint32_t>(tables_.size() - 1);
        slots_[at] = index + 1;
        // At most an eighth full, so that nearly every name is found in its own slot.
        if (tables_.size() * 8 > slots_.size()) Rehash();
        return index;
    }

    void Insert(std::uint32_t index);
    // Rebuilds the index with room for 32 times the tables known.
    void Rehash();

    // Where a name may be loaded 8 units at once: from the text's start to 8 units before its end.
    std::uintptr_t textBegin_ = 1;
    std::uintptr_t textLast_ = 0;
    std::vector<Table> tables_;
    std::vector<NameKey> keys_;  // of each table, by its index
    // Per slot: a table's index + 1, or 0 for a free slot.
    std::vector<std::uint32_t> slots_;
    std::vector<FoundRow> found_;
};

}  // namespace glossmill::sources
