/*
 * Identifies the running release by comparing a 32-bit signature, read from game memory, against
 * each known release of the active game, and caches the match for that game. The other queries
 * build on RunningRelease: they check the release's row for every address the text replacements
 * need, then give either the function set or the name of the first missing fact.
 * ForgetRunningRelease clears the cache so that the next call detects again.
 */
#include "game/release.h"

#include <cstring>

#include "game/code_patch.h"
#include "platform/os.h"

namespace glossmill::host {
namespace {

struct Detected {
    bool done = false;
    Game game = Game::III;
    const GameRelease* release = nullptr;
};

Detected& Cache() {
    static Detected cache;
    return cache;
}

const GameRelease* Detect(Game game) {
    for (const GameRelease* r = ReleasesBegin(game); r != ReleasesEnd(game); ++r) {
        const auto value = ReadGameUInt32(r->signatureAddress);
        // The first matching release wins; an unreadable signature address just moves on to the
        // next row.
        if (value && *value == r->signature) return r;
    }
    return nullptr;
}

}  // namespace

std::optional<std::uint32_t> ReadGameUInt32(GameAddress address) {
    void* p = GameToHost(TranslateGameAddress(address));
    if (!p) return std::nullopt;
    std::uint32_t old = 0;
    // A page that cannot be made readable is not part of the game's image: no signature there.
    if (!os::UnprotectMemory(p, 4, &old)) return std::nullopt;
    std::uint32_t value;
    std::memcpy(&value, p, sizeof value);
    os::RestoreProtection(p, 4, old);
    return value;
}

const GameRelease* RunningRelease() {
    // Computed on the loading thread during static initialisation, before anything else asks.
    Detected& c = Cache();
    const Game game = ActiveGame().game;
    // Detection reruns when the active game differs from the cached one, so one game's result,
    // even nullptr, is never reused for another.
    if (!c.done || c.game != game) {
        c.release = Detect(game);
        c.game = game;
        c.done = true;
    }
    return c.release;
}

int GameVersion() {
    const GameRelease* r = RunningRelease();
    return r ? r->code : 0;
}

namespace {

// The first fact of `release` that the replacements need and the row lacks; nullptr when none.
const char* MissingFact(const GameDescription& game, const GameRelease& release) {
    if (!release.lookup) return "CText::Get";
    if (!release.load) return "CText::Load";
    // A row without an unload is accepted only for a game whose own unload may stay.
    if (!release.unload && !game.gameUnloadMayStay) return "CText::Unload";
    if (game.hasMissionTable && !release.loadMission) return "CText::LoadMissionText";
    if (!release.textManager) return "TheText";
    if (!release.language) return "the language setting";
    if (game.game == Game::III && !release.missingTextBuffer) return "the error-text buffer";
    return nullptr;
}

std::optional<TextFunctions> FunctionsOf(const GameDescription& game, const GameRelease& release) {
    if (MissingFact(game, release)) return std::nullopt;
    // A game without a mission table gets no loadMission, even when its row names one.
    return TextFunctions{*release.lookup, *release.load, release.unload,
                         game.hasMissionTable ? release.loadMission : std::nullopt};
}

}  // namespace

std::optional<TextFunctions> RedirectedFunctions() {
    const GameRelease* r = RunningRelease();
    if (!r) return std::nullopt;
    return FunctionsOf(ActiveGame(), *r);
}

bool KeepsGameUnload() {
    const GameRelease* r = RunningRelease();
    return r && !r->unload && ActiveGame().gameUnloadMayStay;
}

const char* MissingRedirectionFact() {
    const GameRelease* r = RunningRelease();
    return r ? MissingFact(ActiveGame(), *r) : nullptr;
}

void ForgetRunningRelease() {
    Cache() = Detected{};
}

const GameRelease* FirstSupportedRelease(Game game) {
    for (const GameRelease* r = ReleasesBegin(game); r != ReleasesEnd(game); ++r) {
        // Releases are tried in table order, and the first whose row has every needed fact is
        // returned.
        if (FunctionsOf(Describe(game), *r)) return r;
    }
    return nullptr;
}

}  // namespace glossmill::host
