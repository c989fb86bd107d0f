// The KERNEL32 and USER32 functions of the C runtime's start-up and of the plug-in's own work,
// besides files and profiles: modules, TLS slots, critical sections, page protection, the ANSI
// code page, last-error values. One thread runs, so critical sections guard nothing.
#include <cstring>
#include <string>

#include "pe/stand_ins.h"
#include "pe/thread_block.h"
#include "pe/windows_memory.h"
#include "pe/windows_paths.h"

namespace glossmill::pe {
namespace {

// The failure VirtualProtect reports when it is given no place to store the old protection.
constexpr std::uint32_t kErrorNoAccess = 998;
constexpr std::uint32_t kErrorInsufficientBuffer = 122;

std::uint32_t GLOSSMILL_WINAPI GetLastErrorStandIn() {
    return LastError();
}

void GLOSSMILL_WINAPI SetLastErrorStandIn(std::uint32_t value) {
    SetLastError(value);
}

// Slot numbers come from the thread block's TLS table; TlsFree, TlsGetValue and TlsSetValue reject
// any index not handed out here.
std::uint32_t GLOSSMILL_WINAPI TlsAlloc() {
    return AllocateTlsSlot();
}

int GLOSSMILL_WINAPI TlsFree(std::uint32_t index) {
    if (FreeTlsSlot(index)) return 1;
    SetLastError(kErrorInvalidParameter);
    return 0;
}

std::uint32_t GLOSSMILL_WINAPI TlsGetValue(std::uint32_t index) {
    if (!TlsSlotInUse(index)) {
        SetLastError(kErrorInvalidParameter);
        return 0;
    }
    SetLastError(0);  // a stored 0 is told apart from a failure by the last error
    return TlsSlot(index);
}

// Unlike TlsGetValue, success leaves the last error as it was.
int GLOSSMILL_WINAPI TlsSetValue(std::uint32_t index, std::uint32_t value) {
    if (!TlsSlotInUse(index)) {
        SetLastError(kErrorInvalidParameter);
        return 0;
    }
    TlsSlot(index) = value;
    return 1;
}

// Takes the place of all four critical-section functions in the table below; with one thread there
// is nothing to exclude.
void GLOSSMILL_WINAPI CriticalSectionNoOp(void*) {}

// The single thread always reports the same id.
std::uint32_t GLOSSMILL_WINAPI GetCurrentThreadId() {
    return 1;
}

// An empty name means the executable. The DLL matches by its file name after the last backslash;
// with no backslash, find_last_of gives npos, npos + 1 wraps to 0, and the whole path is compared.
// A match is only taken while a DLL is loaded. Any other name yields 0, which GetModuleHandleA
// turns into a failure.
std::uint32_t ModuleOf(const std::string& name) {
    if (name.empty()) return Modules().exeBase;
    const std::string& dll = Modules().dllPath;
    const std::string dllName = dll.substr(dll.find_last_of('\\') + 1);
    if (Modules().dll && EqualsIgnoringCase(name, dllName)) return Modules().dll->base;
    for (const char* known : {"kernel32.dll", "user32.dll", "msvcrt.dll", "kernel32", "msvcrt"}) {
        if (EqualsIgnoringCase(name, known)) return 0x7E000000u;  // present, no stand-in module
    }
    return 0;
}

std::uint32_t GLOSSMILL_WINAPI GetModuleHandleA(const char* name) {
    const std::uint32_t module = ModuleOf(name ? name : "");
    if (!module) SetLastError(kErrorModNotFound);
    return module;
}

// Each UTF-16 unit is cut to its low byte, which is enough for the ASCII module names looked up. A
// null name stays null, so it still means the executable.
std::uint32_t GLOSSMILL_WINAPI GetModuleHandleW(const char16_t* name) {
    std::string narrow;
    for (const char16_t* p = name; p && *p; ++p) narrow.push_back(static_cast<char>(*p));
    return GetModuleHandleA(name ? narrow.c_str() : nullptr);
}

std::uint32_t GLOSSMILL_WINAPI GetModuleFileNameA(std::uint32_t module, char* out,
                                                  std::uint32_t size) {
    std::string name;
    // Module 0 and the executable's base both give the executable's path. A handle that matches
    // neither that nor the DLL's base leaves the name empty and fails.
    if (module == 0 || module == Modules().exeBase)
        name = Modules().exePath;
    else if (Modules().dll && module == Modules().dll->base)
        name = Modules().dllPath;
    if (name.empty()) {
        SetLastError(kErrorModNotFound);
        return 0;
    }
    if (size == 0) {
        SetLastError(kErrorInsufficientBuffer);
        return 0;
    }
    // A name that does not fit is cut, terminated, and the buffer size is returned.
    if (name.size() >= size) {
        // Example: a 12-character path with size 5 copies 4 characters plus '\0' and returns 5,
        // not the path's length.
        std::memcpy(out, name.data(), size - 1);
        out[size - 1] = '\0';
        SetLastError(kErrorInsufficientBuffer);
        return size;
    }
    std::memcpy(out, name.c_str(), name.size() + 1);
    // On success the last error is cleared and the returned length leaves out the terminator.
    SetLastError(0);
    return static_cast<std::uint32_t>(name.size());
}

// The system modules have no exports here: callers that look a function up fall back.
std::uint32_t GLOSSMILL_WINAPI GetProcAddress(std::uint32_t, const char*) {
    SetLastError(kErrorProcNotFound);
    return 0;
}

int GLOSSMILL_WINAPI VirtualProtect(void* address, std::size_t size, std::uint32_t protection,
                                    std::uint32_t* old) {
    // A size of 0 still checks the page holding the address. Example: address 0x401FFE with size 4
    // gives end 0x402002, so pages 0x401000 and 0x402000 must both be mapped before any change is
    // made.
    const auto begin = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address));
    const std::uint32_t end = begin + static_cast<std::uint32_t>(size ? size : 1);
    for (std::uint32_t p = begin & ~0xFFFu; p < end; p += 0x1000) {
        if (!PageProtection(p)) {
            SetLastError(kErrorInvalidParameter);  // as Wine answers for pages never mapped
            return 0;
        }
    }
    // This is checked only after the whole range is known to be mapped, so an unmapped range
    // reports the parameter error first.
    if (!old) {
        SetLastError(kErrorNoAccess);
        return 0;
    }
    // The old protection reported is that of the first page only, even when the range spans pages
    // with different protections.
    const std::uint32_t previous = *PageProtection(begin);
    if (!SetPages(begin, end, protection)) {
        SetLastError(kErrorInvalidParameter);
        return 0;
    }
    *old = previous;
    return 1;
}

