// Portable stand-in for the Windows calls of os.h, used on Linux by the tests, the benchmarks and
// the command-line tool. It reproduces what Glossmill relies on: profile files with the Windows
// rules, `\` and `/` both taken as separators, names matched ignoring letter case, listings that
// match the extension ignoring case and come in the order Windows lists them.
#if !defined(_WIN32)

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>

#include "encoding/code_page_1252.h"
#include "encoding/letter_case.h"
#include "encoding/utf8.h"
#include "encoding/windows_code_pages.h"
#include "platform/os.h"
#include "platform/portable_paths.h"
#include "platform/profile_text.h"

namespace glossmill::os {
namespace {

// Every path goes through portable::ResolvePath, so the handling of `\` and `/` as separators and
// of letter case lives in one place; a null path resolves as the empty string.
std::string NativePath(const char* path) {
    return portable::ResolvePath(path ? path : "");
}

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const char* file) {
    // Binary mode keeps the bytes as they are, so a byte order mark and CR LF line ends reach the
    // profile text helpers unchanged.
    std::ifstream in(NativePath(file), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Copies as much of `value` as fits beside its terminator and returns the bytes copied without it:
// a 10-byte value into an 8-byte buffer writes 7 bytes and a '\0' and returns 7. No buffer, or a
// size of 0, writes nothing and returns 0.
std::uint32_t CopyOut(const std::string& value, char* out, std::uint32_t outSize) {
    if (!out || outSize == 0) return 0;
    // outSize is at least 1 here, so outSize - 1 cannot wrap around.
    const std::size_t n = value.size() < outSize - 1 ? value.size() : outSize - 1;
    std::memcpy(out, value.data(), n);
    out[n] = '\0';
    return static_cast<std::uint32_t>(n);
}

// Reads the protection of the page holding `address` from /proc/self/maps.
std::optional<int> PageProtection(std::uintptr_t address) {
    // Each line of /proc/self/maps begins "start-end perms", the addresses in hexadecimal; the
    // first range that holds the address decides.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long long lo = 0, hi = 0;
        char perms[8] = {};
        // A line that does not parse is skipped; %7s leaves room for the terminator in perms.
        if (std::sscanf(line.c_str(), "%llx-%llx %7s", &lo, &hi, perms) != 3) continue;
        if (address < lo || address >= hi) continue;
        // Only the first three letters count, a '-' leaving its bit clear: "r-xp" gives PROT_READ
        // | PROT_EXEC.
        int prot = PROT_NONE;
        if (perms[0] == 'r') prot |= PROT_READ;
        if (perms[1] == 'w') prot |= PROT_WRITE;
        if (perms[2] == 'x') prot |= PROT_EXEC;
        return prot;
    }
    // No mapping holds the address; UnprotectMemory then fails without touching anything.
    return std::nullopt;
}

bool ProtectPages(void* address, std::size_t size, int prot) {
    // mprotect needs a page-aligned start, so the address is rounded down to its page and the
    // length runs from there to the range's end; the kernel covers every page the range touches.
    // With 4096-byte pages, address 0x401234 and size 8 give begin 0x401000 and length 0x23C.
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(address) & ~(page - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(address) + size;
    return mprotect(reinterpret_cast<void*>(begin), end - begin, prot) == 0;
}

}  // namespace

// Only three answers: kInvalidAttributes, a folder, or FILE_ATTRIBUTE_NORMAL for anything else
// stat finds; stat follows links, so a link reports what it leads to.
std::uint32_t FileAttributes(const char* path) {
    struct stat st {};
    if (!path || stat(NativePath(path).c_str(), &st) != 0) return kInvalidAttributes;
    if (S_ISDIR(st.st_mode)) return kAttributeDirectory;
    return 0x80u;  // FILE_ATTRIBUTE_NORMAL
}

bool CreateFolder(const char* path) {
    if (!path || !*path) return false;
    // The umask trims 0777 to the folder's final permissions; an existing name makes mkdir fail,
    // as CreateDirectoryA does.
    return mkdir(NativePath(path).c_str(), 0777) == 0;
}

int ProfileReadInt(const char* section, const char* key, int defaultValue, const char* file) {
    char buffer[64];
    // The text is read with an empty default, so a missing key or an empty value gives
    // defaultValue; a value longer than the 64-byte buffer is cut before ParseProfileInt reads it.
    if (ProfileReadString(section, key, "", buffer, sizeof buffer, file) == 0) return defaultValue;
    return host::ParseProfileInt(buffer);
}

std::uint32_t ProfileReadString(const char* section, const char* key, const char* defaultValue,
                                char* out, std::uint32_t outSize, const char* file) {
    // Trailing spaces of the default are dropped, as the Windows call drops them.
    std::string fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && fallback.back() == ' ') fallback.pop_back();
    const auto bytes = ReadWholeFile(file);
    // A file that cannot be read, or a null section or key, gives the trimmed default.
    if (!bytes || !section || !key) return CopyOut(fallback, out, outSize);
    // ProfileFileText turns the bytes into the text the lookup works on, whatever encoding the
    // file uses.
    const auto value = host::FindProfileValue(host::ProfileFileText(*bytes), section, key);
    return CopyOut(value ? *value : fallback, out, outSize);
}

bool ProfileWriteString(const char* section, const char* key, const char* value, const char* file) {
    if (!section || !key || !value || !file) return false;
    std::string text;
    // A Unicode file stays Unicode, as Windows keeps it.
    host::ProfileFileEncoding encoding = host::ProfileFileEncoding::Ansi;
    // An existing file keeps its encoding and every other line; only the one key changes.
    if (auto loaded = ReadWholeFile(file)) {
        encoding = host::ProfileFileEncodingOf(*loaded);
        text = host::ProfileFileText(*loaded);
    } else if (FileAttributes(file) != kInvalidAttributes) {
        // Something stands there that cannot be read: refusing here keeps the truncating write
        // below from emptying it.
        return false;  // a folder or an unreadable file stands there
    }
    // With no file yet, the text starts empty and the new file is written in the ANSI encoding.
    const std::string updated =
        host::ProfileFileBytes(host::SetProfileValue(text, section, key, value), encoding);
    // The file is rewritten whole in place, truncated first, not through a temporary file.
    std::ofstream outFile(NativePath(file), std::ios::binary | std::ios::trunc);
    if (!outFile) return false;
    outFile.write(updated.data(), static_cast<std::streamsize>(updated.size()));
    return static_cast<bool>(outFile);
}

// readdir lists names in the file system's own order, so entries are filtered first and then
// sorted with portable::ListsBefore into the order Windows gives.
std::vector<FoundEntry> ListFolder(const char* folder, const char* extension) {
    std::vector<FoundEntry> result;
    if (!folder || !extension) return result;
    const std::string dirPath = NativePath(folder);
    DIR* dir = opendir(dirPath.c_str());
    if (!dir) return result;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        // The extension is matched at the end of the long name only, ignoring letter case; there
        // are no short names to match here.
        if (!encoding::EndsWithIgnoringAsciiCase(name, extension)) continue;
        FoundEntry found;
        found.name = name;
        // Each entry is stat'ed on its own; one that vanished between readdir and stat gives
        // kInvalidAttributes and is dropped.
        found.attributes = FileAttributes((dirPath + "/" + name).c_str());
        if (found.attributes == kInvalidAttributes) continue;
        result.push_back(found);
    }
    closedir(dir);
    std::sort(result.begin(), result.end(), [](const FoundEntry& a, const FoundEntry& b) {
        return portable::ListsBefore(a.name, b.name);
    });
    return result;
}

