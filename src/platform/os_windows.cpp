// The Windows implementation of the OS layer: the only file that sees Windows types and calls.
#if defined(_WIN32)

#include <io.h>
#include <share.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

// windows.h names MoveFile as a macro (MoveFileA); the OS layer's own MoveFile must keep its name.
#undef MoveFile

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "encoding/utf8.h"
#include "encoding/windows_code_pages.h"
#include "platform/os.h"

namespace glossmill::os {
namespace {

// MultiByteToWideChar with no flags: the bytes in `codePage` as UTF-16; empty when there are none
// or the conversion fails.
std::u16string MultiByteToUtf16(UINT codePage, const char* bytes, std::size_t size) {
    std::u16string out;
    // Sizes above INT_MAX cannot be passed as the API's int, so they give an empty result like a
    // failed conversion.
    if (!bytes || size == 0 || size > 0x7FFFFFFF) return out;
    // The first call, with no output buffer, asks only for the number of UTF-16 units; the second
    // fills a string of exactly that size.
    const int n = MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(size), nullptr, 0);
    if (n <= 0) return out;
    out.resize(static_cast<std::size_t>(n));
    MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(size),
                        reinterpret_cast<wchar_t*>(out.data()), n);
    return out;
}

#if UINTPTR_MAX > 0xFFFFFFFFu
// The tool's paths and profile texts are UTF-8 and go to the wide API (UseUtf8Paths); the
// plug-ins' are ANSI and go to the ANSI API, the only one their imports hold.
bool utf8Paths = false;

std::wstring Wide(const char* utf8) {
    if (!utf8) return {};
    // wchar_t is 16 bits on Windows, so the UTF-16 units copy across one for one.
    const std::u16string units = MultiByteToUtf16(CP_UTF8, utf8, std::strlen(utf8));
    return std::wstring(units.begin(), units.end());
}

std::string Utf8(const wchar_t* wide, std::size_t size) {
    // The same two-call pattern as MultiByteToUtf16; `size` counts wide units without a
    // terminator, so the result carries none.
    if (size == 0 || size > 0x7FFFFFFF) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(size), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(size), out.data(), n, nullptr, nullptr);
    return out;
}

// A wide string argument that may be null, as the profile API takes it.
struct WideArgument {
    // `null` remembers a null pointer, which Wide would turn into an empty string: the profile
    // calls treat a null section or key differently from an empty one, listing names instead of
    // reading a value.
    explicit WideArgument(const char* utf8) : null(!utf8), text(Wide(utf8)) {}
    const wchar_t* get() const { return null ? nullptr : text.c_str(); }
    bool null;
    std::wstring text;
};
#endif

}  // namespace

#if UINTPTR_MAX > 0xFFFFFFFFu
void UseUtf8Paths() {
    // Once set it is never cleared: every later call takes its wide branch.
    utf8Paths = true;
}

std::vector<std::string> CommandLineArguments(int, char**) {
    std::vector<std::string> args;
    int count = 0;
    // argc and argv are ignored; the wide command line is split by the system, and the array must
    // be given back with LocalFree.
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return args;
    // Index 0, the program's name, is left out, as the portable layer leaves out argv[0].
    for (int i = 1; i < count; ++i) args.push_back(Utf8(wide[i], std::wcslen(wide[i])));
    LocalFree(wide);
    return args;
}
#endif

std::uint32_t FileAttributes(const char* path) {
#if UINTPTR_MAX > 0xFFFFFFFFu
    // A null path gives kInvalidAttributes without a call, since Wide would turn it into an empty
    // path.
    if (utf8Paths) return path ? GetFileAttributesW(Wide(path).c_str()) : kInvalidAttributes;
#endif
    return GetFileAttributesA(path);
}

bool CreateFolder(const char* path) {
#if UINTPTR_MAX > 0xFFFFFFFFu
    if (utf8Paths) return path && CreateDirectoryW(Wide(path).c_str(), nullptr) != FALSE;
#endif
    return CreateDirectoryA(path, nullptr) != FALSE;
}