// MEMORY_BASIC_INFORMATION.
struct MemoryInfo {
    std::uint32_t base, allocationBase, allocationProtect, regionSize, state, protect, type;
};

std::uint32_t GLOSSMILL_WINAPI VirtualQuery(const void* address, MemoryInfo* info,
                                            std::uint32_t size) {
    // Only a buffer large enough for the whole structure is filled; a shorter one fails without
    // writing.
    if (size < sizeof(MemoryInfo)) {
        SetLastError(kErrorInsufficientBuffer);
        return 0;
    }
    const auto at = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address));
    const std::uint32_t page = at & ~0xFFFu;
    const auto protection = PageProtection(page);
    *info = {page, page, protection.value_or(0), 0x1000, 0x10000 /* free */, kPageNoAccess, 0};
    if (protection) {
        info->state = 0x1000;  // committed
        info->protect = *protection;
        info->regionSize = RegionEnd(page) - page;
        info->type = 0x1000000;  // image
    }
    return sizeof(MemoryInfo);
}

std::uint32_t GLOSSMILL_WINAPI GetACP() {
    return 1252;
}

// Code page 1252's characters 0x80-0x9F; the five unassigned bytes map to the same code point.
constexpr char16_t kHigh1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The conversions model code page 1252 (the ACP, 0, is 1252 here) and the flags `modelled` only:
// any other call stops the process, naming the function and its caller.
void RequireModelledConversion(const char* function, std::uint32_t codePage, std::uint32_t flags,
                               std::uint32_t modelled, void* returnAddress) {
    // Code page 0 stands for the ACP, which is 1252 here. Any flag bit outside `modelled` stops
    // the process. Example: WideCharToMultiByte with flags 0x400 passes, with 0x401 it stops.
    if ((codePage != 0 && codePage != 1252) || (flags & ~modelled) != 0)
        FailProcess(std::string(function) + " with code page " + std::to_string(codePage) +
                        " and flags " + std::to_string(flags) + " (not modelled)",
                    Caller(returnAddress));
}

