#include "core/startup.h"

#include "core/first_run.h"
#include "core/load_log.h"
#include "core/log.h"
#include "core/lookup_entry.h"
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
    ForgetLookupEntry();
    LogStartupHeader(log);
    settings.Reset();
    FirstRunStep(settings);
    const bool read = settings.Read();
    text::UseSanAndreasEncoding(settings.SanAndreasTextEncoding());
    LogSettings(log, settings, read);
    // On a release whose text functions lie elsewhere, a jump would damage the game's code:
    // then nothing is installed and the game keeps its own texts.
    const auto functions = host::RedirectedFunctions();
    if (!settings.Enable || !functions) {
        LogRedirections(log, settings, functions);
        log.WriteFile();
        return;
    }
    const std::vector<Redirection> rows = RedirectionTable(host::ActiveGame().game, *functions);
    // Another plug-in's jump at the lookup is chained behind Glossmill's; bytes of another
    // program there leave the game alone.
    const LookupEntry entry = TakeLookupEntry(functions->lookup, rows.front().replacement);
    if (entry.kind != LookupEntry::Kind::Foreign) LogRedirections(log, settings, functions);
    LogLookupTaken(log, entry);
    log.WriteFile();
    if (entry.kind == LookupEntry::Kind::Foreign) return;
    for (const Redirection& row : rows) {
        host::RedirectJump(row.address, row.replacement, true);
    }
}

void StartPlugin(host::Game game) {
    host::SelectGame(game);
    host::RunningRelease();  // the release is known before anything else runs
    PluginStartup();
}

}  // namespace glossmill::core
