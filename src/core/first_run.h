// The first-run step: a game folder without the settings file gets the plug-in's folder, the
// settings file and the key catalogue of the game's GXT files.
#pragma once

#include "core/settings.h"

namespace glossmill::core {

// When no settings file exists: creates its folders, writes `settings` into it and writes the key
// catalogue at its CSV path, unless a file stands there. Touches nothing when the settings file
// exists or its joined path would not fit.
void FirstRunStep(const PluginSettings& settings);

// Creates every folder on the path of the file `path` (at most 511 characters); existing
// folders are passed over.
void CreateFoldersForFile(const char* path);

}  // namespace glossmill::core
