#include <bit>
#include <cstdint>
#include <cstring>

#include "encoding/utf8.h"

namespace glossmill::encoding {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The range that the second byte of a sequence must fall in, and how many continuation bytes
// follow the lead byte. Lead bytes that start no well-formed sequence (0x80-0xC1, 0xF5-0xFF)
// have no entry (`count` 0). The narrowed second-byte ranges exclude overlong forms (E0, F0),
// encoded surrogates (ED) and code points above U+10FFFF (F4).
struct LeadRule {
    unsigned char secondLow;
    unsigned char secondHigh;
    unsigned char count;
};

constexpr LeadRule RuleFor(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return {0x80, 0xBF, 1};
    if (lead == 0xE0) return {0xA0, 0xBF, 2};
    if (lead == 0xED) return {0x80, 0x9F, 2};
    if (lead >= 0xE1 && lead <= 0xEF) return {0x80, 0xBF, 2};
    if (lead == 0xF0) return {0x90, 0xBF, 3};
    if (lead >= 0xF1 && lead <= 0xF3) return {0x80, 0xBF, 3};
    if (lead == 0xF4) return {0x80, 0x8F, 3};
    return {0, 0, 0};
}

bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

// Each invalid stretch is the maximal subpart of a well-formed sequence (a lead byte followed by
// as many of its allowed continuation bytes as are present), or else a single byte; either gives
// one U+FFFD, and decoding resumes at the first byte not consumed.
std::size_t DecodeUtf8Into(std::string_view bytes, char16_t* out) {
    char16_t* o = out;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            *o++ = lead;
            ++p;
            continue;
        }
        const LeadRule rule = RuleFor(lead);
        if (rule.count == 0 || p + 1 >= end || p[1] < rule.secondLow || p[1] > rule.secondHigh) {
            *o++ = kReplacement;
            ++p;
            continue;
        }
        char32_t c = lead & (0x3F >> rule.count);
        c = (c << 6) | (p[1] & 0x3F);
        unsigned taken = 2;
        while (taken <= rule.count && p + taken < end && IsContinuation(p[taken])) {
            c = (c << 6) | (p[taken] & 0x3F);
            ++taken;
        }
        p += taken;
        if (taken <= rule.count) {
            *o++ = kReplacement;  // truncated: the lead and its valid continuations so far
        } else {
            o += PutUtf16(c, o);
        }
    }
    return static_cast<std::size_t>(o - out);
}

std::u16string DecodeUtf8(std::string_view bytes) {
    std::u16string out;
    out.resize(bytes.size());  // never more units than bytes
    out.resize(DecodeUtf8Into(bytes, out.data()));
    return out;
}

bool IsValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    while (p < end) {
        // Runs of ASCII, the usual content, eight bytes at a time.
        while (end - p >= 8) {
            std::uint64_t eight;
            std::memcpy(&eight, p, 8);
            if (eight & 0x8080808080808080ull) break;
            p += 8;
        }
        if (p == end) break;
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        const LeadRule rule = RuleFor(lead);
        if (rule.count == 0 || end - p <= rule.count) return false;
        if (p[1] < rule.secondLow || p[1] > rule.secondHigh) return false;
        for (unsigned i = 2; i <= rule.count; ++i) {
            if (!IsContinuation(p[i])) return false;
        }
        p += rule.count + 1;
    }
    return true;
}

