// The FontTable setting: which font table, if any, converts the CSV file's letters to the game's
// font codes and the game's codes back to letters.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "encoding/font_map_file.h"
#include "encoding/font_table.h"
#include "encoding/font_text.h"
#include "game/games.h"
#include "sources/text_rows.h"
#include "text/game_encoding.h"

namespace glossmill::core {

struct FontSetting {
    std::optional<encoding::FontTable> table;        // none: texts hold font codes
    std::vector<encoding::FontMapProblem> problems;  // broken lines of a map file, skipped
    std::string mapFile;      // the map file's path, when the setting names one
    bool unreadable = false;  // the map file could not be read: no table
};

// "0", an empty value and a missing key: no table. "1": the game's stock font table. Anything
// else names a map file (a name in UTF-8) in the Glossmill folder below the game folder, or in
// `mapFolder` (ending in its separator) when one is given; a file that cannot be read gives no
// table.
FontSetting FontTableOfSetting(const char* value, const host::GameDescription& game,
                               const char* mapFolder = nullptr);

// The font table the settings name, as the text load applies it to the rows of the active game:
// nothing when there is none (or San Andreas hands its texts over as UTF-8).
std::optional<encoding::FontText> GameFontText(const FontSetting& font,
                                               text::SanAndreasEncodingChoice encoding);

// Turns the letters of every row's text into font codes.
void ConvertRowsToFontCodes(sources::TextRows& rows, const encoding::FontText& letters);

// The unit each font code takes in the game's texts as the text load holds them: III and Vice
// City the code itself; San Andreas the unit that its byte conversion turns into the code's byte.
// Nothing for San Andreas's UTF-8, whose fonts draw Unicode and have no byte codes to convert to.
std::optional<encoding::FontCodeUnits> GameFontCodeUnits(const host::GameDescription& game,
                                                         text::SanAndreasEncodingChoice encoding);

}  // namespace glossmill::core
