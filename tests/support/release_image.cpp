#include "support/release_image.h"

#include <cstdlib>
#include <cstring>

#include "host/release.h"
#include "host/sdk.h"

namespace glossmill::testing {

void PlaceReleaseSignature(const host::GameRelease& release) {
    void* at = host::GameToHost(host::TranslateGameAddress(release.signatureAddress));
    std::memcpy(at, &release.signature, sizeof release.signature);
    host::ForgetRunningRelease();
}

void PlaceReleaseSignature(host::Game game, int code) {
    for (const host::GameRelease* r = host::ReleasesBegin(game); r != host::ReleasesEnd(game);
         ++r) {
        if (r->code == code) return PlaceReleaseSignature(*r);
    }
    std::abort();
}

void PlaceSupportedRelease(host::Game game) {
    if (game == host::Game::III || game == host::Game::VC) PlaceReleaseSignature(game, 100);
    if (game == host::Game::SA) PlaceReleaseSignature(game, 1001);
    host::ForgetRunningRelease();
}

}  // namespace glossmill::testing
