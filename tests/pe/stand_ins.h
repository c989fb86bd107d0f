// The stand-ins for the KERNEL32, USER32 and msvcrt functions the plug-ins import, with Windows'
// calling conventions (stdcall for the system DLLs, cdecl for the C runtime), and the binding of
// a DLL's imports to them. An import without a stand-in is bound to a stub that stops the
// process, naming the function and the code that called it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "pe/pe_image.h"
#include "pe/windows_api.h"

namespace glossmill::pe {

// The stand-ins of windows_api.h, for the cases shared with the windows tier.
WindowsApi StandInApi();

// The modules the process has: the game's executable (GetModuleHandleA(NULL)) and the DLL.
struct ProcessModules {
    std::uint32_t exeBase = 0x400000;
    std::string exePath;  // a Windows path
    const LoadedImage* dll = nullptr;
    std::string dllPath;  // a Windows path
};
ProcessModules& Modules();

// Binds every import of `image` to its stand-in, or to a stub that fails when called.
std::string BindToStandIns(LoadedImage& image);

// Calls the process makes that a scenario checks.
struct ProcessLog {
    std::vector<std::string> fileOpens;  // the Windows paths given to _fsopen and CreateFileW
    unsigned messageBoxes = 0;
    long failMallocAfterRead = -1;  // >= 0: the malloc after that many bytes of a CSV read fails
    bool mallocFailed = false;
    std::vector<std::string> unexpected;  // calls the stand-ins refuse to model
};
ProcessLog& Log();

// The blocks freed while a scenario watches: the engine allocator's and the C runtime's, each
// filled with 0xDD before it goes back (so that a text read after its free shows) and recorded (so
// that a scenario can tell whether the block holding a text the game was given went back).
void WatchFrees();
void NoteFreed(std::uint32_t begin, std::uint32_t size);  // by the stand-in allocators
bool WasFreed(std::uint32_t address);                     // since WatchFrees

// Kernel object handles the DLL holds open.
unsigned OpenHandles();

// Stops the process with a message naming the call and its caller (a scenario failure).
[[noreturn]] void FailProcess(const std::string& what, std::uint32_t caller);
// A stand-in's return address (__builtin_return_address(0)): the code that called it.
inline std::uint32_t Caller(void* returnAddress) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(returnAddress));
}
// The address as "glossmill-iii.asi+0x1234" or "game 0x52c5a0" or a plain address.
std::string DescribeAddress(std::uint32_t address);

// Marks a stream _fsopen opened on a .csv file, so that a failure can be placed in its read.
void NoteOpenedStream(std::FILE* f, const std::string& windowsPath);

// The individual stand-ins, grouped by kind; each table maps an import name to its address.
struct StandIn {
    const char* dll;
    const char* name;
    const void* address;
};
std::vector<StandIn> FileStandIns();
std::vector<StandIn> ProfileStandIns();
std::vector<StandIn> SystemStandIns();
std::vector<StandIn> RuntimeStandIns();

}  // namespace glossmill::pe
