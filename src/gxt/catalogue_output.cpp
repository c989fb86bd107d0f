#include "gxt/catalogue_output.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "encoding/code_page_1252.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace glossmill::gxt {
namespace {

// The buffer stays small enough to remain in the cache beside the texts being read, and to
// take few fresh pages; a piece of 256 KiB still makes few writes.
constexpr std::size_t kFirstBytes = 16 * 1024, kBufferBytes = 256 * 1024;

// A field holding a quotation mark, comma, CR or LF is quoted. All four are ASCII, and code page
// 1252 gives them only for their own bytes.
constexpr bool NeedsQuotes(unsigned unit) {
    return unit == '"' || unit == ',' || unit == '\r' || unit == '\n';
}

inline void Put(char*& p, char16_t unit) {
    p = CatalogueOutput::Unit(p, unit);
}

// Eight bytes at a time (SWAR): the bits of a word's bytes that equal zero.
constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
constexpr std::uint64_t ZeroBytes(std::uint64_t v) {
    return (v - kOnes) & ~v & kHigh;
}
constexpr std::uint64_t Bytes(std::uint64_t word, unsigned char b) {
    return ZeroBytes(word ^ (kOnes * b));
}

// Whole blocks from the start, then one last block that ends with the field and may overlap
// the one before it (scanning or widening a byte twice does no harm); fields shorter than a
// block go a byte at a time.
FieldScan ScanBytes(std::string_view bytes) {
    const char* data = bytes.data();
    const std::size_t n = bytes.size();
#if defined(__SSE2__)
    if (n >= 16) {
        const __m128i quote = _mm_set1_epi8('"'), comma = _mm_set1_epi8(','),
                      cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'),
                      top3 = _mm_set1_epi8(static_cast<char>(0xE0)),
                      control = _mm_set1_epi8(static_cast<char>(0x80));
        int quotes = 0, separators = 0, controls = 0;
        auto block = [&](std::size_t at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            quotes |= _mm_movemask_epi8(_mm_cmpeq_epi8(v, quote));
            separators |= _mm_movemask_epi8(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, cr)),
                             _mm_cmpeq_epi8(v, lf)));
            controls |= _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, top3), control));
        };
        std::size_t i = 0;
        for (; i + 16 <= n; i += 16) block(i);
        if (i < n) block(n - 16);
        return FieldScan::Of(quotes != 0, separators != 0, controls != 0);
    }
#endif
    if (n >= 8) {
        std::uint64_t quotes = 0, separators = 0, controls = 0;
        auto word = [&](std::size_t at) {
            std::uint64_t w;
            std::memcpy(&w, data + at, 8);
            controls |= ZeroBytes((w & (kOnes * 0xE0)) ^ kHigh);
            quotes |= Bytes(w, '"');
            separators |= Bytes(w, ',') | Bytes(w, '\r') | Bytes(w, '\n');
        };
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) word(i);
        if (i < n) word(n - 8);
        return FieldScan::Of(quotes != 0, separators != 0, controls != 0);
    }
    bool quotes = false, separators = false, controls = false;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        controls = controls || (b & 0xE0) == 0x80;
        quotes = quotes || b == '"';
        separators = separators || NeedsQuotes(b);
    }
    return FieldScan::Of(quotes, separators, controls);
}

// Bytes to the units of the same value, in blocks as ScanBytes reads them.
char* Widen(std::string_view bytes, char* p) {
    const char* data = bytes.data();
    const std::size_t n = bytes.size();
#if defined(__SSE2__)
    if (n >= 16) {
        const __m128i zero = _mm_setzero_si128();
        auto block = [&](std::size_t at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 2 * at), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 2 * at + 16),
                             _mm_unpackhi_epi8(v, zero));
        };
        std::size_t i = 0;
        for (; i + 16 <= n; i += 16) block(i);
        if (i < n) block(n - 16);
        return p + 2 * n;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        if (n >= 4) {
            auto word = [&](std::size_t at) {
                std::uint32_t four;
                std::memcpy(&four, data + at, 4);
                std::uint64_t x = four;
                x = (x | x << 16) & 0x0000FFFF0000FFFFull;
                x = (x | x << 8) & 0x00FF00FF00FF00FFull;
                std::memcpy(p + 2 * at, &x, 8);
            };
            std::size_t i = 0;
            for (; i + 4 <= n; i += 4) word(i);
            if (i < n) word(n - 4);
            return p + 2 * n;
        }
    }
    for (std::size_t i = 0; i < n; ++i) Put(p, static_cast<unsigned char>(data[i]));
    return p;
}

}  // namespace

CatalogueOutput::CatalogueOutput(const CatalogueSink& sink) : sink_(sink) {
    Grow(kFirstBytes);
    for (unsigned b = 0; b < 256; ++b) {
        widened_[b] = static_cast<char16_t>(b);
        codePage1252_[b] = encoding::CodePage1252ToUnit(static_cast<unsigned char>(b));
    }
}

// The buffer is left uninitialised: every byte handed on has been written first.
void CatalogueOutput::Grow(std::size_t bytes) {
    std::unique_ptr<char[]> larger(new char[bytes]);
    if (used_ > 0) std::memcpy(larger.get(), buffer_.get(), used_);
    buffer_ = std::move(larger);
    size_ = bytes;
}

char* CatalogueOutput::Reserve(std::size_t bytes) {
    if (used_ + bytes > size_) {
        // A small catalogue never needs the whole buffer; a large one grows it once.
        if (size_ < kBufferBytes) {
            Grow(std::max(kBufferBytes, used_ + bytes));
        } else {
            Flush();
            if (bytes > size_) Grow(bytes);
        }
    }
    return buffer_.get() + used_;
}

