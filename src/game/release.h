// Which release of the game is running, and so which addresses hold.
#pragma once

#include <cstdint>
#include <optional>

#include "game/games.h"

namespace glossmill::host {

// Reads four bytes of game memory at TranslateGameAddress(address), lifting the page's
// protection for the read. Nothing when the memory cannot be made readable: a foreign
// executable never crashes the game here.
std::optional<std::uint32_t> ReadGameUInt32(GameAddress address);

// The running release of the active game, found once by its signature and then cached; nullptr
// when no signature matches.
const GameRelease* RunningRelease();

// The release code: 100, 110 or 120 for III and Vice City, 1000 ... 3210 for San Andreas, 0
// when unknown.
int GameVersion();

// The game's text functions, all methods of its text manager object (before translation).
struct TextFunctions {
    GameAddress lookup;
    GameAddress load;
    std::optional<GameAddress> unload;       // none: the game's own stays (KeepsGameUnload)
    std::optional<GameAddress> loadMission;  // III has none
};

// The text functions to redirect on the running release, or nothing when the release is not
// recognised or lacks any fact the replacements need (a text function, the text manager, the
// language; III: its error-text buffer): then nothing is installed and the game keeps its own
// texts.
std::optional<TextFunctions> RedirectedFunctions();

// Whether the running release keeps the game's own CText::Unload: a release of a game whose
// unload may stay (Vice City) and whose row lacks it. Its tables then live in the plug-in's own
// descriptors, never in the text manager object (text/table_pairs.h).
bool KeepsGameUnload();

// Why RedirectedFunctions gives nothing on a recognised release: the name of the first fact the
// running release's row lacks ("CText::Get", ...); nullptr when nothing is missing or no
// release is recognised.
const char* MissingRedirectionFact();

// The first release of `game` that gets the redirections (III and Vice City 1.0, San Andreas
// 1.0 US); nullptr for a game without such a release.
const GameRelease* FirstSupportedRelease(Game game);

// Forgets the cached release, so that the next request detects it again (the tests and the
// tool set up several games in one process).
void ForgetRunningRelease();

}  // namespace glossmill::host
