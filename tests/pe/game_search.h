// The game's own text search, as the other plug-ins reach it (they call it when they do not know
// a key): Vice City's CText::Get (its first seven bytes at the lookup, the body after them), and
// the CKeyArray::Search of III and San Andreas at their addresses. Each reads the tables the text
// manager object's descriptors hold, as the game does (re3/reVC Text.cpp, gta-reversed
// Text/KeyArray.cpp).
#pragma once

#include <cstdint>

#include "pe/game_table.h"

namespace glossmill::pe {

// Puts the release's search functions into the game's image (its code range still writable).
void PlaceGameSearch(const ReleaseFacts& release);

// Calls of the game's own search since the game started.
unsigned GameSearchCalls();

}  // namespace glossmill::pe
