// San Andreas's own search of a text table, as the game runs it on the tables in its text manager
// object (CKeyArray::Search at 0x6A0000 and its BinarySearch, per the reversal of the game): the
// key array's entries of 8 bytes sorted by key hash, searched with 16-bit signed indices, and the
// found entry's first field returned as the text's address. Other plug-ins call the game's search
// on the game's tables, so a table that it cannot read is broken for them. Only for 32-bit
// processes, where a game address is the pointer.
#pragma once

#include <cstdint>
#include <cstring>

namespace glossmill::testing {

// The pair descriptor at `pair` (key array pointer, 16-bit count, ...) searched for `hash`; the
// entry's first field, or 0 when no entry holds the hash.
inline std::uint32_t GameKeyArraySearchSA(std::uint32_t pair, std::uint32_t hash) {
    const auto* descriptor = reinterpret_cast<const unsigned char*>(std::uintptr_t{pair});
    std::uint32_t entries;
    std::uint16_t count;
    std::memcpy(&entries, descriptor, 4);
    std::memcpy(&count, descriptor + 4, 2);
    const auto* base = reinterpret_cast<const unsigned char*>(std::uintptr_t{entries});
    std::int16_t first = 0;
    auto last = static_cast<std::int16_t>(count - 1);
    while (first <= last) {
        const auto middle = static_cast<std::int16_t>((first + last) >> 1);
        std::uint32_t text, entryHash;
        std::memcpy(&text, base + 8 * middle, 4);
        std::memcpy(&entryHash, base + 8 * middle + 4, 4);
        if (hash == entryHash) return text;
        if (hash > entryHash)
            first = static_cast<std::int16_t>(middle + 1);
        else
            last = static_cast<std::int16_t>(middle - 1);
    }
    return 0;
}

}  // namespace glossmill::testing
