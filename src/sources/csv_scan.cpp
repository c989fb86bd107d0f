#include "sources/csv_scan.h"

#include <algorithm>
#include <cstring>
#include <iterator>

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

#if GLOSSMILL_CSV_SSE2
// Sixteen units at a time, packed into sixteen bytes first. The packing saturates, so every unit
// above 0x7F becomes a byte of 0x7F or above, never one of the units sought (all below 0x7F).
[[gnu::always_inline]] __attribute__((target("sse2"))) inline ChunkBits Sse2Bits(
    const char16_t* p, std::size_t units, char16_t separator) {
    if (units != 64) return PortableBits(p, units, separator);
    const __m128i sep = _mm_set1_epi8(static_cast<char>(separator));
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    ChunkBits bits{};
#pragma GCC unroll 4
    for (std::size_t i = 0; i < 64; i += 16) {
        const __m128i bytes =
            _mm_packs_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8)));
        const auto sepMask =
            static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, sep)));
        const auto quoteMask =
            static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quote)));
        const auto lineFeedMask =
            static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeed)));
        bits.separator |= std::uint64_t{sepMask} << i;
        bits.quote |= std::uint64_t{quoteMask} << i;
        bits.lineFeed |= std::uint64_t{lineFeedMask} << i;
    }
    return bits;
}
#endif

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

// The quoting of the step of 64 units (fewer at the text's end) that starts at `step`, from the
// exact state `s`. Returns the field ends still to be copied into `e.at` (then AfterCopy
// follows), or 0 when there are none left to copy.
[[gnu::always_inline]] inline std::uint64_t StepQuoting(FieldEnds& e, FieldEnds::State& s,
                                                        const ChunkBits& bits, std::uint64_t parity,
                                                        std::size_t step) {
    const StepGuess guess =
        GuessStep(bits, parity, s.inQuotes, s.fieldStart == step || s.quotedField);
    if (guess.broken != 0) [[unlikely]] {
        // Followed on a copy, so that `s` itself can stay in registers.
        FieldEnds::State followed = s;
        e.Follow(followed, bits, step);
        s = followed;
        return 0;
    }
    s.inQuotes = QuotingAfter(guess.inside);
    if (guess.ends == 0 && s.fieldStart == step && (bits.quote & 1) != 0) s.quotedField = true;
    return guess.ends;
}

// The state after the step's `ends` (not 0) were copied.
[[gnu::always_inline]] inline void AfterCopy(FieldEnds::State& s, const ChunkBits& bits,
                                             std::uint64_t ends, std::size_t step) {
    s.count += static_cast<std::size_t>(std::popcount(ends));
    const auto last = static_cast<unsigned>(63 - std::countl_zero(ends));
    s.fieldStart = step + last + 1;
    s.quotedField = last < 63 && ((bits.quote >> (last + 1)) & 1) != 0;
}

// Copies the bits of `ends` into `out` as entries of FieldEnds::at: each position plus
// `offset`, doubled, plus 1 where `rowEnds` has the bit.
[[gnu::always_inline]] inline void CopyEnds(std::uint32_t* out, std::uint64_t ends,
                                            std::uint64_t rowEnds, std::uint32_t offset) {
    // Four entries whatever the count (those past it are overwritten later): most steps hold
    // fewer ends, and a fixed count spares a branch that could not be foreseen.
    const auto count = static_cast<std::size_t>(std::popcount(ends));
    std::uint64_t m = ends;
    const auto entry = [offset, rowEnds](unsigned bit) {
        return FieldEnds::Entry(offset + bit, ((rowEnds >> bit) & 1) != 0);
    };
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
        out[i] = entry(static_cast<unsigned>(std::countr_zero(m)) & 63);
        m &= m - 1;
    }
    for (std::size_t i = 4; i < count; ++i) {
        out[i] = entry(static_cast<unsigned>(std::countr_zero(m)));
        m &= m - 1;
    }
}

// Asks for the block after the one at `step`, so that it is on its way from memory while this one
// is worked on. (A prefetch past the text's end is harmless: it never faults.)
[[gnu::always_inline]] inline void PrefetchNextBlock(const FieldEnds& e, std::size_t step) {
    const auto ahead =
        reinterpret_cast<std::uintptr_t>(e.text + step) + FieldEnds::kBlockUnits * sizeof(char16_t);
    __builtin_prefetch(reinterpret_cast<const void*>(ahead));
    __builtin_prefetch(reinterpret_cast<const void*>(ahead + 64));
}

