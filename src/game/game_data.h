// The game's own data and functions that the plug-in uses, at the running release's addresses.
// Each is taken from the running release's row and translated with the module base
// (TranslateGameAddress), the one rule every game address follows; a fact the row lacks, or an
// unknown release, gives nothing.
#pragma once

#include <cstdint>
#include <optional>

#include "game/game_memory.h"
#include "game/games.h"

namespace glossmill::host {

// The game's text manager object; 0 when unknown.
GameAddress TextManagerAddress();
// III's wide error-text buffer; 0 when the release has none (the other games) or is unknown.
GameAddress MissingTextBufferAddress();
// The engine allocator's object, as the engine-global pointer holds it; 0 while the game has not
// set it up, or when the release's engine-global pointer is not known.
GameAddress EngineObjectAddress();

// The game's message-clearing function (CMessages::ClearAllMessagesDisplayedByGame, cdecl).
struct ClearMessagesFunction {
    GameAddress address;
    bool takesByte;  // San Andreas: one byte argument
};
std::optional<ClearMessagesFunction> ClearMessagesOfRunningRelease();

// San Andreas's key-hash function; nothing when the release's is not known.
std::optional<GameAddress> KeyHashFunctionOfRunningRelease();

// Where the running release keeps its language number; nothing when it is not known.
std::optional<GameAddress> LanguageNumberAddress();

// The game's current language number: a signed byte (III, San Andreas) or a 32-bit number (Vice
// City), widened to int; 0 when the release's language setting is not known.
int LanguageNumber();

}  // namespace glossmill::host
