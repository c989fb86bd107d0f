// GetPrivateProfileStringA, GetPrivateProfileIntA and WritePrivateProfileStringA as Windows
// implements them: sections and keys matched ignoring case, blanks around names and values
// dropped, one pair of matching quotes around a value removed, the file edited in place with
// CR LF line ends. A file that starts with the UTF-16LE mark is read as UTF-16LE and written back
// so; its characters outside ASCII reach the ANSI functions as '?' (this stand-in's code page
// holds ASCII only).
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pe/stand_ins.h"
#include "pe/thread_block.h"
#include "pe/windows_paths.h"

namespace glossmill::pe {
namespace {

// Includes CR and LF, so Trim also strips line ends.
bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && Blank(s[b])) ++b;
    while (e > b && Blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// The UTF-16 little-endian byte order mark.
constexpr std::string_view kUtf16Mark = "\xFF\xFE";

// The file's text as the ANSI functions see it; `utf16` tells whether the file is UTF-16LE.
std::optional<std::string> ReadText(const char* file, bool* utf16 = nullptr) {
    // A path HostPath cannot map, or a file that will not open, gives nullopt, which callers treat
    // as a missing file.
    const auto host = HostPath(file);
    if (!host) return std::nullopt;
    std::ifstream in(*host, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const bool wide = bytes.compare(0, kUtf16Mark.size(), kUtf16Mark) == 0;
    if (utf16) *utf16 = wide;
    if (!wide) return bytes;
    std::string text;
    // Each unit is two bytes, low byte first. Units at or above 0x80 become '?', e.g. 0x00E9 reads
    // as '?'. An odd final byte is dropped.
    for (std::size_t i = kUtf16Mark.size(); i + 1 < bytes.size(); i += 2) {
        const unsigned unit =
            static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
        text += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return text;
}

// Splits on LF and drops one CR before it. A last line without LF still counts, and a final LF
// adds no empty line: "a\r\nb\r\n" gives {"a", "b"}.
std::optional<std::vector<std::string>> ReadLines(const char* file, bool* utf16 = nullptr) {
    const auto read = ReadText(file, utf16);
    if (!read) return std::nullopt;
    const std::string& text = *read;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// A line is a header when its trimmed text starts with '['. The name is the trimmed text up to the
// first ']', or the rest of the line without one: "[ Main ] x" gives "Main".
std::optional<std::string> SectionOf(const std::string& line) {
    const std::string t = Trim(line);
    if (t.empty() || t[0] != '[') return std::nullopt;
    const std::size_t close = t.find(']');
    return Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

// The body of the first section named `section`: [begin, end) line indexes.
std::optional<std::pair<std::size_t, std::size_t>> Body(const std::vector<std::string>& lines,
                                                        const std::string& section) {
    // The body runs up to the next header or the end of the file; a later section with the same
    // name is never found.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = SectionOf(lines[i]);
        if (!name || !EqualsIgnoringCase(*name, section)) continue;
        std::size_t end = i + 1;
        while (end < lines.size() && !SectionOf(lines[end])) ++end;
        return std::make_pair(i + 1, end);
    }
    return std::nullopt;
}

// Finds the first line in the range that has an '=' and whose trimmed text before it matches the
// key, ignoring case. Lines without '=' are passed over.
std::optional<std::size_t> KeyLine(const std::vector<std::string>& lines, std::size_t begin,
                                   std::size_t end, const std::string& key) {
    for (std::size_t i = begin; i < end; ++i) {
        const std::size_t eq = lines[i].find('=');
        if (eq != std::string::npos && EqualsIgnoringCase(Trim(lines[i].substr(0, eq)), key))
            return i;
    }
    return std::nullopt;
}

// Copies at most size-1 characters and always terminates, returning the count without the
// terminator. Size 4 and "hello" give "hel" and 3; a null buffer or size 0 gives 0 and writes
// nothing.
std::uint32_t CopyOut(const std::string& value, char* out, std::uint32_t size) {
    if (!out || size == 0) return 0;
    const std::size_t n = value.size() < size ? value.size() : size - 1;
    std::memcpy(out, value.data(), n);
    out[n] = '\0';
    return static_cast<std::uint32_t>(n);
}

std::uint32_t GLOSSMILL_WINAPI GetPrivateProfileStringA(const char* section, const char* key,
                                                        const char* defaultValue, char* out,
                                                        std::uint32_t size, const char* file) {
    // A null section or key asks Windows for a list of names, which is not modelled here, so the
    // process fails and names the caller.
    if (!section || !key)
        FailProcess("GetPrivateProfileStringA listing names (not modelled)",
                    static_cast<std::uint32_t>(
                        reinterpret_cast<std::uintptr_t>(__builtin_return_address(0))));
    // Only trailing spaces of the default are dropped: "abc  " gives "abc".
    std::string fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && fallback.back() == ' ') fallback.pop_back();
    const auto lines = ReadLines(file);
    if (!lines) {
        // A missing file and a missing section or key both set the file-not-found error and return
        // the default.
        SetLastError(kErrorFileNotFound);
        return CopyOut(fallback, out, size);
    }
    const auto body = Body(*lines, section);
    const auto line = body ? KeyLine(*lines, body->first, body->second, key) : std::nullopt;
    if (!line) {
        SetLastError(kErrorFileNotFound);
        return CopyOut(fallback, out, size);
    }
    // The value is everything after the first '=', trimmed.
    std::string value = Trim((*lines)[*line].substr((*lines)[*line].find('=') + 1));
    // One pair of matching quotes is removed: 'x' gives x. A lone quote character, or mismatched
    // quotes, stays as written.
    if (value.size() > 1 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    SetLastError(0);
    return CopyOut(value, out, size);
}

std::uint32_t GLOSSMILL_WINAPI GetPrivateProfileIntA(const char* section, const char* key,
                                                     int defaultValue, const char* file) {
    char buffer[64];
    // An empty or absent value copies 0 characters and gives the default; at most 63 characters
    // are parsed.
    if (GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, file) == 0)
        return static_cast<std::uint32_t>(defaultValue);
    // Blanks, a sign, an optional 0x / 0o / 0b base prefix, then digits up to the first other
    // character.
    const char* p = buffer;
    while (*p == ' ' || *p == '\t') ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    unsigned base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        base = 16, p += 2;
    else if (p[0] == '0' && (p[1] == 'o' || p[1] == 'O'))
        base = 8, p += 2;
    else if (p[0] == '0' && (p[1] == 'b' || p[1] == 'B'))
        base = 2, p += 2;
    std::uint32_t value = 0;
    // A non-digit gets 99, so any character not valid in the base ends the number: '8' ends an
    // octal number, 'a' a decimal one. For example, "0x1F" gives 31 and "-12" gives 0xFFFFFFF4.
    // Overflow wraps modulo 2^32, and a value with no digits gives 0 rather than the default.
    for (;; ++p) {
        unsigned digit = 99;
        if (*p >= '0' && *p <= '9') digit = static_cast<unsigned>(*p - '0');
        if (*p >= 'a' && *p <= 'f') digit = static_cast<unsigned>(*p - 'a' + 10);
        if (*p >= 'A' && *p <= 'F') digit = static_cast<unsigned>(*p - 'A' + 10);
        if (digit >= base) break;
        value = value * base + digit;
    }
    return negative ? 0u - value : value;
}

int GLOSSMILL_WINAPI WritePrivateProfileStringA(const char* section, const char* key,
                                                const char* value, const char* file) {
    // A null key or value asks Windows to delete, which is not modelled here, so the process fails
    // and names the caller.
    if (!section || !key || !value)
        FailProcess("WritePrivateProfileStringA deleting (not modelled)",
                    static_cast<std::uint32_t>(
                        reinterpret_cast<std::uintptr_t>(__builtin_return_address(0))));
    const auto host = HostPath(file);
    if (!host) {
        SetLastError(kErrorPathNotFound);
        return 0;
    }
    bool utf16 = false;
    // A missing file starts as an empty line list, so a new file is written in ANSI.
    std::vector<std::string> lines = ReadLines(file, &utf16).value_or(std::vector<std::string>{});
    const std::string entry = std::string(key) + "=" + value;
    if (const auto body = Body(lines, section)) {
        if (const auto line = KeyLine(lines, body->first, body->second, key)) {
            // An existing key keeps its own spelling, trimmed, and only the value is replaced.
            lines[*line] = Trim(lines[*line].substr(0, lines[*line].find('='))) + "=" + value;
        } else {
            // A new key goes after the last non-blank line of the section, so blank lines before
            // the next header stay in place.
            std::size_t at = body->second;
            while (at > body->first && Trim(lines[at - 1]).empty()) --at;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
        }
    } else {
        // A missing section is appended at the end of the file, with the key inside it.
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(entry);
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    // After the mark, each character becomes one little-endian unit with a zero high byte.
    if (utf16) {
        std::string wide(kUtf16Mark);
        for (const char c : text) wide += std::string{c, '\0'};
        text = wide;
    }
    // Truncates the file, then writes the whole text again.
    std::ofstream out(*host, std::ios::binary | std::ios::trunc);
    if (!out) {
        SetLastError(kErrorPathNotFound);
        return 0;
    }
    out << text;
    SetLastError(0);
    // Returns 1 only if the stream is still good after the write.
    return out ? 1 : 0;
}

}  // namespace

// The profile functions Find looks up, by DLL and function name.
std::vector<StandIn> ProfileStandIns() {
    return {
        {"KERNEL32.dll", "GetPrivateProfileStringA",
         reinterpret_cast<const void*>(&GetPrivateProfileStringA)},
        {"KERNEL32.dll", "GetPrivateProfileIntA",
         reinterpret_cast<const void*>(&GetPrivateProfileIntA)},
        {"KERNEL32.dll", "WritePrivateProfileStringA",
         reinterpret_cast<const void*>(&WritePrivateProfileStringA)},
    };
}

}  // namespace glossmill::pe
