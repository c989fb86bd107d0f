// The parts of the CSV scan that come in kinds: finding the units it looks for (the separator,
// double quotes and line feeds), 64 code units at a time, and guessing each step's quoting from
// them. The portable kind does one unit, and one step, at a time; the SSE2 kind sixteen units,
// and two steps, at a time. Every x86 build holds both kinds, the plug-ins too, which are built
// for processors without SSE2; the kind in use is chosen once, by what the processor itself
// reports.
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

// Bit i of the result: the parity of bits 0 to i of `x`.
[[gnu::always_inline]] inline std::uint64_t PrefixParity(std::uint64_t x) {
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

// The quoting of one step of 64 units, supposing that every quote switches quoting: the units
// inside quotes (an opening quote counts as inside, a closing one as outside), the field ends
// outside them, the closing quotes, and the units that break the supposition. It holds when
// every opening quote starts a field or directly follows a closing one (a pair of quotes, in a
// field that is quoted); a line feed inside quotes needs a look ahead. `parity` is
// PrefixParity(bits.quote); `mayOpenFirst` is 1 when the step's first unit may open quotes.
struct StepGuess {
    std::uint64_t inside, ends, closing, broken;
};
[[gnu::always_inline]] inline StepGuess GuessStep(const ChunkBits& bits, std::uint64_t parity,
                                                  std::uint64_t inQuotes,
                                                  std::uint64_t mayOpenFirst) {
    const std::uint64_t inside = parity ^ inQuotes;
    const std::uint64_t ends = (bits.separator | bits.lineFeed) & ~inside;
    const std::uint64_t closing = bits.quote & ~inside;
    const std::uint64_t mayOpen = (ends << 1) | (closing << 1) | mayOpenFirst;
    return {inside, ends, closing, (bits.quote & inside & ~mayOpen) | (bits.lineFeed & inside)};
}

// All ones when the step's last unit lies inside quotes, else 0.
[[gnu::always_inline]] inline std::uint64_t QuotingAfter(std::uint64_t inside) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(inside) >> 63);
}

// Where a guess of steps has come to: all ones inside quotes, else 0; and 1 when the next step's
// first unit may open quotes, else 0.
struct Quoting {
    std::uint64_t inQuotes;
    std::uint64_t mayOpenFirst;
};

// GuessStep for the steps bits[0] to bits[steps - 1] in turn, from `quoting`, which it carries
// on: each step's field ends into ends[i]. False when some step breaks the supposition (the ends
// and the quoting then mean nothing). With the kind in use: the SSE2 kind guesses two steps at a
// time.
bool GuessSteps(const ChunkBits* bits, std::size_t steps, Quoting& quoting, std::uint64_t* ends);

}  // namespace glossmill::sources::csv
