#include "support/own_heap.h"

#include "game/game_memory.h"
#include "standin/stand_in_memory.h"

#if UINTPTR_MAX > 0xFFFFFFFFu  // inside a 32-bit process it is the process's own heap

namespace glossmill {
namespace {

long g_allowed = -1;

}  // namespace

void testing::LimitOwnAllocations(long allowed) {
    g_allowed = allowed;
}

host::GameAddress host::OwnArrayAllocate(std::size_t bytes) {
    if (g_allowed == 0) return 0;
    if (g_allowed > 0) --g_allowed;
    return StandInHeapAllocate(bytes);
}

void host::OwnArrayFree(GameAddress pointer) {
    StandInHeapFree(pointer);
}

}  // namespace glossmill

#endif