// The bits of the steps of 64 units from `from` to `to` (at most a block) into `bits`, and the
// quotes and line feeds among them into `e.quoteOrLineFeed`; the number of steps. The loop only
// reads, so that the reads run ahead. Each scan kind has its own, built for its processor (a
// function built for SSE2 can take in only functions built for it).
std::size_t FindBitsPortable(FieldEnds& e, std::size_t from, std::size_t to, ChunkBits* bits) {
    std::size_t steps = 0;
    for (std::size_t step = from; step < to; step += 64, ++steps) {
        PrefetchNextBlock(e, step);
        bits[steps] = PortableBits(e.text + step, std::min<std::size_t>(64, to - step), e.sep);
        e.quoteOrLineFeed[steps] = bits[steps].quote | bits[steps].lineFeed;
    }
    e.quoteOrLineFeed[steps] = 0;
    return steps;
}

#if GLOSSMILL_CSV_SSE2
__attribute__((target("sse2"))) std::size_t FindBitsSse2(FieldEnds& e, std::size_t from,
                                                         std::size_t to, ChunkBits* bits) {
    std::size_t steps = 0;
    for (std::size_t step = from; step < to; step += 64, ++steps) {
        PrefetchNextBlock(e, step);
        bits[steps] = Sse2Bits(e.text + step, std::min<std::size_t>(64, to - step), e.sep);
        e.quoteOrLineFeed[steps] = bits[steps].quote | bits[steps].lineFeed;
    }
    e.quoteOrLineFeed[steps] = 0;
    return steps;
}
#endif

using FindBitsFunction = std::size_t (*)(FieldEnds&, std::size_t, std::size_t, ChunkBits*);

// A scan kind, and whether the processor has what it needs.
struct Kind {
    ScanKind kind;
    FindBitsFunction findBits;
    bool supported;
};

bool ProcessorHasSse2() {
#if GLOSSMILL_CSV_SSE2
    // The processor's own report (CPUID); read here, as static constructors may ask first.
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2");
#else
    return false;
#endif
}

// The kinds of this build, slowest first.
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = [] {
        std::vector<Kind> out{{ScanKind::Portable, FindBitsPortable, true}};
#if GLOSSMILL_CSV_SSE2
        out.push_back({ScanKind::Sse2, FindBitsSse2, ProcessorHasSse2()});
#endif
        return out;
    }();
    return kinds;
}

// The kind in use: the fastest that the processor has, chosen once.
const Kind* g_scan = [] {
    const Kind* best = &Kinds().front();
    for (const Kind& kind : Kinds()) {
        if (kind.supported) best = &kind;
    }
    return best;
}();

// The ends of the units from `e.listed` to `blockEnd` (at most a block). The bits of the whole
// block are found first. Then the ends are listed supposing that every step is regular (each
// opening quote starts a field or follows a closing one, and no line feed lies inside quotes),
// without a branch per step; a block where that does not hold is listed again step by step from
// its start.
void ListBlock(FieldEnds& e, std::size_t blockEnd) {
    ChunkBits bits[FieldEnds::kBlockUnits / 64];
    const std::size_t steps = g_scan->findBits(e, e.listed, blockEnd, bits);
    {
        std::uint64_t inQuotes = e.state.inQuotes;
        std::uint64_t mayOpenFirst = e.state.fieldStart == e.listed || e.state.quotedField;
        std::uint64_t irregular = 0;
        std::size_t count = e.state.count;
        for (std::size_t i = 0; i < steps; ++i) {
            const ChunkBits& b = bits[i];
            const StepGuess guess = GuessStep(b, PrefixParity(b.quote), inQuotes, mayOpenFirst);
            const std::uint64_t ends = guess.ends;
            inQuotes = QuotingAfter(guess.inside);
            irregular |= guess.broken;
            mayOpenFirst = (ends | guess.closing) >> 63;
            CopyEnds(e.at + count, ends, ends & b.lineFeed, static_cast<std::uint32_t>(i * 64));
            count += static_cast<std::size_t>(std::popcount(ends));
        }
        if (irregular == 0) {
            e.state.inQuotes = inQuotes;
            if (count != e.state.count) e.state.fieldStart = e.EndAt(count - 1) + 1;
            e.state.count = count;
            e.state.quotedField =
                e.state.fieldStart < blockEnd && e.text[e.state.fieldStart] == u'"';
            e.regular = true;
            return;
        }
    }
    FieldEnds::State s = e.state;
    for (std::size_t i = 0; i < steps; ++i) {
        const std::size_t step = e.listed + i * 64;
        const std::uint64_t ends = StepQuoting(e, s, bits[i], PrefixParity(bits[i].quote), step);
        if (ends != 0) {
            CopyEnds(e.at + s.count, ends, ends & bits[i].lineFeed,
                     static_cast<std::uint32_t>(step - e.base));
            AfterCopy(s, bits[i], ends, step);
        }
    }
    e.state = s;
    e.regular = false;
}

