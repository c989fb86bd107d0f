#include "sim/sim_game.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

#include "game/code_patch.h"
#include "game/key_hash.h"
#include "game/release.h"
#include "platform/os.h"
#include "support/release_image.h"
#include "text/key_array.h"
#include "text/stores.h"

namespace glossmill::sim {
namespace {

constexpr GameAddress kKeyHashFunction = *host::kGameSA.keyHashFunction;
constexpr std::size_t kEngineObjectSize = 0x200;

alignas(16) unsigned char g_engineObject[kEngineObjectSize];
unsigned g_keyHashCalls = 0;

void* __attribute__((cdecl)) EngineAllocate(std::uint32_t size) {
    Engine& e = TheEngine();
    if (e.failAllocations) return nullptr;
    void* p = std::malloc(size ? size : 1);
    ++e.allocations;
    e.live.insert(host::HostToGame(p));
    return p;
}

void* __attribute__((cdecl)) EngineAllocateWithHint(std::uint32_t size, std::uint32_t hint) {
    TheEngine().lastHint = hint;
    return EngineAllocate(size);
}

void __attribute__((cdecl)) EngineFree(void* p) {
    Engine& e = TheEngine();
    ++e.frees;
    e.calls.push_back("free");
    e.live.erase(host::HostToGame(p));
    std::free(p);
}

std::uint32_t __attribute__((cdecl)) GameKeyHash(const char* key) {
    ++g_keyHashCalls;
    return host::SanAndreasKeyHash(key);
}

void __attribute__((cdecl)) ClearMessages() {
    TheEngine().calls.push_back("messages");
}

// San Andreas's takes a bool: the low byte of its stack slot.
void __attribute__((cdecl)) ClearMessagesSA(std::uint32_t slot) {
    TheEngine().calls.push_back("messages " + std::to_string(slot & 0xFF));
}

void PlaceJump(GameAddress at, const void* target) {
    const auto jump = host::EncodeJump(at, host::HostToGame(target));
    std::memcpy(host::GamePtr<void>(at), jump.data(), jump.size());
}

void Put32(GameAddress at, std::uint32_t value) {
    std::memcpy(host::GamePtr<void>(at), &value, 4);
}

}  // namespace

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
    g_keyHashCalls = 0;
}

void ResetGameProcess(GameAddress moduleBase) {
    ResetGameImage();
    os::SetMainModuleBaseForTests(moduleBase);
    host::ResetHostForTests();
    host::ForgetRunningRelease();
    text::ForgetRetiredTablesForTests();
    InstallClearMessages(moduleBase);
    text::CustomTextRows() = {};
    text::ClearCleoTexts();
}

Engine& TheEngine() {
    static Engine engine;
    return engine;
}

void InstallEngine(const host::GameDescription& game) {
    std::memset(g_engineObject, 0, sizeof g_engineObject);
    const GameAddress object = host::HostToGame(g_engineObject);
    const host::EngineAllocator& a = game.engine;
    Put32(object + a.allocateOffset,
          a.allocateHint ? host::HostToGame(reinterpret_cast<const void*>(&EngineAllocateWithHint))
                         : host::HostToGame(reinterpret_cast<const void*>(&EngineAllocate)));
    Put32(object + a.freeOffset, host::HostToGame(reinterpret_cast<const void*>(&EngineFree)));
    Put32(a.enginePointer, object);
}

void RemoveEngine(const host::GameDescription& game) {
    Put32(game.engine.enginePointer, 0);
}

void InstallClearMessages(GameAddress moduleBase) {
    const GameAddress shift = moduleBase - kImageBegin;
    if (moduleBase < kImageBegin || 0x69EDC0u + shift + 5 > kImageEnd) return;  // not mapped
    PlaceJump(0x52B670u + shift, reinterpret_cast<const void*>(&ClearMessages));
    PlaceJump(0x582C70u + shift, reinterpret_cast<const void*>(&ClearMessages));
    PlaceJump(0x69EDC0u + shift, reinterpret_cast<const void*>(&ClearMessagesSA));
}

void InstallKeyHash() {
    PlaceJump(kKeyHashFunction, reinterpret_cast<const void*>(&GameKeyHash));
}

const host::GameDescription& ResetSupportedGame(host::Game game, const std::string& folder) {
    ResetGameProcess();
    host::SetGameFolder(folder.c_str());
    const host::GameDescription& description = host::Describe(game);
    testing::PlaceSupportedRelease(game);
    InstallEngine(description);
    InstallKeyHash();
    return description;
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
