// What one text does in the game beyond its letters: its `~...~` tokens as the game's renderer
// and message code read them, its placeholders (compared with the original text of its row), its
// length once the placeholders are filled in, and, in III and Vice City, its runs without a space
// against the width of the help box.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/font_table.h"
#include "game/games.h"
#include "letter_check.h"

namespace glossmill::tool {

// A problem of a text, with what it is in words that do not depend on how the text is written
// (letters or font codes), so that the same problem in another text can be told.
struct TextProblem {
    bool error = false;
    std::string message;
    std::string kind;
    bool note = false;
};

// Which help box width a text's runs without a space are measured against: the one of the
// language whose column it is (German draws the box's letters smaller, so more fits), or, for a
// text of no known language (a CLEO file), the widest of them, a run too wide even there being
// a warning.
enum class RunWidthRule { Language, GermanLanguage, AnyLanguage };

// How a text's letters meet the help box's font.
struct TextFont {
    // The table the text's letters go through (FontTable=1 or a map file), or nullptr when the
    // text holds font codes.
    const encoding::FontTable* table = nullptr;
    // The table is a map file's: the widths of its letters' glyphs are not known.
    bool mapFile = false;
    RunWidthRule runs = RunWidthRule::Language;
};

// What the comparisons need to know of a text.
struct TextFacts {
    std::size_t numbers = 0;                 // ~1~ placeholders
    std::size_t strings = 0;                 // ~a~ placeholders (III and Vice City)
    std::vector<std::u16string> keyNames;    // the NAME of each ~k~~NAME~, in order
    bool startsWithStar = false;             // the game never draws such a text
    std::size_t expandedLength = 0;          // characters with the placeholders at their longest
    std::vector<TextProblem> tokenProblems;  // in the order found
    std::vector<TextProblem> runProblems;    // III and Vice City: runs too wide for the help box
};

// The facts of `text` in `game`, its letters met as `font` says. A run of glyphs whose widths
// are known (the stock fonts' codes below 0xB0) and too wide for the help box is an error; one
// that may be too wide only because some of its glyphs are of unknown width (codes from 0xB0,
// a map file's letters) is a note.
TextFacts AnalyseText(std::u16string_view text, host::Game game, const TextFont& font = {});

// Who the text of a check is.
enum class TextRole {
    Translation,  // a cell compared with its row's original (when the row has one)
    Original,     // the cell that is its row's original, with no game text to compare it with
    Alone,        // a text with no original at all (a CLEO text)
};

// The problems of a text against its row's original (the american, else english, text; nullptr
// when the row has none): its tokens, its placeholders, its length and, when it is long enough
// to be no game text, its size. A problem the original has too is left out: the game's own text
// shows the same. The original checked on its own is taken for the game's text: how its length
// fits the smaller buffers is not told. Each message ends in `where` (" in column french").
std::vector<LetterProblem> CheckText(std::u16string_view text, const TextFacts& facts,
                                     const TextFacts* original, host::Game game,
                                     const std::string& where,
                                     TextRole role = TextRole::Translation);

// The longest text a game text needs, in characters: a larger cell is a mistake (a quote that
// ran away, a paste gone wrong).
inline constexpr std::size_t kLargestSensibleText = 2000;

}  // namespace glossmill::tool
