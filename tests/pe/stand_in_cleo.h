// A stand-in of CLEO's text lookup, written from CLEO's public sources (read to interoperate):
// the III/VC CLEO library (Game.cpp GtaGame::InitAndPatch, Fxt.cpp CustomText) for III and Vice
// City, CLEO 4/5 (CTextManager.cpp CText__locate, ParseFxtFile, AddFxt) for San Andreas. It writes
// its jump at the game's CText::Get, answers the keys of its own (read from CLEO\CLEO_TEXT\*.fxt
// the way CLEO reads them, and added at run time as scripts add them), and otherwise falls back
// as the real one does: III to the game's CKeyArray::Search on the object's key array, Vice City
// to the game's own Get body after a rebuilt copy of its first seven bytes, San Andreas to the
// game's CKeyArray::Search (0x6A0000) on the main table, then the mission table while it is
// loaded. Its memory comes from an allocator that fills freed blocks with 0xDD.
#pragma once

#include <string>

#include "pe/game_table.h"

namespace glossmill::pe {

enum class CleoFallback {
    Game,       // as CLEO: the game's own search
    GameEntry,  // a plug-in that calls the game's lookup at its entry (Glossmill's jump, when
                // Glossmill is in front): the recursion the depth flag must stop
};

// Writes the jump at the release's lookup and reads the .fxt files below the game folder
// (`folderHost`, this machine's path).
void InstallStandInCleo(const ReleaseFacts& release, const std::string& folderHost,
                        CleoFallback fallback = CleoFallback::Game);
// A text added at run time (CLEO 4/5's opcode 0ADF; the III/VC library's NewTextEntry).
void StandInCleoAddText(const char* key, const char* text);
// What CLEO does when the game starts anew: every text freed, the .fxt files read again.
void StandInCleoReload();
// Calls of its lookup, and the deepest nesting of them seen.
unsigned StandInCleoCalls();
unsigned StandInCleoDeepest();

}  // namespace glossmill::pe
