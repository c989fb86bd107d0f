// The test programs' main module: a stand-in linked in place of the portable OS layer's
// os::MainModuleBase (src/platform/main_module_base.cpp), so that a test can move the game's
// executable as the system moves a relocated one. At the usual base 0x400000 until moved.
#pragma once

#include <cstdint>

namespace glossmill::testing {

void SetMainModuleBase(std::uintptr_t base);

}  // namespace glossmill::testing
