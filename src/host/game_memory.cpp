#include "host/game_memory.h"

#include <cstring>
#include <new>

#if !defined(_WIN32) && UINTPTR_MAX > 0xFFFFFFFFu
#include <sys/mman.h>

#include <map>
#define GLOSSMILL_STAND_IN_WINDOW 1
#endif

namespace glossmill::host {

#if defined(GLOSSMILL_STAND_IN_WINDOW)
namespace {

// The window spans every 32-bit address, so any such offset lands inside it.
constexpr std::uint64_t kWindowSize = 0x100000000ull;
// The own allocations of the stand-in live high in the window, away from every game address.
constexpr GameAddress kHeapStart = 0xC0000000u;
constexpr GameAddress kHeapEnd = 0xFFFF0000u;

struct StandIn {
    unsigned char* window = nullptr;
    GameAddress heapNext = kHeapStart;
    std::map<GameAddress, std::size_t> liveBlocks;
    std::map<GameAddress, StandInFunction> functions;
    // A value of -1 allows any number of own allocations, 0 refuses all of them, and a positive
    // count allows that many more; it is set only through SetOwnAllocationLimitForTests.
    long allocationsAllowed = -1;
};

StandIn& State() {
    static StandIn state;
    return state;
}

unsigned char* Window() {
    StandIn& s = State();
    if (!s.window) {
        // Anonymous pages take memory only when touched, and MAP_NORESERVE skips reserving swap
        // for the whole 4 GiB. A failed mapping leaves window null, so a later call tries again
        // and GameToHost returns null meanwhile.
        void* p = mmap(nullptr, kWindowSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        s.window = p == MAP_FAILED ? nullptr : static_cast<unsigned char*>(p);
    }
    return s.window;
}

const StandInFunction* FindFunction(GameAddress address) {
    auto& f = State().functions;
    auto it = f.find(address);
    return it == f.end() ? nullptr : &it->second;
}

}  // namespace

void* GameToHost(GameAddress address) {
    // Game address 0 stays a null pointer rather than becoming the window's first byte.
    if (address == 0) return nullptr;
    unsigned char* w = Window();
    return w ? w + address : nullptr;
}

GameAddress HostToGame(const void* pointer) {
    if (!pointer) return 0;
    // The game address is the pointer's offset from the window base.
    return static_cast<GameAddress>(static_cast<const unsigned char*>(pointer) - Window());
}

GameAddress CallGameAllocate(GameAddress function, std::uint32_t size) {
    const StandInFunction* f = FindFunction(function);
    return f && f->allocate ? f->allocate(size, 0) : 0;
}

GameAddress CallGameAllocateWithHint(GameAddress function, std::uint32_t size, std::uint32_t hint) {
    const StandInFunction* f = FindFunction(function);
    return f && f->allocate ? f->allocate(size, hint) : 0;
}

void CallGameFree(GameAddress function, GameAddress pointer) {
    const StandInFunction* f = FindFunction(function);
    if (f && f->free) f->free(pointer);
}

std::uint32_t CallGameKeyHash(GameAddress function, const char* key) {
    const StandInFunction* f = FindFunction(function);
    return f && f->keyHash ? f->keyHash(key) : 0;
}

GameAddress OwnArrayAllocate(std::size_t bytes) {
    StandIn& s = State();
    if (s.allocationsAllowed == 0) return 0;
    if (s.allocationsAllowed > 0) --s.allocationsAllowed;
    if (!Window()) return 0;
    if (s.liveBlocks.empty()) s.heapNext = kHeapStart;  // everything was freed: start over
    // Sizes round up to a multiple of 16: 1 and 16 both take 16, and 17 takes 32. A size of 0
    // stays 0 and is refused below.
    const std::uint64_t size = (bytes + 15) & ~std::uint64_t{15};
    if (size == 0 || s.heapNext + size > kHeapEnd) return 0;
    const GameAddress at = s.heapNext;
    // Freed blocks are not reused until every block is freed, so addresses only grow until then.
    s.heapNext = static_cast<GameAddress>(s.heapNext + size);
    s.liveBlocks[at] = static_cast<std::size_t>(size);
    return at;
}

void OwnArrayFree(GameAddress pointer) {
    StandIn& s = State();
    auto it = s.liveBlocks.find(pointer);
    // An unknown or already freed address is ignored.
    if (it == s.liveBlocks.end()) return;
    // Give the pages back so that a freed table cannot be read by accident.
    std::memset(GameToHost(pointer), 0xDD, it->second);
    s.liveBlocks.erase(it);
}

GameAddress FunctionAddress(const void* function) {
    // The host pointer is cut to the width of GameAddress.
    return static_cast<GameAddress>(reinterpret_cast<std::uintptr_t>(function));
}

void PlaceStandInFunction(GameAddress address, StandInFunction function) {
    State().functions[address] = std::move(function);
}

void ResetStandInGame() {
    StandIn& s = State();
    // On next use the window is mapped anew and zero-filled, and the limit again allows any number
    // of allocations.
    if (s.window) munmap(s.window, kWindowSize);
    s.window = nullptr;
    s.heapNext = kHeapStart;
    s.liveBlocks.clear();
    s.functions.clear();
    s.allocationsAllowed = -1;
}

void SetOwnAllocationLimitForTests(long allowed) {
    State().allocationsAllowed = allowed;
}

#else  // inside a 32-bit process: game addresses are pointers

void* GameToHost(GameAddress address) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(address));
}

GameAddress HostToGame(const void* pointer) {
    return static_cast<GameAddress>(reinterpret_cast<std::uintptr_t>(pointer));
}

GameAddress CallGameAllocate(GameAddress function, std::uint32_t size) {
    using Allocate = void*(__attribute__((cdecl))*)(std::uint32_t);
    // The address is cast to a cdecl function pointer with the matching arguments and called
    // directly.
    return HostToGame(reinterpret_cast<Allocate>(static_cast<std::uintptr_t>(function))(size));
}

GameAddress CallGameAllocateWithHint(GameAddress function, std::uint32_t size, std::uint32_t hint) {
    using Allocate = void*(__attribute__((cdecl))*)(std::uint32_t, std::uint32_t);
    return HostToGame(
        reinterpret_cast<Allocate>(static_cast<std::uintptr_t>(function))(size, hint));
}

void CallGameFree(GameAddress function, GameAddress pointer) {
    using Free = void(__attribute__((cdecl))*)(void*);
    reinterpret_cast<Free>(static_cast<std::uintptr_t>(function))(GameToHost(pointer));
}

std::uint32_t CallGameKeyHash(GameAddress function, const char* key) {
    using KeyHash = std::uint32_t(__attribute__((cdecl))*)(const char*);
    return reinterpret_cast<KeyHash>(static_cast<std::uintptr_t>(function))(key);
}

GameAddress OwnArrayAllocate(std::size_t bytes) {
    // nothrow new gives null on failure, and null becomes game address 0.
    return HostToGame(new (std::nothrow) unsigned char[bytes]);
}

void OwnArrayFree(GameAddress pointer) {
    delete[] static_cast<unsigned char*>(GameToHost(pointer));
}

GameAddress FunctionAddress(const void* function) {
    return HostToGame(function);
}

#endif

}  // namespace glossmill::host
