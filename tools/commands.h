// What the tool's commands share (each command is defined in its own *_command.cpp file and
// returns the process exit status: 0 done, 1 failed, 2 wrong usage; every failure prints one
// line naming the problem): their failure and usage lines, the --game and --language
// values, and paths in the platform's own form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/games.h"

namespace glossmill::tool {

// Prints "COMMAND: MESSAGE" on standard error and returns 1, the status of a failed command.
int ReportFailure(const char* command, const std::string& message);

// Prints "COMMAND: PROBLEM" and then `usage` (its "usage: ..." lines) on standard error and
// returns 2, the status of wrong usage.
int ReportUsageError(const char* command, const std::string& problem, const char* usage);

// The game a --game value names: "iii", "vc" or "sa". For any other value, or none, nullptr,
// with `problem` saying what is wrong for the usage line.
const host::GameDescription* GameNamed(const std::string& name, std::string& problem);

// The language numbers the game can keep: a signed byte, or 32 bits.
struct LanguageLimits {
    long low;
    long high;
};
LanguageLimits LanguageLimitsOf(const host::GameDescription& game);

// A --language value: the game's language number, or the name of a CSV column (compared as the
// reader compares header names), which the game reads whatever the menu's language, as with the
// settings' LanguageColumn.
struct LanguageChoice {
    int number = 0;         // the game's language number; 0 with a name
    std::u16string column;  // the column's name; empty: the number decides
};

// `text` as a LanguageChoice: a whole number is a language number, which must fit what the game
// keeps; anything else (not empty) a column's name, given in UTF-8. False, with `problem` saying
// what is wrong for the usage line.
bool ParseLanguage(const std::string& text, const host::GameDescription& game, LanguageChoice& out,
                   std::string& problem);

// Whether the header row of the CSV file at `path` has a column named `name` (compared as the
// reader compares header names). False, with `problem` naming the file and its columns, only when
// the file was read and has none; a file that cannot be read is the reader's to report.
bool HasColumnNamed(const std::string& path, std::u16string_view name, std::string& problem);

// A key of a table as the tool prints it and reads it: TABLE/KEY ("LAWYER1/LAW1_1",
// "MAIN/INTRO"). In San Andreas the key is its name where the name is known, else its hash as 0x
// and eight upper-case hexadecimal digits, however the row wrote it ("MAIN/0x0056529D").
std::string TableKey(std::string_view table, std::string_view key, host::Game game);

// A key as the command line gives it: TABLE/KEY, or KEY alone for a key of the main table. The
// table is everything before the first '/' (the games' keys hold none); MAIN when there is none.
struct KeyInTable {
    std::string table;
    std::string key;
};
KeyInTable ParseTableKey(std::string_view text);

// The code pages --ansi-code-page (and convert --from) take.
inline constexpr const char* kAnsiCodePages = "874 or 1250 to 1258";

// Makes `value`, a code page number, the ANSI code page of the process (os::SetAnsiCodePage).
// False, nothing changed, for anything else.
bool SetAnsiCodePageOption(const std::string& value);

// The names of the language columns the games' own GXT files give a catalogue, as
// sources::NormaliseHeaderName spells them.
inline constexpr std::u16string_view kGameLanguageNames[] = {u"american", u"english", u"french",
                                                             u"german",   u"italian", u"spanish"};

// Whether `normalisedName` (a header name through sources::NormaliseHeaderName) is one of them.
bool IsGameLanguageName(std::u16string_view normalisedName);

// A decimal number that is the whole of `text` and fits a long.
bool ParseWholeNumber(const std::string& text, long& value);

// `n` in decimal with a comma between each group of three digits: 65,535.
std::string WithThousands(std::size_t n);

// `n` (WithThousands) and the noun that agrees with it: "1 error", "2 errors", "0 rows".
std::string Counted(std::size_t n, std::string_view one, std::string_view many);

// A text made printable on one line, as UTF-8: `\` as `\\`, line feed `\n`, carriage return
// `\r` and the other control characters (U+0000 to U+001F, U+007F to U+009F) as `\xHH`, so that
// the tab between the fields of a line stays the only one.
std::string PrintableText(std::u16string_view text);

// The separator of the paths the tool builds, prints and hands on: the platform's own.
#if defined(_WIN32)
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// `path` as the platform writes it: every '/' and '\\' as kPathSeparator, so that a path joined
// from a game folder and a setting reads as one path.
std::string ShownPath(std::string path);

// `folder` ending in a separator: kPathSeparator is added when it ends in neither '/' nor '\'.
std::string WithTrailingSeparator(std::string folder);

// The folder part of `path` with its separator ('/' or '\\'); empty for a bare file name.
std::string FolderOf(const std::string& path);

// `relative`, whose parts either separator may divide, below `folder`: written with
// kPathSeparator, so that the paths the tool prints read as the platform writes them.
std::string JoinPath(const std::string& folder, std::string_view relative);

}  // namespace glossmill::tool
