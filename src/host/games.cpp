/*
 * Keeps the active game's description, which is III until SelectGame changes it. Describe falls
 * back to III for any unlisted value.
 */
#include "host/games.h"

namespace glossmill::host {
namespace {
constinit const GameDescription* g_active = &kGameIII;
}

const GameDescription& Describe(Game game) {
    switch (game) {
        case Game::VC: return kGameVC;
        case Game::SA: return kGameSA;
        case Game::III: break;
    }
    return kGameIII;
}

const GameDescription& ActiveGame() { return *g_active; }

void SelectGame(Game game) { g_active = &Describe(game); }

}  // namespace glossmill::host
