// The action names a `~k~~NAME~` token may name, per game: the game replaces the token with the
// keys bound to that action, and a name it does not know inserts nothing and leaves a stray `~`.
#pragma once

#include <span>
#include <string_view>

#include "game/games.h"

namespace glossmill::tool {

// The game's action names, in the order the game lists them.
std::span<const std::string_view> ControllerActionNames(host::Game game);

// Whether `name` is one of the game's action names (compared case-sensitively, as the games do).
bool IsControllerActionName(host::Game game, std::u16string_view name);

}  // namespace glossmill::tool
