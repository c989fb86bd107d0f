// The game as the tool plays it: the stand-in game memory set up like a freshly started game of
// the chosen kind, so that the plug-in's own load and lookup run unchanged.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/games.h"

namespace glossmill::tool {

// Selects `game`, gives it a recognised release, San Andreas's key-hash function, empty text
// tables and the language number `language`, and makes `gameFolder` (ending in a separator)
// the game folder. The stand-in key-hash function takes a key written as its hash (see
// ParseKeyHash) for that hash, so that a San Andreas key can be asked for without its name.
void PrepareStandInGame(host::Game game, int language, const char* gameFolder);

// A San Andreas key written as its hash, as the catalogue's KeyHash column writes it: "0x" and
// eight hexadecimal digits, either case.
bool ParseKeyHash(std::string_view key, std::uint32_t& hash);

}  // namespace glossmill::tool
