// A game folder as the tool recognises it, and what it holds before the game's first run: the
// key catalogue that run will write, built in memory through the plug-in's own catalogue writer.
#pragma once

#include <string>

#include "game/games.h"

namespace glossmill::tool {

// Whether `folder` is a game folder: it has one of the game's text folders (TEXT or text) with a
// .gxt file in it, or the plug-in's quarnby_mods\Glossmill folder.
bool IsGameFolder(const std::string& folder, const host::GameDescription& game);

// The failure line for a folder that is none: "FOLDER is no game folder of GAME (...)".
std::string NotAGameFolderMessage(const std::string& folder, const host::GameDescription& game);

// Whether the game has not had its first run in `folder` yet: no settings file there.
bool BeforeFirstRun(const std::string& folder);

// The custom-text CSV file the game's first run will write in `folder` (the key catalogue of its
// GXT files, letters through the stock font table as the first run's settings say), into `bytes`.
// False when the folder has no GXT file to make it from: the first run then writes none.
bool FirstRunCatalogue(const std::string& folder, const host::GameDescription& game,
                       std::string& bytes);

// The note that says an answer comes from that catalogue.
std::string FirstRunNote(const std::string& csvPath);

}  // namespace glossmill::tool
