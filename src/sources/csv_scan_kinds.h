// How the CSV scan finds the units it looks for (the separator, double quotes and line feeds), 64
// code units at a time: one unit at a time (portable), or sixteen at a time with SSE2. Every x86
// build holds both kinds, the plug-ins too, which are built for processors without SSE2; the
// kind in use is chosen once, by what the processor itself reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace glossmill::sources::csv {

// The scan works through the text a block of this many units at a time.
inline constexpr std::size_t kScanBlockUnits = 4096;

// Per 64 code units, one bit per unit for each of the three units the scan looks for.
struct ChunkBits {
    std::uint64_t separator;
    std::uint64_t quote;
    std::uint64_t lineFeed;
};

enum class ScanKind : std::uint8_t { Portable, Sse2 };
// The kinds this build holds and the processor has, slowest first; the last is the one in use
// unless UseScanKind chose another (the tests and the benchmark run each one).
std::span<const ScanKind> SupportedScanKinds();
// Makes every later scan in this process use `kind` (one of the supported kinds).
void UseScanKind(ScanKind kind);
ScanKind CurrentScanKind();
const char* ScanKindName(ScanKind kind);

// The bits of `units` units of `text` (at most kScanBlockUnits), 64 at a time, into bits[0],
// bits[1]...; the last entry covers fewer units when `units` is no multiple of 64. With the kind
// in use; the block after these units is asked for from memory meanwhile.
void FindBits(const char16_t* text, std::size_t units, char16_t separator, ChunkBits* bits);

}  // namespace glossmill::sources::csv
