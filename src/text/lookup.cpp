// The replacement of the game's text lookup (CText::Get): a key is answered by another plug-in's
// lookup behind Glossmill's when it has a text of its own (text/lookup_chain.h), else from the
// CLEO text list, then the main table pair, then (Vice City, San Andreas) the mission table pair
// while the text manager object's mission-loaded flag is set, else with the missing-key text. The
// pairs are the running release's (text/table_pairs.h). It runs many times a frame: it allocates
// nothing and searches the tables in logarithmic time.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "game/game_data.h"
#include "game/games.h"
#include "game/key_hash.h"
#include "text/game_structs.h"
#include "text/lookup_chain.h"
#include "text/replacements.h"
#include "text/stores.h"
#include "text/table_pairs.h"

namespace glossmill::text {
namespace {

constexpr std::size_t kMissingScratchSize = 25;  // III and Vice City, then widened
constexpr std::size_t kMissingSizeSA = 32;

// Vice City's missing-text buffer (III writes the game's own); San Andreas's.
char16_t g_missingWide[kMissingScratchSize];
char g_missingSA[kMissingSizeSA];

// "%s missing" with the key, or "NULL key" for a null key, as bounded formatting writes it: a key
// too long for the buffer cuts the message at the buffer's end (24 characters for III and Vice
// City, 31 bytes for San Andreas), and the message is always terminated.
void FormatMissing(const char* key, char* out, std::size_t capacity) {
    std::size_t n = 0;
    const auto put = [&](const char* s) {
        for (; *s && n + 1 < capacity; ++s) out[n++] = *s;
    };
    if (key) {
        put(key);
        put(" missing");
    } else {
        put("NULL key");
    }
    out[n] = '\0';
}

const char16_t* MissingTextWide(const char* key) {
    char scratch[kMissingScratchSize] = {};
    FormatMissing(key, scratch, sizeof scratch);
    char16_t* buffer = host::GamePtr<char16_t>(host::MissingTextBufferAddress());
    if (!buffer) buffer = g_missingWide;
    // Each byte widened as a signed 8-bit value, as the game's own conversion does.
    for (std::size_t i = 0; i < kMissingScratchSize; ++i) {
        buffer[i] =
            static_cast<char16_t>(static_cast<std::int16_t>(static_cast<signed char>(scratch[i])));
    }
    return buffer;
}

// Binary search over a key array sorted by its key bytes. The game's own search holds its indices
// in 16 bits and so serves at most 32,767 entries; these 32-bit indices visit the same entries in
// the same order for such arrays and search larger ones whole.
const KeyEntry* FindEntry(const TablePair& pair, const char* key) {
    const auto count = static_cast<std::int32_t>(pair.keyCount);
    if (pair.keyArray == 0 || count <= 0) return nullptr;
    const KeyEntry* entries = host::GamePtr<const KeyEntry>(pair.keyArray);
    std::int64_t lo = 0;
    std::int64_t hi = count - 1;
    while (lo <= hi) {
        const std::int64_t mid = (lo + hi) / 2;
        const int c = std::strncmp(key, entries[mid].key, sizeof entries[mid].key);
        if (c == 0) return &entries[mid];
        if (c > 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return nullptr;
}

const KeyEntrySA* FindEntrySA(const TablePairSA& pair, std::uint32_t hash) {
    if (pair.keyArray == 0 || pair.keyCount == 0) return nullptr;
    const KeyEntrySA* entries = host::GamePtr<const KeyEntrySA>(pair.keyArray);
    std::int32_t lo = 0;
    std::int32_t hi = static_cast<std::int32_t>(pair.keyCount) - 1;
    while (lo <= hi) {
        const std::int32_t mid = (lo + hi) / 2;
        const std::uint32_t h = entries[mid].keyHash;
        if (h == hash) return &entries[mid];
        if (hash > h)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return nullptr;
}

// The text of `key` in the tables of San Andreas's object; nullptr when there is none.
const char* FindInTablesSA(const TextManagerSA& m, const char* key) {
    bool hashed = false;
    std::uint32_t hash = 0;
    const auto search = [&](const TablePairSA& pair) -> const KeyEntrySA* {
        if (pair.keyArray == 0 || pair.keyCount == 0) return nullptr;
        if (!hashed) {
            hash = host::GameKeyHash(key);  // once per call, whichever tables are searched
            hashed = true;
        }
        return FindEntrySA(pair, hash);
    };
    // An entry holds its text's address, as the game's own search reads it.
    const KeyEntrySA* entry = search(m.main);
    if (!entry && m.missionLoaded != 0) entry = search(m.mission);
    if (!entry || entry->text == 0) return nullptr;
    return host::GamePtr<const char>(entry->text);
}

}  // namespace

const char16_t* GLOSSMILL_GAME_METHOD GetTextReplacement(void* self, const char* key) {
    if (!key) return MissingTextWide(nullptr);
    // Another plug-in's lookup behind Glossmill's answers its own keys first.
    if (const char16_t* other = ChainedTextWide(self, key)) return other;
    if (const char16_t* cleo = FindCleoText(key)) return cleo;

    const TablePair* main = WideTablePair(TablePairId::Main);
    const TablePair* mission = nullptr;
    if (host::ActiveGame().hasMissionTable) {
        // The flag lives in the text manager object on every release: the game's own unload,
        // where it stays, clears it and so retires the mission table.
        const TextManagerVC* m = GameTextManager<const TextManagerVC>();
        if (m && m->missionLoaded != 0) mission = WideTablePair(TablePairId::Mission);
    }
    if (main) {
        if (const KeyEntry* entry = FindEntry(*main, key)) {
            // A found entry without a text ends the lookup: the mission table is not consulted.
            if (entry->text != 0) return host::GamePtr<const char16_t>(entry->text);
            return MissingTextWide(key);
        }
    }
    if (mission) {
        const KeyEntry* entry = FindEntry(*mission, key);
        if (entry && entry->text != 0) return host::GamePtr<const char16_t>(entry->text);
    }
    return MissingTextWide(key);
}

const char* GLOSSMILL_GAME_METHOD GetTextReplacementSA(void* self, const char* key) {
    if (!key) {
        FormatMissing(nullptr, g_missingSA, sizeof g_missingSA);
        return g_missingSA;
    }
    if (const char* other = ChainedTextBytes(self, key)) return other;
    // Converted once at the text load: the game may keep this pointer as long as a table's text.
    if (const char* cleo = FindCleoTextBytes(key)) return cleo;
    if (const TextManagerSA* m = GameTextManager<const TextManagerSA>()) {
        if (const char* text = FindInTablesSA(*m, key)) return text;
    }
    FormatMissing(key, g_missingSA, sizeof g_missingSA);
    return g_missingSA;
}

}  // namespace glossmill::text
