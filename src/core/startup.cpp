#include "core/startup.h"

#include "core/settings.h"
#include "host/release.h"
#include "host/sdk.h"
#include "text/redirections.h"

namespace glossmill::core {

void PluginStartup() {
    PluginSettings& settings = Settings();
    settings.Reset();
    settings.EnsureFile();
    settings.Read();
    if (!settings.Enable) return;
    // On a release whose text functions lie elsewhere, a jump would damage the game's code:
    // then nothing is installed and the game keeps its own texts.
    const auto functions = host::RedirectedFunctions();
    if (!functions) return;
    for (const text::Redirection& row :
         text::RedirectionTable(host::ActiveGame().game, *functions)) {
        host::RedirectJump(row.address, row.replacement, true);
    }
}

void StartPlugin(host::Game game) {
    host::SelectGame(game);
    host::RunningRelease();  // the release is known before anything else runs
    PluginStartup();
}

}  // namespace glossmill::core
