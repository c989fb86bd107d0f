// The msvcrt functions the plug-ins import (cdecl). Memory and string functions are the C
// library's; streams translate msvcrt's _iob entries to stdin, stdout and stderr; wide strings
// are 16-bit as on Windows; allocations can be made to fail for a scenario.
#include <malloc.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "pe/stand_ins.h"

#define GLOSSMILL_CDECL __attribute__((cdecl))

namespace glossmill::pe {
namespace {

// msvcrt's FILE is 32 bytes; the DLL only takes the addresses of _iob[0..2].
unsigned char g_iob[20][32];
// Exported as __mb_cur_max; 1 tells the DLL's runtime that each character is a single byte.
int g_mbCurMax = 1;
// Set by Fread and cleared by the next Malloc, so an armed failure strikes exactly one allocation.
bool g_failNextMalloc = false;

// Maps the addresses of _iob[0], _iob[1] and _iob[2] to the host's stdin, stdout and stderr. Any
// other pointer is passed back unchanged, as a host FILE*.
std::FILE* Stream(std::FILE* f) {
    auto* p = reinterpret_cast<unsigned char*>(f);
    if (p == g_iob[0]) return stdin;
    if (p == g_iob[1]) return stdout;
    if (p == g_iob[2]) return stderr;
    return f;
}

// The CSV files opened for reading, so that a failure can be placed inside their read.
std::map<std::FILE*, bool>& CsvStreams() {
    // A function-local static exists from its first use, whatever the order of static
    // initialisation. Only membership is read; the bool is never consulted.
    static std::map<std::FILE*, bool> streams;
    return streams;
}

// An armed failure returns null with errno set to ENOMEM, which the DLL reads through _errno, and
// records it in the log for the scenario to check.
void* GLOSSMILL_CDECL Malloc(std::size_t size) {
    ProcessLog& log = Log();
    if (g_failNextMalloc) {
        g_failNextMalloc = false;
        log.mallocFailed = true;
        errno = ENOMEM;
        return nullptr;
    }
    return std::malloc(size);
}
// Narrows the pointer to the 32 bits in which the freed ranges are recorded.
std::uint32_t BlockAddress(const void* p) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}
void GLOSSMILL_CDECL Free(void* p) {
    // The whole usable size is noted, not just the requested size, so a later read anywhere in the
    // block is caught by WasFreed.
    if (p) NoteFreed(BlockAddress(p), static_cast<std::uint32_t>(malloc_usable_size(p)));
    std::free(p);
}
void* GLOSSMILL_CDECL Calloc(std::size_t n, std::size_t size) {
    // Goes straight to the C library, so an armed failure does not affect it and it is never
    // noted.
    return std::calloc(n, size);
}
// A growing block always moves, so that a watched scenario sees the old one go back.
void* GLOSSMILL_CDECL Realloc(void* p, std::size_t size) {
    // A null block or a zero size takes the C library's path; every other call copies into a new
    // block and frees the old one through Free, so the release is noted even when shrinking.
    if (!p || size == 0) return std::realloc(p, size);
    void* moved = std::malloc(size);
    if (!moved) return nullptr;
    const std::size_t old = malloc_usable_size(p);
    // Copies the smaller of the old usable size and the new size; for example, growing a 24-byte
    // block to 100 bytes copies 24.
    std::memcpy(moved, p, old < size ? old : size);
    Free(p);
    return moved;
}
void* GLOSSMILL_CDECL Memchr(const void* p, int c, std::size_t n) {
    return const_cast<void*>(std::memchr(p, c, n));
}
int GLOSSMILL_CDECL Memcmp(const void* a, const void* b, std::size_t n) {
    return std::memcmp(a, b, n);
}
void* GLOSSMILL_CDECL Memcpy(void* d, const void* s, std::size_t n) {
    return std::memcpy(d, s, n);
}
void* GLOSSMILL_CDECL Memmove(void* d, const void* s, std::size_t n) {
    return std::memmove(d, s, n);
}
void* GLOSSMILL_CDECL Memset(void* d, int c, std::size_t n) {
    return std::memset(d, c, n);
}
char* GLOSSMILL_CDECL Strchr(const char* s, int c) {
    return const_cast<char*>(std::strchr(s, c));
}
char* GLOSSMILL_CDECL Strrchr(const char* s, int c) {
    return const_cast<char*>(std::strrchr(s, c));
}
int GLOSSMILL_CDECL Strcmp(const char* a, const char* b) {
    return std::strcmp(a, b);
}
int GLOSSMILL_CDECL Strncmp(const char* a, const char* b, std::size_t n) {
    return std::strncmp(a, b, n);
}
std::size_t GLOSSMILL_CDECL Strlen(const char* s) {
    return std::strlen(s);
}
char* GLOSSMILL_CDECL Strncpy(char* d, const char* s, std::size_t n) {
    return std::strncpy(d, s, n);
}
// The "C" locale, which a DLL's C runtime keeps: only A-Z change.
int GLOSSMILL_CDECL Tolower(int c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}
int GLOSSMILL_CDECL Atoi(const char* s) {
    return std::atoi(s);
}
std::size_t GLOSSMILL_CDECL Wcslen(const char16_t* s) {
    std::size_t n = 0;
    while (s[n]) ++n;
    return n;
}
int* GLOSSMILL_CDECL Errno() {
    // The host's errno, so ENOMEM set by Malloc is what the DLL sees.
    return &errno;
}
void GLOSSMILL_CDECL Initterm(void (**begin)(), void (**end)()) {
    // Calls each entry in the half-open range [begin, end) in order, skipping null slots.
    for (; begin < end; ++begin) {
        if (*begin) (*begin)();
    }
}
// Serves both _lock and _unlock; the scenarios need no locking.
void GLOSSMILL_CDECL LockNoOp(int) {}

void GLOSSMILL_CDECL Abort() {
    // The return address is passed through Caller so the failure report can name the DLL code that
    // called.
    FailProcess("abort()", Caller(__builtin_return_address(0)));
}
void GLOSSMILL_CDECL AmsgExit(int code) {
    FailProcess("_amsg_exit(" + std::to_string(code) + ")", Caller(__builtin_return_address(0)));
}

std::size_t GLOSSMILL_CDECL Fread(void* p, std::size_t size, std::size_t n, std::FILE* f) {
    // CsvStreams is looked up by the DLL's own pointer, the same one NoteOpenedStream recorded,
    // not by the translated stream.
    const std::size_t got = std::fread(p, size, n, Stream(f));
    // A failure armed for the CSV read strikes at the first allocation after its bytes came in.
    if (CsvStreams().count(f) && Log().failMallocAfterRead >= 0 && got > 0) {
        // Disarming at once means only the first non-empty read of a CSV stream arms the failure;
        // a read of zero bytes leaves it armed.
        Log().failMallocAfterRead = -1;
        g_failNextMalloc = true;
    }
    return got;
}
std::size_t GLOSSMILL_CDECL Fwrite(const void* p, std::size_t size, std::size_t n, std::FILE* f) {
    return std::fwrite(p, size, n, Stream(f));
}
int GLOSSMILL_CDECL Fclose(std::FILE* f) {
    // The entry goes before the close, because a later fopen may reuse the pointer and would
    // otherwise inherit the CSV mark.
    CsvStreams().erase(f);
    return std::fclose(Stream(f));
}
int GLOSSMILL_CDECL Ferror(std::FILE* f) {
    return std::ferror(Stream(f));
}
int GLOSSMILL_CDECL Fflush(std::FILE* f) {
    // A null stream is passed on as null, which flushes every output stream.
    return std::fflush(f ? Stream(f) : nullptr);
}
int GLOSSMILL_CDECL Fseek(std::FILE* f, long offset, int origin) {
    return std::fseek(Stream(f), offset, origin);
}
long GLOSSMILL_CDECL Ftell(std::FILE* f) {
    return std::ftell(Stream(f));
}
int GLOSSMILL_CDECL Fputc(int c, std::FILE* f) {
    return std::fputc(c, Stream(f));
}
int GLOSSMILL_CDECL Fputs(const char* s, std::FILE* f) {
    return std::fputs(s, Stream(f));
}
int GLOSSMILL_CDECL Vfprintf(std::FILE* f, const char* format, va_list args) {
    return std::vfprintf(Stream(f), format, args);
}

template <typename F>
const void* Address(F f) {
    return reinterpret_cast<const void*>(f);
}

}  // namespace

