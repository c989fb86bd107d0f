// The letters of one text as the game will draw them, for check: every character the game does
// not draw as typed under the settings in use (FontTable, San Andreas's encoding), with what it
// draws instead.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_letters.h"
#include "encoding/font_table.h"
#include "game/games.h"
#include "text/game_encoding.h"

namespace glossmill::tool {

struct LetterRules {
    host::Game game = host::Game::III;
    // The font table the texts go through (FontTable=1 or a map file); none: FontTable=0.
    std::optional<encoding::FontTable> table;
    std::string tableName;  // "the stock font table", "the map file NAME"
    bool mapFile = false;   // the table is a map file's: its glyphs are a community font's
    // San Andreas: the encoding its texts are handed over in (SACharEncoding).
    text::SanAndreasEncodingChoice encoding;

    // The conversions these rules make, built on first use.
    const core::GameLetters& Letters() const;

private:
    mutable std::shared_ptr<const core::GameLetters> letters_;
};

struct LetterProblem {
    bool error = false;
    std::string message;  // what is wrong with the text, "in column C" or the like appended
    bool note = false;    // neither error nor warning: worth knowing
};

// With FontTable=0, III and Vice City draw the font in the game's files, the mode for community
// fonts, whose glyphs the tool cannot know: said once per file in place of a letter check.
std::string CommunityFontNote();

// The characters of `text` that the game does not draw as typed, in one message per kind: an
// error naming those that reach the game as '?', a warning naming the others with what the game
// draws instead ("œ → oe, € → EUR"). `where` follows the message's subject (" in column french").
std::vector<LetterProblem> FindLetterProblems(std::u16string_view text, const LetterRules& rules,
                                              const std::string& where,
                                              core::TypedText kind = core::TypedText::Letters);

}  // namespace glossmill::tool
