// Where the running release keeps its text tables: the descriptors (key array and text block,
// main and mission) that the builder fills, the frees empty and the lookup searches.
//
// Normally they are the text manager object's own, where the game's text functions expect them.
// On a release that keeps the game's own CText::Unload (host::KeepsGameUnload: Vice City 1.1 and
// Steam), they are descriptors of the plug-in instead. That unload frees whatever the text
// manager object holds with the game's delete[], and Glossmill's blocks come from the engine's
// allocator or its own: so the object's descriptors stay as the game's constructor left them
// (null; the game's load, which would fill them, is replaced), and the game's unload frees
// nothing of Glossmill's. The mission-loaded flag and the mission table name stay in the text
// manager object on every release: the game's unload clears them, which retires the mission table.
#pragma once

#include "text/game_structs.h"
#include "text/key_array.h"

namespace glossmill::text {

// III and Vice City; nullptr when there is none (III's mission pair, no text manager).
TablePair* WideTablePair(TablePairId which);
// San Andreas; nullptr when there is no text manager.
TablePairSA* ByteTablePair(TablePairId which);

// The plug-in's own descriptors, used on a release that keeps the game's own unload; empty at
// start.
struct PluginTablePairs {
    TablePair main;
    TablePair mission;
};
PluginTablePairs& PluginOwnedTablePairs();

}  // namespace glossmill::text
