/*
 * Maps each Game to its description and release table, and keeps the active game, which is III
 * until SelectGame replaces it.
 */
#include "game/games.h"

namespace glossmill::host {
namespace {
// constinit fixes this pointer before any dynamic initialisation, so ActiveGame works even during
// other files' static initialisers.
constinit const GameDescription* g_active = &kGameIII;
}

const GameDescription& Describe(Game game) {
    switch (game) {
        case Game::VC:
            return kGameVC;
        case Game::SA:
            return kGameSA;
        case Game::III:
            break;
    }
    return kGameIII;
}

// Begin and End bound a half-open range. A value outside the enum gives nullptr for both, which is
// an empty range.
const GameRelease* ReleasesBegin(Game game) {
    switch (game) {
        case Game::III:
            return kReleasesIII.data();
        case Game::VC:
            return kReleasesVC.data();
        case Game::SA:
            return kReleasesSA.data();
    }
    return nullptr;
}

const GameRelease* ReleasesEnd(Game game) {
    switch (game) {
        case Game::III:
            return kReleasesIII.data() + kReleasesIII.size();
        case Game::VC:
            return kReleasesVC.data() + kReleasesVC.size();
        case Game::SA:
            return kReleasesSA.data() + kReleasesSA.size();
    }
    return nullptr;
}

const GameDescription& ActiveGame() {
    return *g_active;
}

void SelectGame(Game game) {
    g_active = &Describe(game);
}

}  // namespace glossmill::host
