// The rows of a read with every text turned through a font table: letters become font codes, as
// FontText::AppendGameCodes turns them for the game.
#pragma once

#include "encoding/font_text.h"
#include "sources/text_rows.h"

namespace glossmill::sources {

// A new set of rows holding its own copies of the keys and table names and the converted texts,
// in the same order; `rows` is left as it was.
TextRows TextRowsInFontCodes(const TextRows& rows, const encoding::FontText& letters);

}  // namespace glossmill::sources
