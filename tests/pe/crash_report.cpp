/*
 * Routes five fault signals to one handler that runs on its own stack. The handler prints a FAILED
 * line naming the faulting instruction through DescribeAddress and the address it touched, then
 * ends the process with status 71. Faults are only reported after InstallCrashReport has run.
 */
#include "pe/crash_report.h"

#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "pe/stand_ins.h"

namespace glossmill::pe {
namespace {

// A fault caused by an exhausted stack leaves no room to run a handler there, so SA_ONSTACK moves
// it onto this buffer.
alignas(16) unsigned char g_signalStack[64 * 1024];

void OnFault(int signal, siginfo_t* info, void* context) {
    const auto* uc = static_cast<const ucontext_t*>(context);
    const auto eip = static_cast<std::uint32_t>(uc->uc_mcontext.gregs[REG_EIP]);
    // A trap reports the address after the INT3 byte it executed.
    const std::uint32_t at = signal == SIGTRAP ? eip - 1 : eip;
    std::fprintf(stderr, "FAILED: crash (signal %d) at %s, touching 0x%08x\n", signal,
                 DescribeAddress(at).c_str(),
                 static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(info->si_addr)));
    std::fflush(stderr);
    // _exit skips atexit handlers and stdio cleanup, and stderr was flushed just above.
    _exit(71);
}

}  // namespace

void InstallCrashReport() {
    stack_t stack{};
    stack.ss_sp = g_signalStack;
    stack.ss_size = sizeof g_signalStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = &OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGTRAP, SIGFPE})
        sigaction(signal, &action, nullptr);
}

}  // namespace glossmill::pe
