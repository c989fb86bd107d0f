// The game's own data that the plug-in reads, per the active game's description.
#pragma once

#include <cstdint>
#include <optional>

#include "game/game_memory.h"
#include "game/games.h"

namespace glossmill::host {

// The game's text manager object (III: of the running release, translated).
GameAddress TextManagerAddress();
// III's wide error-text buffer of the running release (translated); 0 for the other games.
GameAddress MissingTextBufferAddress();
// The engine allocator's object, or 0 while the game has not set it up.
GameAddress EngineObjectAddress();

// The running release's message-clearing function, its address translated with the module
// base; nothing when the release, or that function's address on it, is not known.
std::optional<ClearMessagesFunction> ClearMessagesOfRunningRelease();

// Where the running release keeps its language number (III: per release; the other games, and
// an unknown release, use the description's). Used as it stands, without translation.
LanguageSetting LanguageSettingOfRunningRelease();

// The game's current language number: a signed byte (III, San Andreas) or a 32-bit number
// (Vice City), widened to int.
int LanguageNumber();

}  // namespace glossmill::host
