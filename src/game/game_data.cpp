#include "game/game_data.h"

#include <cstring>

#include "game/code_patch.h"
#include "game/games.h"
#include "game/release.h"

namespace glossmill::host {

// III keeps its text manager and error-text buffer at addresses of each release; an unknown
// release gives the translated 0 (nothing is redirected there, so nothing reads them).
GameAddress TextManagerAddress() {
    const GameDescription& g = ActiveGame();
    if (g.game != Game::III) return g.textManager;
    const GameRelease* r = RunningRelease();
    return TranslateGameAddress(r ? r->textManager : 0);
}

GameAddress MissingTextBufferAddress() {
    const GameDescription& g = ActiveGame();
    if (g.game != Game::III) return 0;
    const GameRelease* r = RunningRelease();
    return TranslateGameAddress(r && r->missingTextBuffer ? *r->missingTextBuffer : 0);
}

GameAddress EngineObjectAddress() {
    // Only III 1.0's engine-global pointer is known: the other III releases always use the
    // plug-in's own allocation.
    const GameRelease* r = RunningRelease();
    if (r && !r->engineGlobalPointerKnown) return 0;
    const auto* slot = GamePtr<unsigned char>(ActiveGame().engine.enginePointer);
    if (!slot) return 0;
    GameAddress value;
    std::memcpy(&value, slot, sizeof value);
    return value;
}

std::optional<ClearMessagesFunction> ClearMessagesOfRunningRelease() {
    const GameRelease* r = RunningRelease();
    if (!r || !r->clearMessages) return std::nullopt;
    return ClearMessagesFunction{TranslateGameAddress(r->clearMessages->address),
                                 r->clearMessages->takesByte};
}

LanguageSetting LanguageSettingOfRunningRelease() {
    const GameDescription& g = ActiveGame();
    const GameRelease* r = g.game == Game::III ? RunningRelease() : nullptr;
    return r ? r->language : g.language;
}

int LanguageNumber() {
    const LanguageSetting l = LanguageSettingOfRunningRelease();
    const void* p = GameToHost(l.object + l.offset);
    if (!p) return 0;
    if (l.is32Bit) {
        std::int32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    return *static_cast<const std::int8_t*>(p);
}

}  // namespace glossmill::host
