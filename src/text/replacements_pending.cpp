// Placeholders until the text tables land: the replacements do nothing.
#include "text/replacements.h"

namespace glossmill::text {

const char16_t* GLOSSMILL_GAME_METHOD GetTextReplacement(void*, const char*) { return u""; }
void GLOSSMILL_GAME_METHOD LoadTextReplacement(void*) {}
void GLOSSMILL_GAME_METHOD UnloadTextReplacement(void*) {}
void GLOSSMILL_GAME_METHOD LoadMissionTextReplacement(void*, const char*) {}
const char* GLOSSMILL_GAME_METHOD GetTextReplacementSA(void*, const char*) { return ""; }
void GLOSSMILL_GAME_METHOD LoadTextReplacementSA(void*, std::uint8_t) {}
void GLOSSMILL_GAME_METHOD UnloadTextReplacementSA(void*, std::uint8_t) {}
void GLOSSMILL_GAME_METHOD LoadMissionTextReplacementSA(void*, const char*) {}

}  // namespace glossmill::text