// Walks a field's content: `plain` for each run of content units, `pair` for a pair of quotes
// inside quotes, `lineBreak` for each line break inside quotes.
template <class Plain, class Pair, class Break>
void WalkValue(const RawField& field, Plain plain, Pair pair, Break lineBreak) {
    const char16_t* p = field.raw.data();
    const char16_t* const end = p + field.raw.size();
    if (!field.quoted) {
        plain(p, end);
        return;
    }
    bool inQuotes = false;
    while (p < end) {
        const char16_t* stop = inQuotes ? FindEither(p, end, u'"', u'\n') : FindUnit(p, end, u'"');
        // The carriage return of a CR LF line break is part of the break; a carriage return alone
        // is content, as the key catalogue writes texts that hold one.
        const bool crlf = stop != end && *stop == u'\n' && stop > p && stop[-1] == u'\r';
        plain(p, crlf ? stop - 1 : stop);
        if (stop == end) break;
        if (*stop == u'"') {
            if (inQuotes && stop + 1 < end && stop[1] == u'"') {
                pair();
                p = stop + 2;
            } else {
                inQuotes = !inQuotes;
                p = stop + 1;
            }
        } else {
            p = stop + 1;
            lineBreak();
        }
    }
}

}  // namespace

std::span<const ScanKind> SupportedScanKinds() {
    static const std::vector<ScanKind> kinds = [] {
        std::vector<ScanKind> out;
        for (const Kind& kind : Kinds()) {
            if (kind.supported) out.push_back(kind.kind);
        }
        return out;
    }();
    return kinds;
}

void UseScanKind(ScanKind kind) {
    for (const Kind& k : Kinds()) {
        if (k.kind == kind && k.supported) g_scan = &k;
    }
}

ScanKind CurrentScanKind() {
    return g_scan->kind;
}

const char* ScanKindName(ScanKind kind) {
    return kind == ScanKind::Sse2 ? "SSE2" : "portable";
}

std::size_t FieldValueLength(const RawField& field, bool* lineBreaks,
                             std::u16string_view lineBreak) {
    if (lineBreaks) *lineBreaks = false;
    if (!field.quoted) return field.raw.size();
    std::size_t n = 0;
    bool breaks = false;
    WalkValue(
        field, [&n](const char16_t* from, const char16_t* to) { n += to - from; }, [&n] { ++n; },
        [&n, &breaks, lineBreak] {
            n += lineBreak.size();
            breaks = true;
        });
    if (lineBreaks) *lineBreaks = breaks;
    return n;
}

std::size_t WriteFieldValue(const RawField& field, char16_t* out, std::u16string_view lineBreak) {
    char16_t* o = out;
    WalkValue(
        field,
        [&o](const char16_t* from, const char16_t* to) {
            // In place the run moves towards the field's start, or stays where it is.
            std::memmove(o, from, static_cast<std::size_t>(to - from) * sizeof(char16_t));
            o += to - from;
        },
        [&o] { *o++ = u'"'; },
        [&o, lineBreak] { o = std::copy(lineBreak.begin(), lineBreak.end(), o); });
    return static_cast<std::size_t>(o - out);
}

std::u16string FieldValue(const RawField& field, std::u16string_view lineBreak) {
    std::u16string out(FieldValueLength(field, nullptr, lineBreak), u'\0');
    WriteFieldValue(field, out.data(), lineBreak);
    return out;
}

bool FieldCursor::Next(RawField& field) {
    if (done_) return false;
    const char16_t* begin = line_.data() + pos_;
    const char16_t* const end = line_.data() + line_.size();
    const char16_t* p = begin;
    field.quoted = p < end && *p == u'"';
    if (field.quoted) {
        // Quotes switch quoting off and on; a separator ends the field outside quotes only.
        bool inQuotes = false;
        for (;;) {
            p = inQuotes ? FindUnit(p, end, u'"') : FindEither(p, end, sep_, u'"');
            if (p == end || (!inQuotes && *p == sep_)) break;
            inQuotes = !inQuotes;
            ++p;
        }
    } else {
        p = FindUnit(p, end, sep_);
    }
    field.raw = std::u16string_view(begin, static_cast<std::size_t>(p - begin));
    if (p == end) {
        done_ = true;
    } else {
        pos_ = static_cast<std::size_t>(p - line_.data()) + 1;
    }
    return true;
}

bool FieldEnds::QuoteAfter(std::size_t pos) {
    if (!nextQuoteKnown || nextQuote <= pos) {
        nextQuote = static_cast<std::size_t>(FindUnit(text + pos + 1, text + units, u'"') - text);
        nextQuoteKnown = true;
    }
    return nextQuote != units;
}

