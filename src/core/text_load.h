// The game's text load, unload and mission-text load, replaced. Every load reads the settings
// again, then the custom-text CSV file into the rows, builds the main table from them and reads
// the CLEO texts. Each is entered as the game enters the method it replaces (see
// text/replacements.h) and never calls that method, so the game's GXT file is no longer read.
#pragma once

#include <cstdint>
#include <string>

#include "game/calling_convention.h"
#include "text/table_release.h"

namespace glossmill::core {

// Grand Theft Auto III and Vice City.
void GLOSSMILL_GAME_METHOD LoadTextReplacement(void* self);
// San Andreas: the mission table is unloaded first unless `keepMissionTable` is non-zero.
void GLOSSMILL_GAME_METHOD LoadTextReplacementSA(void* self, std::uint8_t keepMissionTable);

// Grand Theft Auto III and Vice City.
void GLOSSMILL_GAME_METHOD UnloadTextReplacement(void* self);
void GLOSSMILL_GAME_METHOD LoadMissionTextReplacement(void* self, const char* table);
// San Andreas. The unload's byte means what the load's does: 0 unloads the mission table,
// non-zero keeps it.
void GLOSSMILL_GAME_METHOD UnloadTextReplacementSA(void* self, std::uint8_t keepMissionTable);
void GLOSSMILL_GAME_METHOD LoadMissionTextReplacementSA(void* self, const char* table);
// San Andreas: frees the mission table pair through `release` (whose messages were cleared) and
// clears the mission-loaded flag and name; part of the replacements above and of the text load.
void UnloadMissionTable(const text::TableRelease& release);
// A column chosen by name in place of the settings' LanguageColumn at every later load (the
// tool's --language NAME); empty, as in the plug-in, leaves the choice to the settings.
void OverrideLanguageColumn(std::u16string name);
// The CSV file's bytes in place of the file at every later load (the tool's answer before the
// game's first run, from the catalogue that run will write); nullptr, as in the plug-in, reads
// the file. The bytes must live as long as the loads that use them.
void OverrideCsvContent(const std::string* content);

}  // namespace glossmill::core
