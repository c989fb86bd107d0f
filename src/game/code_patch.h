// Patching the game's code, and what it needs: the game folder, game-relative paths, address
// translation and the redirect jump.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/game_memory.h"

namespace glossmill::host {

constexpr std::size_t kMaxGamePath = 260;  // characters of a joined game path
constexpr GameAddress kPreferredBase = 0x400000u;

// The folder of the game's executable, ending in its separator; "" when it cannot be found.
const char* GameFolderPath();

// The folder part of an executable's path: up to and including its last separator (`\` or `/`);
// empty when the path has none.
std::string_view ExecutableFolder(std::string_view path);

// Points the game folder at `folder` (which ends in a separator), in place of the executable's
// folder: the tests and the tool run the plug-in's code on a folder of their choice.
void SetGameFolder(const char* folder);

// The game folder joined with `relative`, in one shared buffer that the next call overwrites.
// A joined path longer than kMaxGamePath characters is never cut short (a cut path can name a
// different file): the result is nullptr, and callers read and write nothing for it.
const char* GameRelativePath(const char* relative);

// The game folder joined with `relative`, a path in UTF-8 that a setting names, as one path in
// UTF-8 (for os::OpenSharedUtf8). False, with `out` empty, when it is longer than kMaxGamePath
// characters.
bool GameRelativeUtf8Path(std::string_view relative, std::string& out);

// `address` + base of the game's main module − 0x400000.
GameAddress TranslateGameAddress(GameAddress address);

// The five bytes of a relative jump at `at` to `target`: E9, then target − (at + 5).
std::array<std::uint8_t, 5> EncodeJump(GameAddress at, GameAddress target);

// Writes the jump to `target` over the first five bytes at TranslateGameAddress(address).
void RedirectJump(GameAddress address, const void* target, bool protect);

// A jump as other programs write them at a function's entry: E9 rel32 (what the plug-in kits
// write), EB rel8 (the short jump of a hot-patch entry, into the five bytes before it) and
// FF 25 [slot] (an absolute jump through a pointer, `slot` holding the target).
struct DecodedJump {
    enum class Form : std::uint8_t { None, Relative, Short, Indirect } form = Form::None;
    GameAddress target = 0;  // Indirect: the slot's address
};
// What the six bytes `bytes` at `at` are.
DecodedJump DecodeJump(GameAddress at, const std::uint8_t* bytes);

// Where the jump at `at` (a translated address) leads, following up to four jumps in a row (a
// hot-patch entry, an incremental-link thunk); nothing when the bytes at `at` are no jump.
std::optional<GameAddress> FollowJumps(GameAddress at);

}  // namespace glossmill::host
