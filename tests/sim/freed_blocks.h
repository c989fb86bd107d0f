// The blocks freed in the game process while a test watches: the engine allocator's and the
// plug-in's own heap's (the process's operator delete), each filled with 0xDD before it is given
// back, so that a text read after its free shows, and recorded, so that a test can tell whether
// the block holding a text the game was given went back at any time.
#pragma once

#include <cstddef>

namespace glossmill::sim {

// Starts recording (and forgets what was recorded before).
void WatchFrees();
void StopWatchingFrees();
// Called by the stand-in allocators: a block [p, p + size) is about to be freed.
void NoteFreed(void* p, std::size_t size);
// Whether `p` lies inside a block freed since WatchFrees.
bool WasFreed(const void* p);
// Whether more blocks were freed than the record holds (then WasFreed cannot be trusted).
bool FreedRecordOverflowed();

}  // namespace glossmill::sim
