// The small operating-system layer. Everything Glossmill needs of the platform goes through
// these functions: a Windows implementation (os_windows.cpp) calls the real API, a portable one
// (os_portable.cpp) reproduces the same observable behaviour on Linux for tests and the tool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace glossmill::os {

constexpr std::uint32_t kInvalidAttributes = 0xFFFFFFFFu;
constexpr std::uint32_t kAttributeDirectory = 0x10u;

// GetFileAttributesA: kInvalidAttributes when nothing is there.
std::uint32_t FileAttributes(const char* path);

// CreateDirectoryA with default security; false when it failed (for example: it exists).
bool CreateFolder(const char* path);

// The profile (INI file) API: GetPrivateProfileIntA, GetPrivateProfileStringA and
// WritePrivateProfileStringA, with their Windows semantics.
int ProfileReadInt(const char* section, const char* key, int defaultValue, const char* file);
std::uint32_t ProfileReadString(const char* section, const char* key, const char* defaultValue,
                                char* out, std::uint32_t outSize, const char* file);
bool ProfileWriteString(const char* section, const char* key, const char* value, const char* file);

// One entry of a folder listing (FindFirstFileA / FindNextFileA).
struct FoundEntry {
    std::string name;
    std::uint32_t attributes = 0;
};
// Lists the entries of `folder` whose names end in `extension` (which begins with the dot),
// the extension matched ignoring letter case, in the order Windows' file system lists them (names
// compared upper-cased). Every path given to this layer names files as Windows does: whatever the
// letter case of each component.
std::vector<FoundEntry> ListFolder(const char* folder, const char* extension);

// Opens a file so that other processes may still read and write it meanwhile
// (_fsopen with _SH_DENYNO on Windows). `mode` is an fopen mode.
std::FILE* OpenShared(const char* path, const char* mode);

// Moves `from` onto `to`, replacing `to` when `replace` is true (MoveFileExA).
bool MoveFile(const char* from, const char* to, bool replace);
// Deletes a file (DeleteFileA).
bool RemoveFile(const char* path);

// The durable steps of a file replacement (file_replace.h).
// Writes the stream's buffer, then the file's data to the disk: fflush, then fsync elsewhere,
// FlushFileBuffers on Windows. The plug-ins, which only ever write a new file beside the game,
// stop after fflush: their imports hold no FlushFileBuffers.
bool FlushToDisk(std::FILE* file);
// Gives the file at `path` the second name `backup`, replacing nothing that stands there: a hard
// link (CreateHardLinkW on Windows), or where the file system has none a copy flushed to the disk
// (CopyFileW failing on an existing file). Not in the plug-ins (false).
bool KeepBackupOf(const char* path, const char* backup);
// Moves `from` to `to` in one step, `to`'s name never missing when `replace` (rename; MoveFileEx
// with MOVEFILE_WRITE_THROUGH), refusing an existing `to` otherwise; then flushes the folder's
// entries (fsync of the folder; done by the write-through on Windows). The plug-ins move as
// MoveFile does.
bool PutInPlace(const char* from, const char* to, bool replace);
// The path of the file that `path` leads to through symbolic links (readlink and realpath;
// GetFinalPathNameByHandleW on Windows); `path` itself when it is no link or leads nowhere.
std::string LinkedFilePath(const std::string& path);

// GetModuleFileNameA(GetModuleHandleA(NULL)): the main executable's path; 0 when it failed.
std::uint32_t MainModuleFileName(char* out, std::uint32_t size);
// GetModuleHandleA(NULL) as a number: the main module's base address; 0 when it failed. Asked
// once: the main module does not move while the process runs. The portable layer's is in a file
// of its own (main_module_base.cpp), which the test programs replace with a stand-in that moves
// the module (tests/support/main_module.h).
std::uintptr_t MainModuleBase();

// VirtualProtect with PAGE_EXECUTE_READWRITE; on success `*oldProtection` receives the
// protection to restore with RestoreProtection.
bool UnprotectMemory(void* address, std::size_t size, std::uint32_t* oldProtection);
bool RestoreProtection(void* address, std::size_t size, std::uint32_t oldProtection);

