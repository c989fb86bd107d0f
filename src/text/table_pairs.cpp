#include "text/table_pairs.h"

#include "game/games.h"
#include "game/release.h"

namespace glossmill::text {
namespace {

// The main and the mission pair of a release that keeps the game's own unload.
TablePair g_pluginPairs[2];

std::size_t Index(TablePairId which) {
    return which == TablePairId::Main ? 0 : 1;
}

}  // namespace

TablePair* WideTablePair(TablePairId which) {
    if (host::ActiveGame().game == host::Game::III) {
        auto* m = GameTextManager<TextManagerIII>();
        return m && which == TablePairId::Main ? &m->main : nullptr;
    }
    if (host::KeepsGameUnload()) return &g_pluginPairs[Index(which)];
    auto* m = GameTextManager<TextManagerVC>();
    if (!m) return nullptr;
    return which == TablePairId::Main ? &m->main : &m->mission;
}

TablePairSA* ByteTablePair(TablePairId which) {
    auto* m = GameTextManager<TextManagerSA>();
    if (!m) return nullptr;
    return which == TablePairId::Main ? &m->main : &m->mission;
}

void ForgetPluginTablePairsForTests() {
    g_pluginPairs[0] = {};
    g_pluginPairs[1] = {};
}

}  // namespace glossmill::text