// A quote at the start of a field makes it quoted; inside a quoted field every quote switches
// quoting (a pair of quotes inside quotes switches it off and on again); in an unquoted field a
// quote is content.
void FieldEnds::Follow(State& s, const ChunkBits& bits, std::size_t step) {
    const auto offset = static_cast<std::uint32_t>(step - base);
    for (std::uint64_t m = bits.separator | bits.lineFeed | bits.quote; m != 0; m &= m - 1) {
        const auto bit = static_cast<unsigned>(std::countr_zero(m));
        const std::size_t pos = step + bit;
        if ((bits.quote >> bit) & 1) {
            if (pos == s.fieldStart) {
                s.quotedField = true;
                s.inQuotes = ~std::uint64_t{0};
            } else if (s.quotedField) {
                s.inQuotes = ~s.inQuotes;
            }
            continue;
        }
        // Inside quotes a separator is content, and so is a line feed unless no quote follows.
        if (s.inQuotes != 0 && (((bits.separator >> bit) & 1) || QuoteAfter(pos))) continue;
        at[s.count++] = Entry(offset + bit, ((bits.lineFeed >> bit) & 1) != 0);
        s.fieldStart = pos + 1;
        s.quotedField = false;
        s.inQuotes = 0;
    }
}

RowScanner::RowScanner(std::u16string_view text, std::size_t pos, char16_t separator,
                       const std::size_t (&textColumns)[RowFields::kTextColumns]) {
    std::copy(std::begin(textColumns), std::end(textColumns), columns_);
    for (std::size_t column : columns_) lastColumn_ = std::max(lastColumn_, column);
    fieldEnds_.resize(lastColumn_ + 2);
    ends_.text = text.data();
    ends_.units = text.size();
    ends_.sep = separator;
    ends_.start = ends_.listed = ends_.state.fieldStart = rowStart_ = std::min(pos, text.size());
}

bool RowScanner::ListEnds() {
    FieldEnds& e = ends_;
    if (e.listed >= e.units) return false;
    e.base = e.listed;
    e.state.count = 0;
    endsNext_ = 0;
    const std::size_t blockEnd = std::min(e.units, e.listed + FieldEnds::kBlockUnits);
    ListBlock(e, blockEnd);
    e.listed = blockEnd;
    // The text's end ends the last row, unless a line feed already did (or there is no row).
    const std::size_t fieldStart = e.state.fieldStart;
    if (e.listed == e.units &&
        (fieldStart < e.units || (fieldStart > e.start && e.text[fieldStart - 1] == e.sep))) {
        e.at[e.state.count++] = FieldEnds::Entry(e.units - e.base, true);
    }
    return true;
}

bool RowScanner::PlainQuoted(const RawField& field) const {
    const std::size_t size = field.raw.size();
    if (!field.quoted || size < 2 || field.raw.back() != u'"') return false;
    if (!InListedBlock(field)) return false;
    const std::size_t from = static_cast<std::size_t>(field.raw.data() - ends_.text);
    // The units between the quotes, relative to the block, 64 at a time.
    std::size_t a = from + 1 - ends_.base;
    const std::size_t b = from + size - 1 - ends_.base;
    for (; a < b; a += 64) {
        const std::size_t word = a / 64;
        const unsigned shift = a % 64;
        std::uint64_t x = ends_.quoteOrLineFeed[word] >> shift;
        if (shift != 0) x |= ends_.quoteOrLineFeed[word + 1] << (64 - shift);
        if (b - a < 64) x &= (std::uint64_t{1} << (b - a)) - 1;
        if (x != 0) return false;
    }
    return true;
}

bool RowScanner::WithoutLineBreaks(const RawField& field) const {
    return ends_.regular && InListedBlock(field);
}

bool RowScanner::NextAcrossBlocks(RowFields& row) {
    const char16_t* const text = ends_.text;
    const std::size_t spare = lastColumn_ + 1;
    std::size_t* const fieldEnds = fieldEnds_.data();
    for (;;) {
        // The ends of one row's fields, up to a line feed or the text's end.
        const std::size_t rowStart = rowStart_;
        std::size_t count = 0;
        std::size_t end = 0;
        for (;;) {
            while (endsNext_ == ends_.state.count) {
                if (!ListEnds()) return false;
            }
            // The count of the block at hand, in a local that the stores below cannot change.
            const std::size_t available = ends_.state.count;
            std::size_t next = endsNext_;
            bool rowEnds = false;
            while (next < available) {
                const bool last = ends_.IsRowEnd(next);
                end = ends_.EndAt(next++);
                fieldEnds[std::min(count, spare)] = end;
                ++count;
                if (last) {
                    rowEnds = true;
                    break;
                }
            }
            endsNext_ = next;
            if (rowEnds) break;
        }
        rowStart_ = end + 1;
        // Empty lines, and lines of a single carriage return, are no rows.
        if (count == 1 && (end == rowStart || (end == rowStart + 1 && text[rowStart] == u'\r'))) {
            continue;
        }
        CutRow(row, rowStart, count, [fieldEnds](std::size_t index) { return fieldEnds[index]; });
        return true;
    }
}

}  // namespace glossmill::sources::csv
