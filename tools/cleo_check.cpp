#include "cleo_check.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "commands.h"
#include "encoding/composition.h"
#include "encoding/letter_case.h"
#include "encoding/utf8.h"
#include "file_output.h"
#include "game/code_patch.h"
#include "name_characters.h"
#include "platform/folder_listing.h"
#include "platform/os.h"
#include "sources/cleo_text.h"
#include "sources/csv_reader.h"
#include "text_check.h"

namespace glossmill::tool {
namespace {

// A key as the game's lookup compares it: its first 7 bytes, A-Z as a-z.
std::string Folded(std::string_view key) {
    std::string out(key.substr(0, sources::kCleoKeyLength));
    for (char& c : out) c = encoding::AsciiLower(c);
    return out;
}

// A file without a mark is read in the ANSI code page (San Andreas), or each byte as the font
// code of its value (III and Vice City): the problems of its bytes as such. False when no entry
// of it can come out right, so that its entries are not worth checking.
bool CheckUnmarkedBytes(std::string_view bytes, sources::UnmarkedCleoBytes unmarked,
                        std::vector<CheckProblem>& out) {
    const bool byteValues = unmarked == sources::UnmarkedCleoBytes::ByteValues;
    if (bytes.find('\0') != std::string_view::npos) {
        out.push_back({1, true,
                       "the file holds NUL bytes (UTF-16 without its byte order mark?): a key or "
                       "text ends at each of them (save it as UTF-8 or UTF-16 with a byte order "
                       "mark)"});
        return false;
    }
    std::size_t line = 1;
    for (std::size_t pos = 0; pos < bytes.size(); ++line) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view text = bytes.substr(pos, end - pos);
        bool ascii = true;
        for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (!ascii && encoding::IsValidUtf8(text)) {
            out.push_back(
                {line, false,
                 std::string("the file has no byte order mark, so its UTF-8 letters are read ") +
                     (byteValues ? "byte by byte as font codes"
                                 : "in the ANSI code page (here " +
                                       std::to_string(os::AnsiCodePage()) + ")") +
                     ", each as several characters (save it as UTF-8 with a byte order mark)"});
            return true;
        }
        if (!ascii && byteValues) {
            // Said once per file: how the game takes the letters of such a file.
            out.push_back({line, false,
                           "the file has no byte order mark: each byte from 0x80 up reaches the "
                           "game as the font code of its value, as the author typed it (0x98 is "
                           "drawn as á, 0xE1 as no known letter)"});
            return true;
        }
        pos = end + 1;
    }
    return true;
}

// A key as messages show it: UTF-8 (an ANSI file's key decoded first).
std::string ShownKey(const std::string& key, bool unicode) {
    if (unicode) return key;
    return encoding::EncodeUtf8(os::AnsiToUtf16(key.data(), key.size()));
}

// Whether a word looks like a key: capitals, digits and '_' only, as keys are written.
bool LooksLikeKey(std::string_view word) {
    if (word.empty()) return false;
    for (const char c : word) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

// Whether a text ends as a sentence or a text of the game does (with punctuation or a token), so
// that a next line is no part of it.
bool EndsComplete(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text.empty() ||
           std::string_view(".!?:;~\")'»").find(text.back()) != std::string_view::npos;
}

// The lines the game reads otherwise than their author meant: a key with no text after it, which
// it ignores; a line that starts with a blank, whose first word it takes for the key; and the
// rest of a text that a stray line break cut off, whose first word becomes a key.
void CheckLineShapes(const std::vector<std::string>& lines, bool unicode,
                     std::vector<CheckProblem>& out) {
    bool previousIsEntry = false;
    bool previousEndsComplete = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::size_t number = i + 1;
        const bool afterCutText = previousIsEntry && !previousEndsComplete;
        previousIsEntry = false;
        const std::size_t start = line.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos) continue;
        if (line[start] == ';' || line[start] == '#' || line.substr(start, 2) == "//") continue;
        const std::size_t separator = line.find_first_of(" \t", start + 1);
        const std::size_t textStart = separator == std::string_view::npos
                                          ? std::string_view::npos
                                          : line.find_first_not_of(" \t\r", separator);
        std::string_view word = line.substr(start, separator - start);
        if (!word.empty() && word.back() == '\r') word.remove_suffix(1);
        const std::string shown = ShownKey(std::string(word), unicode);
        const bool fragment = afterCutText && !LooksLikeKey(word);
        const std::string cutOff = fragment ? " (the end of line " + std::to_string(number - 1) +
                                                  ", cut off by a line break?)"
                                            : "";
        if (textStart == std::string_view::npos) {
            out.push_back({number, false,
                           (fragment ? "the line holds '" + shown + "' and no text after it"
                                     : "key " + shown + " has no text") +
                               ": the game ignores the line" + cutOff});
            continue;
        }
        previousIsEntry = true;
        previousEndsComplete = EndsComplete(line.substr(textStart));
        if (start > 0) {
            out.push_back({number, false,
                           "the line starts with a blank: the game takes its first word '" + shown +
                               "' for the key" + cutOff});
        } else if (fragment) {
            out.push_back({number, false,
                           "the line looks like the end of line " + std::to_string(number - 1) +
                               ", cut off by a line break: the game takes its first word '" +
                               shown + "' for a key, and line " + std::to_string(number - 1) +
                               "'s text ends before it"});
        }
    }
}