int GLOSSMILL_WINAPI MultiByteToWideChar(std::uint32_t codePage, std::uint32_t flags,
                                         const char* bytes, int size, char16_t* out, int outSize) {
    // No flags are modelled for this direction, so any flag stops the process.
    RequireModelledConversion("MultiByteToWideChar", codePage, flags, 0,
                              __builtin_return_address(0));
    if (!bytes || size == 0 || outSize < 0) {
        SetLastError(kErrorInvalidParameter);
        return 0;
    }
    // A negative size measures the string and counts its terminator: "ab" gives n = 3, and the
    // '\0' is converted too.
    const std::size_t n = size < 0 ? std::strlen(bytes) + 1 : static_cast<std::size_t>(size);
    // An output size of 0 asks only for the count; nothing is written.
    if (outSize == 0) return static_cast<int>(n);
    if (n > static_cast<std::size_t>(outSize)) {
        SetLastError(kErrorInsufficientBuffer);
        return 0;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Only 0x80-0x9F go through the table (0x80 becomes U+20AC). Every other byte keeps its
        // value, since 1252 equals Latin-1 there.
        out[i] = b >= 0x80 && b < 0xA0 ? kHigh1252[b - 0x80] : static_cast<char16_t>(b);
    }
    return static_cast<int>(n);
}

// Code page 1252's byte for `unit`, or -1 when it has none.
int ByteOf1252(char16_t unit) {
    // The inverse of the table: U+20AC gives 0x80. The five unassigned bytes map back to
    // themselves because the table holds their own values.
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return unit;
    for (int i = 0; i < 32; ++i) {
        if (kHigh1252[i] == unit) return 0x80 + i;
    }
    return -1;
}

// Code page 1252 only, without best-fit letters: a character outside it stops the process when
// best fit is not turned off (Windows would write a look-alike, which is not modelled here), and
// becomes '?' (or the default character given) with WC_NO_BEST_FIT_CHARS.
int GLOSSMILL_WINAPI WideCharToMultiByte(std::uint32_t codePage, std::uint32_t flags,
                                         const char16_t* wide, int size, char* out, int outSize,
                                         const char* defaultChar, int* usedDefault) {
    constexpr std::uint32_t kNoBestFit = 0x400;  // WC_NO_BEST_FIT_CHARS
    RequireModelledConversion("WideCharToMultiByte", codePage, flags, kNoBestFit,
                              __builtin_return_address(0));
    if (!wide || size == 0 || outSize < 0) {
        SetLastError(kErrorInvalidParameter);
        return 0;
    }
    // A negative size counts units up to and including the 0 unit, as MultiByteToWideChar does.
    std::size_t n = static_cast<std::size_t>(size);
    if (size < 0) {
        n = 0;
        while (wide[n] != 0) ++n;
        ++n;
    }
    // With outSize 0 the loop still runs, so an unmappable character can still stop the process or
    // set usedDefault, but nothing is written.
    if (outSize != 0 && n > static_cast<std::size_t>(outSize)) {
        SetLastError(kErrorInsufficientBuffer);
        return 0;
    }
    bool defaulted = false;
    for (std::size_t i = 0; i < n; ++i) {
        int byte = ByteOf1252(wide[i]);
        if (byte < 0) {
            if (!(flags & kNoBestFit))
                FailProcess("WideCharToMultiByte's best fit for U+" + std::to_string(wide[i]) +
                                " (not modelled)",
                            Caller(__builtin_return_address(0)));
            // The default character's first byte is used when one is given, otherwise '?'.
            byte = static_cast<unsigned char>(defaultChar ? *defaultChar : '?');
            defaulted = true;
        }
        if (outSize != 0) out[i] = static_cast<char>(byte);
    }
    if (usedDefault) *usedDefault = defaulted ? 1 : 0;
    return static_cast<int>(n);
}

