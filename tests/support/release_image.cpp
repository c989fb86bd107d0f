#include "support/release_image.h"

#include <cstdlib>
#include <cstring>

#include "game/code_patch.h"
#include "game/release.h"

namespace glossmill::testing {
namespace {

// The release's signature at its address, moved with the module base, and the first bytes of its
// text lookup where they are known; the release detected before is forgotten.
void PlaceSignature(const host::GameRelease& release) {
    std::memcpy(host::GameToHost(host::TranslateGameAddress(release.signatureAddress)),
                &release.signature, sizeof release.signature);
    if (release.lookup && release.lookupEntry) {
        std::memcpy(host::GameToHost(host::TranslateGameAddress(*release.lookup)),
                    release.lookupEntry->data(), release.lookupEntry->size());
    }
    host::ForgetRunningRelease();
}

}  // namespace

void PlaceReleaseSignature(host::Game game, int code) {
    for (const host::GameRelease* r = host::ReleasesBegin(game); r != host::ReleasesEnd(game);
         ++r) {
        if (r->code == code) return PlaceSignature(*r);
    }
    std::abort();
}

void PlaceSupportedRelease(host::Game game) {
    if (const host::GameRelease* release = host::FirstSupportedRelease(game)) {
        PlaceSignature(*release);
    }
    host::ForgetRunningRelease();
}

}  // namespace glossmill::testing
