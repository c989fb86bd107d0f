// Placeholders until the load replacements land: they do nothing.
#include "text/replacements.h"

namespace glossmill::text {

void GLOSSMILL_GAME_METHOD LoadTextReplacement(void*) {}
void GLOSSMILL_GAME_METHOD UnloadTextReplacement(void*) {}
void GLOSSMILL_GAME_METHOD LoadMissionTextReplacement(void*, const char*) {}
void GLOSSMILL_GAME_METHOD LoadTextReplacementSA(void*, std::uint8_t) {}
void GLOSSMILL_GAME_METHOD UnloadTextReplacementSA(void*, std::uint8_t) {}
void GLOSSMILL_GAME_METHOD LoadMissionTextReplacementSA(void*, const char*) {}

}  // namespace glossmill::text
