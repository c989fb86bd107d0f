#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pe/stand_ins.h"
#include "pe/windows_memory.h"
#include "pe/windows_paths.h"

namespace glossmill::pe {
namespace {

struct Unbound {
    std::string dll, name;
};

// Entries are only ever appended, so an index already written into a stub keeps naming the same
// import.
std::vector<Unbound>& UnboundImports() {
    static std::vector<Unbound> list;
    return list;
}

// Entered from a stub: the stub pushed its import's index, and the stub's caller's return
// address lies above it.
void __attribute__((cdecl)) UnimplementedImport(std::uint32_t index, std::uint32_t caller) {
    const Unbound& u = UnboundImports().at(index);
    // FailProcess exits the process, so the stub's call never returns.
    FailProcess("unimplemented import " + u.dll + "!" + u.name, caller);
}

// Builds `push index; call UnimplementedImport` for the import with `index`.
std::uint32_t MakeStub(std::uint32_t index) {
    // Stubs are packed 10 bytes apart into executable pages, so 409 fit in a 0x1000-byte page. A
    // new page is mapped when the next stub would cross the page's end. Earlier pages are kept
    // because their stubs stay bound.
    static unsigned char* page = nullptr;
    static std::size_t used = 0;
    constexpr std::size_t kStubSize = 10, kPage = 0x1000;
    if (!page || used + kStubSize > kPage) {
        void* p = mmap(nullptr, kPage, PROT_READ | PROT_WRITE | PROT_EXEC,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // A stub address of 0 makes BindImports report the import as not bindable.
        if (p == MAP_FAILED) return 0;
        page = static_cast<unsigned char*>(p);
        used = 0;
    }
    unsigned char* stub = page + used;
    used += kStubSize;
    // Truncating to 32 bits keeps the address whole only because the process is 32-bit.
    const auto at = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(stub));
    const auto target = static_cast<std::uint32_t>(
        reinterpret_cast<std::uintptr_t>(reinterpret_cast<const void*>(&UnimplementedImport)));
    // The call's rel32 counts from the end of the 10-byte stub. For example, a stub at 0x1000
    // calling 0x5000 gets 0x5000 - 0x100A = 0x3FF6.
    const std::uint32_t displacement = target - (at + 10);
    // The stub is push imm32 (bytes 0–4) then call rel32 (bytes 5–9). On entry the stack holds the
    // return address into the stub, then the index, then the original caller's return address.
    // Those last two become UnimplementedImport's two cdecl arguments.
    stub[0] = 0x68;
    std::memcpy(stub + 1, &index, 4);
    stub[5] = 0xE8;
    std::memcpy(stub + 6, &displacement, 4);
    return at;
}

// The DLL name is compared ignoring case and the function name exactly. The first match wins, in
// the order File, Profile, System, Runtime.
const void* Find(const std::string& dll, const std::string& name) {
    // A scenario can withhold one stand-in, to show what an unimplemented import does.
    if (const char* withheld = std::getenv("GLOSSMILL_PE_WITHHOLD"); withheld && name == withheld)
        return nullptr;
    for (auto table : {FileStandIns, ProfileStandIns, SystemStandIns, RuntimeStandIns}) {
        for (const StandIn& s : table()) {
            if (EqualsIgnoringCase(dll, s.dll) && name == s.name) return s.address;
        }
    }
    return nullptr;
}

// Maps a read/write page, then hands the requested Windows protection constant to SetPages for
// that page.
void* CommittedPage(std::uint32_t protection) {
    void* p = mmap(nullptr, 0x1000, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const auto at = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
    SetPages(at, at + 0x1000, protection);
    return p;
}

// Returns an address whose page was unmapped before the call returns.
void* UnmappedAddress() {
    void* p = mmap(nullptr, 0x1000, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    munmap(p, 0x1000);
    return p;
}

template <typename F>
F Typed(const char* dll, const char* name) {
    return reinterpret_cast<F>(const_cast<void*>(Find(dll, name)));
}

}  // namespace

ProcessModules& Modules() {
    static ProcessModules modules;
    return modules;
}

ProcessLog& Log() {
    static ProcessLog log;
    return log;
}

// Inside the loaded DLL an address is shown as name+offset. For example, base 0x10000000 and
// address 0x10001234 give "x.dll+0x1234 (0x10001234)". Addresses in [0x400000, 0x1800000) are
// shown as the game's; anything else as bare hex.
std::string DescribeAddress(std::uint32_t address) {
    char text[96];
    const LoadedImage* dll = Modules().dll;
    if (dll && dll->Contains(address))
        std::snprintf(text, sizeof text, "%s+0x%x (0x%08x)", dll->name.c_str(), address - dll->base,
                      address);
    else if (address >= 0x400000 && address < 0x1800000)
        std::snprintf(text, sizeof text, "the game at 0x%08x", address);
    else
        std::snprintf(text, sizeof text, "0x%08x", address);
    return text;
}

void FailProcess(const std::string& what, std::uint32_t caller) {
    std::fprintf(stderr, "FAILED: %s, called from %s\n", what.c_str(),
                 DescribeAddress(caller).c_str());
    std::fflush(stderr);
    // _exit runs no atexit handlers, static destructors or stdio flushes, which is why stderr is
    // flushed just before it.
    _exit(70);
}

std::string BindToStandIns(LoadedImage& image) {
    return BindImports(image, [](const std::string& dll, const std::string& name) {
        if (const void* address = Find(dll, name))
            return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address));
        UnboundImports().push_back({dll, name});
        return MakeStub(static_cast<std::uint32_t>(UnboundImports().size() - 1));
    });
}

// api is value-initialised, so any function Find cannot supply stays null.
WindowsApi StandInApi() {
    using A = WindowsApi;
    A api{};
    api.GetPrivateProfileStringA =
        Typed<decltype(A::GetPrivateProfileStringA)>("KERNEL32.dll", "GetPrivateProfileStringA");
    api.GetPrivateProfileIntA =
        Typed<decltype(A::GetPrivateProfileIntA)>("KERNEL32.dll", "GetPrivateProfileIntA");
    api.WritePrivateProfileStringA = Typed<decltype(A::WritePrivateProfileStringA)>(
        "KERNEL32.dll", "WritePrivateProfileStringA");
    api.FindFirstFileA = Typed<decltype(A::FindFirstFileA)>("KERNEL32.dll", "FindFirstFileA");
    api.FindNextFileA = Typed<decltype(A::FindNextFileA)>("KERNEL32.dll", "FindNextFileA");
    api.FindClose = Typed<decltype(A::FindClose)>("KERNEL32.dll", "FindClose");
    api.MoveFileExA = Typed<decltype(A::MoveFileExA)>("KERNEL32.dll", "MoveFileExA");
    api.CreateDirectoryA = Typed<decltype(A::CreateDirectoryA)>("KERNEL32.dll", "CreateDirectoryA");
    api.GetFileAttributesA =
        Typed<decltype(A::GetFileAttributesA)>("KERNEL32.dll", "GetFileAttributesA");
    api.DeleteFileA = Typed<decltype(A::DeleteFileA)>("KERNEL32.dll", "DeleteFileA");
    api.VirtualProtect = Typed<decltype(A::VirtualProtect)>("KERNEL32.dll", "VirtualProtect");
    api.MultiByteToWideChar =
        Typed<decltype(A::MultiByteToWideChar)>("KERNEL32.dll", "MultiByteToWideChar");
    api.WideCharToMultiByte =
        Typed<decltype(A::WideCharToMultiByte)>("KERNEL32.dll", "WideCharToMultiByte");
    api.GetLastError = Typed<decltype(A::GetLastError)>("KERNEL32.dll", "GetLastError");
    api.SetLastError = Typed<decltype(A::SetLastError)>("KERNEL32.dll", "SetLastError");
    api.fsopen = Typed<decltype(A::fsopen)>("msvcrt.dll", "_fsopen");
    api.CommittedPage = &CommittedPage;
    api.UnmappedAddress = &UnmappedAddress;
    return api;
}

}  // namespace glossmill::pe