int ProfileReadInt(const char* section, const char* key, int defaultValue, const char* file) {
#if UINTPTR_MAX > 0xFFFFFFFFu
    if (utf8Paths) {
        // The temporary WideArguments live until the end of the full expression, so their pointers
        // stay valid for the whole call.
        return static_cast<int>(GetPrivateProfileIntW(WideArgument(section).get(),
                                                      WideArgument(key).get(), defaultValue,
                                                      WideArgument(file).get()));
    }
#endif
    return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, file));
}

std::uint32_t ProfileReadString(const char* section, const char* key, const char* defaultValue,
                                char* out, std::uint32_t outSize, const char* file) {
#if UINTPTR_MAX > 0xFFFFFFFFu
    if (utf8Paths) {
        // The wide call needs a buffer of its own, outSize units long; it returns the units
        // copied, without the terminator.
        if (!out || outSize == 0) return 0;
        std::wstring value(outSize, L'\0');
        const DWORD n = GetPrivateProfileStringW(
            WideArgument(section).get(), WideArgument(key).get(), WideArgument(defaultValue).get(),
            value.data(), outSize, WideArgument(file).get());
        // UTF-8 may take up to three bytes per unit, so the converted text can be longer than
        // outSize even though the wide text fit.
        std::string text = Utf8(value.data(), n);
        // Cut to fit, never inside a character's bytes.
        if (text.size() >= outSize) {
            // Steps back over continuation bytes: "abé" (61 62 C3 A9) into outSize 4 starts the
            // cut at 3, a continuation byte, moves to 2 and keeps "ab".
            std::size_t cut = outSize - 1;
            while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
            text.resize(cut);
        }
        // The terminator is copied too; the count returned leaves it out, as the ANSI call's does.
        std::memcpy(out, text.c_str(), text.size() + 1);
        return static_cast<std::uint32_t>(text.size());
    }
#endif
    return GetPrivateProfileStringA(section, key, defaultValue, out, outSize, file);
}

bool ProfileWriteString(const char* section, const char* key, const char* value, const char* file) {
#if UINTPTR_MAX > 0xFFFFFFFFu
    if (utf8Paths) {
        return WritePrivateProfileStringW(WideArgument(section).get(), WideArgument(key).get(),
                                          WideArgument(value).get(),
                                          WideArgument(file).get()) != FALSE;
    }
#endif
    return WritePrivateProfileStringA(section, key, value, file) != FALSE;
}

std::vector<FoundEntry> ListFolder(const char* folder, const char* extension) {
    std::vector<FoundEntry> result;
    if (!folder || !extension) return result;
    // The file system matches the pattern against short names too and returns folders as well;
    // ListFilesWithExtension filters both out.
    const std::string pattern = std::string(folder) + "\\*" + extension;
#if UINTPTR_MAX > 0xFFFFFFFFu
    if (utf8Paths) {
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(Wide(pattern.c_str()).c_str(), &data);
        // A missing folder or no match at all gives INVALID_HANDLE_VALUE and an empty list.
        if (find == INVALID_HANDLE_VALUE) return result;
        do {
            result.push_back(
                {Utf8(data.cFileName, std::wcslen(data.cFileName)), data.dwFileAttributes});
        } while (FindNextFileW(find, &data));
        FindClose(find);
        return result;
    }
#endif
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return result;
    do {
        result.push_back({data.cFileName, data.dwFileAttributes});
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return result;
}

std::FILE* OpenShared(const char* path, const char* mode) {
    if (!path || !*path) return nullptr;
#if UINTPTR_MAX > 0xFFFFFFFFu
    // The mode is converted too, since _wfsopen takes it as a wide string.
    if (utf8Paths) return _wfsopen(Wide(path).c_str(), Wide(mode).c_str(), _SH_DENYNO);
#endif
    return _fsopen(path, mode, _SH_DENYNO);
}

bool MoveFile(const char* from, const char* to, bool replace) {
    // Without MOVEFILE_REPLACE_EXISTING, MoveFileEx fails when `to` exists.
    const DWORD flags = replace ? MOVEFILE_REPLACE_EXISTING : 0;
#if UINTPTR_MAX > 0xFFFFFFFFu
    if (utf8Paths) {
        return from && to && MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), flags) != FALSE;
    }
