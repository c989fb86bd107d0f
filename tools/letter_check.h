// The letters of one text as the game will draw them: characters San Andreas's encoding cannot
// hold, and characters the font would draw wrongly under the FontTable setting in use.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "encoding/font_table.h"
#include "game/games.h"
#include "text/game_encoding.h"

namespace glossmill::tool {

struct LetterRules {
    host::Game game = host::Game::III;
    // The font table the texts go through (FontTable=1 or a map file); none: FontTable=0.
    std::optional<encoding::FontTable> table;
    std::string tableName;  // "the stock font table", "the map file NAME"
    // San Andreas: the encoding its texts are handed over in (SACharEncoding).
    text::SanAndreasEncodingChoice encoding;
};

struct LetterProblem {
    bool error = false;
    std::string message;  // what is wrong with the text, "in column C" or the like appended
};

// The first problem of `text`'s letters under `rules`, if any: a character San Andreas's encoding
// has no byte for (an error: the game shows ?); with a font table, a character it has no code
// for (a warning: the game draws another glyph or nothing there); without one, a letter typed as
// Unicode U+00C0 to U+00FF, which the stock fonts draw at no such code (a warning suggesting the
// table). `where` ends each message (" in column french").
std::optional<LetterProblem> FindLetterProblem(std::u16string_view text, const LetterRules& rules,
                                               const std::string& where);

}  // namespace glossmill::tool
