// Access to the game's memory by 32-bit game address.
//
// Inside the game (and the 32-bit simulation) a game address is the pointer itself. The 64-bit
// builds of the tests, benchmarks and tool have no game: there a game address is an offset into a
// stand-in window of 4 GiB (standin/stand_in_memory.h), so that the same code reads and writes
// the same structures, 32-bit pointers included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace glossmill::host {

using GameAddress = std::uint32_t;

constexpr bool kInGameProcess = sizeof(void*) == 4;

void* GameToHost(GameAddress address);
GameAddress HostToGame(const void* pointer);

template <class T>
T* GamePtr(GameAddress address) {
    return static_cast<T*>(GameToHost(address));
}

// The game's functions, called with the game's calling convention (arguments on the stack,
// removed by the caller). `function` is the function's address in the game.
GameAddress CallGameAllocate(GameAddress function, std::uint32_t size);
GameAddress CallGameAllocateWithHint(GameAddress function, std::uint32_t size, std::uint32_t hint);
void CallGameFree(GameAddress function, GameAddress pointer);
std::uint32_t CallGameKeyHash(GameAddress function, const char* key);
// The game's message-clearing function: no argument, or one byte (San Andreas).
void CallGameClearMessages(GameAddress function, std::optional<std::uint8_t> byte);

// A text lookup of the game's shape (CText::Get: the object in ECX, the key on the stack, removed
// by the callee), as another plug-in installs it: the text's address, 0 for none.
GameAddress CallGameLookup(GameAddress function, GameAddress object, const char* key);

// The plug-in's own array allocation for game tables; 0 when it failed.
GameAddress OwnArrayAllocate(std::size_t bytes);
void OwnArrayFree(GameAddress pointer);

// A host function that is the address of game code, as the jump writer needs it.
GameAddress FunctionAddress(const void* function);

}  // namespace glossmill::host
