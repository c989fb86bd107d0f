// The Windows behaviour cases of the shipped-binary tier against the real API (under Wine).
#include <share.h>
#include <windows.h>

#include "pe/windows_api_cases.h"

namespace glossmill::pe {
namespace {

template <typename T, typename F>
T As(F f) {
    // Casting through a plain function pointer lets each system function fill its WindowsApi field
    // whatever signature that field declares.
    return reinterpret_cast<T>(reinterpret_cast<void (*)()>(f));
}

// One committed 4 KiB page with the protection a case asks for; null when VirtualAlloc fails.
void* CommittedPage(std::uint32_t protection) {
    return VirtualAlloc(nullptr, 0x1000, MEM_COMMIT | MEM_RESERVE, protection);
}

// A page is reserved and committed, then released, so the address returned was mapped a moment ago
// and is unmapped now.
void* UnmappedAddress() {
    void* p = VirtualAlloc(nullptr, 0x1000, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    VirtualFree(p, 0, MEM_RELEASE);
    return p;
}

}  // namespace

// A function-local static, so the table is filled once, on first use, and every case then calls
// the real system functions through it.
const WindowsApi& ApiUnderTest() {
    static const WindowsApi api = [] {
        WindowsApi a{};
        using A = WindowsApi;
        a.GetPrivateProfileStringA =
            As<decltype(A::GetPrivateProfileStringA)>(&::GetPrivateProfileStringA);
        a.GetPrivateProfileIntA = As<decltype(A::GetPrivateProfileIntA)>(&::GetPrivateProfileIntA);
        a.WritePrivateProfileStringA =
            As<decltype(A::WritePrivateProfileStringA)>(&::WritePrivateProfileStringA);
        a.FindFirstFileA = As<decltype(A::FindFirstFileA)>(&::FindFirstFileA);
        a.FindNextFileA = As<decltype(A::FindNextFileA)>(&::FindNextFileA);
        a.FindClose = As<decltype(A::FindClose)>(&::FindClose);
        a.MoveFileExA = As<decltype(A::MoveFileExA)>(&::MoveFileExA);
        a.CreateDirectoryA = As<decltype(A::CreateDirectoryA)>(&::CreateDirectoryA);
        a.GetFileAttributesA = As<decltype(A::GetFileAttributesA)>(&::GetFileAttributesA);
        a.DeleteFileA = As<decltype(A::DeleteFileA)>(&::DeleteFileA);
        a.VirtualProtect = As<decltype(A::VirtualProtect)>(&::VirtualProtect);
        a.MultiByteToWideChar = As<decltype(A::MultiByteToWideChar)>(&::MultiByteToWideChar);
        a.WideCharToMultiByte = As<decltype(A::WideCharToMultiByte)>(&::WideCharToMultiByte);
        a.GetLastError = As<decltype(A::GetLastError)>(&::GetLastError);
        a.SetLastError = As<decltype(A::SetLastError)>(&::SetLastError);
        // _fsopen, declared in <share.h>, opens a file with a sharing mode.
        a.fsopen = &_fsopen;
        a.CommittedPage = &CommittedPage;
        a.UnmappedAddress = &UnmappedAddress;
        return a;
    }();
    return api;
}

std::string CaseFolder() {
    // A folder no earlier run left behind (the prefix's temporary folder is kept between runs).
    static unsigned next = GetTickCount();
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    for (;;) {
        const std::string folder = std::string(temp) + "glossmill-cases-" + std::to_string(next++);
        // CreateDirectoryA fails on a name that already exists, so the loop tries the next number;
        // the returned folder ends in a backslash.
        if (CreateDirectoryA(folder.c_str(), nullptr)) return folder + "\\";
    }
}

}  // namespace glossmill::pe
