/*
 * Replaces the process's global operator new and delete with a heap that keeps each block's size
 * in a 16-byte header in front of it. While watching is on, each free reads that size, fills the
 * block with 0xDD and records its address range before the memory goes back to malloc. WasFreed
 * then checks a pointer against the recorded ranges.
 */
#include "sim/freed_blocks.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace glossmill::sim {
namespace {

struct Range {
    std::uintptr_t begin, end;
};

// A fixed record: noting a free must not allocate (it runs inside operator delete).
constexpr std::size_t kRecorded = 1 << 16;
// Half-open ranges in the order of their frees; only the first g_count entries hold data.
Range g_freed[kRecorded];
std::size_t g_count = 0;
bool g_watching = false;
bool g_overflowed = false;

}  // namespace

void WatchFrees() {
    g_count = 0;
    g_overflowed = false;
    g_watching = true;
}

void StopWatchingFrees() {
    g_watching = false;
}

// The fill happens even once the record is full, so a read after the free still shows 0xDD.
void NoteFreed(void* p, std::size_t size) {
    if (!g_watching || !p) return;
    std::memset(p, 0xDD, size);
    if (g_count == kRecorded) {
        g_overflowed = true;
        return;
    }
    const auto begin = reinterpret_cast<std::uintptr_t>(p);
    g_freed[g_count++] = {begin, begin + size};
}

// A linear scan: a block at 0x1000 of size 8 covers 0x1000 to 0x1007, not 0x1008.
bool WasFreed(const void* p) {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    for (std::size_t i = 0; i < g_count; ++i) {
        if (at >= g_freed[i].begin && at < g_freed[i].end) return true;
    }
    return false;
}

bool FreedRecordOverflowed() {
    return g_overflowed;
}

}  // namespace glossmill::sim

// The process's heap: each block carries its size in front of it, so that a watched free knows
// what to fill and record.
namespace {

constexpr std::size_t kHeader = 16;

// The size goes in the header's first bytes, and the caller gets the block plus 16.
void* Allocate(std::size_t size) {
    void* block = std::malloc(size + kHeader);
    if (!block) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    return static_cast<char*>(block) + kHeader;
}

void Free(void* p) {
    if (!p) return;
    char* block = static_cast<char*>(p) - kHeader;
    glossmill::sim::NoteFreed(p, *reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
// The nothrow forms turn Allocate's bad_alloc into nullptr.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    Free(p);
}
void operator delete[](void* p) noexcept {
    Free(p);
}
// The size passed in is ignored; the header's size is used.
void operator delete(void* p, std::size_t) noexcept {
    Free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Free(p);
}
