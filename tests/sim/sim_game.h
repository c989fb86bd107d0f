// The game process of the 32-bit simulation: the game's image range mapped at its real
// addresses, an engine whose allocator is reached through the engine-global pointer, San
// Andreas's key-hash function at its address, and calls into game code with the game's calling
// convention.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "game/game_memory.h"
#include "game/games.h"

namespace glossmill::sim {

using host::GameAddress;

constexpr GameAddress kImageBegin = 0x00400000u;
constexpr GameAddress kImageEnd = 0x01800000u;  // room for a module moved to 0x1400000

// Maps the image range once per process and fills it with 0xCC (a trap on any stray jump).
void ResetGameImage();

// A freshly started game process: the image reset, the main module at `moduleBase`, the kit's
// cached values and the running release forgotten, the plug-in's text stores empty, and each
// game's message-clearing function in place (InstallClearMessages).
void ResetGameProcess(GameAddress moduleBase = kImageBegin);

// A freshly started process of `game` at a release that gets the redirections, with its engine
// and San Andreas's key-hash function in place and `folder` as the game folder: the game as the
// plug-in finds it when it starts. Returns the game's description.
const host::GameDescription& ResetSupportedGame(host::Game game, const std::string& folder);

// The engine of the game: an object with allocate and free function pointers at the game's
// offsets, its address stored in the engine-global pointer.
struct Engine {
    std::set<GameAddress> live;  // blocks allocated by the engine and not freed
    // The engine's frees ("free") and the message-clearing calls ("messages", San Andreas
    // "messages 0" / "messages 1"), in the order the game process saw them.
    std::vector<std::string> calls;
    unsigned allocations = 0;
    unsigned frees = 0;
    std::uint32_t lastHint = 0;
    bool failAllocations = false;
};
Engine& TheEngine();
void InstallEngine(const host::GameDescription& game);
void RemoveEngine(const host::GameDescription& game);  // the engine-global pointer becomes 0

// Writes a jump at each game's message-clearing function (III 0x52B670, Vice City 0x582C70, San
// Andreas 0x69EDC0, moved with the module base) to a stand-in that records its calls.
void InstallClearMessages(GameAddress moduleBase = kImageBegin);

// Writes a jump at San Andreas's key-hash function to the game's algorithm.
void InstallKeyHash();
unsigned KeyHashCalls();

// Calls game code at `function` (a game address) as the game calls its text methods.
const char16_t* CallLookupWide(GameAddress function, GameAddress object, const char* key);
const char* CallLookupBytes(GameAddress function, GameAddress object, const char* key);
void CallNoArgs(GameAddress function, GameAddress object);
void CallByteArg(GameAddress function, GameAddress object, std::uint8_t arg);
void CallNameArg(GameAddress function, GameAddress object, const char* name);

std::string Utf8(const char16_t* text);

}  // namespace glossmill::sim
