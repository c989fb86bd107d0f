// The game's own data that the plug-in reads, per the active game's description.
#pragma once

#include <cstdint>

#include "host/game_memory.h"

namespace glossmill::host {

// The game's current language number: a signed byte (III, San Andreas) or a 32-bit number
// (Vice City), widened to int.
int LanguageNumber();

}  // namespace glossmill::host
