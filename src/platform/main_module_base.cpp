// The portable layer's main module base, in a file of its own: the test programs link a stand-in
// in its place (tests/support/main_module.h) that moves the module, as a relocated executable is.
#if !defined(_WIN32)

#include "platform/os.h"

namespace glossmill::os {

// The games' executables' usual base: the stand-in game of the 64-bit builds keeps the game's
// image there.
std::uintptr_t MainModuleBase() {
    return 0x400000u;
}

}  // namespace glossmill::os

#endif
