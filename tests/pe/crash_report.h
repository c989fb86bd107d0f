// A fault in a scenario (an access violation, a trap on the game's 0xCC filler, an illegal
// instruction) ends the process with one line naming the instruction's address, in the plug-in
// or in the game, and the address it touched.
#pragma once

namespace glossmill::pe {

void InstallCrashReport();

}  // namespace glossmill::pe
