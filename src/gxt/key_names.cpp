/*
 * Finds key names and matches them to key hashes. ForEachKeyNameCandidate scans raw file bytes for
 * the two forms in which names are stored and reports each hit through a callback.
 * ParseKeyNameList reads a list file line by line. KeyNameMatcher takes names from either source
 * through Offer, hashes each one, and keeps those whose hash is one of the given keys, marking a
 * hash that two different names give. Names, SortedNames and AmbiguousKeys read the results once
 * all offers are made.
 */
#include "gxt/key_names.h"

#include <algorithm>

#include "encoding/letter_case.h"

namespace glossmill::gxt {
namespace {

// The scripts' type byte of a string written as its length and its characters, unterminated.
constexpr char kLengthStringType = 0x0E;

// Lists may use lower case: the character is upper-cased only for this test, and the line is
// stored as written.
bool IsListNameCharacter(char c) {
    return IsKeyNameCharacter(encoding::AsciiUpper(c));
}

}  // namespace

bool IsKeyNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

void ForEachKeyNameCandidate(std::string_view bytes,
                             const std::function<void(std::string_view)>& found) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (!IsKeyNameCharacter(bytes[i])) {
            // The condition i + 2 < size guarantees the length byte and at least one following
            // byte; a name cut short by the end of the bytes is rejected by the size comparison
            // below.
            if (bytes[i] == kLengthStringType && i + 2 < bytes.size()) {
                const auto length = static_cast<unsigned char>(bytes[i + 1]);
                const std::string_view name = bytes.substr(i + 2, length);
                if (length >= 1 && length <= kMaxKeyNameLength && name.size() == length &&
                    std::all_of(name.begin(), name.end(), IsKeyNameCharacter)) {
                    found(name);
                }
            }
            // Advancing a single byte lets the run scan see the name's characters too, so a name
            // followed by a zero byte can be reported twice; offering the same name again changes
            // nothing in KeyNameMatcher.
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < bytes.size() && IsKeyNameCharacter(bytes[i])) ++i;
        // The whole run is consumed either way, so its tail is never reported on its own:
        // "ABCDEFGH\0" gives nothing. A run at the very end of the bytes has no zero after it and
        // also gives nothing. Lower-case letters are not run characters, so "abcDEF\0" gives
        // "DEF".
        if (i - start <= kMaxKeyNameLength && i < bytes.size() && bytes[i] == '\0') {
            found(bytes.substr(start, i - start));
        }
    }
}

KeyNameList ParseKeyNameList(std::string_view bytes) {
    KeyNameList list;
    std::size_t lineNumber = 0;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // Without a newline the rest of the bytes is the last line. lineNumber counts every line,
        // empty ones included, so the listed bad line numbers match the file's.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        ++lineNumber;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        while (!line.empty() &&
               (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
            line.remove_suffix(1);
        }
        if (line.empty()) continue;
        const bool hashLike =
            line.size() >= 2 && line[0] == '0' && encoding::AsciiUpper(line[1]) == 'X';
        if (hashLike || !std::all_of(line.begin(), line.end(), IsListNameCharacter)) {
            list.badLines.push_back(lineNumber);
            continue;
        }
        list.names.emplace_back(line);
    }
    return list;
}

KeyNameMatcher::KeyNameMatcher(std::unordered_set<std::uint32_t> keys, KeyHashFunction hash)
    : keys_(std::move(keys)), hash_(hash) {}

void KeyNameMatcher::Offer(std::string_view name) {
    // The hash function takes a zero-terminated string, which a string_view does not promise.
    const std::string terminated(name);
    const std::uint32_t hash = hash_(terminated.c_str());
    if (!keys_.count(hash)) return;
    // The first name seen for a hash is kept. A later name differing in more than ASCII letter
    // case marks the key ambiguous, whereas "abc" followed by "ABC" leaves the name "abc".
    const auto [at, added] = found_.try_emplace(hash, Found{terminated, false});
    if (!added && !encoding::EqualsIgnoringAsciiCase(at->second.name, name))
        at->second.ambiguous = true;
}

KeyNameMap KeyNameMatcher::Names() const {
    KeyNameMap names;
    for (const auto& [hash, found] : found_) {
        if (!found.ambiguous) names.emplace(hash, found.name);
    }
    return names;
}

std::vector<std::string> KeyNameMatcher::SortedNames() const {
    std::vector<std::string> names;
    for (const auto& [hash, found] : found_) {
        if (!found.ambiguous) names.push_back(found.name);
    }
    // Byte order puts digits before capitals, capitals before '_', and '_' before lower case.
    std::sort(names.begin(), names.end());
    return names;
}

std::size_t KeyNameMatcher::AmbiguousKeys() const {
    return static_cast<std::size_t>(std::count_if(
        found_.begin(), found_.end(), [](const auto& entry) { return entry.second.ambiguous; }));
}

}  // namespace glossmill::gxt
