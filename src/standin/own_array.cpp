// The plug-in's own array allocation in the 64-bit builds: the stand-in game's heap. In a file of
// its own so that the test programs can link a stand-in in its place that fails when asked to
// (tests/support/own_heap.h).
#include "game/game_memory.h"
#include "standin/stand_in_memory.h"

#if UINTPTR_MAX > 0xFFFFFFFFu  // inside a 32-bit process it is the process's own heap

namespace glossmill::host {

GameAddress OwnArrayAllocate(std::size_t bytes) {
    return StandInHeapAllocate(bytes);
}

void OwnArrayFree(GameAddress pointer) {
    StandInHeapFree(pointer);
}

}  // namespace glossmill::host

#endif
