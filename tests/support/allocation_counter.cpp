#include "support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Every replaceable form but the aligned ones goes through here, so that each block is freed by
// the allocator that made it.
// GCC cannot see that these operators pair malloc with free, and would warn at every delete.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
std::atomic<unsigned long> g_allocations{0};
std::atomic<bool> g_failAllocations{false};  // the plug-in's own memory runs out
void* CountedAllocate(std::size_t size) noexcept {
    ++g_allocations;
    if (g_failAllocations) return nullptr;
    return std::malloc(size ? size : 1);
}
}  // namespace
void* operator new(std::size_t size) {
    if (void* p = CountedAllocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = CountedAllocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAllocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAllocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace glossmill::testing {

unsigned long AllocationCount() {
    return g_allocations.load();
}

void FailAllocations(bool fail) {
    g_failAllocations = fail;
}

}  // namespace glossmill::testing
