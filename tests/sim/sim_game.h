// The game process of the 32-bit simulation: the game's image range mapped at its real
// addresses, and a stand-in executable of one release in it: its signature, an engine whose
// allocator is reached through the release's engine-global pointer, its message-clearing function,
// San Andreas's key-hash function and (Vice City 1.1 and Steam) the game's own text unload, each
// at that release's own address (from the tests' own table of facts, not the plug-in's) and
// nowhere else; then calls into game code with the game's calling convention.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/game_memory.h"
#include "game/games.h"
#include "game/release.h"
#include "support/game_facts.h"

namespace glossmill::sim {

using host::GameAddress;

constexpr GameAddress kImageBegin = 0x00400000u;
// Room for a module moved to 0x1400000: San Andreas's data then reaches 0x1C97B28.
constexpr GameAddress kImageEnd = 0x02000000u;

// Maps the image range once per process and fills it with 0xCC (a trap on any stray jump).
void ResetGameImage();

// A freshly started game process: the image reset (no release's signature in it), the main
// module at `moduleBase`, the kit's cached values and the running release forgotten, the
// plug-in's text stores empty.
void ResetGameProcess(GameAddress moduleBase = kImageBegin);

// Makes the image the executable of the release of `game` with `code`, moved with the module
// base: its signature, its engine (InstallEngine), its message-clearing function, its key-hash
// function and the game's own unload, each where that release has one. Returns the release's facts;
// fails the process when the tests' table has no such release.
const testing::ReleaseFacts& PlaceRelease(host::Game game, int code);
// The first release of `game` that gets the redirections.
const testing::ReleaseFacts& PlaceSupportedRelease(host::Game game);
// The game of the tests' table that is `game`, and back.
testing::GameId IdOf(host::Game game);
host::Game GameOf(testing::GameId id);
// The release placed last.
const testing::ReleaseFacts& PlacedRelease();
// Sets the placed release's language number (a byte, or 32 bits in Vice City).
void SetLanguage(int number);
// The text functions of `release`, as the start-up redirects them.
host::TextFunctions FunctionsOf(const testing::ReleaseFacts& release);

// A freshly started process of `game` at a release that gets the redirections (PlaceRelease),
// with `folder` as the game folder: the game as the plug-in finds it when it starts. Returns the
// game's description.
const host::GameDescription& ResetSupportedGame(host::Game game, const std::string& folder);

// The engine of the game: an object with allocate and free function pointers at the game's
// offsets, its address stored in the engine-global pointer.
struct Engine {
    std::set<GameAddress> live;                  // blocks allocated by the engine and not freed
    std::map<GameAddress, std::uint32_t> sizes;  // their sizes
    // The engine's frees ("free") and the message-clearing calls ("messages", San Andreas
    // "messages 0" / "messages 1"), in the order the game process saw them.
    std::vector<std::string> calls;
    unsigned allocations = 0;
    unsigned frees = 0;
    std::uint32_t lastHint = 0;
    bool failAllocations = false;
    // The blocks the game's own unload handed to the game's delete[] (Vice City 1.1 and Steam):
    // any is a block the game's heap never gave.
    std::vector<GameAddress> gameDeletes;
};
Engine& TheEngine();
// The placed release's engine-global pointer is set to the engine, or to 0.
void InstallEngine();
void RemoveEngine();
GameAddress EngineObject();  // the engine object's address

unsigned KeyHashCalls();

// Calls game code at `function` (a game address) as the game calls its text methods.
const char16_t* CallLookupWide(GameAddress function, GameAddress object, const char* key);
const char* CallLookupBytes(GameAddress function, GameAddress object, const char* key);
void CallNoArgs(GameAddress function, GameAddress object);
void CallByteArg(GameAddress function, GameAddress object, std::uint8_t arg);
void CallNameArg(GameAddress function, GameAddress object, const char* name);

std::string Utf8(const char16_t* text);

}  // namespace glossmill::sim
