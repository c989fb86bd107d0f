/*
 * Picks the descriptor pair for the running game and release: III's text manager, the plug-in's
 * own pairs where the game's unload is kept, else the text manager's main or mission pair.
 */
#include "text/table_pairs.h"

#include "game/games.h"
#include "game/release.h"

namespace glossmill::text {
PluginTablePairs& PluginOwnedTablePairs() {
    static PluginTablePairs pairs;
    return pairs;
}

TablePair* WideTablePair(TablePairId which) {
    if (host::ActiveGame().game == host::Game::III) {
        auto* m = GameTextManager<TextManagerIII>();
        // On III, a mission pair request always gets nullptr.
        return m && which == TablePairId::Main ? &m->main : nullptr;
    }
    if (host::KeepsGameUnload()) {
        PluginTablePairs& own = PluginOwnedTablePairs();
        return which == TablePairId::Main ? &own.main : &own.mission;
    }
    auto* m = GameTextManager<TextManagerVC>();
    if (!m) return nullptr;
    return which == TablePairId::Main ? &m->main : &m->mission;
}

TablePairSA* ByteTablePair(TablePairId which) {
    auto* m = GameTextManager<TextManagerSA>();
    if (!m) return nullptr;
    return which == TablePairId::Main ? &m->main : &m->mission;
}

}  // namespace glossmill::text
