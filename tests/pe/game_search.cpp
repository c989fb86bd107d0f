#include "pe/game_search.h"

#include <cstdio>
#include <cstring>

#include "support/game_key_search.h"

namespace glossmill::pe {
namespace {

const ReleaseFacts* g_release = nullptr;
unsigned g_calls = 0;
// Vice City's WideErrorString: no public listing gives its address, and nothing but this search
// writes it.
char16_t g_wideErrorVC[25];

std::uint32_t Address(const void* p) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

void PutJump(std::uint32_t at, const void* target) {
    const std::uint32_t displacement = Address(target) - (at + 5);
    *reinterpret_cast<unsigned char*>(at) = 0xE9;
    std::memcpy(reinterpret_cast<void*>(at + 1), &displacement, 4);
}

std::uint32_t Read32(std::uint32_t at) {
    std::uint32_t v;
    std::memcpy(&v, reinterpret_cast<const void*>(at), 4);
    return v;
}

// III and Vice City: a key array of 12-byte entries (text pointer, 8 key bytes), searched with
// 16-bit indices as the game's BinarySearch holds them.
const char16_t* SearchWide(std::uint32_t keyArray, const char* key) {
    const std::uint32_t entries = Read32(keyArray);
    const auto count = static_cast<std::int32_t>(Read32(keyArray + 4));
    if (entries == 0 || count <= 0) return nullptr;
    std::int16_t lo = 0;
    auto hi = static_cast<std::int16_t>(count - 1);
    while (lo <= hi) {
        const auto mid = static_cast<std::int16_t>((lo + hi) / 2);
        const std::uint32_t entry = entries + 12u * static_cast<std::uint16_t>(mid);
        const int c = std::strncmp(key, reinterpret_cast<const char*>(entry + 4), 8);
        if (c == 0) return reinterpret_cast<const char16_t*>(Read32(entry));
        if (c > 0)
            lo = static_cast<std::int16_t>(mid + 1);
        else
            hi = static_cast<std::int16_t>(mid - 1);
    }
    return nullptr;
}

// "%s missing" into 25 bytes, widened into `buffer`, as the game does.
const char16_t* WideError(char16_t* buffer, const char* key) {
    char text[25] = {};
    std::snprintf(text, sizeof text, "%s missing", key);
    for (int i = 0; i < 25; ++i) {
        buffer[i] =
            static_cast<char16_t>(static_cast<std::int16_t>(static_cast<signed char>(text[i])));
    }
    return buffer;
}

// III's CKeyArray::Search: the text, else the game's WideErrorString.
const char16_t* __attribute__((thiscall)) KeyArraySearchIII(void* keyArray, const char* key) {
    ++g_calls;
    if (const char16_t* text = SearchWide(Address(keyArray), key)) return text;
    return WideError(reinterpret_cast<char16_t*>(g_release->missingText), key);
}

// Vice City's CText::Get after its first seven bytes: the main key array, then the mission one
// while the mission-loaded flag is set, else WideErrorString.
const char16_t* __attribute__((thiscall)) GetBodyVC(void* text, const char* key) {
    ++g_calls;
    const std::uint32_t object = Address(text);
    if (const char16_t* found = SearchWide(object, key)) return found;
    if (*reinterpret_cast<const std::uint8_t*>(object + 0x22) != 0) {
        if (const char16_t* found = SearchWide(object + 0x10, key)) return found;
    }
    return WideError(g_wideErrorVC, key);
}

// San Andreas's CKeyArray::Search (0x6A0000): the key hash searched among 8-byte entries whose
// first field is the text's address (after CKeyArray::Update); null when not found.
const char* __attribute__((thiscall))
KeyArraySearchSA(void* keyArray, const char* key, bool* found) {
    ++g_calls;
    using Hash = std::uint32_t(__attribute__((cdecl))*)(const char*);
    const std::uint32_t hash = reinterpret_cast<Hash>(g_release->keyHashFunction)(key);
    const std::uint32_t entries = Read32(Address(keyArray));
    const std::uint16_t count = *reinterpret_cast<const std::uint16_t*>(Address(keyArray) + 4);
    const std::uint32_t text =
        entries && count ? testing::GameKeyArraySearchSA(Address(keyArray), hash) : 0;
    *found = text != 0;
    return reinterpret_cast<const char*>(text);
}

// Vice City's body after the seven bytes: undo them (add esp, 40h; pop ebp; pop ebx), then the
// search above with the object still in ECX.
void PlaceGetBodyVC(std::uint32_t lookup) {
    static constexpr unsigned char kUndo[] = {0x83, 0xC4, 0x40, 0x5D, 0x5B};
    std::memcpy(reinterpret_cast<void*>(lookup + 7), kUndo, sizeof kUndo);
    PutJump(lookup + 7 + sizeof kUndo, reinterpret_cast<const void*>(&GetBodyVC));
}

}  // namespace

void PlaceGameSearch(const ReleaseFacts& release) {
    g_release = &release;
    g_calls = 0;
    if (const std::uint8_t* entry = testing::LookupEntryBytes(release)) {
        std::memcpy(reinterpret_cast<void*>(release.lookup), entry, testing::kLookupEntryVC.size());
        PlaceGetBodyVC(release.lookup);
    }
    if (const std::uint32_t search = testing::GameKeyArraySearch(release)) {
        PutJump(search, release.game == GameId::SA
                            ? reinterpret_cast<const void*>(&KeyArraySearchSA)
                            : reinterpret_cast<const void*>(&KeyArraySearchIII));
    }
}

unsigned GameSearchCalls() {
    return g_calls;
}

}  // namespace glossmill::pe
