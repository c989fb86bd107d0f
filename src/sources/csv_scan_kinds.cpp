#include "sources/csv_scan_kinds.h"

#include <algorithm>
#include <cstdint>

// The SSE2 kind is built into every x86 build, also the 32-bit ones made for processors without
// SSE2 (the plug-ins' own), and chosen at run time when the processor reports SSE2.
#if defined(__i386__) || defined(__x86_64__)
#define GLOSSMILL_CSV_SSE2 1
#include <emmintrin.h>
#else
#define GLOSSMILL_CSV_SSE2 0
#endif

namespace glossmill::sources::csv {
namespace {

// Asks for the units a block after `p`, so that they are on their way from memory while these
// are worked on. (A prefetch past the text's end is harmless: it never faults.)
[[gnu::always_inline]] inline void PrefetchBlockAhead(const char16_t* p) {
    const auto ahead = reinterpret_cast<std::uintptr_t>(p + kScanBlockUnits);
    __builtin_prefetch(reinterpret_cast<const void*>(ahead));
    __builtin_prefetch(reinterpret_cast<const void*>(ahead + 64));
}

// The bits of up to 64 units, one unit at a time.
[[gnu::always_inline]] inline ChunkBits PortableBits(const char16_t* p, std::size_t units,
                                                     char16_t separator) {
    ChunkBits bits{};
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t u = p[i];
        bits.separator |= std::uint64_t{u == separator} << i;
        bits.quote |= std::uint64_t{u == u'"'} << i;
        bits.lineFeed |= std::uint64_t{u == u'\n'} << i;
    }
    return bits;
}

// Each kind has its own loop over the steps, built for its processor: a function built for SSE2
// can take in only functions built for it, so the loop cannot be shared.
void FindBitsPortable(const char16_t* text, std::size_t units, char16_t separator,
                      ChunkBits* bits) {
    for (std::size_t i = 0; i < units; i += 64) {
        PrefetchBlockAhead(text + i);
        bits[i / 64] = PortableBits(text + i, std::min<std::size_t>(64, units - i), separator);
    }
}

#if GLOSSMILL_CSV_SSE2
// The bits of 64 units, sixteen at a time, packed into sixteen bytes first. The packing
// saturates, so every unit above 0x7F becomes a byte of 0x7F or above, never one of the units
// sought (all below 0x7F).
[[gnu::always_inline]] __attribute__((target("sse2"))) inline ChunkBits Sse2Bits(
    const char16_t* p, char16_t separator) {
    const __m128i sep = _mm_set1_epi8(static_cast<char>(separator));
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    ChunkBits bits{};
#pragma GCC unroll 4
    for (std::size_t i = 0; i < 64; i += 16) {
        const __m128i bytes =
            _mm_packs_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8)));
        // A mask of sixteen bytes is below 0x10000 already: no cast to 16 bits, which would cost
        // an instruction each.
        const auto sepMask =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, sep)));
        const auto quoteMask =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quote)));
        const auto lineFeedMask =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeed)));
        bits.separator |= std::uint64_t{sepMask} << i;
        bits.quote |= std::uint64_t{quoteMask} << i;
        bits.lineFeed |= std::uint64_t{lineFeedMask} << i;
    }
    return bits;
}

// Whole steps in one loop, with nothing to test but its end; fewer units at the end one at a
// time.
__attribute__((target("sse2"))) void FindBitsSse2(const char16_t* text, std::size_t units,
                                                  char16_t separator, ChunkBits* bits) {
    const char16_t* const wholeEnd = text + units / 64 * 64;
    for (const char16_t* p = text; p != wholeEnd; p += 64) {
        PrefetchBlockAhead(p);
        *bits++ = Sse2Bits(p, separator);
    }
    if (units % 64 != 0) *bits = PortableBits(wholeEnd, units % 64, separator);
}
#endif

// One step after another.
bool GuessStepsPortable(const ChunkBits* bits, std::size_t steps, Quoting& quoting,
                        std::uint64_t* ends) {
    std::uint64_t inQuotes = quoting.inQuotes;
    std::uint64_t mayOpenFirst = quoting.mayOpenFirst;
    std::uint64_t broken = 0;
    for (std::size_t i = 0; i < steps; ++i) {
        const StepGuess guess =
            GuessStep(bits[i], PrefixParity(bits[i].quote), inQuotes, mayOpenFirst);
        ends[i] = guess.ends;
        inQuotes = QuotingAfter(guess.inside);
        broken |= guess.broken;
        mayOpenFirst = (guess.ends | guess.closing) >> 63;
    }
    quoting = {inQuotes, mayOpenFirst};
    return broken == 0;
}

#if GLOSSMILL_CSV_SSE2
// Two 64-bit words in one register, `first` in the low half.
[[gnu::always_inline]] __attribute__((target("sse2"))) inline __m128i Pair(
    const std::uint64_t& first, const std::uint64_t& second) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&first)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&second)));
}

// All ones in each half of `x` whose top bit is set, else 0.
[[gnu::always_inline]] __attribute__((target("sse2"))) inline __m128i TopBitSpread(__m128i x) {
    return _mm_shuffle_epi32(_mm_srai_epi32(x, 31), 0xF5);
}

