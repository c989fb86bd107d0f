#include "support/main_module.h"

#include <atomic>

#include "platform/os.h"

#if !defined(_WIN32)  // Windows has a main module of its own

namespace glossmill {
namespace {

std::atomic<std::uintptr_t> g_base{0x400000u};

}  // namespace

std::uintptr_t os::MainModuleBase() {
    return g_base;
}

void testing::SetMainModuleBase(std::uintptr_t base) {
    g_base = base;
}

}  // namespace glossmill

#endif
