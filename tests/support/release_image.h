// Stand-in executables: a release's signature bytes written at its signature address (after
// translation with the module base), in whichever game memory the test process has.
#pragma once

#include "game/games.h"

namespace glossmill::testing {

// Places the signature of the release with `code` of `game`; fails the process if none.
void PlaceReleaseSignature(host::Game game, int code);
// A release of `game` that gets the redirections (III and Vice City 1.0, San Andreas 1001).
void PlaceSupportedRelease(host::Game game);

}  // namespace glossmill::testing
