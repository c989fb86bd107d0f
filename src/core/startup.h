// The plug-in's start-up, run once from static initialisation when the game loads the library.
#pragma once

#include "game/games.h"

namespace glossmill::core {

// Resets the settings, runs the first-run step, reads the settings and, when enabled, redirects
// the game's text functions to the replacements.
void PluginStartup();

// What a build's entry runs at load: selects its game, then PluginStartup.
void StartPlugin(host::Game game);

}  // namespace glossmill::core
