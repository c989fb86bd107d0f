// The redirect jump inside the 32-bit game process: a call to the patched game address runs the
// replacement, whichever way the jump goes and wherever the module lies.
#include <gtest/gtest.h>

#include "game/code_patch.h"
#include "sim/sim_game.h"
#include "support/main_module.h"

namespace glossmill {
namespace {

using host::GameAddress;

int __attribute__((cdecl)) Replacement(int x) {
    return x * 2 + 1;
}

using Function = int(__attribute__((cdecl)) *)(int);

int CallGame(GameAddress at, int x) {
    return reinterpret_cast<Function>(host::GameToHost(at))(x);
}

TEST(RedirectJump, ACallToThePatchedAddressRunsTheTarget) {
    sim::ResetGameProcess();
    // Forward: from the game's image up to this program's code.
    host::RedirectJump(0x52C5A0, reinterpret_cast<const void*>(&Replacement), true);
    EXPECT_EQ(CallGame(0x52C5A0, 20), 41);
    // Backward: from higher in the image down to the jump above.
    host::RedirectJump(0x6A0050, host::GameToHost(0x52C5A0), true);
    EXPECT_EQ(CallGame(0x6A0050, 5), 11);
    // The game's code around each jump is untouched.
    EXPECT_EQ(*host::GamePtr<unsigned char>(0x52C5A0 + 5), 0xCC);
    EXPECT_EQ(*host::GamePtr<unsigned char>(0x52C5A0 - 1), 0xCC);
}

TEST(RedirectJump, AMovedModuleIsPatchedWhereItLies) {
    sim::ResetGameProcess(0x1400000);
    host::RedirectJump(0x52C5A0, reinterpret_cast<const void*>(&Replacement), true);
    EXPECT_EQ(CallGame(0x152C5A0, 3), 7);
    EXPECT_EQ(*host::GamePtr<unsigned char>(0x52C5A0), 0xCC) << "the unmoved address";
    testing::SetMainModuleBase(0x400000);
}

}  // namespace
}  // namespace glossmill
