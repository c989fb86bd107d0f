#include "stand_in_game.h"

#include <cstring>

#include "host/game_memory.h"
#include "host/release.h"
#include "host/sdk.h"
#include "text/sa_key_hash.h"

namespace glossmill::tool {

void PrepareStandInGame(host::Game game, int language, const char* gameFolder) {
    host::ResetStandInGame();
    host::SelectGame(game);
    host::SetGameFolder(gameFolder);
    // The first release that gets the redirections, so that the per-release data is known.
    for (const host::GameRelease* r = host::ReleasesBegin(game); r != host::ReleasesEnd(game);
         ++r) {
        if (!r->functions) continue;
        std::memcpy(host::GameToHost(host::TranslateGameAddress(r->signatureAddress)),
                    &r->signature, sizeof r->signature);
        break;
    }
    host::ForgetRunningRelease();
    const host::GameDescription& g = host::ActiveGame();
    if (g.keyHashFunction) {
        host::PlaceStandInFunction(*g.keyHashFunction,
                                   {nullptr, nullptr, &text::SanAndreasKeyHash, nullptr});
    }
    void* languageAt = host::GameToHost(g.language.object + g.language.offset);
    // The game description sets the width of the language field: four bytes here, otherwise only
    // one byte is written.
    if (g.language.is32Bit) {
        const std::int32_t v = language;
        std::memcpy(languageAt, &v, sizeof v);
    } else {
        *static_cast<std::int8_t*>(languageAt) = static_cast<std::int8_t>(language);
    }
}

}  // namespace glossmill::tool