int GLOSSMILL_WINAPI IsDBCSLeadByteEx(std::uint32_t, std::uint8_t) {
    return 0;  // code page 1252 has no lead bytes
}

// Returns at once; with a single thread nothing else could run while it waited.
void GLOSSMILL_WINAPI Sleep(std::uint32_t) {}

// Semaphores: the only kernel objects the C++ runtime creates. With one thread, waiting on an
// empty one would never end: that stops the process instead.
struct Semaphore {
    // A mark that SemaphoreOf checks before taking a handle value as a Semaphore. CloseHandle
    // clears it before deleting the block.
    std::uint32_t magic = 0x53454D41;
    long count, maximum;
};
// Semaphores created and not yet closed, as OpenHandles reports them.
unsigned g_openHandles = 0;

Semaphore* SemaphoreOf(std::uint32_t handle) {
    auto* s = reinterpret_cast<Semaphore*>(static_cast<std::uintptr_t>(handle));
    return s && s->magic == 0x53454D41 ? s : nullptr;
}

std::uint32_t GLOSSMILL_WINAPI CreateSemaphoreW(void*, long initial, long maximum,
                                                const char16_t* name) {
    if (name)
        FailProcess("CreateSemaphoreW with a name (not modelled)",
                    Caller(__builtin_return_address(0)));
    // Example: initial 2 with maximum 1 is rejected; initial 0 with maximum 1 makes an empty
    // semaphore that a wait would find empty.
    if (maximum <= 0 || initial < 0 || initial > maximum) {
        SetLastError(kErrorInvalidParameter);
        return 0;
    }
    ++g_openHandles;
    // The handle is the object's own address cut to 32 bits.
    return static_cast<std::uint32_t>(
        reinterpret_cast<std::uintptr_t>(new Semaphore{0x53454D41, initial, maximum}));
}

int GLOSSMILL_WINAPI ReleaseSemaphore(std::uint32_t handle, long count, long* previous) {
    Semaphore* s = SemaphoreOf(handle);
    if (!s) {
        SetLastError(kErrorInvalidHandle);
        return 0;
    }
    // Example: with count 1 and maximum 1, releasing 1 would make 2, so it fails and the count
    // stays 1.
    if (count <= 0 || s->count + count > s->maximum) {
        SetLastError(298);  // ERROR_TOO_MANY_POSTS
        return 0;
    }
    if (previous) *previous = s->count;
    s->count += count;
    return 1;
}

std::uint32_t GLOSSMILL_WINAPI WaitForSingleObject(std::uint32_t handle, std::uint32_t timeout) {
    Semaphore* s = SemaphoreOf(handle);
    if (!s) {
        SetLastError(kErrorInvalidHandle);
        return 0xFFFFFFFFu;  // WAIT_FAILED
    }
    // A positive count is taken by one, as a successful wait on a semaphore does.
    if (s->count > 0) {
        --s->count;
        return 0;  // WAIT_OBJECT_0
    }
    // A zero timeout polls. Any longer wait on an empty semaphore could never be satisfied, since
    // no other thread exists to release it.
    if (timeout == 0) return 0x102;  // WAIT_TIMEOUT
    FailProcess("WaitForSingleObject on an empty semaphore with one thread (a deadlock)",
                Caller(__builtin_return_address(0)));
}

