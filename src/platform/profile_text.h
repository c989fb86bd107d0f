// The rules of Windows profile (INI) files over their text, with no file in sight: what the
// profile calls read from a file's text and what they leave in it, and the settings file's header
// rewrite. The portable OS layer reads and writes files with them; tests and the fuzzer call them
// on text directly.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glossmill::host {

// How a profile file's bytes hold its text: as bytes in the ANSI code page, or (after a UTF-16
// mark, FF FE or FE FF) as UTF-16, which Windows' profile calls read and keep.
enum class ProfileFileEncoding { Ansi, Utf16LittleEndian, Utf16BigEndian };
ProfileFileEncoding ProfileFileEncodingOf(std::string_view fileBytes);

// The text the ANSI profile calls see in a file's bytes: a UTF-16 file without its mark, in the
// ANSI code page (a character it lacks as '?'; an odd last byte dropped); any other file as it
// is. Everything that reads a settings file's lines goes through this, so that all of them read
// a file saved as "Unicode" as Windows does.
std::string ProfileFileText(std::string_view fileBytes);

// `text` (ANSI) as the bytes of a file in `encoding`: a UTF-16 file gets its mark back.
std::string ProfileFileBytes(std::string_view text, ProfileFileEncoding encoding);

// The line of `text` that starts at `pos` (which must be inside the text), without its line end,
// and `pos` moved past it. A line ends at CR LF, LF or a CR alone: the profile calls take a CR in
// the middle of a line for a line end.
std::string_view NextProfileLine(std::string_view text, std::size_t& pos);

// One line of a profile file as the profile calls take it: the one place that says what a
// section, a key and a comment are, for the profile calls of the portable layer and for the
// settings scan alike, as GetPrivateProfileStringA reads them (the Windows tier holds the portable
// layer to Wine's). Blanks (space, tab, the
// other C white space, and 0x1A) around the line and around each part are trimmed. A line whose
// first character is ';' is a comment (a key of that name is never asked for); one whose first
// character is '[' and that holds a ']' a section, named by what lies up to its last ']'; any
// other line with a '=' a key and its value, split at the first '=' ("[S=1" is the key "[S");
// the rest is passed over. A UTF-8 mark is part of the first line, as Windows reads it: before
// "[Settings]" it hides the section (Wine skips the mark).
struct ProfileLine {
    enum class Kind { Blank, Comment, Section, Key, Other };
    Kind kind = Kind::Blank;
    std::string_view name;   // the section's name or the key
    std::string_view value;  // a key's value, its quotes kept
};
ProfileLine ReadProfileLine(std::string_view line);

// The value of `key` in `section`, as GetPrivateProfileStringA finds it in the lines that
// ReadProfileLine reads: section and key names match ignoring letter case; the first matching
// section and in it the first matching key count. The value loses one pair of matching quotes
// (" or '). Nothing when there is no such section or key; an empty value is a value.
std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key);

// The text after WritePrivateProfileStringA set `key` in `section` to `value`: an existing key
// line becomes "key=value" with the key spelled as in the text; a new key goes after the
// section's last non-blank line; a new section and its key go at the end. Lines are joined with
// CR LF; a last line that had no line end keeps having none, unless a section was added.
std::string SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value);

// A value as GetPrivateProfileIntA reads it: blanks, an optional sign, then decimal digits (or
// 0x / 0o / 0b and the digits of that base), up to the first other character, in 32 bits.
int ParseProfileInt(std::string_view value);

// The settings file after its header rewrite: each CR LF read as one line end, then every comment
// line (';' or '#' first) dropped, `header` put on top (with a line end added when it lacks one)
// and an empty line put before each section but the first; written back with CR LF line ends.
// Lines are taken as a line reader with a 512-byte buffer returns them: at most 511 characters,
// the line end included, so the rest of a longer line is judged as a line of its own.
std::string RewriteProfileWithHeader(std::string_view fileBytes, std::string_view header);

}  // namespace glossmill::host
