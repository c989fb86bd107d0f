/*
 * Finds the game's folder and joins paths onto it, translates game addresses by the module base,
 * and writes or follows jumps at function entries. One lazily built folder object serves
 * GameFolderPath, SetGameFolder and both path joiners. GameRelativePath returns a single shared
 * buffer that each call overwrites.
 */
#include "game/code_patch.h"

#include <cstring>

#include "encoding/utf8.h"
#include "platform/os.h"

namespace glossmill::host {
namespace {

struct GameFolder {
    char path[kMaxGamePath + 1] = {};
    GameFolder() { Compute(); }
    // An unreadable module name leaves the path empty. Otherwise it is cut after its last
    // separator, so C:\Games\gta3.exe becomes C:\Games\, and a name with no separator leaves it
    // empty. The extra array byte keeps the path terminated.
    void Compute() {
        std::memset(path, 0, sizeof path);
        if (os::MainModuleBase() == 0) {
            os::ShowErrorMessage("FILESYSTEM\nFailed to retrieve game dir path", "Glossmill");
        }
        if (os::MainModuleFileName(path, kMaxGamePath) == 0) path[0] = '\0';
        path[ExecutableFolder(path).size()] = '\0';
    }
};

GameFolder& Folder() {
    // SetGameFolder also goes through here, so the executable's folder is computed before an
    // override is written and can never replace it afterwards.
    static GameFolder folder;  // thread-safe one-time initialisation
    return folder;
}

char g_joined[kMaxGamePath + 1];

void WriteBytes(unsigned char* at, const void* bytes, std::size_t size, bool protect) {
    std::uint32_t old = 0;
    const bool unprotected = protect && os::UnprotectMemory(at, size, &old);
    std::memcpy(at, bytes, size);
    if (unprotected) os::RestoreProtection(at, size, old);
}

}  // namespace

std::string_view ExecutableFolder(std::string_view path) {
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string_view::npos ? std::string_view() : path.substr(0, cut + 1);
}

const char* GameFolderPath() {
    return Folder().path;
}

void SetGameFolder(const char* folder) {
    GameFolder& f = Folder();
    std::memset(f.path, 0, sizeof f.path);
    if (folder) std::strncpy(f.path, folder, kMaxGamePath);
}

// A null relative path counts as empty. A 250-character folder joined with an 11-character name
// gives 261 > 260, hence nullptr.
const char* GameRelativePath(const char* relative) {
    const char* folder = GameFolderPath();
    const std::size_t a = std::strlen(folder);
    const std::size_t b = relative ? std::strlen(relative) : 0;
    if (a + b > kMaxGamePath) return nullptr;
    std::memcpy(g_joined, folder, a);
    if (b) std::memcpy(g_joined + a, relative, b);
    g_joined[a + b] = '\0';
    return g_joined;
}

// The limit counts UTF-16 units of the joined path, not its bytes, so a two-byte UTF-8 letter
// counts once.
bool GameRelativeUtf8Path(std::string_view relative, std::string& out) {
    out = os::PathToUtf8(GameFolderPath());
    out.append(relative);
    if (encoding::DecodeUtf8(out).size() > kMaxGamePath) {
        out.clear();
        return false;
    }
    return true;
}

GameAddress TranslateGameAddress(GameAddress address) {
    return static_cast<GameAddress>(address + os::MainModuleBase() - kPreferredBase);
}

// The displacement wraps modulo 2^32 and is stored little-endian. At 0x1000, a target of 0x800
// gives 0x800 − 0x1005 = 0xFFFFF7FB.
std::array<std::uint8_t, 5> EncodeJump(GameAddress at, GameAddress target) {
    const std::uint32_t displacement = target - (at + 5u);
    return {0xE9, static_cast<std::uint8_t>(displacement),
            static_cast<std::uint8_t>(displacement >> 8),
            static_cast<std::uint8_t>(displacement >> 16),
            static_cast<std::uint8_t>(displacement >> 24)};
}

void RedirectJump(GameAddress address, const void* target, bool protect) {
    const GameAddress at = TranslateGameAddress(address);
    unsigned char* p = GamePtr<unsigned char>(at);
    if (!p) return;
    const auto jump = EncodeJump(at, FunctionAddress(target));
    WriteBytes(p, jump.data(), 1, protect);
    WriteBytes(p + 1, jump.data() + 1, 4, protect);
}

DecodedJump DecodeJump(GameAddress at, const std::uint8_t* bytes) {
    const auto read32 = [bytes](std::size_t from) {
        return static_cast<std::uint32_t>(bytes[from]) |
               static_cast<std::uint32_t>(bytes[from + 1]) << 8 |
               static_cast<std::uint32_t>(bytes[from + 2]) << 16 |
               static_cast<std::uint32_t>(bytes[from + 3]) << 24;
    };
    // EB sign-extends its byte, so EB F9 at 0x1005 leads to 0x1005 + 2 − 7 = 0x1000. FF 25 yields
    // the slot, not the destination. Any other bytes yield Form::None with target 0.
    switch (bytes[0]) {
        case 0xE9:
            return {DecodedJump::Form::Relative, at + 5u + read32(1)};
        case 0xEB:
            return {DecodedJump::Form::Short,
                    at + 2u + static_cast<std::uint32_t>(static_cast<std::int8_t>(bytes[1]))};
        case 0xFF:
            if (bytes[1] == 0x25) return {DecodedJump::Form::Indirect, read32(2)};
            break;
        default:
            break;
    }
    return {};
}

std::optional<GameAddress> FollowJumps(GameAddress at) {
    constexpr int kMostJumps = 4;
    std::optional<GameAddress> target;
    // Each hop's destination becomes the result. The walk stops at bytes that are no jump or at a
    // null pointer, so no jump at `at` gives nothing, and a chain of more than four jumps ends at
    // its fourth target.
    for (int hop = 0; hop < kMostJumps; ++hop) {
        const auto* bytes = GamePtr<const std::uint8_t>(at);
        if (!bytes) break;
        const DecodedJump jump = DecodeJump(at, bytes);
        if (jump.form == DecodedJump::Form::None) break;
        GameAddress next = jump.target;
        if (jump.form == DecodedJump::Form::Indirect) {
            const auto* slot = GamePtr<const unsigned char>(jump.target);
            if (!slot) break;
            std::memcpy(&next, slot, sizeof next);
        }
        target = next;
        at = next;
    }
    return target;
}

}  // namespace glossmill::host
