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

}  // namespace glossmill::encoding
