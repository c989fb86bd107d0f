#include "sources/csv_scan.h"

// On x86-64 an AVX2 search is built beside the portable one and chosen at run time; defining
// GLOSSMILL_CSV_PORTABLE builds the portable one alone (so that it can be tested on any machine).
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

// One bit per unit of the 64 units at `p`: set for a comma, a double quote or a line feed.
std::uint64_t StructuralBits(const char16_t* p, std::size_t units) {
    std::uint64_t bits = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    if (units == 64) {
        // Sixteen units are packed into sixteen bytes first. The packing saturates, so every
        // unit above 0x7F becomes a byte of 0x7F or above 0x7F, never one of the three sought.
        const __m128i comma = _mm_set1_epi8(',');
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i lineFeed = _mm_set1_epi8('\n');
        for (; i < 64; i += 16) {
            const __m128i bytes =
                _mm_packs_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8)));
            const __m128i hit = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, comma), _mm_cmpeq_epi8(bytes, quote)),
                _mm_cmpeq_epi8(bytes, lineFeed));
            bits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(hit))} << i;
        }
    }
#endif
    for (; i < units; ++i) {
        const char16_t u = p[i];
        bits |= std::uint64_t{u == u',' || u == u'"' || u == u'\n'} << i;
    }
    return bits;
}

// The places of the block's commas, double quotes and line feeds, as offsets, into `places`
// (which has room for 64 more than the block's units); returns their count.
template <std::uint64_t (*kBits)(const char16_t*, std::size_t)>
__attribute__((always_inline)) inline std::size_t ListPlaces(const char16_t* block,
                                                             std::size_t blockUnits,
                                                             std::uint16_t* places) {
    std::size_t count = 0;
    for (std::size_t chunk = 0; chunk < blockUnits; chunk += 64) {
        const std::size_t units = blockUnits - chunk < 64 ? blockUnits - chunk : 64;
        std::uint64_t bits = kBits(block + chunk, units);
        // Eight places are written whatever the count (most chunks have fewer), so that the
        // usual chunk takes no branch; the count keeps only the real ones.
        std::uint16_t* out = places + count;
        std::size_t found = 0;
        for (std::size_t i = 0; i < 8; ++i) {
            out[i] = static_cast<std::uint16_t>(chunk + std::countr_zero(bits));
            found += bits != 0;
            bits &= bits - 1;
        }
        while (bits != 0) {
            out[found++] = static_cast<std::uint16_t>(chunk + std::countr_zero(bits));
            bits &= bits - 1;
        }
        count += found;
    }
    return count;
}

std::size_t ListPlacesPortable(const char16_t* block, std::size_t blockUnits,
                               std::uint16_t* places) {
    return ListPlaces<StructuralBits>(block, blockUnits, places);
}

#if GLOSSMILL_CSV_AVX2
// The same with 32 units to a step, on processors that have AVX2 (checked once at run time):
// the search is most of the reader's work.
__attribute__((target("avx2,bmi,bmi2"))) inline std::uint64_t StructuralBitsAvx2(
    const char16_t* p, std::size_t units) {
    if (units != 64) return StructuralBits(p, units);
    const __m256i comma = _mm256_set1_epi8(',');
    const __m256i quote = _mm256_set1_epi8('"');
    const __m256i lineFeed = _mm256_set1_epi8('\n');
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < 64; i += 32) {
        // The packing works within each 128-bit half; the permutation puts the units back in
        // order.
        const __m256i bytes = _mm256_permute4x64_epi64(
            _mm256_packs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)),
                               _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 16))),
            0xD8);
        const __m256i hit = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi8(bytes, comma), _mm256_cmpeq_epi8(bytes, quote)),
            _mm256_cmpeq_epi8(bytes, lineFeed));
        bits |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(hit))} << i;
    }
    return bits;
}

__attribute__((target("avx2,bmi,bmi2"), flatten)) std::size_t ListPlacesAvx2(
    const char16_t* block, std::size_t blockUnits, std::uint16_t* places) {
    return ListPlaces<StructuralBitsAvx2>(block, blockUnits, places);
}

using PlaceLister = std::size_t (*)(const char16_t*, std::size_t, std::uint16_t*);
const PlaceLister kListPlaces = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2")
                                    ? ListPlacesAvx2
                                    : ListPlacesPortable;
#else
constexpr auto kListPlaces = ListPlacesPortable;
#endif

}  // namespace

void AssignFieldValue(std::u16string& out, const RawField& field) {
    if (!field.quoted) {
        out.assign(field.raw);
        return;
    }
    out.clear();
    const char16_t* p = field.raw.data();
    const char16_t* const end = p + field.raw.size();
    bool inQuotes = false;
    while (p < end) {
        const char16_t* quote = FindUnit(p, end, u'"');
        out.append(p, quote);
        if (quote == end) break;
        if (inQuotes && quote + 1 < end && quote[1] == u'"') {
            out.push_back(u'"');
            p = quote + 2;
        } else {
            inQuotes = !inQuotes;
            p = quote + 1;
        }
    }
}

std::u16string FieldValue(const RawField& field) {
    std::u16string out;
    AssignFieldValue(out, field);
    return out;
}

void StructuralWalker::ListBlock() {
    block_ = next_;
    const std::size_t blockUnits = static_cast<std::size_t>(end_ - block_) < kBlockUnits
                                       ? static_cast<std::size_t>(end_ - block_)
                                       : kBlockUnits;
    next_ = block_ + blockUnits;
    cursor_ = 0;
    count_ = kListPlaces(block_, blockUnits, places_);
}

bool RowScanner::Next(std::size_t languageColumn, RowFields& row) {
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

    // A double quote switches quoting on, the next one off again (a pair inside quotes: off and
    // at once on), so quote parity tells whether a comma separates fields. A line feed ends the
    // line wherever it stands. The walker's cursor and the row are kept in locals here, where
    // the compiler can hold them in registers, and written back once the row is complete.
    RowFields fields;
    const char16_t* block = walker_.block_;
    std::size_t cursor = walker_.cursor_;
    std::size_t count = walker_.count_;
    const char16_t* fieldStart = p_;
    bool quoted = false;
    bool inQuotes = false;
    for (const char16_t* from = p_;;) {
        const char16_t* at;
        for (;;) {
            if (cursor < count) {
                at = block + walker_.places_[cursor++];
                if (at >= from) break;
                continue;
            }
            if (walker_.next_ >= end_) {
                at = end_;
                break;
            }
            walker_.ListBlock();
            block = walker_.block_;
            cursor = 0;
            count = walker_.count_;
        }
        from = at + 1;
        const char16_t unit = at == end_ ? u'\n' : *at;
        if (unit == u'"') {
            quoted = true;
            inQuotes = !inQuotes;
            continue;
        }
        if (unit == u',' && inQuotes) continue;

        const bool lineEnds = unit == u'\n';
        RawField field{std::u16string_view(fieldStart, static_cast<std::size_t>(at - fieldStart)),
                       quoted};
        if (lineEnds) field.raw = WithoutFinalCarriageReturn(field.raw);
        if (fields.count == 0) fields.table = field;
        if (fields.count == 1) fields.keyHash = field;
        if (fields.count == 2) fields.keyName = field;
        if (fields.count == languageColumn) fields.text = field;
        ++fields.count;
        if (lineEnds) {
            p_ = at == end_ ? end_ : at + 1;
            walker_.cursor_ = cursor;
            row = fields;
            return true;
        }
        fieldStart = at + 1;
        quoted = false;
    }
}

}  // namespace glossmill::sources::csv
