#include "core/startup.h"

#include "core/first_run.h"
#include "core/load_log.h"
#include "core/log.h"
#include "core/redirections.h"
#include "core/settings.h"
#include "game/code_patch.h"
#include "game/release.h"
#include "text/game_encoding.h"

namespace glossmill::core {

void PluginStartup() {
    PluginSettings& settings = Settings();
    PluginLog& log = Log();
    log.BeginStartup();
    LogStartupHeader(log);
    settings.Reset();
    FirstRunStep(settings);
    const bool read = settings.Read();
    text::UseSanAndreasEncoding(settings.SanAndreasTextEncoding());
    LogSettings(log, settings, read);
    // On a release whose text functions lie elsewhere, a jump would damage the game's code:
    // then nothing is installed and the game keeps its own texts.
    const auto functions = host::RedirectedFunctions();
    LogRedirections(log, settings, functions);
    log.WriteFile();
    if (!settings.Enable || !functions) return;
    for (const Redirection& row : RedirectionTable(host::ActiveGame().game, *functions)) {
        host::RedirectJump(row.address, row.replacement, true);
    }
}

void StartPlugin(host::Game game) {
    host::SelectGame(game);
    host::RunningRelease();  // the release is known before anything else runs
    PluginStartup();
}

}  // namespace glossmill::core
