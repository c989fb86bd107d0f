// The plug-in's text stores: the rows read from the custom-text CSV file and the CLEO text list.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "sources/cleo_text.h"
#include "sources/text_rows.h"

namespace glossmill::text {

// The rows of the last complete read of the custom-text CSV file: the table "MAIN" and every
// other table by exact name. Empty at start.
sources::TextRows& CustomTextRows();

// The CLEO text list: entries of an 8-bit key (at most 7 characters as the reader stores them)
// and a text, in the order appended. A lookup finds the first entry whose key matches over at
// most 8 characters, ASCII letter case ignored.
//
// Each text is made ready for the game once, when it is appended (at the text load): 16-bit
// characters ended by two 0 units; for San Andreas also converted to the game's encoding (the one
// chosen last with UseSanAndreasEncoding), cut after its last whole character within 511 bytes.
// The lookup hands the game a pointer to that copy and converts nothing. The copies live until
// the list is cleared (the next text load or unload), as a table's texts do; on a release that
// keeps every text it was given (text/kept_texts.h: III 1.1 and Steam) they go to the kept texts
// instead, and clearing the list frees none of them. An entry whose copy cannot be kept for lack
// of memory is left out.
void AppendCleoText(std::string_view key, std::u16string text);
// The same for each entry in turn, the texts taken from `entries`: one block of kept texts for all.
void AppendCleoTexts(std::span<sources::CleoTextEntry> entries);
// The matching entry's 16-bit text, ended by two 0 units, or nullptr. Valid until the list is
// cleared (kept texts: while the game runs).
const char16_t* FindCleoText(const char* key);
// San Andreas: the matching entry's text in the game's encoding, or nullptr; valid as above.
const char* FindCleoTextBytes(const char* key);
void ClearCleoTexts();
std::size_t CleoTextCount();
// The key of the entry appended `index`-th (index < CleoTextCount()).
std::string_view CleoTextKey(std::size_t index);

}  // namespace glossmill::text
