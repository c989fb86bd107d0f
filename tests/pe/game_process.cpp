#include "pe/game_process.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstring>
#include <map>

#include "pe/game_search.h"
#include "pe/stand_ins.h"
#include "pe/thread_block.h"
#include "pe/windows_memory.h"
#include "pe/windows_paths.h"
#include "support/game_key_search.h"

namespace glossmill::pe {
namespace {

// The game folder's Windows path holds a space and mixed case, as players' folders do.
constexpr const char* kGameFolder = "C:\\Games\\Rockstar Games\\GTA\\";
constexpr std::uint32_t kEngineObject = 0x1700000;  // in the data range, away from the game's

const ReleaseFacts* g_release = nullptr;
const GameFacts* g_game = nullptr;
LoadedImage g_plugin;
std::map<std::uint32_t, std::uint32_t> g_liveBlocks;  // block -> size
bool g_engineFails = false;
std::string g_untouchedCode;

std::uint32_t Address(const void* p) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

void Put32(std::uint32_t at, std::uint32_t value) {
    std::memcpy(reinterpret_cast<void*>(at), &value, 4);
}

void PutJump(std::uint32_t at, const void* target) {
    const std::uint32_t displacement = Address(target) - (at + 5);
    *reinterpret_cast<unsigned char*>(at) = 0xE9;
    Put32(at + 1, displacement);
}

void* __attribute__((cdecl)) EngineAllocate(std::uint32_t size) {
    GameCalls().push_back({GameCall::Allocate, size});
    if (g_engineFails) return nullptr;
    void* p = std::malloc(size ? size : 1);
    g_liveBlocks[Address(p)] = size;
    return p;
}

void* __attribute__((cdecl)) EngineAllocateWithHint(std::uint32_t size, std::uint32_t hint) {
    if (hint != 0x40000)
        FailProcess("the engine allocator got hint " + std::to_string(hint),
                    Address(__builtin_return_address(0)));
    return EngineAllocate(size);
}

void __attribute__((cdecl)) EngineFree(void* p) {
    GameCalls().push_back({GameCall::Free, Address(p)});
    const auto block = g_liveBlocks.find(Address(p));
    if (block == g_liveBlocks.end())
        FailProcess("the engine was asked to free a block it never gave",
                    Address(__builtin_return_address(0)));
    NoteFreed(block->first, block->second);
    g_liveBlocks.erase(block);
    std::free(p);
}

// San Andreas's key hash: the CRC-32 table walk over the upper-cased key, without the final
// inversion.
std::uint32_t __attribute__((cdecl)) GameKeyHash(const char* key) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char* p = key; p && *p; ++p) {
        unsigned char b = static_cast<unsigned char>(*p);
        if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 32);
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    GameCalls().push_back({GameCall::KeyHash, crc});
    return crc;
}

// III and Vice City pass nothing (the value read is whatever lies on the stack); San Andreas
// passes one byte.
void __attribute__((cdecl)) GameClearMessages(std::uint32_t argument) {
    GameCalls().push_back({GameCall::ClearMessages, argument & 0xFF});
}

// The game's own CText::Unload of Vice City 1.1 and Steam, which the plug-in leaves in place, as
// the reversal of the game shows it: it clears the messages, hands each key array and text block
// the text manager object holds to the game's delete[] and empties its descriptor, then clears
// the mission-loaded flag and the mission table name. The game's heap never gave a block of the
// plug-in's: each block it is handed is recorded, and left alone.
void __attribute__((thiscall)) GameOwnUnload(void* self) {
    GameCalls().push_back({GameCall::ClearMessages, 0});
    auto* text = static_cast<unsigned char*>(self);
    for (std::size_t descriptor = 0; descriptor < 0x20; descriptor += 8) {
        std::uint32_t block;
        std::memcpy(&block, text + descriptor, 4);
        if (block != 0) GameCalls().push_back({GameCall::GameDelete, block});
        std::memset(text + descriptor, 0, 8);
    }
    text[0x22] = 0;
    std::memset(text + 0x23, 0, 8);
}

void Check(const std::string& error) {
    if (error.empty()) return;
    std::fprintf(stderr, "FAILED: %s\n", error.c_str());
    std::fflush(stderr);
    std::_Exit(70);
}

void BuildImage() {
    void* p = mmap(reinterpret_cast<void*>(kImageBegin), kImageEnd - kImageBegin,
                   PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (p == MAP_FAILED) Check("cannot map the game's image range");
    std::memset(p, 0xCC, kImageEnd - kImageBegin);
    if (g_release->signatureAddress) Put32(g_release->signatureAddress, g_release->signature);
    // Each function and object of the release at its own address only: everything else is 0xCC.
    if (g_release->enginePointer) {
        const std::uint32_t object = kEngineObject;
        std::memset(reinterpret_cast<void*>(object), 0, 0x200);
        Put32(object + g_game->allocateOffset,
              g_game->allocatorTakesHint ? Address(reinterpret_cast<void*>(&EngineAllocateWithHint))
                                         : Address(reinterpret_cast<void*>(&EngineAllocate)));
        Put32(object + g_game->freeOffset, Address(reinterpret_cast<void*>(&EngineFree)));
        Put32(g_release->enginePointer, object);
    }
    if (g_release->keyHashFunction)
        PutJump(g_release->keyHashFunction, reinterpret_cast<void*>(&GameKeyHash));
    if (g_release->messagesFunction)
        PutJump(g_release->messagesFunction, reinterpret_cast<void*>(&GameClearMessages));
    if (g_release->gameUnload)
        PutJump(g_release->gameUnload, reinterpret_cast<void*>(&GameOwnUnload));
    PlaceGameSearch(*g_release);
    // The game constructed its text manager with empty tables.
    if (g_release->textManager)
        std::memset(reinterpret_cast<void*>(g_release->textManager), 0, 0x40);
    g_untouchedCode = CodeBytes();
    SetPages(kImageBegin, kCodeEnd, kPageExecuteRead);
    RegisterPages(kCodeEnd, kImageEnd, kPageReadWrite);
}

}  // namespace

