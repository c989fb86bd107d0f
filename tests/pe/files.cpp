// The file functions the plug-ins call, as Windows behaves: attributes, folders, moves with and
// without replacing, deletion, listings by pattern in NTFS order, the C runtime's _fsopen, and
// the wide opening of a file for reading (CreateFileW, then _open_osfhandle and _fdopen), all on
// Windows paths mapped to the drive folder (a wide path's characters as UTF-8 names).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "encoding/utf8.h"
#include "pe/stand_ins.h"
#include "pe/thread_block.h"
#include "pe/windows_paths.h"

namespace glossmill::pe {
namespace {

// Only two attribute values are ever produced: DIRECTORY for a folder and ARCHIVE for any other
// existing path.
constexpr std::uint32_t kAttributeDirectory = 0x10;
constexpr std::uint32_t kAttributeArchive = 0x20;

bool IsFolder(const std::string& host) {
    struct stat st {};
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& host) {
    struct stat st {};
    return stat(host.c_str(), &st) == 0;
}

// Everything before the last '/'. With no '/' at all, find_last_of gives npos and the whole path
// comes back.
std::string Parent(const std::string& host) {
    return host.substr(0, host.find_last_of('/'));
}

// The error Windows gives for a path that is not there: a missing file in an existing folder,
// or a missing folder on the way.
std::uint32_t MissingError(const std::string& host) {
    // Example: for a/b.txt the result is kErrorFileNotFound when folder a exists and
    // kErrorPathNotFound when it does not.
    return IsFolder(Parent(host)) ? kErrorFileNotFound : kErrorPathNotFound;
}

std::uint32_t AttributesOf(const std::string& host) {
    struct stat st {};
    // A failing stat gives kInvalidAttributes, which callers take as the sign that the path is
    // missing.
    if (stat(host.c_str(), &st) != 0) return kInvalidAttributes;
    return S_ISDIR(st.st_mode) ? kAttributeDirectory : kAttributeArchive;
}

// A wide path as the UTF-8 the drive folder's names are in.
std::string Utf8Of(const char16_t* wide) {
    // A null wide pointer is treated as an empty path and is not read.
    std::u16string_view text = wide ? std::u16string_view(wide) : std::u16string_view();
    return encoding::EncodeUtf8(text);
}

std::uint32_t GLOSSMILL_WINAPI GetFileAttributesA(const char* path) {
    const auto host = HostPath(path);
    // A path HostPath cannot map is reported as a missing path, with no attributes.
    if (!host) {
        SetLastError(kErrorPathNotFound);
        return kInvalidAttributes;
    }
    const std::uint32_t attributes = AttributesOf(*host);
    if (attributes == kInvalidAttributes) SetLastError(MissingError(*host));
    return attributes;
}

std::uint32_t GLOSSMILL_WINAPI GetFileAttributesW(const char16_t* path) {
    // Goes through the narrow form, so both forms report the same attributes and errors.
    return GetFileAttributesA(Utf8Of(path).c_str());
}

// The files CreateFileW opened, by handle, until _open_osfhandle takes them; then their Windows
// paths by descriptor, until _fdopen makes a stream of them.
struct OpenedFile {
    int descriptor;
    std::string path;
};
// A handle stays here from CreateFileW until OpenOsfHandle takes it out.
std::map<std::uint32_t, OpenedFile>& FileHandles() {
    static std::map<std::uint32_t, OpenedFile> handles;
    return handles;
}
std::map<int, std::string>& DescriptorPaths() {
    static std::map<int, std::string> paths;
    return paths;
}
constexpr std::uint32_t kGenericRead = 0x80000000u;
constexpr std::uint32_t kOpenExisting = 3;
constexpr std::uint32_t kFileHandleBase = 0x46000000u;

std::uint32_t GLOSSMILL_WINAPI CreateFileW(const char16_t* wide, std::uint32_t access,
                                           std::uint32_t, void*, std::uint32_t disposition,
                                           std::uint32_t, void*) {
    // Any other access or disposition ends the process with the caller's address rather than
    // returning a guess.
    if (access != kGenericRead || disposition != kOpenExisting) {
        FailProcess("CreateFileW for access " + std::to_string(access) + ", disposition " +
                        std::to_string(disposition) +
                        " (only reading an existing file is modelled)",
                    Caller(__builtin_return_address(0)));
    }
    const std::string path = Utf8Of(wide);
    // Every attempt is logged under its Windows path, including those that fail below.
    Log().fileOpens.push_back(path);
    const auto host = HostPath(path.c_str());
    if (!host || !Exists(*host)) {
        SetLastError(host ? MissingError(*host) : kErrorPathNotFound);
        return 0xFFFFFFFFu;  // INVALID_HANDLE_VALUE
    }
    // A folder gets descriptor -1, so it takes the access-denied path below instead of being
    // opened.
    const int descriptor = IsFolder(*host) ? -1 : open(host->c_str(), O_RDONLY);
    if (descriptor < 0) {
        SetLastError(kErrorAccessDenied);
        return 0xFFFFFFFFu;
    }
    // The counter starts at kFileHandleBase and grows by 4 before each use, so the first handle is
    // 0x46000004 and the second 0x46000008.
    static std::uint32_t next = kFileHandleBase;
    next += 4;
    FileHandles()[next] = {descriptor, path};
    return next;
}

int __attribute__((cdecl)) OpenOsfHandle(std::intptr_t handle, int) {
    const auto found = FileHandles().find(static_cast<std::uint32_t>(handle));
    if (found == FileHandles().end()) {
        errno = EBADF;
        return -1;
    }
    // Copied before the erase, because erasing invalidates `found`.
    const OpenedFile file = found->second;
    FileHandles().erase(found);
    // From here the descriptor carries the path for FdOpen. An unknown handle instead sets EBADF
    // and returns -1.
    DescriptorPaths()[file.descriptor] = file.path;
    return file.descriptor;
}

std::FILE* __attribute__((cdecl)) FdOpen(int descriptor, const char* mode) {
    const auto found = DescriptorPaths().find(descriptor);
    // Only a descriptor that OpenOsfHandle handed out, opened as "rb", is accepted. Anything else
    // ends the process.
    if (found == DescriptorPaths().end() || !mode || std::strcmp(mode, "rb") != 0) {
        FailProcess(std::string("_fdopen of a descriptor _open_osfhandle did not give, mode ") +
                        (mode ? mode : "(null)"),
                    Caller(__builtin_return_address(0)));
    }
    std::FILE* f = fdopen(descriptor, "rb");
    // The stream is noted under the Windows path. The descriptor's entry is then dropped because
    // the stream now holds the descriptor.
    NoteOpenedStream(f, found->second);
    DescriptorPaths().erase(found);
    return f;
}

int __attribute__((cdecl)) Close(int descriptor) {
    // Also drops a pending path, so a descriptor closed before _fdopen is no longer accepted by
    // FdOpen.
    DescriptorPaths().erase(descriptor);
    return close(descriptor);
}

int GLOSSMILL_WINAPI CreateDirectoryA(const char* path, void*) {
    const auto host = HostPath(path);
    if (!host) {
        SetLastError(kErrorPathNotFound);
        return 0;
    }
    // An existing file and an existing folder both give kErrorAlreadyExists.
    if (Exists(*host)) {
        SetLastError(kErrorAlreadyExists);
        return 0;
    }
    // Any mkdir failure, such as a missing parent folder, is reported as a missing path.
    if (mkdir(host->c_str(), 0777) != 0) {
        SetLastError(kErrorPathNotFound);
        return 0;
    }
    return 1;
}

int GLOSSMILL_WINAPI DeleteFileA(const char* path) {
    const auto host = HostPath(path);
    if (!host || !Exists(*host)) {
        SetLastError(host ? MissingError(*host) : kErrorPathNotFound);
        return 0;
    }
    // A folder is refused with access denied, and so is any unlink failure.
    if (IsFolder(*host) || unlink(host->c_str()) != 0) {
        SetLastError(kErrorAccessDenied);
        return 0;
    }
    return 1;
}

int GLOSSMILL_WINAPI MoveFileExA(const char* from, const char* to, std::uint32_t flags) {
    // Only the replace bit is modelled. Any other bit ends the process.
    if (flags & ~kMoveReplaceExisting)
        FailProcess("MoveFileExA with flags " + std::to_string(flags) + " (not modelled)",
                    Caller(__builtin_return_address(0)));
    const auto src = HostPath(from), dst = HostPath(to);
    if (!src || !dst) {
        SetLastError(kErrorPathNotFound);
        return 0;
    }
    if (!Exists(*src)) {
        SetLastError(MissingError(*src));
        return 0;
    }
    // A missing destination folder gives kErrorPathNotFound whatever the flags are.
    if (!IsFolder(Parent(*dst))) {
        SetLastError(kErrorPathNotFound);
        return 0;
    }
    if (Exists(*dst)) {
        if (!(flags & kMoveReplaceExisting)) {
            SetLastError(kErrorAlreadyExists);
            return 0;
        }
        // Replacing works only between two files. A folder on either side is refused, even with
        // the replace flag.
        if (IsFolder(*dst) || IsFolder(*src)) {
            SetLastError(kErrorAccessDenied);
            return 0;
        }
    }
    // When the destination is an existing file, rename replaces it, which gives the
    // MOVEFILE_REPLACE_EXISTING case.
    if (rename(src->c_str(), dst->c_str()) != 0) {
        SetLastError(kErrorAccessDenied);
        return 0;
    }
    return 1;
}

struct FindState {
    // The tag FindHandle checks, so that a pointer FindFirstFileA did not make is refused.
    // FindClose zeroes it before deleting.
    std::uint32_t magic = 0x46494E44;
    // The name and attributes of each listed entry, sorted once when the search begins. `next`
    // indexes the entry the following call returns.
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    std::size_t next = 0;
};

// NTFS lists a folder in the order of the upper-cased names.
bool NtfsOrder(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = std::toupper(static_cast<unsigned char>(a[i]));
        const int cb = std::toupper(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb;
    }
    // On a tie over the shared prefix the shorter name comes first, then byte order decides. So
    // "ab" sorts before "ABC", and "AB" before "ab".
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

// Whether `name` is a valid 8.3 name, which then is its own short name.
bool IsShortName(const std::string& name) {
    const std::size_t dot = name.find('.');
    // Looks for a second dot after the first one. A name with two dots, such as "a.b.c", is never
    // short. With no dot, the search from npos finds nothing.
    if (name.find('.', dot == std::string::npos ? dot : dot + 1) != std::string::npos &&
        dot != std::string::npos)
        return false;
    const std::size_t base = dot == std::string::npos ? name.size() : dot;
    // Example: "readme.txt" has base 6 and extension 3, so it is short. "longname1.txt" has base
    // 9, so it is not.
    const std::size_t ext = dot == std::string::npos ? 0 : name.size() - dot - 1;
    if (base == 0 || base > 8 || ext > 3) return false;
    // A name containing a space or any of these marks is not a valid 8.3 name.
    return name.find_first_of(" +,;=[]") == std::string::npos;
}

// A name is listed when the pattern matches it or its generated 8.3 short name. The short name's
// base is a hash only a `*` matches; its extension is the first three characters of the name's
// last extension. So "*.fxt" also lists "a.fxtx" (short name A~1234.FXT), as Windows does when
// it keeps short names, and Wine always.
bool Listed(const std::string& name, const std::string& mask) {
    if (MatchesPattern(name, mask)) return true;
    // Only a mask of "*." followed by a literal extension gets the short-name match. A name that
    // is its own short name was already tested above.
    if (IsShortName(name) || mask.size() < 2 || mask[0] != '*' || mask[1] != '.' ||
        mask.find_first_of("*?", 1) != std::string::npos)
        return false;
    const std::size_t dot = name.rfind('.');
    // A name with no dot, or whose last dot is its first character such as ".hidden", has no
    // extension to compare.
    if (dot == std::string::npos || dot == 0) return false;
    return EqualsIgnoringCase(name.substr(dot + 1, 3), mask.substr(2));
}

void Fill(FindData* data, const std::pair<std::string, std::uint32_t>& entry) {
    std::memset(data, 0, sizeof *data);
    data->attributes = entry.second;
    // A longer name is cut to fit. The memset leaves the field's last byte zero as the terminator.
    std::strncpy(data->name, entry.first.c_str(), sizeof data->name - 1);
}

void* GLOSSMILL_WINAPI FindFirstFileA(const char* pattern, FindData* data) {
    const std::string text = pattern ? pattern : "";
    const std::size_t cut = text.find_last_of("\\/");
    // A pattern with no folder part is refused rather than read against a current directory.
    if (cut == std::string::npos) {
        SetLastError(kErrorPathNotFound);
        return kInvalidHandle;
    }
    const auto folder = HostPath(text.substr(0, cut + 1).c_str());
    std::string mask = text.substr(cut + 1);
    // "*.*" is treated as "*" so that names without a dot are listed too.
    if (mask == "*.*") mask = "*";
    DIR* dir = folder ? opendir(folder->c_str()) : nullptr;
    if (!dir) {
        SetLastError(kErrorPathNotFound);
        return kInvalidHandle;
    }
    auto* state = new FindState;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (!Listed(name, mask)) continue;
        // Attributes are read while listing, so the entries are a snapshot. Later changes to the
        // folder do not affect them.
        state->entries.push_back({name, AttributesOf(*folder + "/" + name)});
    }
    closedir(dir);
    std::sort(state->entries.begin(), state->entries.end(),
              [](const auto& a, const auto& b) { return NtfsOrder(a.first, b.first); });
    // An empty listing frees the state and returns kInvalidHandle with kErrorFileNotFound instead
    // of a handle.
    if (state->entries.empty()) {
        delete state;
        SetLastError(kErrorFileNotFound);
        return kInvalidHandle;
    }
    // The first entry is returned here, so FindNextFileA starts at index 1.
    Fill(data, state->entries[state->next++]);
    return state;
}

FindState* FindHandle(void* find) {
    auto* state = static_cast<FindState*>(find);
    // Null, kInvalidHandle and a pointer without the tag are all treated as invalid handles.
    if (!find || find == kInvalidHandle || state->magic != 0x46494E44) return nullptr;
    return state;
}

int GLOSSMILL_WINAPI FindNextFileA(void* find, FindData* data) {
    FindState* state = FindHandle(find);
    if (!state) {
        SetLastError(kErrorInvalidHandle);
        return 0;
    }
    // Past the last entry the call fails with kErrorNoMoreFiles. The handle still has to be passed
    // to FindClose.
    if (state->next >= state->entries.size()) {
        SetLastError(kErrorNoMoreFiles);
        return 0;
    }
    Fill(data, state->entries[state->next++]);
    return 1;
}

int GLOSSMILL_WINAPI FindClose(void* find) {
    FindState* state = FindHandle(find);
    if (!state) {
        SetLastError(kErrorInvalidHandle);
        return 0;
    }
    state->magic = 0;
    delete state;
    return 1;
}

std::FILE* __attribute__((cdecl)) FsOpen(const char* path, const char* mode, int) {
    // Logged under the Windows path as given, before any check, so failed opens are recorded too.
    Log().fileOpens.push_back(path ? path : "");
    const auto host = HostPath(path);
    if (!host || IsFolder(*host)) {
        // A path that cannot be mapped gives ENOENT. A folder gives EACCES.
        errno = host ? EACCES : ENOENT;
        return nullptr;
    }
    // msvcrt modes may carry 't' (text) besides 'b'; the plug-in opens everything in binary.
    std::string m;
    for (const char* p = mode; p && *p; ++p) {
        if (*p == 't')
            FailProcess(std::string("_fsopen in text mode \"") + mode + "\" (not modelled)",
                        Caller(__builtin_return_address(0)));
        m.push_back(*p);
    }
    // The share flag, the third argument, takes no part in opening the file.
    std::FILE* f = std::fopen(host->c_str(), m.c_str());
    NoteOpenedStream(f, path);
    return f;
}

}  // namespace

std::vector<StandIn> FileStandIns() {
    return {
        {"KERNEL32.dll", "GetFileAttributesA", reinterpret_cast<const void*>(&GetFileAttributesA)},
        {"KERNEL32.dll", "CreateDirectoryA", reinterpret_cast<const void*>(&CreateDirectoryA)},
        {"KERNEL32.dll", "DeleteFileA", reinterpret_cast<const void*>(&DeleteFileA)},
        {"KERNEL32.dll", "MoveFileExA", reinterpret_cast<const void*>(&MoveFileExA)},
        {"KERNEL32.dll", "FindFirstFileA", reinterpret_cast<const void*>(&FindFirstFileA)},
        {"KERNEL32.dll", "FindNextFileA", reinterpret_cast<const void*>(&FindNextFileA)},
        {"KERNEL32.dll", "FindClose", reinterpret_cast<const void*>(&FindClose)},
        {"msvcrt.dll", "_fsopen", reinterpret_cast<const void*>(&FsOpen)},
        {"KERNEL32.dll", "GetFileAttributesW", reinterpret_cast<const void*>(&GetFileAttributesW)},
        {"KERNEL32.dll", "CreateFileW", reinterpret_cast<const void*>(&CreateFileW)},
        {"msvcrt.dll", "_open_osfhandle", reinterpret_cast<const void*>(&OpenOsfHandle)},
        {"msvcrt.dll", "_fdopen", reinterpret_cast<const void*>(&FdOpen)},
        {"msvcrt.dll", "_close", reinterpret_cast<const void*>(&Close)},
    };
}

}  // namespace glossmill::pe