namespace {

// The rules of the bytes 0x80 to 0xFF, looked up rather than worked out: in a file with many
// stray bytes every one of them asks.
constexpr struct HighLeadRules {
    LeadRule rule[128];
    constexpr HighLeadRules() : rule() {
        for (int i = 0; i < 128; ++i) rule[i] = RuleFor(static_cast<unsigned char>(0x80 + i));
    }
} kHighLeadRules;

// The length of the well-formed sequence of two or more bytes that starts at p (*p >= 0x80), or
// 0 when none starts there.
[[gnu::always_inline]] inline unsigned SequenceLength(const unsigned char* p,
                                                      const unsigned char* end) {
    const LeadRule rule = kHighLeadRules.rule[*p - 0x80];
    if (rule.count == 0 || end - p <= rule.count) return 0;
    if (p[1] < rule.secondLow || p[1] > rule.secondHigh) return 0;
    for (unsigned i = 2; i <= rule.count; ++i) {
        if (!IsContinuation(p[i])) return 0;
    }
    return rule.count + 1;
}

// The decoding with stray bytes, or with `kWrite` false only its findings. Runs of ASCII, the
// bulk of a CSV file, go eight bytes at a time; their units are written only after their bytes
// have been read, which keeps the in-place decoding of DecodeUtf8Into possible. Until the first
// multi-byte sequence every unit above 0x7F is a stray byte's: the listener hears of those only
// when a sequence comes, so that a file in the code page throughout (most of whose letters are
// stray bytes) is decoded without a call per letter.
template <bool kWrite>
MixedUtf8Decoding DecodeWithStrayBytes(std::string_view bytes, char16_t* out,
                                       const StrayByteTable* table, StrayByteListener* listener) {
    MixedUtf8Decoding result;
    std::size_t n = 0;  // units so far
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    while (p < end) {
        while (end - p >= 8) {
            unsigned char eight[8];
            std::memcpy(eight, p, 8);
            std::uint64_t word;
            std::memcpy(&word, eight, 8);
            const std::uint64_t high = word & 0x8080808080808080ull;
            // Where a byte beyond ASCII is among the eight, the ASCII bytes before it are taken.
            // All eight units may still be written (those from its on are written again as it
            // and the bytes after it are decoded) while 16 bytes or more are left: in place, the
            // units then end before the bytes not yet taken.
            const bool allEight = high == 0 || end - p >= 16;
            if constexpr (kWrite) {
                if (allEight) {
                    for (int k = 0; k < 8; ++k) out[n + k] = eight[k];
                }
            }
            if (high == 0) {
                n += 8;
                p += 8;
                continue;
            }
            const int ascii =
                (std::endian::native == std::endian::little ? std::countr_zero(high)
                                                            : std::countl_zero(high)) /
                8;
            if constexpr (kWrite) {
                if (!allEight) {
                    for (int k = 0; k < ascii; ++k) out[n + k] = eight[k];
                }
            }
            n += ascii;
            p += ascii;
            break;
        }
        if (p == end) break;
        const unsigned char lead = *p;
        if (lead < 0x80) {
            if constexpr (kWrite) out[n] = lead;
            ++n;
            ++p;
            continue;
        }
        const unsigned length = SequenceLength(p, end);
        if (length == 0) {
            if constexpr (kWrite) {
                out[n] = table->highBytes[lead - 0x80];
                if (listener && result.multiByteSequence) listener->StrayByte(n);
            }
            ++n;
            ++p;
            ++result.strayBytes;
            continue;
        }
        if constexpr (kWrite) {
            if (listener && !result.multiByteSequence && result.strayBytes > 0) {
                for (std::size_t k = 0; k < n; ++k) {
                    if (out[k] >= 0x80) listener->StrayByte(k);
                }
            }
        }
        result.multiByteSequence = true;
        char32_t c = lead & (0x3F >> (length - 1));
        for (unsigned i = 1; i < length; ++i) c = (c << 6) | (p[i] & 0x3F);
        if constexpr (kWrite) {
            n += PutUtf16(c, out + n);
        } else {
            n += c >= 0x10000 ? 2 : 1;
        }
        p += length;
    }
    result.units = n;
    return result;
}

}  // namespace

MixedUtf8Decoding DecodeUtf8WithStrayBytesInto(std::string_view bytes, char16_t* out,
                                               const StrayByteTable& table,
                                               StrayByteListener* listener) {
    return DecodeWithStrayBytes<true>(bytes, out, &table, listener);
}

MixedUtf8Decoding SurveyUtf8WithStrayBytes(std::string_view bytes) {
    return DecodeWithStrayBytes<false>(bytes, nullptr, nullptr, nullptr);
}

}  // namespace glossmill::encoding