#endif
    return MoveFileExA(from, to, flags) != FALSE;
}

bool RemoveFile(const char* path) {
#if UINTPTR_MAX > 0xFFFFFFFFu
    if (utf8Paths) return path && DeleteFileW(Wide(path).c_str()) != FALSE;
#endif
    return DeleteFileA(path) != FALSE;
}

#if UINTPTR_MAX > 0xFFFFFFFFu
namespace {

// A path as the wide API takes it: from UTF-8 once UseUtf8Paths was called, else from the ANSI
// code page.
std::wstring WidePath(const char* path) {
    // Unlike Wide, falls back to the ANSI code page before UseUtf8Paths, so the wide-only calls
    // below take a path in either form.
    if (!path) return {};
    if (utf8Paths) return Wide(path);
    const std::u16string units = MultiByteToUtf16(CP_ACP, path, std::strlen(path));
    return std::wstring(units.begin(), units.end());
}

std::string NarrowPath(const std::wstring& path) {
    // The reverse of WidePath: UTF-8 after UseUtf8Paths, else the ANSI code page, with the same
    // two-call pattern.
    if (utf8Paths) return Utf8(path.data(), path.size());
    if (path.empty() || path.size() > 0x7FFFFFFF) return {};
    const int size = static_cast<int>(path.size());
    const int n = WideCharToMultiByte(CP_ACP, 0, path.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, path.data(), size, out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace

bool FlushToDisk(std::FILE* file) {
    if (!file || std::fflush(file) != 0) return false;
    // _get_osfhandle gives the Win32 handle behind the C runtime's descriptor, which
    // FlushFileBuffers needs; the stream's buffer was flushed first so the handle holds all the
    // data.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != FALSE;
}

bool KeepBackupOf(const char* path, const char* backup) {
    if (!path || !backup) return false;
    const std::wstring from = WidePath(path), to = WidePath(backup);
    // CreateHardLinkW takes the new name first, then the existing file.
    if (CreateHardLinkW(to.c_str(), from.c_str(), nullptr)) return true;
    // A name taken is never replaced; a file system without hard links (FAT) gets a copy, which
    // fails on an existing file too.
    const DWORD error = GetLastError();
    // Either code means the backup name is taken; nothing is replaced.
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
    // TRUE makes CopyFileW fail when `to` exists, so the copy never overwrites either.
    if (!CopyFileW(from.c_str(), to.c_str(), TRUE)) return false;
    // The copy is reopened only to flush it; a failed open or flush does not undo the backup,
    // which exists either way.
    const HANDLE copy = CreateFileW(to.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (copy != INVALID_HANDLE_VALUE) {
        FlushFileBuffers(copy);
        CloseHandle(copy);
    }
    return true;
}

bool PutInPlace(const char* from, const char* to, bool replace) {
    if (!from || !to) return false;
    // MOVEFILE_WRITE_THROUGH makes the call return only once the move has reached the disk, which
    // covers the folder's flush.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    return MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), flags) != FALSE;
}

std::string LinkedFilePath(const std::string& path) {
    const std::wstring wide = WidePath(path.c_str());
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    // Only a reparse point is followed; any other path, or one that does not exist, comes back as
    // given.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return path;
    }
    // No access asked and backup semantics: the target opens even when it is a folder or held open
    // by others; opening follows the link.
    const HANDLE file =
        CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return path;
    // 32768 units holds the longest path the wide API takes; a return of 0, or one at least the
    // buffer's size, means no usable name.
    std::wstring final(32768, L'\0');
    const DWORD n = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                              VOLUME_NAME_DOS);
    CloseHandle(file);
    if (n == 0 || n >= final.size()) return path;
    final.resize(n);
    // \\?\C:\... is C:\..., \\?\UNC\server\... is \\server\...
    if (final.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        final = L"\\\\" + final.substr(8);
    } else if (final.rfind(L"\\\\?\\", 0) == 0) {
        final = final.substr(4);
    }
    // A name the narrow form cannot hold gives an empty string, and the path comes back as given.
    const std::string resolved = NarrowPath(final);
    return resolved.empty() ? path : resolved;
}
#else
// The plug-ins write only a new catalogue beside the game, and import nothing more for it.
bool FlushToDisk(std::FILE* file) {
    // Only the stream's buffer is flushed; nothing more is imported for it.
    return file && std::fflush(file) == 0;
}

bool KeepBackupOf(const char*, const char*) {
    // The plug-ins keep no backup: false, as os.h states.
    return false;
}

bool PutInPlace(const char* from, const char* to, bool replace) {
    // A plain move, without write-through.
    return MoveFile(from, to, replace);
}

std::string LinkedFilePath(const std::string& path) {
    // The plug-ins follow no links: the path comes back as given.
    return path;
}
#endif

std::uint32_t MainModuleFileName(char* out, std::uint32_t size) {
    // GetModuleHandleA(nullptr) is the executable itself; a name that does not fit is cut and the
    // size returned.
    return GetModuleFileNameA(GetModuleHandleA(nullptr), out, size);
}

std::uintptr_t MainModuleBase() {
    // A static local is initialised once, on the first call, and that initialisation is
    // thread-safe; later calls return the same value.
    static const auto base = reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr));
    return base;
}

