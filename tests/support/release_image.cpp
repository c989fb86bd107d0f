#include "support/release_image.h"

#include <cstdlib>

#include "game/code_patch.h"
#include "game/release.h"

namespace glossmill::testing {

void PlaceReleaseSignature(host::Game game, int code) {
    for (const host::GameRelease* r = host::ReleasesBegin(game); r != host::ReleasesEnd(game);
         ++r) {
        if (r->code == code) return host::PlaceReleaseSignature(*r);
    }
    std::abort();
}

void PlaceSupportedRelease(host::Game game) {
    if (const host::GameRelease* release = host::FirstSupportedRelease(game)) {
        host::PlaceReleaseSignature(*release);
    }
    host::ForgetRunningRelease();
}

}  // namespace glossmill::testing
