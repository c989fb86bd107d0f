// The Windows functions whose behaviour the plug-ins rely on, as a table of function pointers:
// the shipped-binary tier fills it with its stand-ins, the windows tier with the real API (under
// Wine), and the same cases run against both (windows_api_cases.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#if defined(__i386__)
// On i386 the Windows API uses stdcall, in which the callee pops its arguments, so the pointers
// must carry it to call the real functions. Other targets leave it empty.
#define GLOSSMILL_WINAPI __attribute__((stdcall))
#else
#define GLOSSMILL_WINAPI
#endif

namespace glossmill::pe {

// WIN32_FIND_DATAA.
struct FindData {
    // Attribute bits, as the cases test them: 0x10 for a folder, 0x20 for a plain file.
    std::uint32_t attributes;
    // Three 64-bit times, each stored as two 32-bit halves.
    std::uint32_t times[6];
    // The file size split into two 32-bit halves, high half first.
    std::uint32_t sizeHigh, sizeLow;
    std::uint32_t reserved[2];
    // 260 characters, the Windows MAX_PATH.
    char name[260];
    char shortName[14];
};
// The real API writes this struct directly, so its layout must match the Windows one byte for
// byte.
static_assert(sizeof(FindData) == 320);

// All bits set. FindFirstFileA returns this on failure, and the cases compare against it.
inline void* const kInvalidHandle = reinterpret_cast<void*>(~std::uintptr_t{0});
// What GetFileAttributesA returns when the path cannot be found.
constexpr std::uint32_t kInvalidAttributes = 0xFFFFFFFFu;
// The MoveFileExA flag that lets an existing target be replaced.
constexpr std::uint32_t kMoveReplaceExisting = 1;

// Windows error codes the stand-ins give.
constexpr std::uint32_t kErrorFileNotFound = 2;
constexpr std::uint32_t kErrorPathNotFound = 3;
constexpr std::uint32_t kErrorAccessDenied = 5;
constexpr std::uint32_t kErrorInvalidHandle = 6;
constexpr std::uint32_t kErrorNoMoreFiles = 18;
constexpr std::uint32_t kErrorInvalidParameter = 87;
constexpr std::uint32_t kErrorModNotFound = 126;
constexpr std::uint32_t kErrorProcNotFound = 127;
constexpr std::uint32_t kErrorAlreadyExists = 183;

// One instance per tier. The cases reach every function only through this table, so the same calls
// test either set of functions.
struct WindowsApi {
    std::uint32_t(GLOSSMILL_WINAPI* GetPrivateProfileStringA)(const char* section, const char* key,
                                                              const char* defaultValue, char* out,
                                                              std::uint32_t size, const char* file);
    std::uint32_t(GLOSSMILL_WINAPI* GetPrivateProfileIntA)(const char* section, const char* key,
                                                           int defaultValue, const char* file);
    int(GLOSSMILL_WINAPI* WritePrivateProfileStringA)(const char* section, const char* key,
                                                      const char* value, const char* file);
    void*(GLOSSMILL_WINAPI* FindFirstFileA)(const char* pattern, FindData* data);
    int(GLOSSMILL_WINAPI* FindNextFileA)(void* find, FindData* data);
    int(GLOSSMILL_WINAPI* FindClose)(void* find);
    int(GLOSSMILL_WINAPI* MoveFileExA)(const char* from, const char* to, std::uint32_t flags);
    int(GLOSSMILL_WINAPI* CreateDirectoryA)(const char* path, void* security);
    std::uint32_t(GLOSSMILL_WINAPI* GetFileAttributesA)(const char* path);
    int(GLOSSMILL_WINAPI* DeleteFileA)(const char* path);
    int(GLOSSMILL_WINAPI* VirtualProtect)(void* address, std::size_t size, std::uint32_t protection,
                                          std::uint32_t* old);
    int(GLOSSMILL_WINAPI* MultiByteToWideChar)(std::uint32_t codePage, std::uint32_t flags,
                                               const char* bytes, int size, char16_t* out,
                                               int outSize);
    int(GLOSSMILL_WINAPI* WideCharToMultiByte)(std::uint32_t codePage, std::uint32_t flags,
                                               const char16_t* wide, int size, char* out,
                                               int outSize, const char* defaultChar,
                                               int* usedDefault);
    // Each failing call in the cases leaves its reason here, and the cases read it back through
    // this pointer.
    std::uint32_t(GLOSSMILL_WINAPI* GetLastError)();
    void(GLOSSMILL_WINAPI* SetLastError)(std::uint32_t value);
    // Not a Windows API function, so it has no stdcall. The third argument is a share mode, and
    // the cases pass 0x40.
    std::FILE* (*fsopen)(const char* path, const char* mode, int share);
    // A page of committed memory with `protection`, and an address where nothing is mapped.
    void* (*CommittedPage)(std::uint32_t protection);
    // The cases pass this to VirtualProtect to check that the call fails on memory that is not
    // mapped.
    void* (*UnmappedAddress)();
};

}  // namespace glossmill::pe