bool UnprotectMemory(void* address, std::size_t size, std::uint32_t* oldProtection) {
    DWORD old = 0;
    // VirtualProtect requires somewhere to write the old protection, so a local receives it even
    // when the caller passed null.
    if (!VirtualProtect(address, size, PAGE_EXECUTE_READWRITE, &old)) return false;
    if (oldProtection) *oldProtection = old;
    return true;
}

bool RestoreProtection(void* address, std::size_t size, std::uint32_t oldProtection) {
    // The old protection is not needed here, but VirtualProtect still requires a place to write
    // it.
    DWORD ignored = 0;
    return VirtualProtect(address, size, oldProtection, &ignored) != FALSE;
}

void ShowErrorMessage(const char* text, const char* caption) {
    MessageBoxA(GetActiveWindow(), text, caption, MB_ICONERROR);
}

std::uint32_t AnsiCodePage() {
    // The code page of the ANSI API, which AnsiToUtf16 and Utf16ToAnsi use as CP_ACP.
    return GetACP();
}

std::u16string AnsiToUtf16(const char* bytes, std::size_t size) {
    return MultiByteToUtf16(CP_ACP, bytes, size);
}

std::string Utf16ToAnsi(std::u16string_view text) {
    std::string out;
    if (text.empty() || text.size() > 0x7FFFFFFF) return out;
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int length = static_cast<int>(text.size());
    // The same two-call pattern, sizing with the first call and filling with the second.
    const int n = WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return out;
    out.resize(static_cast<std::size_t>(n));
    WideCharToMultiByte(CP_ACP, 0, wide, length, out.data(), n, nullptr, nullptr);
    return out;
}

std::u16string DecodeWithCodePage(std::uint32_t codePage, const char* bytes, std::size_t size) {
    // Only the code pages the project's tables know are accepted, so both layers refuse the same
    // ones even where Windows knows more.
    if (!encoding::FindWindowsCodePage(codePage)) return {};
    return MultiByteToUtf16(codePage, bytes, size);
}

