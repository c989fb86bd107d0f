/*
 * Keeps a process-wide map from page address to Windows protection code, next to the real
 * protection set with mprotect. RegisterPages and ForgetPages only edit the map. SetPages
 * translates the code, applies mprotect, and records the pages only when that succeeds.
 * PageProtection and RegionEnd answer from the map alone, so a page that was never registered
 * reads as unmapped.
 */
#include "pe/windows_memory.h"

#include <sys/mman.h>

#include <map>

namespace glossmill::pe {
namespace {

constexpr std::uint32_t kPageSize = 0x1000;

std::map<std::uint32_t, std::uint32_t>& Pages() {  // page address -> protection
    static std::map<std::uint32_t, std::uint32_t> pages;
    return pages;
}

// Only the six plain codes are known. A code with extra modifier bits gives nothing.
std::optional<int> PosixProtection(std::uint32_t protection) {
    switch (protection) {
        case kPageNoAccess:
            return PROT_NONE;
        case kPageReadOnly:
            return PROT_READ;
        case kPageReadWrite:
            return PROT_READ | PROT_WRITE;
        case kPageExecute:
            return PROT_EXEC;
        case kPageExecuteRead:
            return PROT_READ | PROT_EXEC;
        case kPageExecuteReadWrite:
            return PROT_READ | PROT_WRITE | PROT_EXEC;
        default:
            return std::nullopt;
    }
}

}  // namespace

void RegisterPages(std::uint32_t begin, std::uint32_t end, std::uint32_t protection) {
    // begin is rounded down and end is not, so an end of 0x401001 still includes page 0x401000.
    for (std::uint32_t p = begin & ~(kPageSize - 1); p < end; p += kPageSize)
        Pages()[p] = protection;
}

bool SetPages(std::uint32_t begin, std::uint32_t end, std::uint32_t protection) {
    const auto posix = PosixProtection(protection);
    if (!posix) return false;
    begin &= ~(kPageSize - 1);
    // The length is taken after begin is rounded down, so it covers the whole first page.
    if (mprotect(reinterpret_cast<void*>(begin), end - begin, *posix) != 0) return false;
    RegisterPages(begin, end, protection);
    return true;
}

void ForgetPages(std::uint32_t begin, std::uint32_t end) {
    for (std::uint32_t p = begin & ~(kPageSize - 1); p < end; p += kPageSize) Pages().erase(p);
}

std::optional<std::uint32_t> PageProtection(std::uint32_t address) {
    auto it = Pages().find(address & ~(kPageSize - 1));
    if (it == Pages().end()) return std::nullopt;
    return it->second;
}

std::uint32_t RegionEnd(std::uint32_t address) {
    std::uint32_t page = address & ~(kPageSize - 1);
    const auto protection = PageProtection(page);
    // Stops at the first page with a different protection or none. The zero test keeps the top
    // page from wrapping to 0, and an unmapped start returns its own page.
    while (protection && PageProtection(page) == protection && page + kPageSize != 0)
        page += kPageSize;
    return page;
}

}  // namespace glossmill::pe
