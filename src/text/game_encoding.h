// San Andreas's texts: UTF-16 to the game's 8-bit text, in code page 1252 or in UTF-8, whichever
// was last chosen with UseSanAndreasEncoding (the text load passes the settings' choice). The same
// on every platform: code page 1252 through the project's own table (a character it cannot hold
// becomes '?'), UTF-8 as encoding::EncodeUtf8 writes it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glossmill::text {

enum class SanAndreasEncoding { CodePage1252, Utf8 };

// The encoding of every text converted from now on (the table builder's and the lookup's);
// code page 1252 until chosen otherwise.
void UseSanAndreasEncoding(SanAndreasEncoding encoding);
SanAndreasEncoding CurrentSanAndreasEncoding();

// The text up to its first 0 unit in the current encoding.
std::string ToGameEncoding(std::u16string_view text);
// The same, appended to `out` (the table builder collects every text in one block).
void AppendGameEncoding(std::u16string_view text, std::string& out);

// Converts `text` up to its first 0 unit into `out` and terminates it, allocating nothing. When
// the whole text does not fit in `capacity` bytes with its terminator, it is cut after the last
// character that fits: never inside a UTF-8 sequence. Returns the bytes written before the
// terminator. `capacity` must be at least 1.
std::size_t EncodeGameTextInto(std::u16string_view text, char* out, std::size_t capacity);

}  // namespace glossmill::text
