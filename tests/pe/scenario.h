// Shared steps of the scenarios: a drive folder per process, the game folder's files, the
// plug-in file of the release's game, and `glossmill show` / `glossmill catalogue` run on a
// game folder for comparison.
#pragma once

#include <string>

#include "pe/game_process.h"

namespace glossmill::pe {

class DriveFolder {
public:
    DriveFolder();
    ~DriveFolder();
    const std::string& Root() const { return root_; }

private:
    std::string root_;
};

// The .asi file the tier loads for `game`: $GLOSSMILL_DIST/glossmill-<game>.asi.
std::string PluginFile(GameId game);

// Writes `bytes` at `relative` below `folder` (a host path; `\` separates), making folders.
void WriteFile(const std::string& folder, const std::string& relative, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

// Runs the native tool ($GLOSSMILL_TOOL) with `arguments`; its standard output.
std::string RunTool(const std::string& arguments);
std::string Quoted(const std::string& path);

// The game folder's files as they stand: the GXT file of the game's first run.
std::string GxtFileFor(GameId game);

}  // namespace glossmill::pe
