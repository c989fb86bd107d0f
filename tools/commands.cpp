/*
 * Holds the helpers every command shares: failure and usage lines on standard error with statuses
 * 1 and 2, reading --game and --language values, checking a CSV header for a named column,
 * TABLE/KEY text, counts with thousands commas, one-line printable text, and paths written with
 * the platform's separator. The functions keep no state of their own. ParseLanguage builds on
 * ParseWholeNumber and LanguageLimitsOf, Counted on WithThousands, and JoinPath on
 * WithTrailingSeparator.
 */
#include "commands.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "encoding/utf8.h"
#include "file_output.h"
#include "game/key_hash.h"
#include "gxt/gxt_reader.h"
#include "platform/os.h"
#include "sources/csv_reader.h"
#include "sources/language_columns.h"

namespace glossmill::tool {

int ReportFailure(const char* command, const std::string& message) {
    os::WriteText(stderr, std::string(command) + ": " + message + "\n");
    return 1;
}

int ReportUsageError(const char* command, const std::string& problem, const char* usage) {
    os::WriteText(stderr, std::string(command) + ": " + problem + "\n" + usage + "\n");
    return 2;
}

const host::GameDescription* GameNamed(const std::string& name, std::string& problem) {
    for (const host::Game g : {host::Game::III, host::Game::VC, host::Game::SA}) {
        // The value must equal a game's shortName exactly, so a different letter case finds no
        // game.
        if (name == host::Describe(g).shortName) return &host::Describe(g);
    }
    problem = name.empty() ? "--game is missing (iii, vc or sa)"
                           : "unknown game '" + name + "' (iii, vc or sa)";
    return nullptr;
}

LanguageLimits LanguageLimitsOf(const host::GameDescription& game) {
    // A 32-bit language field takes any int; every other game keeps a signed byte.
    if (game.languageIs32Bit) return {INT_MIN, INT_MAX};
    return {-128, 127};
}

bool ParseWholeNumber(const std::string& text, long& value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    // errno catches a number too big for a long, and *end catches trailing text. For example,
    // "12x" fails, while " 7" gives 7 because strtol skips leading spaces.
    return errno == 0 && *end == '\0';
}

bool ParseLanguage(const std::string& text, const host::GameDescription& game, LanguageChoice& out,
                   std::string& problem) {
    long number = 0;
    if (ParseWholeNumber(text, number)) {
        const LanguageLimits limits = LanguageLimitsOf(game);
        // For example, "300" for a game that keeps a byte fails, since 300 > 127.
        if (number < limits.low || number > limits.high) {
            problem = "bad language " + text + " (the game keeps " + std::to_string(limits.low) +
                      " to " + std::to_string(limits.high) + ")";
            return false;
        }
        out = {static_cast<int>(number), {}};
        return true;
    }
    // Text that gets here is not a whole number. Unless it is empty, it is taken as a column's
    // name, with language number 0.
    if (text.empty()) {
        problem = "--language needs a number (0 to 4) or a column's name";
        return false;
    }
    out = {0, encoding::DecodeUtf8(text)};
    return true;
}

bool HasColumnNamed(const std::string& path, std::u16string_view name, std::string& problem) {
    std::string bytes;
    // A file that cannot be read counts as having the column, so the CSV reader reports it later.
    if (!ReadWholeFile(path, bytes)) return true;
    const std::vector<std::u16string> header =
        sources::CsvHeaderRow(sources::DecodeCsvContent(bytes));
    const sources::LanguageColumns columns = sources::ChooseLanguageColumns(header, 0, name);
    if (columns.choice == sources::ColumnChoice::Named) return true;
    std::u16string names;
    // The list leaves out the first three header cells. When nothing follows them, the message
    // says so.
    for (std::size_t i = 3; i < header.size(); ++i) {
        names += (names.empty() ? u"" : u", ") + header[i];
    }
    problem = ShownPath(path) + " has no column " + encoding::EncodeUtf8(name) + " (its columns: " +
              (names.empty() ? std::string("none after KeyName") : PrintableText(names)) + ")";
    return false;
}

std::string TableKey(std::string_view table, std::string_view key, host::Game game) {
    std::string out(table);
    out += '/';
    const auto hash = host::ParseKeyHash(key);
    // Only a San Andreas key that parses as a hash is rewritten in the single form; any other key
    // is kept as written.
    if (game == host::Game::SA && hash) {
        out += gxt::FormatKeyHash(hash->value);
    } else {
        out += key;
    }
    return out;
}

KeyInTable ParseTableKey(std::string_view text) {
    const std::size_t slash = text.find('/');
    // Only the first '/' splits, so "A/B/C" gives table "A" and key "B/C".
    if (slash == std::string_view::npos) return {"MAIN", std::string(text)};
    return {std::string(text.substr(0, slash)), std::string(text.substr(slash + 1))};
}

bool IsGameLanguageName(std::u16string_view normalisedName) {
    for (std::u16string_view name : kGameLanguageNames) {
        if (name == normalisedName) return true;
    }
    return false;
}

std::string WithThousands(std::size_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits left to print are a multiple of three. For 1234567 (7
        // digits), that is before i=1 and i=4, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string Counted(std::size_t n, std::string_view one, std::string_view many) {
    // Only 1 takes the singular; 0 takes the plural, as in "0 rows".
    return WithThousands(n) + " " + std::string(n == 1 ? one : many);
}

std::string PrintableText(std::u16string_view text) {
    std::u16string escaped;
    for (const char16_t u : text) {
        if (u == u'\\') {
            escaped += u"\\\\";
        } else if (u == u'\n') {
            escaped += u"\\n";
        } else if (u == u'\r') {
            escaped += u"\\r";
        } else if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
            static constexpr char16_t kHex[] = u"0123456789ABCDEF";
            escaped += u"\\x";
            escaped.push_back(kHex[u >> 4]);
            escaped.push_back(kHex[u & 15]);
        } else {
            escaped.push_back(u);
        }
    }
    return encoding::EncodeUtf8(escaped);
}

std::string FolderOf(const std::string& path) {
    // The separator is kept in the result: "a/b.csv" gives "a/".
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string ShownPath(std::string path) {
    for (char& c : path) {
        if (c == '/' || c == '\\') c = kPathSeparator;
    }
    return path;
}

std::string WithTrailingSeparator(std::string folder) {
    // An empty folder stays empty, so JoinPath with no folder returns just the relative part.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') {
        folder += kPathSeparator;
    }
    return folder;
}

std::string JoinPath(const std::string& folder, std::string_view relative) {
    std::string path = WithTrailingSeparator(folder);
    // Each '/' or '\' in the relative part becomes kPathSeparator. On Windows, JoinPath("game",
    // "text/x.gxt") gives "game\text\x.gxt".
    for (const char c : relative) path += (c == '\\' || c == '/') ? kPathSeparator : c;
    return path;
}

}  // namespace glossmill::tool