std::FILE* OpenShared(const char* path, const char* mode) {
    if (!path || !*path) return nullptr;
    const std::string native = NativePath(path);
    struct stat st {};
    // A path naming a folder gives null instead of a stream.
    if (stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return nullptr;
    return std::fopen(native.c_str(), mode);
}

bool MoveFile(const char* from, const char* to, bool replace) {
    const std::string src = NativePath(from), dst = NativePath(to);
    // rename replaces an existing `to` in one step.
    if (replace) return std::rename(src.c_str(), dst.c_str()) == 0;
    // link() refuses an existing target, so the move never clobbers a file that appeared meanwhile.
    if (link(src.c_str(), dst.c_str()) != 0) return false;
    // Once the new name exists the old one is dropped, leaving one name for the file.
    unlink(src.c_str());
    return true;
}

bool RemoveFile(const char* path) {
    return unlink(NativePath(path).c_str()) == 0;
}

bool FlushToDisk(std::FILE* file) {
    // The order matters: fflush hands the stream's buffer to the kernel, and only then can fsync
    // carry all the data to the disk.
    return file && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}

namespace {

// A copy of `from` at `to`, which must not exist yet, flushed to the disk.
bool CopyNew(const std::string& from, const std::string& to) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    // O_EXCL makes the open fail when `to` exists, so a copy never overwrites anything.
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        close(in);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    // Reads until end of file; a negative count ends the loop with ok false.
    for (ssize_t n; ok && (n = read(in, buffer, sizeof buffer)) != 0;) {
        ok = n > 0;
        // write may take fewer bytes than asked, so each block is written in a loop; a write of 0
        // or an error ends it with ok false.
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = write(out, buffer + done, static_cast<std::size_t>(n - done));
            ok = w > 0;
            done += ok ? w : 0;
        }
    }
    // fsync and close run even after a failed copy, and ok stays false if any step failed.
    ok = fsync(out) == 0 && ok;
    ok = close(out) == 0 && ok;
    close(in);
    // A failed copy leaves no partial file under the backup's name.
    if (!ok) unlink(to.c_str());
    return ok;
}

