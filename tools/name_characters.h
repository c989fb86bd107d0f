// The characters of keys and table names that no script of the game can name, and the invisible
// characters of texts, each named by its code and Unicode name for check's messages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/games.h"

namespace glossmill::tool {

// What a script can name: III and Vice City keys and table names are bytes 0x21 to 0x7E; San
// Andreas's names are ASCII letters, digits and '_'.
enum class NameRule { PrintableAscii, LettersDigitsUnderscore };
NameRule NameRuleOf(host::Game game);

// The distinct characters of `name` outside `rule`, in the order they first stand there.
std::vector<char32_t> CharactersOutside(std::u16string_view name, NameRule rule);

// The characters that show nothing (U+FEFF, U+200B to U+200D, U+2060, U+00AD) that `text`
// holds, distinct, in the order they first stand there.
std::vector<char32_t> InvisibleCharacters(std::u16string_view text);
bool IsInvisibleCharacter(char32_t c);

// The characters as a message lists them: "U+0418 CYRILLIC CAPITAL LETTER I, U+200B ZERO WIDTH
// SPACE".
std::string NamedCharacters(const std::vector<char32_t>& characters);

}  // namespace glossmill::tool