// Two steps at a time, one in each half of a register: the second half takes the quoting the
// first ends with (the sign of its inside, and whether its last unit ends a field or closes
// quotes), so that both follow GuessStep exactly.
__attribute__((target("sse2"))) bool GuessStepsSse2(const ChunkBits* bits, std::size_t steps,
                                                    Quoting& quoting, std::uint64_t* ends) {
    __m128i inQuotes = _mm_set1_epi32(static_cast<int>(quoting.inQuotes));
    __m128i mayOpenFirst = _mm_cvtsi32_si128(static_cast<int>(quoting.mayOpenFirst));
    __m128i broken = _mm_setzero_si128();
    std::size_t i = 0;
    for (; i + 2 <= steps; i += 2) {
        const __m128i quote = Pair(bits[i].quote, bits[i + 1].quote);
        const __m128i lineFeed = Pair(bits[i].lineFeed, bits[i + 1].lineFeed);
        const __m128i sepOrLineFeed =
            _mm_or_si128(Pair(bits[i].separator, bits[i + 1].separator), lineFeed);
        __m128i parity = quote;
        parity = _mm_xor_si128(parity, _mm_slli_epi64(parity, 1));
        parity = _mm_xor_si128(parity, _mm_slli_epi64(parity, 2));
        parity = _mm_xor_si128(parity, _mm_slli_epi64(parity, 4));
        parity = _mm_xor_si128(parity, _mm_slli_epi64(parity, 8));
        parity = _mm_xor_si128(parity, _mm_slli_epi64(parity, 16));
        parity = _mm_xor_si128(parity, _mm_slli_epi64(parity, 32));
        // The second step is inside quotes at its start when the first ends inside them.
        const __m128i inside =
            _mm_xor_si128(_mm_xor_si128(parity, inQuotes), _mm_slli_si128(TopBitSpread(parity), 8));
        const __m128i stepEnds = _mm_andnot_si128(inside, sepOrLineFeed);
        const __m128i endsOrClosing = _mm_or_si128(stepEnds, _mm_andnot_si128(inside, quote));
        const __m128i last = _mm_srli_epi64(endsOrClosing, 63);
        const __m128i mayOpen = _mm_or_si128(_mm_slli_epi64(endsOrClosing, 1),
                                             _mm_or_si128(mayOpenFirst, _mm_slli_si128(last, 8)));
        broken = _mm_or_si128(broken,
                              _mm_or_si128(_mm_andnot_si128(mayOpen, _mm_and_si128(quote, inside)),
                                           _mm_and_si128(lineFeed, inside)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(ends + i), stepEnds);
        inQuotes = _mm_shuffle_epi32(TopBitSpread(inside), 0xEE);
        mayOpenFirst = _mm_srli_si128(last, 8);
    }
    alignas(16) std::uint64_t halves[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(halves), inQuotes);
    quoting.inQuotes = halves[0];
    _mm_store_si128(reinterpret_cast<__m128i*>(halves), mayOpenFirst);
    quoting.mayOpenFirst = halves[0];
    const bool regular = _mm_movemask_epi8(_mm_cmpeq_epi8(broken, _mm_setzero_si128())) == 0xFFFF;
    // An odd step at the end, alone.
    return GuessStepsPortable(bits + i, steps - i, quoting, ends + i) && regular;
}
#endif

struct Kind {
    ScanKind kind;
    void (*findBits)(const char16_t*, std::size_t, char16_t, ChunkBits*);
    bool (*guessSteps)(const ChunkBits*, std::size_t, Quoting&, std::uint64_t*);
};

// The kinds of this build, slowest first.
constexpr Kind kKinds[] = {
    {ScanKind::Portable, FindBitsPortable, GuessStepsPortable},
#if GLOSSMILL_CSV_SSE2
    {ScanKind::Sse2, FindBitsSse2, GuessStepsSse2},
#endif
};

bool ProcessorHas(ScanKind kind) {
#if GLOSSMILL_CSV_SSE2
    if (kind == ScanKind::Sse2) {
        // The processor's own report (CPUID); read here, as static constructors may ask first.
        __builtin_cpu_init();
        return __builtin_cpu_supports("sse2");
    }
#endif
    return kind == ScanKind::Portable;
}

// The kind in use: none until the first scan (or UseScanKind), which takes the fastest that the
// processor has. Constant-initialised, so that a scan from a static constructor finds it so.
const Kind* g_scan = nullptr;

const Kind& KindInUse() {
    if (!g_scan) {
        for (const Kind& kind : kKinds) {
            if (ProcessorHas(kind.kind)) g_scan = &kind;
        }
    }
    return *g_scan;
}

}  // namespace

std::span<const ScanKind> SupportedScanKinds() {
    static const auto supported = [] {
        struct List {
            ScanKind kinds[std::size(kKinds)];
            std::size_t count = 0;
        } list;
        for (const Kind& kind : kKinds) {
            if (ProcessorHas(kind.kind)) list.kinds[list.count++] = kind.kind;
        }
        return list;
    }();
    return {supported.kinds, supported.count};
}

void UseScanKind(ScanKind kind) {
    for (const Kind& k : kKinds) {
        if (k.kind == kind && ProcessorHas(kind)) g_scan = &k;
    }
}

ScanKind CurrentScanKind() {
    return KindInUse().kind;
}

const char* ScanKindName(ScanKind kind) {
    return kind == ScanKind::Sse2 ? "SSE2" : "portable";
}

void FindBits(const char16_t* text, std::size_t units, char16_t separator, ChunkBits* bits) {
    KindInUse().findBits(text, units, separator, bits);
}

bool GuessSteps(const ChunkBits* bits, std::size_t steps, Quoting& quoting, std::uint64_t* ends) {
    return KindInUse().guessSteps(bits, steps, quoting, ends);
}

}  // namespace glossmill::sources::csv