// Only semaphore handles are modelled; any other handle fails as invalid.
int GLOSSMILL_WINAPI CloseHandle(std::uint32_t handle) {
    Semaphore* s = SemaphoreOf(handle);
    if (!s) {
        SetLastError(kErrorInvalidHandle);
        return 0;
    }
    s->magic = 0;
    delete s;
    --g_openHandles;
    return 1;
}

// There is no window, so callers get the null handle that stands for the desktop owner.
std::uint32_t GLOSSMILL_WINAPI GetActiveWindow() {
    return 0;
}

// The box is counted in the log before FailProcess, which does not return. A scenario thus fails
// on any message box, with its caption and text.
int GLOSSMILL_WINAPI MessageBoxA(std::uint32_t, const char* text, const char* caption,
                                 std::uint32_t) {
    ++Log().messageBoxes;
    FailProcess(
        std::string("MessageBoxA \"") + (caption ? caption : "") + "\": " + (text ? text : ""),
        Caller(__builtin_return_address(0)));
}

template <typename F>
const void* Address(F f) {
    return reinterpret_cast<const void*>(f);
}

}  // namespace

unsigned OpenHandles() {
    return g_openHandles;
}

std::vector<StandIn> SystemStandIns() {
    return {
        {"KERNEL32.dll", "GetLastError", Address(&GetLastErrorStandIn)},
        {"KERNEL32.dll", "SetLastError", Address(&SetLastErrorStandIn)},
        {"KERNEL32.dll", "TlsAlloc", Address(&TlsAlloc)},
        {"KERNEL32.dll", "TlsFree", Address(&TlsFree)},
        {"KERNEL32.dll", "TlsGetValue", Address(&TlsGetValue)},
        {"KERNEL32.dll", "TlsSetValue", Address(&TlsSetValue)},
        {"KERNEL32.dll", "InitializeCriticalSection", Address(&CriticalSectionNoOp)},
        {"KERNEL32.dll", "DeleteCriticalSection", Address(&CriticalSectionNoOp)},
        {"KERNEL32.dll", "EnterCriticalSection", Address(&CriticalSectionNoOp)},
        {"KERNEL32.dll", "LeaveCriticalSection", Address(&CriticalSectionNoOp)},
        {"KERNEL32.dll", "GetCurrentThreadId", Address(&GetCurrentThreadId)},
        {"KERNEL32.dll", "GetModuleHandleA", Address(&GetModuleHandleA)},
        {"KERNEL32.dll", "GetModuleHandleW", Address(&GetModuleHandleW)},
        {"KERNEL32.dll", "GetModuleFileNameA", Address(&GetModuleFileNameA)},
        {"KERNEL32.dll", "GetProcAddress", Address(&GetProcAddress)},
        {"KERNEL32.dll", "VirtualProtect", Address(&VirtualProtect)},
        {"KERNEL32.dll", "VirtualQuery", Address(&VirtualQuery)},
        {"KERNEL32.dll", "GetACP", Address(&GetACP)},
        {"KERNEL32.dll", "MultiByteToWideChar", Address(&MultiByteToWideChar)},
        {"KERNEL32.dll", "WideCharToMultiByte", Address(&WideCharToMultiByte)},
        {"KERNEL32.dll", "IsDBCSLeadByteEx", Address(&IsDBCSLeadByteEx)},
        {"KERNEL32.dll", "Sleep", Address(&Sleep)},
        {"KERNEL32.dll", "CreateSemaphoreW", Address(&CreateSemaphoreW)},
        {"KERNEL32.dll", "ReleaseSemaphore", Address(&ReleaseSemaphore)},
        {"KERNEL32.dll", "WaitForSingleObject", Address(&WaitForSingleObject)},
        {"KERNEL32.dll", "CloseHandle", Address(&CloseHandle)},
        {"USER32.dll", "GetActiveWindow", Address(&GetActiveWindow)},
        {"USER32.dll", "MessageBoxA", Address(&MessageBoxA)},
    };
}

}  // namespace glossmill::pe
