// Reading a jump the plug-in wrote into game memory, as the processor reads it.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>

#include "game/game_memory.h"

namespace glossmill::testing {

// Where the instruction at game address `at` jumps: E9, then a signed 32-bit displacement counted
// from the end of the five-byte instruction. Nothing when no jump is there.
inline std::optional<std::uint32_t> JumpTarget(host::GameAddress at) {
    const unsigned char* code = host::GamePtr<unsigned char>(at);
    if (!code || code[0] != 0xE9) return std::nullopt;
    std::int32_t displacement;
    std::memcpy(&displacement, code + 1, sizeof displacement);
    return static_cast<std::uint32_t>(std::int64_t{at} + 5 + displacement);
}

// A function's address as a 32-bit jump reaches it: the address itself in a 32-bit process; in
// the 64-bit builds, whose stand-in game memory holds 32-bit addresses, its low 32 bits.
inline std::uint32_t JumpAddressOf(const void* function) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(function));
}

}  // namespace glossmill::testing