std::vector<GameCall>& GameCalls() {
    static std::vector<GameCall> calls;
    return calls;
}

std::uint32_t LiveEngineBlocks() {
    return static_cast<std::uint32_t>(g_liveBlocks.size());
}

std::string GameFolderWindows() {
    return kGameFolder;
}

std::string GameFolderHost() {
    return *HostPath(kGameFolder);
}

void StartGame(const GameSetup& setup, const std::string& driveRoot) {
    g_release = setup.release;
    g_game = &FactsOf(setup.release->game);
    Check(SetUpThreadBlock());
    SetDriveRoot(driveRoot);
    BuildImage();
    if (setup.beforePlugin) setup.beforePlugin();
    const char* exe = g_game->id == GameId::III  ? "gta3.exe"
                      : g_game->id == GameId::VC ? "gta-vc.exe"
                                                 : "gta_sa.exe";
    Modules().exePath = std::string(kGameFolder) + exe;
    Modules().dllPath = std::string(kGameFolder) + "glossmill-" + g_game->shortName + ".asi";
    Check(MapImage(setup.dllFile, setup.avoidPreferredBase, g_plugin));
    Modules().dll = &g_plugin;
    Check(BindToStandIns(g_plugin));
    InstallStaticTls(g_plugin);
    ProtectSections(g_plugin);
    if (!NotifyImage(g_plugin, kProcessAttach)) Check("the plug-in refused DLL_PROCESS_ATTACH");
}

const LoadedImage& Plugin() {
    return g_plugin;
}
const GameFacts& Game() {
    return *g_game;
}
const ReleaseFacts& Release() {
    return *g_release;
}

std::string CodeBytes() {
    return std::string(reinterpret_cast<const char*>(kImageBegin), kCodeEnd - kImageBegin);
}

std::string UntouchedCodeBytes() {
    return g_untouchedCode;
}

std::uint32_t JumpTarget(std::uint32_t address) {
    const auto* p = reinterpret_cast<const unsigned char*>(address);
    if (p[0] != 0xE9) return 0;
    std::uint32_t displacement;
    std::memcpy(&displacement, p + 1, 4);
    return address + 5 + displacement;
}

namespace {

// Calls the text manager's load or unload function at `function` as the game does: San Andreas's
// take the byte that keeps the mission table, the other games' take nothing.
void CallLoadOrUnload(std::uint32_t function, std::uint8_t keepMission) {
    void* object = reinterpret_cast<void*>(g_release->textManager);
    if (g_game->id == GameId::SA) {
        using Fn = void(__attribute__((thiscall))*)(void*, std::uint8_t);
        reinterpret_cast<Fn>(function)(object, keepMission);
    } else {
        using Fn = void(__attribute__((thiscall))*)(void*);
        reinterpret_cast<Fn>(function)(object);
    }
}

}  // namespace

void GameLoad(std::uint8_t keepMission) {
    CallLoadOrUnload(g_release->load, keepMission);
}

void GameUnload(std::uint8_t keepMission) {
    CallLoadOrUnload(g_release->unload ? g_release->unload : g_release->gameUnload, keepMission);
}

void GameLoadMission(const char* name) {
    using Fn = void(__attribute__((thiscall))*)(void*, const char*);
    reinterpret_cast<Fn>(g_release->loadMission)(reinterpret_cast<void*>(g_release->textManager),
                                                 name);
}

std::uint32_t GameLookup(const char* key) {
    void* object = reinterpret_cast<void*>(g_release->textManager);
    using Fn = const void*(__attribute__((thiscall))*)(void*, const char*);
    return Address(reinterpret_cast<Fn>(g_release->lookup)(object, key));
}

std::string TextRaw(std::uint32_t text) {
    std::string line;
    char hex[8];
    if (g_game->textsAreBytes) {
        for (const auto* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p) {
            std::snprintf(hex, sizeof hex, "%02X", *p);
            line += (line.empty() ? "" : " ") + std::string(hex);
        }
    } else {
        for (const auto* p = reinterpret_cast<const char16_t*>(text); p && *p; ++p) {
            std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(*p));
            line += (line.empty() ? "" : " ") + std::string(hex);
        }
    }
    return line;
}

std::string GameLookupRaw(const char* key) {
    return TextRaw(GameLookup(key));
}

std::string GameSearchRaw(const char* key, bool mission) {
    using KeyHash = std::uint32_t(__attribute__((cdecl))*)(const char*);
    const std::uint32_t hash = reinterpret_cast<KeyHash>(g_release->keyHashFunction)(key);
    const std::uint32_t text =
        testing::GameKeyArraySearchSA(g_release->textManager + (mission ? 0x10 : 0x00), hash);
    if (text == 0) return "(none)";
    std::string line;
    char hex[8];
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        std::snprintf(hex, sizeof hex, "%02X", *p);
        line += (line.empty() ? "" : " ") + std::string(hex);
    }
    return line;
}

void SetGameLanguage(int number) {
    const std::uint32_t at = g_release->languageAt;
    if (!at) return;
    if (g_game->language32Bit)
        Put32(at, static_cast<std::uint32_t>(number));
    else
        *reinterpret_cast<std::int8_t*>(at) = static_cast<std::int8_t>(number);
}

void SetEngineFails(bool fails) {
    g_engineFails = fails;
}

bool StopPlugin() {
    return NotifyImage(g_plugin, kProcessDetach);
}

}  // namespace glossmill::pe
