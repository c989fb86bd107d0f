// The replacements of the game's text functions. Each is entered as the game enters the method it
// replaces (object pointer in ECX, ignored; stack arguments removed by the callee) and works on
// the text manager object at its fixed address. The text load, which reads the sources, is
// core's (core/text_load.h).
#pragma once

#include <cstdint>

#include "host/calling_convention.h"
#include "text/table_release.h"

namespace glossmill::text {

// Grand Theft Auto III and Vice City: 16-bit texts.
const char16_t* GLOSSMILL_GAME_METHOD GetTextReplacement(void* self, const char* key);
void GLOSSMILL_GAME_METHOD UnloadTextReplacement(void* self);
void GLOSSMILL_GAME_METHOD LoadMissionTextReplacement(void* self, const char* table);

// San Andreas: 8-bit texts, and a byte argument to load and unload.
const char* GLOSSMILL_GAME_METHOD GetTextReplacementSA(void* self, const char* key);
// The unload's byte means what the load's does: 0 unloads the mission table, non-zero keeps it.
void GLOSSMILL_GAME_METHOD UnloadTextReplacementSA(void* self, std::uint8_t keepMissionTable);
void GLOSSMILL_GAME_METHOD LoadMissionTextReplacementSA(void* self, const char* table);
// San Andreas: frees the mission table pair through `release` (whose messages were cleared) and
// clears the mission-loaded flag and name; part of the replacements above and of the text load.
void UnloadMissionTable(const TableRelease& release);

}  // namespace glossmill::text
