// The game as the tool plays it: the stand-in game memory set up like a freshly started game of
// the chosen kind, so that the plug-in's own load and lookup run unchanged.
#pragma once

#include "game/games.h"

namespace glossmill::tool {

// Selects `game`, gives it a recognised release, San Andreas's key-hash function, empty text
// tables and the language number `language`, and makes `gameFolder` (ending in a separator)
// the game folder. The stand-in key-hash function takes a key written as its hash
// (host::ParseKeyHash) for that hash, so that a San Andreas key can be asked for without its name.
void PrepareStandInGame(host::Game game, int language, const char* gameFolder);

}  // namespace glossmill::tool