void CatalogueOutput::Commit(const char* end) {
    used_ = static_cast<std::size_t>(end - buffer_.get());
}

void CatalogueOutput::Flush() {
    if (used_ > 0) sink_(std::string_view(buffer_.get(), used_));
    used_ = 0;
}

FieldScan CatalogueOutput::Scan(std::string_view bytes) {
    return ScanBytes(bytes);
}

FieldScan CatalogueOutput::ScanToZero(std::string_view rest, std::size_t& size) {
    const char* data = rest.data();
    const std::size_t n = rest.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    // Whole blocks while they lie inside `rest`; in the block that holds the zero byte only the
    // bytes before it count.
    const __m128i zero = _mm_setzero_si128(), quote = _mm_set1_epi8('"'),
                  comma = _mm_set1_epi8(','), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'),
                  top3 = _mm_set1_epi8(static_cast<char>(0xE0)),
                  control = _mm_set1_epi8(static_cast<char>(0x80));
    unsigned quotes = 0, separators = 0, controls = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const unsigned zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
        const unsigned before = zeros ? (zeros & (0u - zeros)) - 1 : 0xFFFFu;
        // Most blocks hold none of the bytes looked for: one test tells, and only the others
        // are told apart.
        const __m128i quoteBytes = _mm_cmpeq_epi8(v, quote);
        const __m128i separatorBytes = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, cr)), _mm_cmpeq_epi8(v, lf));
        const __m128i controlBytes = _mm_cmpeq_epi8(_mm_and_si128(v, top3), control);
        const unsigned any = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(quoteBytes, separatorBytes), controlBytes)));
        if (any & before) {
            quotes |= static_cast<unsigned>(_mm_movemask_epi8(quoteBytes)) & before;
            separators |= static_cast<unsigned>(_mm_movemask_epi8(separatorBytes)) & before;
            controls |= static_cast<unsigned>(_mm_movemask_epi8(controlBytes)) & before;
        }
        if (zeros) {
            size = i + static_cast<std::size_t>(std::countr_zero(zeros));
            return FieldScan::Of(quotes != 0, separators != 0, controls != 0);
        }
    }
#else
    unsigned quotes = 0, separators = 0, controls = 0;
#endif
    // The last bytes of `rest` (all of them without SSE2), one at a time.
    for (; i < n && data[i] != '\0'; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        controls |= (b & 0xE0) == 0x80;
        quotes |= b == '"';
        separators |= NeedsQuotes(b);
    }
    size = i;
    return FieldScan::Of(quotes != 0, separators != 0, controls != 0);
}

char* CatalogueOutput::KeyHash(char* p, std::uint32_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    p = Unit(p, u'0');
    p = Unit(p, u'x');
    for (int shift = 28; shift >= 0; shift -= 4) p = Unit(p, kDigits[(value >> shift) & 0xF]);
    return p;
}

char* CatalogueOutput::Widened(char* p, std::string_view bytes) {
    return Widen(bytes, p);
}

char* CatalogueOutput::Quoted(char* p, std::string_view bytes) const {
    return QuotedBytes(p, bytes, widened_, ScanBytes(bytes));
}

char* CatalogueOutput::QuotedCodePage1252(char* p, std::string_view bytes) const {
    return QuotedBytes(p, bytes, codePage1252_, ScanBytes(bytes));
}

char* CatalogueOutput::QuotedCodePage1252(char* p, std::string_view bytes,
                                          const FieldScan& scan) const {
    return QuotedBytes(p, bytes, codePage1252_, scan);
}

char* CatalogueOutput::QuotedBytes(char* p, std::string_view bytes, const ByteUnits& units,
                                   const FieldScan& scan) {
    const bool quoted = scan.Quotes() || scan.Separators();
    if (quoted) Put(p, u'"');
    if (scan.Quotes()) {
        for (const char c : bytes) {
            const unsigned char b = static_cast<unsigned char>(c);
            if (b == '"') Put(p, u'"');
            Put(p, units[b]);
        }
    } else if (!scan.Controls() || units[0x80] == 0x80) {
        p = Widen(bytes, p);
    } else {
        for (const char c : bytes) Put(p, units[static_cast<unsigned char>(c)]);
    }
    if (quoted) Put(p, u'"');
    return p;
}

char* CatalogueOutput::QuotedUtf16LE(char* p, std::string_view bytes) {
    const std::size_t units = bytes.size() / 2;
    auto unitAt = [&bytes](std::size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    };
    bool quoted = false;
    for (std::size_t i = 0; i < units; ++i) quoted |= NeedsQuotes(unitAt(i));
    if (!quoted) {
        if (units > 0) std::memcpy(p, bytes.data(), 2 * units);  // an absent text has no bytes
        return p + 2 * units;
    }
    Put(p, u'"');
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t u = unitAt(i);
        if (u == u'"') Put(p, u'"');
        Put(p, u);
    }
    Put(p, u'"');
    return p;
}

char* CatalogueOutput::QuotedUnits(char* p, std::u16string_view units) {
    bool quoted = false;
    for (const char16_t u : units) quoted |= NeedsQuotes(u);
    if (quoted) Put(p, u'"');
    for (const char16_t u : units) {
        if (u == u'"') Put(p, u'"');
        Put(p, u);
    }
    if (quoted) Put(p, u'"');
    return p;
}

}  // namespace glossmill::gxt