void NoteOpenedStream(std::FILE* f, const std::string& windowsPath) {
    const std::size_t n = windowsPath.size();
    // The length check keeps the suffix pointer inside the string; the match ignores case, so
    // "gxt.CSV" counts as a CSV file.
    if (f && n >= 4 && strcasecmp(windowsPath.c_str() + n - 4, ".csv") == 0) CsvStreams()[f] = true;
}

namespace {

struct FreedRange {
    std::uint32_t begin, end;
};
// A fixed record: noting a free allocates nothing.
constexpr std::size_t kFreedRecorded = 1 << 16;
// Each range is half-open [begin, end).
FreedRange g_freed[kFreedRecorded];
std::size_t g_freedCount = 0;
bool g_watchingFrees = false;

}  // namespace

void WatchFrees() {
    // Restarts the record; until this is called, NoteFreed returns at once and frees are neither
    // filled nor recorded.
    g_freedCount = 0;
    g_watchingFrees = true;
}

void NoteFreed(std::uint32_t begin, std::uint32_t size) {
    if (!g_watchingFrees) return;
    // Fills the block with 0xDD before std::free runs, so the DLL reading freed memory sees the
    // filler instead of its old contents.
    std::memset(reinterpret_cast<void*>(std::uintptr_t{begin}), 0xDD, size);
    // When the record is full, the process fails rather than dropping the range.
    if (g_freedCount == kFreedRecorded) FailProcess("too many frees to record", 0);
    g_freed[g_freedCount++] = {begin, begin + size};
}