struct FirstEntry {
    std::string file;  // empty: the file being checked
    std::size_t line;
};

}  // namespace

std::vector<FileProblem> CheckCleoTextFolder(const LetterRules& rules, std::vector<CleoKey>* keys,
                                             const CleoOverrideFinder* overrides) {
    std::vector<FileProblem> problems;
    const char* joined = host::GameRelativePath("CLEO\\CLEO_TEXT");
    if (!joined) return problems;
    const std::string folder = joined;
    std::unordered_map<std::string, FirstEntry> firstEntry;  // folded key -> where it stands
    for (const std::string& name : host::ListFilesWithExtension(folder.c_str(), ".fxt")) {
        const std::string path = JoinPath(folder, name);
        std::vector<CheckProblem> found;
        std::string bytes;
        if (!ReadWholeFile(path, bytes)) {
            problems.push_back(
                {path, {0, true, CannotReadMessage(path) + ": the game passes it over"}});
            continue;
        }
        const sources::UnmarkedCleoBytes unmarked = rules.game == host::Game::SA
                                                        ? sources::UnmarkedCleoBytes::AnsiCodePage
                                                        : sources::UnmarkedCleoBytes::ByteValues;
        const sources::CleoTextEncoding encoding = sources::CleoTextEncodingOf(bytes, unmarked);
        const bool unicode = sources::IsMarked(encoding);
        const bool readable = unicode || CheckUnmarkedBytes(bytes, unmarked, found);
        std::vector<sources::CleoTextLine> entries;
        if (readable) {
            entries = sources::ParseCleoTextLines(bytes, unmarked);
            CheckLineShapes(sources::CleoTextFileLines(bytes, unmarked), unicode, found);
        }
        if (!entries.empty() && !rules.Letters().FontKnown()) {
            found.push_back({0, false, CommunityFontNote(), true});
        }
        for (const sources::CleoTextLine& entry : entries) {
            const std::string kept =
                ShownKey(entry.key.substr(0, sources::kCleoKeyLength), unicode);
            // A key no script can name: scripts name keys in ASCII letters, digits and
            // punctuation.
            const std::vector<char32_t> outside = CharactersOutside(
                encoding::DecodeUtf8(ShownKey(entry.key, unicode)), NameRule::PrintableAscii);
            if (!outside.empty()) {
                found.push_back({entry.line, true,
                                 "key " + ShownKey(entry.key, unicode) + " holds " +
                                     NamedCharacters(outside) +
                                     ", which scripts cannot name (their keys are ASCII letters, "
                                     "digits and punctuation): the game never asks for this key"});
            }
            if (entry.key.size() > sources::kCleoKeyLength) {
                found.push_back({entry.line, true,
                                 "key " + ShownKey(entry.key, unicode) +
                                     " is longer than 7 characters: the game keeps " + kept});
            }
            auto [at, inserted] =
                firstEntry.emplace(Folded(entry.key), FirstEntry{path, entry.line});
            if (inserted) {
                const std::string key = entry.key.substr(0, sources::kCleoKeyLength);
                if (keys) keys->push_back({path, entry.line, key, kept});
                if (overrides) {
                    if (auto note = overrides->OverrideNote(key, kept)) {
                        found.push_back({entry.line, false, std::move(*note), true});
                    }
                }
            }
            if (!inserted) {
                const std::string where = at->second.file == path
                                              ? "at line " + std::to_string(at->second.line)
                                              : "in " + ShownPath(at->second.file) + " at line " +
                                                    std::to_string(at->second.line);
                found.push_back({entry.line, true,
                                 "key " + kept + " is already " + where +
                                     ", which the game reads first: that entry wins, this one "
                                     "is never shown"});
            }
            // Texts of a file with a mark are Unicode and go through the font table; the others
            // hold the font codes their authors typed.
            for (LetterProblem& problem :
                 FindLetterProblems(entry.text, rules, "",
                                    unicode ? core::TypedText::Letters : core::TypedText::Codes)) {
                found.push_back(
                    {entry.line, problem.error, std::move(problem.message), problem.note});
            }
            // Tokens, placeholders and lengths as for a CSV cell with no original to compare; a
            // file has no language, so runs are measured against the widest help box. Letters
            // are composed as the game gets them; font codes stay as written.
            const TextFont font{unicode && rules.table ? &*rules.table : nullptr,
                                unicode && rules.mapFile, RunWidthRule::AnyLanguage};
            const std::u16string text =
                unicode ? encoding::Composed(entry.text) : std::u16string(entry.text);
            const TextFacts facts = AnalyseText(text, rules.game, font);
            for (LetterProblem& p :
                 CheckText(text, facts, nullptr, rules.game, "", TextRole::Alone)) {
                found.push_back({entry.line, p.error, std::move(p.message), p.note});
            }
        }
        std::stable_sort(
            found.begin(), found.end(),
            [](const CheckProblem& a, const CheckProblem& b) { return a.line < b.line; });
        for (CheckProblem& p : found) problems.push_back({path, std::move(p)});
    }
    return problems;
}

}  // namespace glossmill::tool
