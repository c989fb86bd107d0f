/*
 * In 32-bit builds, converts between game addresses and pointers with plain casts, and calls the
 * game's functions by casting their addresses to function pointers of the matching convention. The
 * plug-in's own arrays come from nothrow new and go back through delete[], so OwnArrayFree takes
 * only results of OwnArrayAllocate, or 0.
 */
#include "game/game_memory.h"

#include <new>

// Inside a 32-bit process (the plug-ins and the game simulation) game addresses are pointers. The
// 64-bit builds have no game: their game memory is the stand-in window
// (standin/stand_in_memory.cpp).
#if UINTPTR_MAX <= 0xFFFFFFFFu

namespace glossmill::host {

void* GameToHost(GameAddress address) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(address));
}

GameAddress HostToGame(const void* pointer) {
    return static_cast<GameAddress>(reinterpret_cast<std::uintptr_t>(pointer));
}

GameAddress CallGameAllocate(GameAddress function, std::uint32_t size) {
    using Allocate = void*(__attribute__((cdecl))*)(std::uint32_t);
    return HostToGame(reinterpret_cast<Allocate>(static_cast<std::uintptr_t>(function))(size));
}

// The size and then the hint go on the stack as two cdecl arguments.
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

// An empty optional calls the function with no argument. A value is passed only for a game whose
// function takes a byte.
void CallGameClearMessages(GameAddress function, std::optional<std::uint8_t> byte) {
    const auto at = static_cast<std::uintptr_t>(function);
    if (byte) {
        // A bool argument: one 32-bit stack slot, whose low byte the game reads.
        using Clear = void(__attribute__((cdecl))*)(std::uint32_t);
        reinterpret_cast<Clear>(at)(*byte);
    } else {
        using Clear = void(__attribute__((cdecl))*)();
        reinterpret_cast<Clear>(at)();
    }
}

GameAddress CallGameLookup(GameAddress function, GameAddress object, const char* key) {
    using Lookup = const void*(__attribute__((thiscall))*)(void*, const char*);
    // The object goes in ECX and the key on the stack, which the callee removes. A null result
    // becomes 0.
    return HostToGame(
        reinterpret_cast<Lookup>(static_cast<std::uintptr_t>(function))(GameToHost(object), key));
}

GameAddress OwnArrayAllocate(std::size_t bytes) {
    // On failure nothrow new gives null, which becomes the 0 that callers test for.
    return HostToGame(new (std::nothrow) unsigned char[bytes]);
}

void OwnArrayFree(GameAddress pointer) {
    // delete[] of a null pointer does nothing, so freeing 0 has no effect.
    delete[] static_cast<unsigned char*>(GameToHost(pointer));
}

GameAddress FunctionAddress(const void* function) {
    return HostToGame(function);
}

}  // namespace glossmill::host

#endif
