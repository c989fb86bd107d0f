// The game's process around the loaded plug-in: the executable's image range at its real
// addresses (code pages read+execute, data pages read+write, everything else 0xCC so that a
// stray jump traps), the release's signature, the engine with its allocator (whose freed blocks
// are filled with 0xDD while a scenario watches), San Andreas's key hash, the messages function,
// the game's own text search (pe/game_search.h) and (Vice City 1.1 and Steam) the game's own text
// unload, each recording its calls; then the plug-in loaded as the game's ASI loader loads it,
// and the game's text functions called as the game calls them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pe/game_table.h"
#include "pe/pe_image.h"

namespace glossmill::pe {

constexpr std::uint32_t kImageBegin = 0x400000;
constexpr std::uint32_t kCodeEnd = 0x860000;
constexpr std::uint32_t kImageEnd = 0x1800000;

// A call the plug-in made into the game; GameDelete: a block the game's own unload (Vice City 1.1
// and Steam) handed to the game's delete[].
struct GameCall {
    enum Kind { Allocate, Free, KeyHash, ClearMessages, GameDelete } kind;
    std::uint32_t value;  // size, block, hash or argument
};
std::vector<GameCall>& GameCalls();
std::uint32_t LiveEngineBlocks();

struct GameSetup {
    const ReleaseFacts* release = nullptr;
    std::string dllFile;  // the .asi file to load
    bool avoidPreferredBase = false;
    // Runs once the game's image stands, before the plug-in is loaded: another plug-in the
    // loader loads first.
    std::function<void()> beforePlugin;
};

// Builds the game's image, maps the drive, loads and starts the plug-in (DLL_PROCESS_ATTACH).
// Stops the process with a message when anything fails.
void StartGame(const GameSetup& setup, const std::string& driveRoot);
const LoadedImage& Plugin();
const GameFacts& Game();
const ReleaseFacts& Release();
// The game folder as Windows sees it (ends in `\`) and on this machine.
std::string GameFolderWindows();
std::string GameFolderHost();

// The bytes of the code range, to check that a refusing plug-in left them alone.
std::string CodeBytes();
std::string UntouchedCodeBytes();  // as the game was built, before the plug-in loaded
// Whether a jump (E9) now starts at `address`, and where it goes.
std::uint32_t JumpTarget(std::uint32_t address);

// The game's calls of its text functions (thiscall: the text manager in ECX).
void GameLoad(std::uint8_t keepMission = 1);
// San Andreas: 0 frees the mission table too. Vice City 1.1 and Steam: the game's own unload.
void GameUnload(std::uint8_t keepMission = 0);
void GameLoadMission(const char* name);
// The text as the game receives it, as hexadecimal units (III, VC) or bytes (SA), the form of
// `glossmill show --raw`.
std::string GameLookupRaw(const char* key);
// The address the game's lookup returns, as a message keeps it; the text at an address in the
// form of GameLookupRaw.
std::uint32_t GameLookup(const char* key);
std::string TextRaw(std::uint32_t text);
// San Andreas: the game's own search (CKeyArray::Search) of the main or the mission table in the
// text manager object, the key hashed by the game's key-hash function; the text at the address the
// found entry holds, in the form of GameLookupRaw; "(none)" when no entry holds the key.
std::string GameSearchRaw(const char* key, bool mission);
void SetGameLanguage(int number);
void SetEngineFails(bool fails);

// DLL_PROCESS_DETACH.
bool StopPlugin();

}  // namespace glossmill::pe
