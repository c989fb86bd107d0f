// The allocator of the blocks that the plug-in hands the game (key arrays, text blocks, kept
// texts): the game's engine allocator once the game has set it up, else the plug-in's own array
// allocation. The blocks of one table come from one allocator, which records which for the free.
#pragma once

#include <cstdint>
#include <optional>

#include "text/game_structs.h"

namespace glossmill::text {

class TableAllocator {
public:
    TableAllocator();
    bool UsesEngine() const { return engine_.has_value(); }

    // 0 when the allocation fails or the size does not fit the game's 32-bit sizes.
    GameAddress Allocate(std::uint64_t bytes) const;
    void Free(GameAddress block) const;

private:
    std::optional<EngineFunctions> engine_;
};

// Frees a block with the allocator that made it (`engineAllocated`). Without the engine object its
// free function is out of reach; handing the block to the plug-in's own deallocation would
// corrupt the heap, so it is let go.
void FreeTableBlock(GameAddress block, bool engineAllocated);

}  // namespace glossmill::text
