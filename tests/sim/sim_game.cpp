#include "sim/sim_game.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/lookup_entry.h"
#include "game/code_patch.h"
#include "game/key_hash.h"
#include "game/release.h"
#include "platform/os.h"
#include "sim/freed_blocks.h"
#include "support/main_module.h"
#include "text/kept_texts.h"
#include "text/key_array.h"
#include "text/stores.h"
#include "text/table_pairs.h"

namespace glossmill::sim {
namespace {

// Size of the host buffer standing for the engine object: the allocate and free offsets from the
// game facts must fall inside it.
constexpr std::size_t kEngineObjectSize = 0x200;

// The object the release's engine-global pointer is set to; it lives in host memory and its game
// address comes from HostToGame.
alignas(16) unsigned char g_engineObject[kEngineObjectSize];
unsigned g_keyHashCalls = 0;
// The last placed release; null after a reset, so InstallEngine, RemoveEngine and PlacedRelease
// abort until PlaceRelease runs.
const testing::ReleaseFacts* g_release = nullptr;

// With failAllocations set it returns null and counts nothing; otherwise a zero size still gets a
// one-byte block, and the block's game address and requested size are recorded for EngineFree and
// the tests' live count.
void* __attribute__((cdecl)) EngineAllocate(std::uint32_t size) {
    Engine& e = TheEngine();
    if (e.failAllocations) return nullptr;
    void* p = std::malloc(size ? size : 1);
    ++e.allocations;
    e.live.insert(host::HostToGame(p));
    e.sizes[host::HostToGame(p)] = size;
    return p;
}

// For games whose allocator takes a second argument; the hint is only stored in lastHint.
void* __attribute__((cdecl)) EngineAllocateWithHint(std::uint32_t size, std::uint32_t hint) {
    TheEngine().lastHint = hint;
    return EngineAllocate(size);
}

// Each call is logged as "free", even for a pointer this allocator never gave; only blocks with a
// recorded size are reported to NoteFreed.
void __attribute__((cdecl)) EngineFree(void* p) {
    Engine& e = TheEngine();
    ++e.frees;
    e.calls.push_back("free");
    e.live.erase(host::HostToGame(p));
    const auto size = e.sizes.find(host::HostToGame(p));
    if (size != e.sizes.end()) {
        NoteFreed(p, size->second);
        e.sizes.erase(size);
    }
    std::free(p);
}

// Reached by the jump placed at keyHashFunction; it counts the call and answers with the plug-in's
// own San Andreas hash.
std::uint32_t __attribute__((cdecl)) GameKeyHash(const char* key) {
    ++g_keyHashCalls;
    return host::SanAndreasKeyHash(key);
}

// The logged "messages" lets tests check that clearing comes before each "free" in the same calls
// list.
void __attribute__((cdecl)) ClearMessages() {
    TheEngine().calls.push_back("messages");
}

// San Andreas's takes a bool: the low byte of its stack slot.
void __attribute__((cdecl)) ClearMessagesSA(std::uint32_t slot) {
    // A slot holding 0x00000101 is logged as "messages 1", whatever the upper bytes hold.
    TheEngine().calls.push_back("messages " + std::to_string(slot & 0xFF));
}

// The game's own CText::Unload of Vice City, as the reversal of the game shows it: it clears the
// messages, hands the key arrays and text blocks the text manager object holds to the game's
// delete[] and empties their descriptors, then clears the mission-loaded flag and the mission
// table name. The game's heap never gave a block of the plug-in's: each block it is handed is
// recorded, and left alone.
void __attribute__((thiscall)) GameOwnUnload(void* self) {
    ClearMessages();
    auto* text = static_cast<unsigned char*>(self);
    // Four 8-byte descriptors fill the first 0x20 bytes; only the first four bytes of each are
    // read as a block address, and a non-zero one is logged in gameDeletes instead of being freed.
    for (std::size_t descriptor = 0; descriptor < 0x20; descriptor += 8) {
        GameAddress block;
        std::memcpy(&block, text + descriptor, 4);
        if (block != 0) TheEngine().gameDeletes.push_back(block);
        std::memset(text + descriptor, 0, 8);
    }
    // The flag at 0x22 and the 8-byte name at 0x23 are where the tests' MissionFlag and
    // MissionName read.
    text[0x22] = 0;
    std::memset(text + 0x23, 0, 8);
}

// Overwrites the trap bytes at the given address with a jump to the host function's game address.
void PlaceJump(GameAddress at, const void* target) {
    const auto jump = host::EncodeJump(at, host::HostToGame(target));
    std::memcpy(host::GamePtr<void>(at), jump.data(), jump.size());
}

void Put32(GameAddress at, std::uint32_t value) {
    std::memcpy(host::GamePtr<void>(at), &value, 4);
}

// A game address of the placed executable: moved with the module base.
GameAddress Moved(GameAddress address) {
    // With the base equal to kImageBegin an address is unchanged; any other base shifts it by the
    // base's distance from kImageBegin.
    return address + static_cast<GameAddress>(os::MainModuleBase()) - kImageBegin;
}

}  // namespace

// The plug-in's game and the tests' table's game, each way.
constexpr std::pair<host::Game, testing::GameId> kGameIds[] = {
    {host::Game::III, testing::GameId::III},
    {host::Game::VC, testing::GameId::VC},
    {host::Game::SA, testing::GameId::SA},
};

// Aborts for a game with no row in kGameIds.
testing::GameId IdOf(host::Game game) {
    for (const auto& [g, id] : kGameIds) {
        if (g == game) return id;
    }
    std::abort();
}

host::Game GameOf(testing::GameId id) {
    for (const auto& [g, i] : kGameIds) {
        if (i == id) return g;
    }
    std::abort();
}

GameAddress EngineObject() {
    return host::HostToGame(g_engineObject);
}

// Maps the image range once at its fixed address, executable so the placed jumps can run; every
// reset then refills it with 0xCC, so a jump to an address nothing was placed at traps.
void ResetGameImage() {
    static bool mapped = false;
    if (!mapped) {
        void* p = mmap(host::GameToHost(kImageBegin), kImageEnd - kImageBegin,
                       PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
                       -1, 0);
        if (p == MAP_FAILED) std::abort();
        mapped = true;
    }
    std::memset(host::GameToHost(kImageBegin), 0xCC, kImageEnd - kImageBegin);
    TheEngine() = Engine{};
    StopWatchingFrees();
    g_keyHashCalls = 0;
}

// The image is reset first, then the module base and the plug-in's kept texts, table pairs, custom
// rows, CLEO texts and lookup entry, so nothing carries over between tests.
void ResetGameProcess(GameAddress moduleBase) {
    ResetGameImage();
    testing::SetMainModuleBase(moduleBase);
    host::ForgetRunningRelease();
    text::ForgetKeptTexts();
    text::PluginOwnedTablePairs() = {};
    text::CustomTextRows() = {};
    text::ClearCleoTexts();
    core::ForgetLookupEntry();
    g_release = nullptr;
}

const testing::ReleaseFacts& PlaceRelease(host::Game game, int code) {
    const testing::ReleaseFacts* r = testing::FindRelease(IdOf(game), code);
    if (!r) std::abort();
    g_release = r;
    // The release's signature is written at its moved address.
    Put32(Moved(r->signatureAddress), r->signature);
    if (r->enginePointer) InstallEngine();
    if (r->messagesFunction) {
        PlaceJump(Moved(r->messagesFunction), game == host::Game::SA
                                                  ? reinterpret_cast<const void*>(&ClearMessagesSA)
                                                  : reinterpret_cast<const void*>(&ClearMessages));
    }
    if (r->keyHashFunction) {
        PlaceJump(Moved(r->keyHashFunction), reinterpret_cast<const void*>(&GameKeyHash));
    }
    if (r->gameUnload) {
        PlaceJump(Moved(r->gameUnload), reinterpret_cast<const void*>(&GameOwnUnload));
    }
    // Lookup entry bytes are copied only where the table provides them for this release.
    if (const std::uint8_t* entry = testing::LookupEntryBytes(*r)) {
        std::memcpy(host::GamePtr<void>(Moved(r->lookup)), entry, testing::kLookupEntryVC.size());
    }
    // The game constructed its text manager with empty tables, and its menu in English.
    if (r->textManager) std::memset(host::GamePtr<void>(Moved(r->textManager)), 0, 0x2C);
    // Zeroes 4 bytes where the game keeps its language as 32 bits, otherwise 1, so 0 picks the
    // first language column.
    if (r->languageAt) {
        std::memset(host::GamePtr<void>(Moved(r->languageAt)), 0,
                    testing::FactsOf(r->game).language32Bit ? 4 : 1);
    }
    // Cleared so the next StartPlugin decides the running release anew from the placed image.
    host::ForgetRunningRelease();
    return *r;
}

// Places the first release of the game that is marked as installing; aborts if there is none.
const testing::ReleaseFacts& PlaceSupportedRelease(host::Game game) {
    for (const testing::ReleaseFacts& r : testing::kReleases) {
        if (r.game == IdOf(game) && r.installs) return PlaceRelease(game, r.code);
    }
    std::abort();
}

Engine& TheEngine() {
    static Engine engine;
    return engine;
}

// The engine object is zeroed, the allocator (with or without the hint, as the game's facts say)
// and the free function are written at their offsets, and then the moved engine pointer is set to
// the object.
void InstallEngine() {
    if (!g_release || !g_release->enginePointer) std::abort();
    const testing::GameFacts& game = testing::FactsOf(g_release->game);
    std::memset(g_engineObject, 0, sizeof g_engineObject);
    const GameAddress object = host::HostToGame(g_engineObject);
    Put32(object + game.allocateOffset,
          game.allocatorTakesHint
              ? host::HostToGame(reinterpret_cast<const void*>(&EngineAllocateWithHint))
              : host::HostToGame(reinterpret_cast<const void*>(&EngineAllocate)));
    Put32(object + game.freeOffset, host::HostToGame(reinterpret_cast<const void*>(&EngineFree)));
    Put32(Moved(g_release->enginePointer), object);
}

void RemoveEngine() {
    if (!g_release || !g_release->enginePointer) std::abort();
    // Only the pointer is cleared; the object keeps its function slots.
    Put32(Moved(g_release->enginePointer), 0);
}

const testing::ReleaseFacts& PlacedRelease() {
    if (!g_release) std::abort();
    return *g_release;
}

// Writes 4 bytes or 1, by the same width rule as PlaceRelease.
void SetLanguage(int number) {
    void* at = host::GamePtr<void>(Moved(PlacedRelease().languageAt));
    if (testing::FactsOf(PlacedRelease().game).language32Bit) {
        const std::int32_t v = number;
        std::memcpy(at, &v, 4);
    } else {
        *static_cast<std::int8_t*>(at) = static_cast<std::int8_t>(number);
    }
}

// unload and loadMission stay unset where the release's row holds 0.
host::TextFunctions FunctionsOf(const testing::ReleaseFacts& release) {
    host::TextFunctions f{release.lookup, release.load, std::nullopt, std::nullopt};
    if (release.unload) f.unload = release.unload;
    if (release.loadMission) f.loadMission = release.loadMission;
    return f;
}

// Order matters: the process is reset, the folder set, and then the release placed.
const host::GameDescription& ResetSupportedGame(host::Game game, const std::string& folder) {
    ResetGameProcess();
    host::SetGameFolder(folder.c_str());
    PlaceSupportedRelease(game);
    return host::Describe(game);
}

unsigned KeyHashCalls() {
    return g_keyHashCalls;
}

const char16_t* CallLookupWide(GameAddress function, GameAddress object, const char* key) {
    using Fn = const char16_t*(__attribute__((thiscall))*)(void*, const char*);
    return reinterpret_cast<Fn>(host::GameToHost(function))(host::GameToHost(object), key);
}

const char* CallLookupBytes(GameAddress function, GameAddress object, const char* key) {
    using Fn = const char*(__attribute__((thiscall))*)(void*, const char*);
    return reinterpret_cast<Fn>(host::GameToHost(function))(host::GameToHost(object), key);
}

void CallNoArgs(GameAddress function, GameAddress object) {
    using Fn = void(__attribute__((thiscall))*)(void*);
    reinterpret_cast<Fn>(host::GameToHost(function))(host::GameToHost(object));
}

void CallByteArg(GameAddress function, GameAddress object, std::uint8_t arg) {
    using Fn = void(__attribute__((thiscall))*)(void*, std::uint8_t);
    reinterpret_cast<Fn>(host::GameToHost(function))(host::GameToHost(object), arg);
}

void CallNameArg(GameAddress function, GameAddress object, const char* name) {
    using Fn = void(__attribute__((thiscall))*)(void*, const char*);
    reinterpret_cast<Fn>(host::GameToHost(function))(host::GameToHost(object), name);
}

std::string Utf8(const char16_t* text) {
    std::string out;
    for (const char16_t* p = text; p && *p; ++p) {
        if (*p < 0x80)
            out.push_back(static_cast<char>(*p));
        else
            out += "\\u" + std::to_string(static_cast<unsigned>(*p));
    }
    return out;
}

}  // namespace glossmill::sim
