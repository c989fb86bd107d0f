#include "sources/csv_scan.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// On x86-64 an AVX2 search is built beside the others and chosen at run time; defining
// GLOSSMILL_CSV_PORTABLE leaves it out.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32) && !defined(GLOSSMILL_CSV_PORTABLE)
#define GLOSSMILL_CSV_AVX2 1
#include <immintrin.h>
#else
#define GLOSSMILL_CSV_AVX2 0
#endif

namespace glossmill::sources::csv {
namespace {

std::u16string_view WithoutFinalCarriageReturn(std::u16string_view s) {
    if (!s.empty() && s.back() == u'\r') s.remove_suffix(1);
    return s;
}

// The bits of up to 64 units, one unit at a time.
ChunkBits PortableBits(const char16_t* p, std::size_t units, char16_t separator) {
    ChunkBits bits;
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t u = p[i];
        bits.separator |= std::uint64_t{u == separator} << i;
        bits.quote |= std::uint64_t{u == u'"'} << i;
        bits.lineFeed |= std::uint64_t{u == u'\n'} << i;
    }
    return bits;
}

#if defined(__SSE2__)
// Sixteen units at a time, packed into sixteen bytes first. The packing saturates, so every unit
// above 0x7F becomes a byte of 0x7F or above, never one of the units sought (all below 0x7F).
ChunkBits Sse2Bits(const char16_t* p, std::size_t units, char16_t separator) {
    if (units != 64) return PortableBits(p, units, separator);
    const __m128i sep = _mm_set1_epi8(static_cast<char>(separator));
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    ChunkBits bits;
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

#if GLOSSMILL_CSV_AVX2
// The same with 32 units to a step, on processors that have AVX2 (checked at run time).
__attribute__((target("avx2"))) ChunkBits Avx2Bits(const char16_t* p, std::size_t units,
                                                   char16_t separator) {
    if (units != 64) return PortableBits(p, units, separator);
    const __m256i sep = _mm256_set1_epi8(static_cast<char>(separator));
    const __m256i quote = _mm256_set1_epi8('"');
    const __m256i lineFeed = _mm256_set1_epi8('\n');
    ChunkBits bits;
    for (std::size_t i = 0; i < 64; i += 32) {
        // The packing works within each 128-bit half; the permutation puts the units back in
        // order.
        const __m256i bytes = _mm256_permute4x64_epi64(
            _mm256_packs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)),
                               _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 16))),
            0xD8);
        const auto sepMask =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, sep)));
        const auto quoteMask =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, quote)));
        const auto lineFeedMask =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, lineFeed)));
        bits.separator |= std::uint64_t{sepMask} << i;
        bits.quote |= std::uint64_t{quoteMask} << i;
        bits.lineFeed |= std::uint64_t{lineFeedMask} << i;
    }
    return bits;
}
#endif

using BitsFunction = ChunkBits (*)(const char16_t*, std::size_t, char16_t);

constexpr ScanKind kKinds[] = {
    ScanKind::Portable,
#if defined(__SSE2__)
    ScanKind::Sse2,
#endif
#if GLOSSMILL_CSV_AVX2
    ScanKind::Avx2,
#endif
};

bool Supported(ScanKind kind) {
#if GLOSSMILL_CSV_AVX2
    if (kind == ScanKind::Avx2) return __builtin_cpu_supports("avx2");
#endif
    return std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds);
}

BitsFunction FunctionOf(ScanKind kind) {
    switch (kind) {
#if GLOSSMILL_CSV_AVX2
        case ScanKind::Avx2:
            return Avx2Bits;
#endif
#if defined(__SSE2__)
        case ScanKind::Sse2:
            return Sse2Bits;
#endif
        default:
            return PortableBits;
    }
}

struct Scan {
    ScanKind kind;
    BitsFunction bits;
};

Scan Fastest() {
    ScanKind best = ScanKind::Portable;
    for (ScanKind kind : kKinds) {
        if (Supported(kind)) best = kind;
    }
    return {best, FunctionOf(best)};
}

Scan g_scan = Fastest();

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
        for (ScanKind kind : kKinds) {
            if (Supported(kind)) out.push_back(kind);
        }
        return out;
    }();
    return kinds;
}

void UseScanKind(ScanKind kind) {
    if (Supported(kind)) g_scan = {kind, FunctionOf(kind)};
}

ScanKind CurrentScanKind() {
    return g_scan.kind;
}

const char* ScanKindName(ScanKind kind) {
    switch (kind) {
        case ScanKind::Avx2:
            return "AVX2";
        case ScanKind::Sse2:
            return "SSE2";
        default:
            return "portable";
    }
}

std::size_t FieldValueLength(const RawField& field, bool* lineBreaks) {
    if (lineBreaks) *lineBreaks = false;
    if (!field.quoted) return field.raw.size();
    std::size_t n = 0;
    bool breaks = false;
    WalkValue(
        field, [&n](const char16_t* from, const char16_t* to) { n += to - from; }, [&n] { ++n; },
        [&n, &breaks] {
            n += kGameLineBreak.size();
            breaks = true;
        });
    if (lineBreaks) *lineBreaks = breaks;
    return n;
}

