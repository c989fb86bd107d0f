#include "core/startup.h"

#include "core/settings.h"
#include "host/sdk.h"
#include "text/redirections.h"

namespace glossmill::core {

void PluginStartup() {
    PluginSettings& settings = Settings();
    settings.Reset();
    settings.EnsureFile();
    settings.Read();
    if (!settings.Enable) return;
    const host::GameDescription& game = host::ActiveGame();
    for (const text::Redirection& row : text::RedirectionTable(game.game, game.functions)) {
        host::RedirectJump(row.address, row.replacement, true);
    }
}

void StartPlugin(host::Game game) {
    host::SelectGame(game);
    PluginStartup();
}

}  // namespace glossmill::core
