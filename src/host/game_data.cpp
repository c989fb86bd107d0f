/*
 * Reads values from the active game's memory at the places its GameDescription gives.
 * EngineObjectAddress and LanguageNumber return 0 when the address yields no host pointer.
 */
#include "host/game_data.h"

#include <cstring>

#include "host/games.h"
#include "host/sdk.h"

namespace glossmill::host {

GameAddress TextManagerAddress() {
    const GameDescription& g = ActiveGame();
    return g.game == Game::III ? TranslateGameAddress(g.textManager) : g.textManager;
}

GameAddress MissingTextBufferAddress() {
    const GameDescription& g = ActiveGame();
    return g.missingTextBuffer ? TranslateGameAddress(*g.missingTextBuffer) : 0;
}

GameAddress EngineObjectAddress() {
    const auto* slot = GamePtr<unsigned char>(ActiveGame().engine.enginePointer);
    if (!slot) return 0;
    GameAddress value;
    // memcpy reads the stored address without depending on the slot's alignment.
    std::memcpy(&value, slot, sizeof value);
    return value;
}

int LanguageNumber() {
    const LanguageSetting& l = ActiveGame().language;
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