std::size_t WriteFieldValue(const RawField& field, char16_t* out) {
    char16_t* o = out;
    WalkValue(
        field,
        [&o](const char16_t* from, const char16_t* to) {
            // In place the run moves towards the field's start, or stays where it is.
            std::memmove(o, from, static_cast<std::size_t>(to - from) * sizeof(char16_t));
            o += to - from;
        },
        [&o] { *o++ = u'"'; },
        [&o] { o = std::copy(kGameLineBreak.begin(), kGameLineBreak.end(), o); });
    return static_cast<std::size_t>(o - out);
}

std::u16string FieldValue(const RawField& field) {
    std::u16string out(FieldValueLength(field), u'\0');
    WriteFieldValue(field, out.data());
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

RowScanner::RowScanner(std::u16string_view text, std::size_t pos, char16_t separator,
                       const std::size_t (&textColumns)[RowFields::kTextColumns])
    : text_(text.data()),
      p_(text.data() + std::min(pos, text.size())),
      end_(text.data() + text.size()),
      sep_(separator) {
    std::copy(std::begin(textColumns), std::end(textColumns), columns_);
}

void RowScanner::ListBlock(std::size_t firstChunk) {
    const std::size_t units = static_cast<std::size_t>(end_ - text_);
    const BitsFunction bits = g_scan.bits;
    blockFirst_ = firstChunk;
    blockChunks_ = 0;
    for (std::size_t c = firstChunk; blockChunks_ < kBlockChunks && c * 64 < units; ++c) {
        bits_[blockChunks_++] =
            bits(text_ + c * 64, std::min<std::size_t>(64, units - c * 64), sep_);
    }
}

bool RowScanner::QuoteAfter(const char16_t* at) {
    if (nextQuote_ == nullptr || nextQuote_ <= at) nextQuote_ = FindUnit(at + 1, end_, u'"');
    return nextQuote_ != end_;
}

bool RowScanner::Next(RowFields& row) {
    // Empty lines, and lines of a single carriage return, are no rows.
    while (p_ < end_) {
        if (*p_ == u'\n') {
            ++p_;
        } else if (*p_ == u'\r' && (p_ + 1 == end_ || p_[1] == u'\n')) {
            p_ += p_ + 1 == end_ ? 1 : 2;
        } else {
            break;
        }
    }
    if (p_ >= end_) return false;

    const std::size_t units = static_cast<std::size_t>(end_ - text_);
    RowFields fields;
    // The bits of the chunk being looked at are kept in locals, and `above` masks off the units
    // before the current position: going from one field end to the next is then a few operations
    // on registers.
    std::size_t chunk = 0;
    ChunkBits bits;
    std::uint64_t above = 0;
    auto seek = [&](std::size_t pos) {
        if (pos / 64 != chunk || above == 0) {
            chunk = pos / 64;
            bits = chunk * 64 < units ? BitsOf(chunk) : ChunkBits{};
        }
        above = ~std::uint64_t{0} << (pos % 64);
    };
    auto quoteAt = [&](std::size_t pos) {
        if (pos >= units) return false;
        return pos / 64 == chunk ? ((bits.quote >> (pos % 64)) & 1) != 0 : text_[pos] == u'"';
    };

    std::size_t fieldStart = static_cast<std::size_t>(p_ - text_);
    bool quoted = *p_ == u'"';
    bool inQuotes = quoted;
    chunk = fieldStart / 64;
    bits = BitsOf(chunk);
    seek(fieldStart + (quoted ? 1 : 0));
    for (;;) {
        // The next unit that matters here: inside quotes a quote or a line feed, in a quoted
        // field outside quotes any of the three, in an unquoted field a separator or line feed.
        std::size_t at = units;
        bool isQuote = false;
        while (chunk * 64 < units) {
            const std::uint64_t mask =
                (bits.lineFeed | (inQuotes ? 0 : bits.separator) | (quoted ? bits.quote : 0)) &
                above;
            if (mask != 0) {
                const unsigned bit = static_cast<unsigned>(std::countr_zero(mask));
                at = chunk * 64 + bit;
                isQuote = ((bits.quote >> bit) & 1) != 0;
                break;
            }
            seek((chunk + 1) * 64);
        }
        if (isQuote) {
            if (inQuotes && quoteAt(at + 1)) {
                seek(at + 2);  // a pair of quotes: one literal quote, still inside quotes
            } else {
                inQuotes = !inQuotes;
                seek(at + 1);
            }
            continue;
        }
        const bool lineEnds = at == units || text_[at] == u'\n';
        // A line break inside quotes belongs to the field, unless no quote follows to close it.
        if (lineEnds && inQuotes && at != units && QuoteAfter(text_ + at)) {
            seek(at + 1);
            continue;
        }

        // A separator outside quotes, or the end of the row.
        RawField field{std::u16string_view(text_ + fieldStart, at - fieldStart), quoted};
        if (lineEnds) field.raw = WithoutFinalCarriageReturn(field.raw);
        if (fields.count == 0) fields.table = field;
        if (fields.count == 1) fields.keyHash = field;
        if (fields.count == 2) fields.keyName = field;
        for (std::size_t k = 0; k < RowFields::kTextColumns; ++k) {
            if (columns_[k] != 0 && fields.count == columns_[k]) fields.texts[k] = field;
        }
        ++fields.count;
        if (lineEnds) {
            p_ = at == units ? end_ : text_ + at + 1;
            row = fields;
            return true;
        }
        fieldStart = at + 1;
        quoted = quoteAt(fieldStart);
        inQuotes = quoted;
        seek(fieldStart + (quoted ? 1 : 0));
    }
}

}  // namespace glossmill::sources::csv
