// The stand-in game of the 64-bit builds (tests, benchmarks, the tool): functions placed at game
// addresses, and a way to start over with an empty window.
#pragma once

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
};
void PlaceStandInFunction(GameAddress address, StandInFunction function);
void ResetStandInGame();
// Makes the own array allocation fail after `allowed` more allocations (-1: never).
void SetOwnAllocationLimitForTests(long allowed);

}  // namespace glossmill::host