int EncodeUnitWithCodePage(std::uint32_t codePage, char16_t unit) {
    if (!encoding::FindWindowsCodePage(codePage)) return -1;
    if (encoding::IsSurrogate(unit)) return -1;
    const wchar_t wide = static_cast<wchar_t>(unit);
    char out[4];
    BOOL usedDefault = FALSE;
    // WC_NO_BEST_FIT_CHARS and usedDefault together refuse any unit without an exact byte, rather
    // than a look-alike letter or the default character.
    const int n = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, &wide, 1, out, sizeof out,
                                      nullptr, &usedDefault);
    // A result of more than one byte is refused too: only single-byte code pages are meant here.
    if (n != 1 || usedDefault) return -1;
    return static_cast<unsigned char>(out[0]);
}

#if UINTPTR_MAX > 0xFFFFFFFFu
bool IdentifyFile(const char* path, FileIdentity& identity) {
    if (!path || !*path) return false;
    // No access asked: the identity of a file that others hold open, or that is read-only, is
    // still known. Backup semantics open folders too.
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // The ANSI call serves the plug-ins' paths when UseUtf8Paths was never called.
    const HANDLE file = utf8Paths ? CreateFileW(Wide(path).c_str(), 0, share, nullptr,
                                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)
                                  : CreateFileA(path, 0, share, nullptr, OPEN_EXISTING,
                                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(file, &info) != FALSE;
    CloseHandle(file);
    if (!known) return false;
    identity.volume = info.dwVolumeSerialNumber;
    // The index is 64 bits, split in two halves: high 1 and low 2 give 0x100000002.
    identity.index = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return true;
}

namespace {

bool IsConsole(std::FILE* stream) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    // GetConsoleMode succeeds only on a console handle, which is how a console is told from a
    // file, pipe or device.
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

}  // namespace

void BufferStandardStreams() {
    // 64 KiB: a whole report of most commands in one block. A console keeps the runtime's own
    // handling (WriteText writes it with WriteConsoleW).
    constexpr std::size_t kBufferBytes = 64 * 1024;
    for (std::FILE* stream : {stdout, stderr}) {
        // setvbuf must come before any output on the stream; a console stream keeps the runtime's
        // own buffering.
        if (!IsConsole(stream)) std::setvbuf(stream, nullptr, _IOFBF, kBufferBytes);
    }
}

void WriteText(std::FILE* stream, std::string_view utf8) {
    if (!stream || utf8.empty()) return;
    // The other stream is flushed first so that text already sent to it comes out ahead of this
    // one where both meet.
    std::fflush(stream == stdout ? stderr : stdout);
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    // Not a console, or too long for the int-sized conversion: the bytes go through the stream
    // unchanged, and standard error is flushed at once.
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode) ||
        utf8.size() > 0x7FFFFFFF) {
        std::fwrite(utf8.data(), 1, utf8.size(), stream);
        if (stream == stderr) std::fflush(stderr);
        return;
    }
    const std::u16string wide = MultiByteToUtf16(CP_UTF8, utf8.data(), utf8.size());
    // UTF-8 that fails to convert writes nothing.
    if (wide.empty()) return;
    std::fflush(stream);  // what went out through the stream comes first
    for (std::size_t done = 0; done < wide.size();) {
        DWORD written = 0;
        // At most 8192 units per WriteConsoleW call; it may write fewer than asked, so the loop
        // resumes from what was written, and a failure or zero count stops it instead of spinning.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
        if (!WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(wide.data()) + done, chunk,
                           &written, nullptr) ||
            written == 0) {
            return;
        }
        done += written;
    }
}

void* ReserveMemory(std::size_t size) {
    // MEM_RESERVE takes address space only; nothing can be read or written until CommitMemory
    // commits it.
    return VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_READWRITE);
}

bool CommitMemory(void* address, std::size_t size) {
    // Committing a range inside the reservation gives it zeroed read-write pages.
    return VirtualAlloc(address, size, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

void ReleaseMemory(void* address, std::size_t) {
    // MEM_RELEASE requires a size of 0 and the reservation's base address, so the size argument
    // goes unused.
    VirtualFree(address, 0, MEM_RELEASE);
}
#endif

}  // namespace glossmill::os

#endif