// Flushes the entries of the folder that holds `path` to the disk.
bool SyncFolderOf(const std::string& path) {
    // The path is native already, so only '/' separates: "/a/b.ini" gives "/a", "/b.ini" gives
    // "/", "b.ini" gives ".".
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    // O_DIRECTORY makes the open fail on anything but a folder; the fsync then makes its new or
    // renamed entries durable.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

}  // namespace

bool KeepBackupOf(const char* path, const char* backup) {
    const std::string from = NativePath(path), to = NativePath(backup);
    // EEXIST means the backup name is taken; any other failure of the link falls back to a copy.
    if (link(from.c_str(), to.c_str()) != 0) {
        // A name taken is never replaced; a file system without hard links gets a copy.
        if (errno == EEXIST || !CopyNew(from, to)) return false;
    }
    // The folder's flush is the best that can be done: the backup is in place either way.
    SyncFolderOf(to);
    return true;
}

bool PutInPlace(const char* from, const char* to, bool replace) {
    // The folder's flush result is not checked: once the move succeeded the file is in place.
    if (!MoveFile(from, to, replace)) return false;
    SyncFolderOf(NativePath(to));
    return true;
}

std::string LinkedFilePath(const std::string& path) {
    const std::string native = NativePath(path.c_str());
    struct stat st {};
    // lstat examines the path itself rather than its target, which is how a link is told apart;
    // realpath then resolves every link and relative component, and a dangling link makes it fail,
    // returning the path as given.
    if (lstat(native.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = realpath(native.c_str(), nullptr);
    if (!real) return path;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

std::uint32_t MainModuleFileName(char* out, std::uint32_t size) {
    std::string name;
    char buf[4096];
    // readlink writes no terminator; its count gives the name's length, and 0 or -1 leaves the
    // name empty.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) name.assign(buf, static_cast<std::size_t>(n));
    if (name.empty() || !out || size == 0) return 0;
    // As GetModuleFileNameA: a name that does not fit is cut and the size is returned.
    if (name.size() >= size) {
        std::memcpy(out, name.data(), size - 1);
        out[size - 1] = '\0';
        return size;
    }
    return CopyOut(name, out, size);
}

bool UnprotectMemory(void* address, std::size_t size, std::uint32_t* oldProtection) {
    // Only the page holding `address` is asked; its PROT_ flags are handed back as the old
    // protection, a value only RestoreProtection of this layer understands.
    auto old = PageProtection(reinterpret_cast<std::uintptr_t>(address));
    if (!old) return false;
    if (!ProtectPages(address, size, PROT_READ | PROT_WRITE | PROT_EXEC)) return false;
    if (oldProtection) *oldProtection = static_cast<std::uint32_t>(*old);
    return true;
}

bool RestoreProtection(void* address, std::size_t size, std::uint32_t oldProtection) {
    return ProtectPages(address, size, static_cast<int>(oldProtection));
}

void ShowErrorMessage(const char* text, const char* caption) {
    // Written as "caption: text", a null caption or text printing as nothing.
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
}

std::uint32_t AnsiCodePage() {
    // There is no system code page here; 1252 stands fixed, matching the tables used below.
    return 1252;
}

std::u16string AnsiToUtf16(const char* bytes, std::size_t size) {
    return encoding::DecodeCodePage1252(std::string_view(bytes, size));
}

std::string Utf16ToAnsi(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    // Each unit maps to one byte through UnitToCodePage1252; a high surrogate followed by a low
    // one is a single character and gives a single '?'.
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A surrogate pair is one character: one '?'.
        if (encoding::IsSurrogate(text[i]) && i + 1 < text.size() &&
            encoding::IsSurrogate(text[i + 1]) && text[i] < 0xDC00 && text[i + 1] >= 0xDC00) {
            ++i;
            out.push_back('?');
            continue;
        }
        out.push_back(static_cast<char>(encoding::UnitToCodePage1252(text[i])));
    }
    return out;
}

std::u16string DecodeWithCodePage(std::uint32_t codePage, const char* bytes, std::size_t size) {
    const encoding::WindowsCodePage* page = encoding::FindWindowsCodePage(codePage);
    // A code page the project's tables do not hold, or null bytes, give an empty result.
    if (!page || !bytes) return {};
    return encoding::DecodeCodePage(*page, std::string_view(bytes, size));
}

int EncodeUnitWithCodePage(std::uint32_t codePage, char16_t unit) {
    const encoding::WindowsCodePage* page = encoding::FindWindowsCodePage(codePage);
    // A lone surrogate has no byte in any single-byte code page, so it gives -1 at once.
    if (!page || encoding::IsSurrogate(unit)) return -1;
    return encoding::UnitToCodePage(*page, unit);
}

#if UINTPTR_MAX > 0xFFFFFFFFu
bool IdentifyFile(const char* path, FileIdentity& identity) {
    struct stat st {};
    // st_dev and st_ino play the volume serial and file index; stat follows links, so a link and
    // its target share one identity.
    if (!path || !*path || stat(NativePath(path).c_str(), &st) != 0) return false;
    identity.volume = static_cast<std::uint64_t>(st.st_dev);
    identity.index = static_cast<std::uint64_t>(st.st_ino);
    return true;
}

// Paths are bytes already, and UTF-8 passes through them unchanged: nothing to switch.
void UseUtf8Paths() {}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    std::vector<std::string> args;
    // argv[0], the program's name, is left out, as on Windows.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
}

void BufferStandardStreams() {}

void WriteText(std::FILE* stream, std::string_view utf8) {
    // The bytes go out unchanged; there is no console conversion here.
    if (stream) std::fwrite(utf8.data(), 1, utf8.size(), stream);
}

void* ReserveMemory(std::size_t size) {
    // MAP_NORESERVE lets a large reservation succeed without backing it; pages come zero-filled
    // and read-write on first touch, which is why CommitMemory has nothing to do.
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

bool CommitMemory(void*, std::size_t) {
    return true;
}

void ReleaseMemory(void* address, std::size_t size) {
    // munmap needs the size, which the Windows release ignores.
    munmap(address, size);
}
#endif

}  // namespace glossmill::os

#endif
