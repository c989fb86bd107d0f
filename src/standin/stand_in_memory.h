// The stand-in game of the 64-bit builds (tests, benchmarks, the tool): functions placed at game
// addresses, and a way to start over with an empty window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "game/game_memory.h"

namespace glossmill::host {

struct StandInFunction {
    std::function<GameAddress(std::uint32_t size, std::uint32_t hint)> allocate;
    std::function<void(GameAddress)> free;
    std::function<std::uint32_t(const char*)> keyHash;
    std::function<void(std::optional<std::uint8_t>)> clearMessages;
    std::function<GameAddress(GameAddress object, const char* key)> lookup;  // another plug-in's
};
void PlaceStandInFunction(GameAddress address, StandInFunction function);
void ResetStandInGame();

// The heap of the plug-in's own array allocation (host::OwnArrayAllocate, own_array.cpp): blocks
// high in the window, away from every game address, starting over once all are freed. A freed
// block is filled with 0xDD, so that a table read after its free shows.
GameAddress StandInHeapAllocate(std::size_t bytes);
void StandInHeapFree(GameAddress pointer);

}  // namespace glossmill::host