bool WasFreed(std::uint32_t address) {
    // A linear scan over every range recorded since WatchFrees.
    for (std::size_t i = 0; i < g_freedCount; ++i) {
        if (address >= g_freed[i].begin && address < g_freed[i].end) return true;
    }
    return false;
}

std::vector<StandIn> RuntimeStandIns() {
    // Maps each msvcrt import name to a host address. Functions give their entry point; the two
    // data imports give the variable itself.
    return {
        {"msvcrt.dll", "malloc", Address(&Malloc)},
        {"msvcrt.dll", "free", Address(&Free)},
        {"msvcrt.dll", "calloc", Address(&Calloc)},
        {"msvcrt.dll", "realloc", Address(&Realloc)},
        {"msvcrt.dll", "memchr", Address(&Memchr)},
        {"msvcrt.dll", "memcmp", Address(&Memcmp)},
        {"msvcrt.dll", "memcpy", Address(&Memcpy)},
        {"msvcrt.dll", "memmove", Address(&Memmove)},
        {"msvcrt.dll", "memset", Address(&Memset)},
        {"msvcrt.dll", "strchr", Address(&Strchr)},
        {"msvcrt.dll", "strrchr", Address(&Strrchr)},
        {"msvcrt.dll", "strcmp", Address(&Strcmp)},
        {"msvcrt.dll", "strncmp", Address(&Strncmp)},
        {"msvcrt.dll", "strlen", Address(&Strlen)},
        {"msvcrt.dll", "strncpy", Address(&Strncpy)},
        {"msvcrt.dll", "atoi", Address(&Atoi)},
        {"msvcrt.dll", "tolower", Address(&Tolower)},
        {"msvcrt.dll", "wcslen", Address(&Wcslen)},
        {"msvcrt.dll", "_errno", Address(&Errno)},
        {"msvcrt.dll", "_initterm", Address(&Initterm)},
        {"msvcrt.dll", "_lock", Address(&LockNoOp)},
        {"msvcrt.dll", "_unlock", Address(&LockNoOp)},
        {"msvcrt.dll", "abort", Address(&Abort)},
        {"msvcrt.dll", "_amsg_exit", Address(&AmsgExit)},
        {"msvcrt.dll", "fread", Address(&Fread)},
        {"msvcrt.dll", "fwrite", Address(&Fwrite)},
        {"msvcrt.dll", "fclose", Address(&Fclose)},
        {"msvcrt.dll", "ferror", Address(&Ferror)},
        {"msvcrt.dll", "fflush", Address(&Fflush)},
        {"msvcrt.dll", "fseek", Address(&Fseek)},
        {"msvcrt.dll", "ftell", Address(&Ftell)},
        {"msvcrt.dll", "fputc", Address(&Fputc)},
        {"msvcrt.dll", "fputs", Address(&Fputs)},
        {"msvcrt.dll", "vfprintf", Address(&Vfprintf)},
        // Data imports: the address of the variable.
        {"msvcrt.dll", "_iob", g_iob},
        {"msvcrt.dll", "__mb_cur_max", &g_mbCurMax},
    };
}

}  // namespace glossmill::pe
