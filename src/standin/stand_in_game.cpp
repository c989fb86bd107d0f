#include "standin/stand_in_game.h"

#include <cstring>

#include "game/code_patch.h"
#include "game/game_data.h"
#include "game/game_memory.h"
#include "game/key_hash.h"
#include "game/release.h"
#include "standin/stand_in_memory.h"

#if UINTPTR_MAX > 0xFFFFFFFFu  // the stand-in game is for the 64-bit builds

namespace glossmill::tool {
namespace {

std::uint32_t StandInKeyHash(const char* key) {
    const auto hash = host::ParseKeyHash(std::string_view(key));
    return hash ? hash->value : host::SanAndreasKeyHash(key);
}

// Makes the stand-in memory look like `release`'s executable to the detection: its signature at
// its address.
void PlaceSignature(const host::GameRelease& release) {
    std::memcpy(host::GameToHost(host::TranslateGameAddress(release.signatureAddress)),
                &release.signature, sizeof release.signature);
}

}  // namespace

void PrepareStandInGame(host::Game game, int language, const char* gameFolder) {
    host::ResetStandInGame();
    host::SelectGame(game);
    host::SetGameFolder(gameFolder);
    // A release that gets the redirections, so that the per-release data is known.
    if (const host::GameRelease* release = host::FirstSupportedRelease(game)) {
        PlaceSignature(*release);
    }
    host::ForgetRunningRelease();
    if (const auto keyHash = host::KeyHashFunctionOfRunningRelease()) {
        host::PlaceStandInFunction(*keyHash, {nullptr, nullptr, &StandInKeyHash, nullptr, nullptr});
    }
    const auto languageAddress = host::LanguageNumberAddress();
    void* languageAt = languageAddress ? host::GameToHost(*languageAddress) : nullptr;
    if (!languageAt) return;
    if (host::ActiveGame().languageIs32Bit) {
        const std::int32_t v = language;
        std::memcpy(languageAt, &v, sizeof v);
    } else {
        *static_cast<std::int8_t*>(languageAt) = static_cast<std::int8_t>(language);
    }
}

}  // namespace glossmill::tool

#endif
