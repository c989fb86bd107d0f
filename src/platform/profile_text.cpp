/*
 * Applies the rules of INI profile files to text held in memory: splitting it into lines,
 * classifying each line, finding and setting key values, parsing integers, converting UTF-16 file
 * bytes to ANSI text and back, and rewriting the settings file under a header. SplitLines uses
 * NextProfileLine to build a ProfileLines, and FindSection and FindKey re-read every line through
 * ReadProfileLine, so lookups and edits share one definition of a section and a key.
 * SetProfileValue edits that line list and joins it again with CR LF. Callers turn file bytes into
 * text with ProfileFileText before any line function sees them.
 */
#include "platform/profile_text.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "encoding/hex_digit.h"
#include "encoding/letter_case.h"
#include "platform/os.h"

namespace glossmill::host {
namespace {

// Pieces in RewriteProfileWithHeader are at most kLineBuffer - 1 = 511 bytes long, the line end
// included.
constexpr std::size_t kLineBuffer = 512;

// The C library's white space, and the end-of-file mark 0x1A.
bool IsProfileBlank(char c) {
    // The range '\t' through '\r' covers tab, LF, VT, FF and CR.
    return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1A';
}

std::string_view Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsProfileBlank(s[b])) ++b;
    while (e > b && IsProfileBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// A profile file as its lines (without their line ends), as Windows edits it: in place.
struct ProfileLines {
    std::vector<std::string> lines;
    // Records whether the last line had a line end, so that joining the lines again can leave it
    // without one.
    bool endsWithNewline = true;
};

ProfileLines SplitLines(std::string_view text) {
    ProfileLines result;
    std::size_t pos = 0;
    while (pos < text.size()) result.lines.emplace_back(NextProfileLine(text, pos));
    result.endsWithNewline = text.empty() || text.back() == '\n' || text.back() == '\r';
    return result;
}

bool IsSection(const std::string& line) {
    return ReadProfileLine(line).kind == ProfileLine::Kind::Section;
}

struct LineRange {
    std::size_t begin;
    std::size_t end;
};

// The lines of the section's body; nothing when the text has no such section.
std::optional<LineRange> FindSection(const ProfileLines& p, std::string_view section) {
    for (std::size_t i = 0; i < p.lines.size(); ++i) {
        const ProfileLine line = ReadProfileLine(p.lines[i]);
        if (line.kind != ProfileLine::Kind::Section ||
            !encoding::EqualsIgnoringAsciiCase(line.name, section)) {
            continue;
        }
        std::size_t end = i + 1;
        while (end < p.lines.size() && !IsSection(p.lines[end])) ++end;
        return LineRange{i + 1, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> FindKey(const ProfileLines& p, LineRange body, std::string_view key) {
    for (std::size_t i = body.begin; i < body.end; ++i) {
        const ProfileLine line = ReadProfileLine(p.lines[i]);
        if (line.kind == ProfileLine::Kind::Key &&
            encoding::EqualsIgnoringAsciiCase(line.name, key))
            return i;
    }
    return std::nullopt;
}

}  // namespace

std::string_view NextProfileLine(std::string_view text, std::size_t& pos) {
    // std::min turns npos into the text's end, so the last line needs no line end.
    const std::size_t end = std::min(text.find_first_of("\r\n", pos), text.size());
    const std::string_view line = text.substr(pos, end - pos);
    // CR LF moves past two bytes, and a lone CR or LF past one; on the last line pos becomes size
    // + 1, which ends the callers' pos < size loops.
    pos = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    return line;
}

ProfileLine ReadProfileLine(std::string_view line) {
    const std::string_view t = Trim(line);
    // A line that trims to nothing keeps the default kind, Blank.
    if (t.empty()) return {};
    if (t[0] == ';') return {ProfileLine::Kind::Comment, {}, {}};
    // The last ']' bounds the name, so "[a]b]" is the section "a]b".
    const std::size_t close = t.rfind(']');
    if (t[0] == '[' && close != std::string_view::npos) {
        return {ProfileLine::Kind::Section, Trim(t.substr(1, close - 1)), {}};
    }
    const std::size_t equals = t.find('=');
    if (equals == std::string_view::npos) return {ProfileLine::Kind::Other, {}, {}};
    // The first '=' splits, so "a=b=c" is the key "a" with the value "b=c".
    return {ProfileLine::Kind::Key, Trim(t.substr(0, equals)), Trim(t.substr(equals + 1))};
}

ProfileFileEncoding ProfileFileEncodingOf(std::string_view fileBytes) {
    // Only the two UTF-16 marks are recognised; a UTF-8 mark leaves the text as ANSI.
    if (fileBytes.substr(0, 2) == "\xFF\xFE") return ProfileFileEncoding::Utf16LittleEndian;
    if (fileBytes.substr(0, 2) == "\xFE\xFF") return ProfileFileEncoding::Utf16BigEndian;
    return ProfileFileEncoding::Ansi;
}

std::string ProfileFileText(std::string_view fileBytes) {
    const ProfileFileEncoding encoding = ProfileFileEncodingOf(fileBytes);
    if (encoding == ProfileFileEncoding::Ansi) return std::string(fileBytes);
    const bool big = encoding == ProfileFileEncoding::Utf16BigEndian;
    std::u16string text;
    text.reserve(fileBytes.size() / 2);
    // Starts after the two-byte mark; i + 1 < size drops an odd last byte, so 5 bytes give one
    // unit, from bytes 2 and 3.
    for (std::size_t i = 2; i + 1 < fileBytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(fileBytes[i]);
        const auto second = static_cast<unsigned char>(fileBytes[i + 1]);
        // The little-endian bytes 41 00 give the unit 0x0041; in big-endian order the same bytes
        // give 0x4100.
        text.push_back(static_cast<char16_t>(big ? first << 8 | second : second << 8 | first));
    }
    return os::Utf16ToAnsi(text);
}

std::string ProfileFileBytes(std::string_view text, ProfileFileEncoding encoding) {
    if (encoding == ProfileFileEncoding::Ansi) return std::string(text);
    const bool big = encoding == ProfileFileEncoding::Utf16BigEndian;
    std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : os::AnsiToUtf16(text.data(), text.size())) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += big ? high : low;
        bytes += big ? low : high;
    }
    return bytes;
}

std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key) {
    const ProfileLines profile = SplitLines(text);
    const auto body = FindSection(profile, section);
    if (!body) return std::nullopt;
    const auto line = FindKey(profile, *body, key);
    if (!line) return std::nullopt;
    std::string_view value = ReadProfileLine(profile.lines[*line]).value;
    // size > 1 keeps a lone quote as the value; "'x'" becomes x, while "\"x'" stays as it is.
    if (value.size() > 1 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

std::string SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value) {
    ProfileLines profile = SplitLines(text);
    const std::string entry = std::string(key) + "=" + std::string(value);
    if (const auto body = FindSection(profile, section)) {
        if (const auto line = FindKey(profile, *body, key)) {
            // The key keeps the spelling it has in the text.
            profile.lines[*line] =
                std::string(ReadProfileLine(profile.lines[*line]).name) + "=" + std::string(value);
        } else {
            std::size_t at = body->end;
            while (at > body->begin && Trim(profile.lines[at - 1]).empty()) --at;
            profile.lines.insert(profile.lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
        }
    } else {
        // Built by appending: GCC 12 at -O3 takes "[" + string + "]" for an overlapping copy
        // (a false -Wrestrict error that stops the i686 build).
        std::string header = "[";
        header.append(section);
        header.push_back(']');
        profile.lines.push_back(std::move(header));
        profile.lines.push_back(entry);
        // The appended section always ends with a line end, whatever the old text's last line had.
        profile.endsWithNewline = true;
    }
    std::string out;
    for (std::size_t i = 0; i < profile.lines.size(); ++i) {
        out += profile.lines[i];
        // CR LF goes between lines; after the last line only when endsWithNewline is set.
        if (i + 1 < profile.lines.size() || profile.endsWithNewline) out += "\r\n";
    }
    return out;
}

int ParseProfileInt(std::string_view value) {
    std::size_t i = 0;
    // A position past the end reads as '\0', so the look-ahead for a prefix and the digit loop
    // never index out of range.
    const auto at = [&](std::size_t k) { return k < value.size() ? value[k] : '\0'; };
    while (i < value.size() && static_cast<unsigned char>(value[i]) <= ' ' && value[i] != '\0') ++i;
    bool negative = false;
    if (at(i) == '+' || at(i) == '-') {
        negative = at(i) == '-';
        ++i;
    }
    unsigned base = 10;
    // A base prefix is read only after the sign, so "-0x10" gives -16.
    if (at(i) == '0' && (at(i + 1) == 'x' || at(i + 1) == 'X'))
        base = 16, i += 2;
    else if (at(i) == '0' && (at(i + 1) == 'o' || at(i + 1) == 'O'))
        base = 8, i += 2;
    else if (at(i) == '0' && (at(i + 1) == 'b' || at(i + 1) == 'B'))
        base = 2, i += 2;
    std::uint32_t result = 0;
    for (;; ++i) {
        const int digit = encoding::HexDigitValue(at(i));
        // A digit outside the base ends the number: "0b102" reads the digits 1 and 0 and gives 2.
        if (digit < 0 || static_cast<unsigned>(digit) >= base) break;
        // Unsigned arithmetic wraps modulo 2^32 on overflow instead of failing.
        result = result * base + static_cast<unsigned>(digit);
    }
    // The negation is done in unsigned arithmetic: "-5" gives 4294967291, which the cast below
    // turns into -5.
    if (negative) result = 0u - result;
    return static_cast<int>(result);
}

std::string RewriteProfileWithHeader(std::string_view fileBytes, std::string_view header) {
    // The file as a text-mode read sees it: each CR LF becomes one LF.
    std::string text;
    text.reserve(fileBytes.size());
    for (std::size_t i = 0; i < fileBytes.size(); ++i) {
        // Only a CR followed by LF is dropped; a lone CR stays in the text.
        if (fileBytes[i] == '\r' && i + 1 < fileBytes.size() && fileBytes[i + 1] == '\n') continue;
        text.push_back(fileBytes[i]);
    }
    std::string output(header);
    if (!output.empty() && output.back() != '\n') output.push_back('\n');
    bool firstSection = true;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // end moves past the '\n', so each piece keeps its own line end.
        end = end == std::string::npos ? text.size() : end + 1;
        // A 1000-character line and its LF come out as pieces of 511 and 490 bytes, and the second
        // piece is judged by its own first character.
        if (end - pos > kLineBuffer - 1) end = pos + kLineBuffer - 1;
        const std::string_view piece = std::string_view(text).substr(pos, end - pos);
        pos = end;
        // Every piece holds at least one byte, so piece[0] is in range; a dropped comment line
        // takes its line end with it.
        if (piece[0] == ';' || piece[0] == '#') continue;
        if (piece[0] == '[') {
            // The empty line goes before every section but the first, even when the file already
            // has one there.
            if (!firstSection) output.push_back('\n');
            firstSection = false;
        }
        output += piece;
    }
    // Written back as a text-mode write does: each LF becomes CR LF.
    std::string bytes;
    bytes.reserve(output.size() + output.size() / 16);
    for (const char c : output) {
        // Every LF gets a CR, the header's LF included, which restores the CR LF pairs removed
        // above.
        if (c == '\n') bytes.push_back('\r');
        bytes.push_back(c);
    }
    return bytes;
}

}  // namespace glossmill::host
