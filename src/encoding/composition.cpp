#include "encoding/composition.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

#include "encoding/unicode_composition_data.h"  // generated from the Unicode Character Database
#include "encoding/utf8.h"

namespace glossmill::encoding {
namespace {

using unicode_data::kCanonicalDecompositions;
using unicode_data::kCombiningClasses;

// Hangul syllables compose and decompose by arithmetic (The Unicode Standard, 3.12).
constexpr char32_t kSyllableBase = 0xAC00, kLeadBase = 0x1100, kVowelBase = 0x1161,
                   kTrailBase = 0x11A7;
constexpr char32_t kLeadCount = 19, kVowelCount = 21, kTrailCount = 28;
constexpr char32_t kSyllablesPerLead = kVowelCount * kTrailCount;
constexpr char32_t kSyllableCount = kLeadCount * kSyllablesPerLead;

constexpr std::uint8_t ClassOf(char32_t c) {
    const auto* begin = std::begin(kCombiningClasses);
    const auto* end = std::end(kCombiningClasses);
    const auto* at = std::lower_bound(
        begin, end, c, [](const auto& entry, char32_t code) { return entry.code < code; });
    return at != end && at->code == c ? at->combiningClass : 0;
}

constexpr const unicode_data::CanonicalDecomposition* DecompositionOf(char32_t c) {
    const auto* begin = std::begin(kCanonicalDecompositions);
    const auto* end = std::end(kCanonicalDecompositions);
    const auto* at = std::lower_bound(
        begin, end, c, [](const auto& entry, char32_t code) { return entry.code < code; });
    return at != end && at->code == c ? at : nullptr;
}

// A primary composite: a decomposition of two characters that composition puts back together.
// Not a singleton, not excluded, not a decomposition of or into a combining mark.
constexpr bool Composes(const unicode_data::CanonicalDecomposition& d) {
    return d.second != 0 && !d.excluded && ClassOf(d.code) == 0 && ClassOf(d.first) == 0;
}

struct Composition {
    char32_t first = 0, second = 0, composite = 0;
};

constexpr std::size_t kCompositionCount = [] {
    std::size_t n = 0;
    for (const auto& d : kCanonicalDecompositions) n += Composes(d) ? 1 : 0;
    return n;
}();

// The primary composites, sorted by the pair they compose from.
constexpr std::array<Composition, kCompositionCount> kCompositions = [] {
    std::array<Composition, kCompositionCount> out{};
    std::size_t n = 0;
    for (const auto& d : kCanonicalDecompositions) {
        if (Composes(d)) out[n++] = {d.first, d.second, d.code};
    }
    std::sort(out.begin(), out.end(), [](const Composition& a, const Composition& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    return out;
}();

// One bit per character of the Basic Multilingual Plane that a text in normalization form C may
// not hold as it stands, or only in some places (normalization's quick check "No" or "Maybe"),
// or that is a combining mark: a text without any of them is composed already.
constexpr std::array<std::uint32_t, 0x10000 / 32> kMayChange = [] {
    std::array<std::uint32_t, 0x10000 / 32> bits{};
    const auto set = [&bits](char32_t c) {
        if (c < 0x10000) bits[c / 32] |= std::uint32_t{1} << (c % 32);
    };
    for (const auto& entry : kCombiningClasses) set(entry.code);
    for (const auto& d : kCanonicalDecompositions) {
        if (Composes(d)) {
            set(d.second);  // may compose with what stands before it
        } else {
            set(d.code);  // never stays as it is
        }
    }
    for (char32_t c = kVowelBase; c < kVowelBase + kVowelCount; ++c) set(c);
    for (char32_t c = kTrailBase + 1; c < kTrailBase + kTrailCount; ++c) set(c);
    return bits;
}();

char32_t ComposedPair(char32_t first, char32_t second) {
    if (first >= kLeadBase && first < kLeadBase + kLeadCount && second >= kVowelBase &&
        second < kVowelBase + kVowelCount) {
        return kSyllableBase +
               ((first - kLeadBase) * kVowelCount + (second - kVowelBase)) * kTrailCount;
    }
    if (first >= kSyllableBase && first < kSyllableBase + kSyllableCount &&
        (first - kSyllableBase) % kTrailCount == 0 && second > kTrailBase &&
        second < kTrailBase + kTrailCount) {
        return first + (second - kTrailBase);
    }
    const Composition key{first, second, 0};
    const auto at =
        std::lower_bound(kCompositions.begin(), kCompositions.end(), key,
                         [](const Composition& a, const Composition& b) {
                             return a.first != b.first ? a.first < b.first : a.second < b.second;
                         });
    return at != kCompositions.end() && at->first == first && at->second == second ? at->composite
                                                                                   : 0;
}

void AppendDecomposed(char32_t c, std::u32string& out) {
    if (c >= kSyllableBase && c < kSyllableBase + kSyllableCount) {
        const char32_t s = c - kSyllableBase;
        out.push_back(kLeadBase + s / kSyllablesPerLead);
        out.push_back(kVowelBase + (s % kSyllablesPerLead) / kTrailCount);
        if (s % kTrailCount != 0) out.push_back(kTrailBase + s % kTrailCount);
        return;
    }
    if (const auto* d = DecompositionOf(c)) {
        AppendDecomposed(d->first, out);
        if (d->second != 0) AppendDecomposed(d->second, out);
        return;
    }
    out.push_back(c);
}

}  // namespace

std::uint8_t CombiningClassOf(char32_t c) {
    return ClassOf(c);
}

bool MayNeedComposition(std::u16string_view text) {
    for (const char16_t u : text) {
        if (u < 0x300) continue;
        // A character beyond the plane, written as a surrogate pair, takes the full path.
        if (u >= 0xD800 && u < 0xE000) return true;
        if (kMayChange[u / 32] & (std::uint32_t{1} << (u % 32))) return true;
    }
    return false;
}

void AppendComposed(std::u16string_view text, std::u16string& out) {
    if (!MayNeedComposition(text)) {
        out.append(text);
        return;
    }
    std::u32string chars;
    chars.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) AppendDecomposed(NextCharacter(text, i), chars);
    // Canonical order: each run of combining marks sorted by class, marks of one class kept in
    // their order.
    for (std::size_t i = 1; i < chars.size(); ++i) {
        const std::uint8_t cls = ClassOf(chars[i]);
        if (cls == 0) continue;
        for (std::size_t j = i; j > 0 && ClassOf(chars[j - 1]) > cls; --j) {
            std::swap(chars[j - 1], chars[j]);
        }
    }
    // Canonical composition: each character joins the last starter when nothing between them
    // blocks it (a mark of the same or a higher class, or a starter).
    std::u32string composed;
    composed.reserve(chars.size());
    std::size_t starter = std::u32string::npos;
    int lastClass = 256;
    for (const char32_t c : chars) {
        const std::uint8_t cls = ClassOf(c);
        if (starter != std::u32string::npos && (lastClass < cls || lastClass == 0)) {
            if (const char32_t pair = ComposedPair(composed[starter], c); pair != 0) {
                composed[starter] = pair;
                continue;
            }
        }
        if (cls == 0) {
            starter = composed.size();
            lastClass = 0;
        } else {
            lastClass = cls;
        }
        composed.push_back(c);
    }
    for (const char32_t c : composed) {
        if (IsSurrogate(c)) {
            out.push_back(static_cast<char16_t>(c));  // unpaired: kept
        } else {
            AppendUtf16(c, out);
        }
    }
}

std::u16string Composed(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    AppendComposed(text, out);
    return out;
}

}  // namespace glossmill::encoding
