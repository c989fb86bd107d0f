// The replacement of the game's text lookup. It is entered as the game enters the method it
// replaces (object pointer in ECX; stack arguments removed by the callee) and works on the text
// manager object at its fixed address; the object pointer is only passed on to another plug-in's
// lookup behind Glossmill's (text/lookup_chain.h). The loads and unloads are core's
// (core/text_load.h).
#pragma once

#include "game/calling_convention.h"

namespace glossmill::text {

// Grand Theft Auto III and Vice City: 16-bit texts.
const char16_t* GLOSSMILL_GAME_METHOD GetTextReplacement(void* self, const char* key);

// San Andreas: 8-bit texts.
const char* GLOSSMILL_GAME_METHOD GetTextReplacementSA(void* self, const char* key);

}  // namespace glossmill::text
