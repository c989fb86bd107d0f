// The process's pages as Windows sees them: every range the loader or the stand-in game maps is
// registered with its Windows protection, so that VirtualProtect and VirtualQuery answer as
// Windows does, and fail on pages that were never mapped.
#pragma once

#include <cstdint>
#include <optional>

namespace glossmill::pe {

constexpr std::uint32_t kPageNoAccess = 0x01;
constexpr std::uint32_t kPageReadOnly = 0x02;
constexpr std::uint32_t kPageReadWrite = 0x04;
constexpr std::uint32_t kPageExecute = 0x10;
constexpr std::uint32_t kPageExecuteRead = 0x20;
constexpr std::uint32_t kPageExecuteReadWrite = 0x40;

// Records pages [begin, end) as mapped with `protection` without changing them.
void RegisterPages(std::uint32_t begin, std::uint32_t end, std::uint32_t protection);
// Records and applies `protection`; false for a protection value this model does not know.
bool SetPages(std::uint32_t begin, std::uint32_t end, std::uint32_t protection);
// Forgets pages (they were unmapped).
void ForgetPages(std::uint32_t begin, std::uint32_t end);
// The protection of the page holding `address`; nothing when it is not mapped.
std::optional<std::uint32_t> PageProtection(std::uint32_t address);
// The end of the run of pages from `address` that share its protection.
std::uint32_t RegionEnd(std::uint32_t address);

}  // namespace glossmill::pe
