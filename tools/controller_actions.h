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

// The action a `~k~~` token shows the keys of, given what follows `~k~~` in the text; empty
// when none. III and Vice City compare each action name in the game's order with the start of
// what follows, case-sensitively, and take the first that is a prefix of it (the game then skips
// that name and one character more, whatever it is); San Andreas takes the name up to the next
// `~` as a whole.
std::string_view MatchedControllerAction(host::Game game, std::u16string_view following);

}  // namespace glossmill::tool
