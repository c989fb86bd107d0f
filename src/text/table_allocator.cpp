/*
 * Allocates and frees table blocks through the engine functions found when the allocator is built,
 * or through the plug-in's own array allocation when there are none. FreeTableBlock instead relies
 * on a recorded flag.
 */
#include "text/table_allocator.h"

#include <limits>

#include "game/games.h"

namespace glossmill::text {

TableAllocator::TableAllocator() : engine_(GameEngineFunctions()) {}

GameAddress TableAllocator::Allocate(std::uint64_t bytes) const {
    // A size of zero or one above 32 bits returns 0, the failure value.
    if (bytes == 0 || bytes > std::numeric_limits<std::uint32_t>::max()) return 0;
    const auto size = static_cast<std::uint32_t>(bytes);
    if (!engine_) return host::OwnArrayAllocate(size);
    const auto& hint = host::ActiveGame().engineAllocator.allocateHint;
    return hint ? host::CallGameAllocateWithHint(engine_->allocate, size, *hint)
                : host::CallGameAllocate(engine_->allocate, size);
}

void TableAllocator::Free(GameAddress block) const {
    if (block == 0) return;
    if (engine_)
        host::CallGameFree(engine_->free, block);
    else
        host::OwnArrayFree(block);
}

void FreeTableBlock(GameAddress block, bool engineAllocated) {
    if (block == 0) return;
    if (!engineAllocated) {
        host::OwnArrayFree(block);
        return;
    }
    if (const auto engine = GameEngineFunctions()) host::CallGameFree(engine->free, block);
}

}  // namespace glossmill::text
