// The rows of a read with every text turned through a font table: letters become font codes, as
// FontText::AppendGameCodes turns them for the game.
#pragma once

#include "encoding/font_text.h"
#include "sources/text_rows.h"

namespace glossmill::sources {

// A new set of rows holding its own copies of the keys and table names and the converted texts,
// in the same order; `rows` is left as it was.
TextRows TextRowsInFontCodes(const TextRows& rows, const encoding::FontText& letters);

// Whether a text of `rows` holds decomposed letters or other characters that composition
// (normalization form C) changes.
bool TextRowsMayNeedComposition(const TextRows& rows);
// A new set of rows as TextRowsInFontCodes makes, with every text composed (the texts of a file
// read without a font table, which reach the game as letters).
TextRows TextRowsComposed(const TextRows& rows);

}  // namespace glossmill::sources
