/*
 * Finds the characters of a key, table name or text that a naming rule rejects or that show
 * nothing, and names them for messages. Distinct walks the text one decoded character at a time
 * and keeps each selected character once, in order of first appearance. The public lists differ
 * only in the test they pass it.
 */
#include "name_characters.h"

#include <algorithm>

#include "encoding/utf8.h"
#include "unicode_names.h"

namespace glossmill::tool {
namespace {

bool Allowed(char32_t c, NameRule rule) {
    // Under PrintableAscii the plain space 0x20 falls outside, so "MY KEY" yields U+0020.
    if (rule == NameRule::PrintableAscii) return c >= 0x21 && c <= 0x7E;
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
           c == U'_';
}

template <class Keep>
std::vector<char32_t> Distinct(std::u16string_view text, Keep keep) {
    std::vector<char32_t> found;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = encoding::NextCharacter(text, i);
        if (keep(c) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    }
    return found;
}

}  // namespace

NameRule NameRuleOf(host::Game game) {
    return game == host::Game::SA ? NameRule::LettersDigitsUnderscore : NameRule::PrintableAscii;
}

std::vector<char32_t> CharactersOutside(std::u16string_view name, NameRule rule) {
    return Distinct(name, [rule](char32_t c) { return !Allowed(c, rule); });
}

bool IsInvisibleCharacter(char32_t c) {
    return c == 0xFEFF || (c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0x00AD;
}

std::vector<char32_t> InvisibleCharacters(std::u16string_view text) {
    return Distinct(text, IsInvisibleCharacter);
}

std::string NamedCharacters(const std::vector<char32_t>& characters) {
    std::string list;
    for (char32_t c : characters) list += (list.empty() ? "" : ", ") + CodeAndName(c);
    return list;
}

}  // namespace glossmill::tool
