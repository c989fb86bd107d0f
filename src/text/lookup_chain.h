// Another plug-in's text lookup behind Glossmill's. CLEO (and others) write their own jump at the
// game's CText::Get; whichever order the plug-ins are loaded in, Glossmill ends up in front (see
// core/redirections.h) and asks that lookup first, the way it would have been asked had its jump
// been the one in place.
//
// Its answer is taken when it is a text of its own: not null, not empty, not the game's
// "KEY missing" text, and not a text of Glossmill's own tables (which the other lookup reached
// through the game's own search, and which Glossmill answers itself, in its own order). So a key
// the other plug-in answers shows its text (CLEO's .fxt reading, its run-time texts); every other
// key gets Glossmill's.
//
// A depth flag keeps the other lookup from being asked again while it runs: when it calls the
// game's lookup, which is Glossmill's jump, Glossmill answers from its own stores alone. No lock,
// no allocation.
#pragma once

#include "game/game_memory.h"

namespace glossmill::text {

// The other plug-in's lookup (a translated game address; 0: none).
void ChainLookup(host::GameAddress function);
host::GameAddress ChainedLookup();

// The other lookup's answer for `key`, when it is a text of its own; nullptr otherwise, and
// while the other lookup runs. `object` is passed on as the game passed it.
const char16_t* ChainedTextWide(void* object, const char* key);  // III, Vice City
const char* ChainedTextBytes(void* object, const char* key);     // San Andreas

// Whether `text` is the game's missing-key text for `key` ("KEY missing", as the game formats
// it into its 25-character buffer, III and Vice City; or its San Andreas form).
bool IsMissingText(const char16_t* text, const char* key);
bool IsMissingText(const char* text, const char* key);

}  // namespace glossmill::text
