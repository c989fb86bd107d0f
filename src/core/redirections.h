// The redirection table of each build: which game function is replaced by which replacement.
#pragma once

#include <vector>

#include "game/games.h"
#include "game/release.h"

namespace glossmill::core {

struct Redirection {
    const char* gameFunction;   // the game method it replaces
    host::GameAddress address;  // in the game executable, before translation
    const void* replacement;
};

// The rows for `functions`, in the order they are installed: lookup, load, unload (where the
// release's is replaced), mission load.
std::vector<Redirection> RedirectionTable(host::Game game, const host::TextFunctions& functions);

}  // namespace glossmill::core
