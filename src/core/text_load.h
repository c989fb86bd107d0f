// The game's text load, replaced: every load reads the settings again, then the custom-text CSV
// file into the rows, builds the main table from them and reads the CLEO texts. Entered as the
// game enters the method it replaces (see text/replacements.h); it never calls that method, so
// the game's GXT file is no longer read.
#pragma once

#include <cstdint>

#include "host/calling_convention.h"

namespace glossmill::core {

// Grand Theft Auto III and Vice City.
void GLOSSMILL_GAME_METHOD LoadTextReplacement(void* self);
// San Andreas: the mission table is unloaded first unless `keepMissionTable` is non-zero.
void GLOSSMILL_GAME_METHOD LoadTextReplacementSA(void* self, std::uint8_t keepMissionTable);

}  // namespace glossmill::core
