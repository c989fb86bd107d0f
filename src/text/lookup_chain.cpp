#include "text/lookup_chain.h"

#include <cstdint>

#include "text/game_structs.h"
#include "text/table_pairs.h"

namespace glossmill::text {
namespace {

host::GameAddress g_next = 0;
// Set while the other lookup runs: a call back into Glossmill's lookup is not passed on again.
bool g_asking = false;

// The game formats "%s missing" into 25 bytes (III and Vice City) and widens them; San Andreas's
// own text for a key it lacks is no text at all (CKeyArray::Search returns null). Compared up to
// the game's buffer size.
constexpr std::size_t kMissingLimit = 24;

template <class Unit>
bool MatchesMissing(const Unit* text, const char* key) {
    static constexpr char kSuffix[] = " missing";
    std::size_t n = 0;
    const auto match = [&](const char* s) {
        for (; *s && n < kMissingLimit; ++s, ++n) {
            const auto expected = static_cast<Unit>(
                sizeof(Unit) == 1 ? static_cast<unsigned char>(*s)
                                  : static_cast<std::uint16_t>(static_cast<signed char>(*s)));
            if (text[n] != expected) return false;
        }
        return true;
    };
    if (!match(key) || !match(kSuffix)) return false;
    return n == kMissingLimit || text[n] == 0;
}

bool InBlock(host::GameAddress at, host::GameAddress block, std::uint32_t bytes) {
    return block != 0 && at >= block && at - block < bytes;
}

// Whether `at` lies in a text block of Glossmill's own tables.
bool InOwnTablesWide(host::GameAddress at) {
    for (const TablePairId id : {TablePairId::Main, TablePairId::Mission}) {
        const TablePair* pair = WideTablePair(id);
        if (pair && InBlock(at, pair->textBlock, pair->textSize * 2u)) return true;
    }
    return false;
}

bool InOwnTablesBytes(host::GameAddress at) {
    for (const TablePairId id : {TablePairId::Main, TablePairId::Mission}) {
        const TablePairSA* pair = ByteTablePair(id);
        if (pair && InBlock(at, pair->textBlock, pair->textSize)) return true;
    }
    return false;
}

// The other lookup's answer, or 0 while it runs or when there is none.
host::GameAddress Ask(void* object, const char* key) {
    if (g_next == 0 || g_asking) return 0;
    g_asking = true;
    const host::GameAddress text = host::CallGameLookup(g_next, host::HostToGame(object), key);
    g_asking = false;
    return text;
}

}  // namespace

void ChainLookup(host::GameAddress function) {
    g_next = function;
}

host::GameAddress ChainedLookup() {
    return g_next;
}

bool IsMissingText(const char16_t* text, const char* key) {
    return text && key && MatchesMissing(text, key);
}

bool IsMissingText(const char* text, const char* key) {
    return text && key && MatchesMissing(text, key);
}

const char16_t* ChainedTextWide(void* object, const char* key) {
    const host::GameAddress at = Ask(object, key);
    const auto* text = host::GamePtr<const char16_t>(at);
    if (!text || text[0] == 0 || IsMissingText(text, key) || InOwnTablesWide(at)) return nullptr;
    return text;
}

const char* ChainedTextBytes(void* object, const char* key) {
    const host::GameAddress at = Ask(object, key);
    const auto* text = host::GamePtr<const char>(at);
    if (!text || text[0] == 0 || IsMissingText(text, key) || InOwnTablesBytes(at)) return nullptr;
    return text;
}

}  // namespace glossmill::text
