// The entry of the game's text lookup (CText::Get), which other plug-ins redirect too: CLEO's
// libraries write their own jump there, before or after Glossmill depending on the order the
// loader loads them in. Glossmill looks at the entry before it writes its jump and again at every
// text load and mission-text load (by then every plug-in has written its jump): a jump of
// another plug-in is chained behind Glossmill's (text/lookup_chain.h) and Glossmill's jump is
// written in front of it, so that Glossmill always answers first and asks the other lookup.
#pragma once

#include <array>
#include <cstdint>

#include "core/log.h"
#include "game/games.h"

namespace glossmill::core {

// What the lookup's entry holds.
struct LookupEntry {
    enum class Kind : std::uint8_t {
        Game,     // the game's own code (its known first bytes, or any bytes that are no jump)
        Own,      // Glossmill's jump
        Other,    // a jump (E9, EB, FF 25) to another plug-in's code: `target`
        Foreign,  // bytes that are neither the game's known ones nor a jump
    } kind = Kind::Game;
    host::GameAddress target = 0;
    std::array<std::uint8_t, 7> bytes{};  // as found
};

// The entry at `lookup` (a translated address) of `release`, where `own` is Glossmill's lookup.
LookupEntry InspectLookupEntry(host::GameAddress lookup, host::GameAddress own,
                               const host::GameRelease& release);

// At start-up, before the jumps are written (`lookup` before translation): a jump found there is
// chained behind Glossmill's, and later checks look at the entry. With foreign bytes nothing may
// be installed: then nothing is taken.
LookupEntry TakeLookupEntry(host::GameAddress lookup, const void* own);
// The start-up log's line for what TakeLookupEntry found, when there is one to say.
void LogLookupTaken(PluginLog& log, const LookupEntry& entry);

// At every text load and mission-text load: when another plug-in wrote its jump over Glossmill's
// since, that jump is chained and Glossmill's written again. Does nothing before TakeLookupEntry
// installed the lookup, or when the entry holds foreign bytes (they are logged and left).
void RecheckLookupEntry();

// One line for the load's log when another lookup is chained or the entry holds foreign bytes;
// nothing otherwise.
void LogLookupChain(PluginLog& log);

// Forgets what start-up took (the tests start several games in one process).
void ForgetLookupEntry();

}  // namespace glossmill::core
