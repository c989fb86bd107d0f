// The game memory of the 64-bit builds (tests, benchmarks, the tool), which have no game: a game
// address is an offset into a stand-in window of 4 GiB reserved on first use, and the game's
// functions are host functions placed at game addresses.
#include "standin/stand_in_memory.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <map>

#include "game/game_memory.h"
#include "platform/os.h"

#if UINTPTR_MAX > 0xFFFFFFFFu  // the 32-bit builds run inside the game, or a process shaped like it

namespace glossmill::host {

namespace {

constexpr std::uint64_t kWindowSize = 0x100000000ull;
// The own allocations of the stand-in live high in the window, away from every game address.
constexpr GameAddress kHeapStart = 0xC0000000u;
constexpr GameAddress kHeapEnd = 0xFFFF0000u;

// The window is backed in granules of 64 KiB as they are first used, so that on Windows, where
// reserved memory must be committed before use, only the pages in use count against the system's
// commit limit.
constexpr unsigned kGranuleBits = 16;
constexpr std::size_t kGranules = kWindowSize >> kGranuleBits;

struct StandIn {
    unsigned char* window = nullptr;
    std::bitset<kGranules> committed;
    GameAddress heapNext = kHeapStart;
    std::map<GameAddress, std::size_t> liveBlocks;
    std::map<GameAddress, StandInFunction> functions;
};

StandIn& State() {
    static StandIn state;
    return state;
}

unsigned char* Window() {
    StandIn& s = State();
    if (!s.window) s.window = static_cast<unsigned char*>(os::ReserveMemory(kWindowSize));
    return s.window;
}

// Backs [address, address + size) of the window; false when the system refused.
bool Commit(GameAddress address, std::uint64_t size) {
    StandIn& s = State();
    const std::uint64_t last = std::min<std::uint64_t>(address + size, kWindowSize) - 1;
    for (std::uint64_t g = address >> kGranuleBits; g <= last >> kGranuleBits; ++g) {
        if (s.committed[g]) continue;
        if (!os::CommitMemory(s.window + (g << kGranuleBits), std::size_t{1} << kGranuleBits)) {
            return false;
        }
        s.committed[g] = true;
    }
    return true;
}

const StandInFunction* FindFunction(GameAddress address) {
    auto& f = State().functions;
    auto it = f.find(address);
    return it == f.end() ? nullptr : &it->second;
}

}  // namespace

void* GameToHost(GameAddress address) {
    if (address == 0) return nullptr;
    unsigned char* w = Window();
    // A structure of the game starts at the address and is smaller than a granule: the granule
    // after the address's own is backed too.
    if (!w || !Commit(address, std::uint64_t{1} << kGranuleBits)) return nullptr;
    return w + address;
}

GameAddress HostToGame(const void* pointer) {
    if (!pointer) return 0;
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

void CallGameClearMessages(GameAddress function, std::optional<std::uint8_t> byte) {
    const StandInFunction* f = FindFunction(function);
    if (f && f->clearMessages) f->clearMessages(byte);
}

GameAddress CallGameLookup(GameAddress function, GameAddress object, const char* key) {
    const StandInFunction* f = FindFunction(function);
    return f && f->lookup ? f->lookup(object, key) : 0;
}

GameAddress StandInHeapAllocate(std::size_t bytes) {
    StandIn& s = State();
    if (!Window()) return 0;
    if (s.liveBlocks.empty()) s.heapNext = kHeapStart;  // everything was freed: start over
    const std::uint64_t size = (bytes + 15) & ~std::uint64_t{15};
    if (size == 0 || s.heapNext + size > kHeapEnd) return 0;
    const GameAddress at = s.heapNext;
    if (!Commit(at, size)) return 0;
    s.heapNext = static_cast<GameAddress>(s.heapNext + size);
    s.liveBlocks[at] = static_cast<std::size_t>(size);
    return at;
}

void StandInHeapFree(GameAddress pointer) {
    StandIn& s = State();
    auto it = s.liveBlocks.find(pointer);
    if (it == s.liveBlocks.end()) return;
    // Give the pages back so that a freed table cannot be read by accident.
    std::memset(GameToHost(pointer), 0xDD, it->second);
    s.liveBlocks.erase(it);
}

GameAddress FunctionAddress(const void* function) {
    return static_cast<GameAddress>(reinterpret_cast<std::uintptr_t>(function));
}

void PlaceStandInFunction(GameAddress address, StandInFunction function) {
    State().functions[address] = std::move(function);
}

void ResetStandInGame() {
    StandIn& s = State();
    if (s.window) os::ReleaseMemory(s.window, kWindowSize);
    s.window = nullptr;
    s.committed.reset();
    s.heapNext = kHeapStart;
    s.liveBlocks.clear();
    s.functions.clear();
}

}  // namespace glossmill::host

#endif
