/*
 * Looks up facts of the running release through Fact, which gives nothing for an unknown release
 * or a missing field and otherwise translates the address. Callers turn nothing into 0 or pass it
 * on.
 */
#include "game/game_data.h"

#include <cstring>

#include "game/code_patch.h"
#include "game/games.h"
#include "game/release.h"

namespace glossmill::host {
namespace {

// A game address of the running release, translated; nothing when the row lacks it.
std::optional<GameAddress> Fact(std::optional<GameAddress> GameRelease::*member) {
    const GameRelease* r = RunningRelease();
    if (!r || !(r->*member)) return std::nullopt;
    return TranslateGameAddress(*(r->*member));
}

}  // namespace

GameAddress TextManagerAddress() {
    return Fact(&GameRelease::textManager).value_or(0);
}

GameAddress MissingTextBufferAddress() {
    return Fact(&GameRelease::missingTextBuffer).value_or(0);
}

GameAddress EngineObjectAddress() {
    // The slot holds a runtime pointer, which is read as it is and not translated again.
    const auto pointer = Fact(&GameRelease::enginePointer);
    const auto* slot = pointer ? GamePtr<unsigned char>(*pointer) : nullptr;
    if (!slot) return 0;
    GameAddress value;
    std::memcpy(&value, slot, sizeof value);
    return value;
}

std::optional<ClearMessagesFunction> ClearMessagesOfRunningRelease() {
    const auto address = Fact(&GameRelease::clearMessages);
    if (!address) return std::nullopt;
    // takesByte comes from the game's description, not from the release row.
    return ClearMessagesFunction{*address, ActiveGame().clearMessagesTakesByte};
}

std::optional<GameAddress> KeyHashFunctionOfRunningRelease() {
    return Fact(&GameRelease::keyHash);
}

std::optional<GameAddress> LanguageNumberAddress() {
    const GameRelease* r = RunningRelease();
    if (!r || !r->language) return std::nullopt;
    // The offset is added before translation: Vice City 1.0 gives 0x869630 + 0x50 = 0x869680.
    return TranslateGameAddress(r->language->object + r->language->offset);
}

int LanguageNumber() {
    const auto address = LanguageNumberAddress();
    const void* p = address ? GameToHost(*address) : nullptr;
    if (!p) return 0;
    // The width comes from the active game. memcpy needs no aligned read, and a byte of 0xFF reads
    // as -1.
    if (ActiveGame().languageIs32Bit) {
        std::int32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    return *static_cast<const std::int8_t*>(p);
}

}  // namespace glossmill::host