// MessageBoxA(GetActiveWindow(), text, caption, MB_ICONERROR); standard error elsewhere.
void ShowErrorMessage(const char* text, const char* caption);

// The system's ANSI code page (GetACP); 1252 on platforms without one.
std::uint32_t AnsiCodePage();

// Converts ANSI-code-page bytes to UTF-16 with the platform's conversion (MultiByteToWideChar
// with CP_ACP on Windows; the project's code page 1252 table elsewhere).
std::u16string AnsiToUtf16(const char* bytes, std::size_t size);

// Converts UTF-16 to the system's ANSI code page (WideCharToMultiByte with CP_ACP, as the ANSI
// profile calls hand out the text of a Unicode file; the project's code page 1252 table
// elsewhere), a character without a byte becoming '?'.
std::string Utf16ToAnsi(std::u16string_view text);

// Converts bytes of a single-byte Windows code page (one encoding::FindWindowsCodePage knows) to
// UTF-16, one unit per byte: MultiByteToWideChar with that code page on Windows, the project's
// tables elsewhere. Empty for any other code page.
std::u16string DecodeWithCodePage(std::uint32_t codePage, const char* bytes, std::size_t size);
// The byte of one UTF-16 unit in such a code page, or -1 when the code page has no byte for it
// (WideCharToMultiByte with WC_NO_BEST_FIT_CHARS on Windows: no look-alike letters). Surrogates
// have none.
int EncodeUnitWithCodePage(std::uint32_t codePage, char16_t unit);

#if UINTPTR_MAX > 0xFFFFFFFFu
// Only the 64-bit builds (the tool, the tests) have what follows: the plug-ins leave it out, so
// that they import no call they never make.

// What tells one file from another whatever the path that leads to it: the volume's serial
// number and the file's index (GetFileInformationByHandle) on Windows, the device and inode
// elsewhere. Two paths name the same file when their identities are equal: through links, other
// spellings of a name and, on this layer as on Windows, another letter case.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};
// False when nothing (or nothing that can be opened) stands at `path`. Links are followed.
bool IdentifyFile(const char* path, FileIdentity& identity);

// From this call on, every path and profile text this layer takes or gives is UTF-8, on Windows
// handed to the wide API, so that a file in any alphabet can be named (the tool calls it first;
// the plug-ins keep the ANSI code page, as the game does). Elsewhere paths are bytes already.
void UseUtf8Paths();

// The program's arguments after its name, as UTF-8: on Windows from the wide command line
// (GetCommandLineW), so that an argument in any alphabet arrives whole; elsewhere argv itself.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Gives standard output and standard error a buffer of their own wherever they go but a Windows
// console (a file, a pipe, a character device such as NUL), so that output leaves in blocks: the
// Windows C runtime writes a character device unbuffered, a byte at a time. Elsewhere the C
// library buffers already: nothing to do. The tool calls it first.
void BufferStandardStreams();

// Writes UTF-8 text to `stream` (standard output or standard error). On a Windows console it goes
// out as wide characters (WriteConsoleW), so that every character shows whatever the console's
// code page; anywhere else (a file, a pipe, another platform) as the bytes themselves. What went
// to the other standard stream before goes out first, and what goes to standard error goes out
// at once, so that both keep their order where they meet (a console, one file).
void WriteText(std::FILE* stream, std::string_view utf8);

// Address space for the stand-in game of the 64-bit builds. ReserveMemory sets `size` bytes aside
// without backing them (VirtualAlloc MEM_RESERVE; mmap with MAP_NORESERVE elsewhere);
// CommitMemory backs part of them with zeroed read-write pages (nothing to do where reserved
// memory is usable as it is); ReleaseMemory gives the whole reservation back.
void* ReserveMemory(std::size_t size);
bool CommitMemory(void* address, std::size_t size);
void ReleaseMemory(void* address, std::size_t size);
#endif

}  // namespace glossmill::os
