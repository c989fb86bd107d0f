// San Andreas's texts: UTF-16 to the game's 8-bit text, in code page 1252, in UTF-8, or in a
// single-byte Windows code page (874, 1250 to 1258) for fonts laid out in one, whichever was last
// chosen with UseSanAndreasEncoding (the text load passes the settings' choice). Code page 1252
// goes through the project's own table, the other code pages through the OS layer (which agrees
// with the project's tables on every platform); a character the code page cannot hold becomes
// its plain form (« → ", € → EUR in a code page without them), else '?'. UTF-8 as
// encoding::EncodeUtf8 writes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace glossmill::text {

enum class SanAndreasEncoding { CodePage1252, Utf8, WindowsCodePage };

struct SanAndreasEncodingChoice {
    SanAndreasEncoding encoding = SanAndreasEncoding::CodePage1252;
    std::uint32_t codePage = 0;  // WindowsCodePage: its number
};

// What a SACharEncoding value means: 2 is UTF-8, the number of a single-byte Windows code page
// other than 1252 is that code page, anything else code page 1252.
SanAndreasEncodingChoice SanAndreasEncodingOfSetting(std::int32_t setting);

// The encoding of every text converted from now on (the table builder's and the lookup's);
// code page 1252 until chosen otherwise.
void UseSanAndreasEncoding(SanAndreasEncodingChoice choice);
inline void UseSanAndreasEncoding(SanAndreasEncoding encoding) {
    UseSanAndreasEncoding(SanAndreasEncodingChoice{encoding, 0});
}

// The text up to its first 0 unit in the current encoding.
std::string ToGameEncoding(std::u16string_view text);
// The same in the encoding `choice`, whatever the current one is (for the tool's check).
std::string ToGameEncoding(std::u16string_view text, SanAndreasEncodingChoice choice);
// The same, appended to `out` (the table builder collects every text in one block).
void AppendGameEncoding(std::u16string_view text, std::string& out);

// Converts `text` up to its first 0 unit into `out` and terminates it, allocating nothing. When
// the whole text does not fit in `capacity` bytes with its terminator, it is cut after the last
// character that fits: never inside a UTF-8 sequence. Returns the bytes written before the
// terminator. `capacity` must be at least 1.
std::size_t EncodeGameTextInto(std::u16string_view text, char* out, std::size_t capacity);

}  // namespace glossmill::text
