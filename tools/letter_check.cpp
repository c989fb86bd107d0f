/*
 * Turns the letter changes that core::GameLetters reports for one text into check's messages.
 * FindLetterProblems takes the changes from the rules' lazily built GameLetters and sorts them by
 * fate into up to four messages. Lost letters and other error fates become errors; plain-form
 * substitutions and Vice City's blanked codes become warnings. Listed joins the matching changes,
 * each typed character once, with Shown and DrawnText spelling the typed and drawn ends of each
 * change.
 */
#include "letter_check.h"

#include <cstdio>

#include "encoding/code_page_1252.h"
#include "encoding/composition.h"
#include "encoding/utf8.h"
#include "unicode_names.h"

namespace glossmill::tool {
namespace {

// The character as a message shows it: itself, or its code and Unicode name when it shows
// nothing of itself (a control, a space other than the plain one, a combining mark, which would
// sit on the character before it).
std::string Shown(std::u16string_view character) {
    // Only the first character is tested. A combining mark is named by code whatever follows it.
    // The control, space and surrogate tests apply only to a single code unit, so a surrogate pair
    // or a letter followed by a mark prints as itself. U+00A0, for example, falls in 0x7F to 0xA0
    // and is shown by code and name.
    std::size_t i = 0;
    const char32_t c = encoding::NextCharacter(character, i);
    if (encoding::CombiningClassOf(c) != 0 || (c >= 0x300 && c < 0x370) ||
        (character.size() == 1 && (c < 0x20 || (c >= 0x7F && c <= 0xA0) ||
                                   encoding::IsSurrogate(c) || encoding::PlainFormOf(c) == u" "))) {
        return CodeAndName(c);
    }
    return encoding::EncodeUtf8(character);
}

// An empty or single-space drawing is named before the fate is looked at, so an icon that draws
// nothing still reads "nothing". A no-known-glyph change whose drawn text begins with \x is
// described in words instead of printing that escape.
std::string DrawnText(const core::LetterChange& change) {
    if (change.drawn.empty()) return "nothing";
    if (change.drawn == u" ") return "a space";
    if (change.fate == core::LetterFate::Icon) return "a button or arrow icon";
    if (change.fate == core::LetterFate::NoKnownGlyph && change.drawn.size() > 1 &&
        change.drawn[0] == u'\\' && change.drawn[1] == u'x') {
        return "no known glyph";
    }
    return encoding::EncodeUtf8(change.drawn);
}

// The changes whose fate `take` accepts, each typed character once: "„ → 0x84 → Æ". `codes`:
// name what the game gets between the typed and the drawn.
template <typename Take>
std::string Listed(const std::vector<core::LetterChange>& changes, const Take& take, bool codes) {
    // Duplicates are judged by the typed text alone. A character that occurs twice is listed once,
    // with the codes and drawing of its first occurrence.
    std::string list;
    std::vector<std::u16string> seen;
    for (const core::LetterChange& change : changes) {
        if (!take(change.fate)) continue;
        bool again = false;
        for (const std::u16string& s : seen) again = again || s == change.typed;
        if (again) continue;
        seen.push_back(change.typed);
        // When codes is false or the change has no codes, the middle step is dropped, giving "œ →
        // oe".
        list += (list.empty() ? "" : ", ") + Shown(change.typed) + " → " +
                (codes && !change.codes.empty() ? change.codes + " → " : "") + DrawnText(change);
    }
    return list;
}

}  // namespace

std::string CommunityFontNote() {
    return "FontTable=0: the texts reach the game as font codes, drawn by the font in the game's "
           "files (a community font's, whose glyphs glossmill cannot know): letters are not "
           "checked against it";
}

// Built on the first call and kept from then on. Later changes to game, table or encoding on the
// same rules are not seen, so the rules must be complete before anything asks for letters.
const core::GameLetters& LetterRules::Letters() const {
    if (!letters_) {
        letters_ = std::make_shared<const core::GameLetters>(host::Describe(game), table, encoding);
    }
    return *letters_;
}

std::vector<LetterProblem> FindLetterProblems(std::u16string_view text, const LetterRules& rules,
                                              const std::string& where, core::TypedText kind) {
    using core::LetterFate;
    std::vector<LetterProblem> problems;
    const std::vector<core::LetterChange> changes = rules.Letters().Changes(text, kind);
    if (changes.empty()) return problems;
    // Decides which limit the lost-letters message blames: the font table when typed letters go
    // through it, otherwise the code page.
    const bool throughTable = kind == core::TypedText::Letters && rules.Letters().ConvertsLetters();
    const std::string lost = Listed(
        changes, [](LetterFate f) { return f == LetterFate::Lost; }, false);
    if (!lost.empty()) {
        // Only a San Andreas WindowsCodePage choice names its own page, e.g. 1251. Every other
        // setting, III and Vice City included, is reported as code page 1252.
        const std::uint32_t codePage =
            rules.encoding.encoding == text::SanAndreasEncoding::WindowsCodePage
                ? rules.encoding.codePage
                : 1252;
        problems.push_back({true, "letters the game shows as ?" + where + ": " + lost + " (" +
                                      (throughTable ? rules.tableName + " has no code for them"
                                                    : "code page " + std::to_string(codePage) +
                                                          " has no byte for them") +
                                      ")"});
    }
    // Lost fates are excluded here, so a lost letter is reported once, under the first message
    // only.
    const std::string other = Listed(
        changes, [](LetterFate f) { return f != LetterFate::Lost && core::IsError(f); }, true);
    if (!other.empty()) {
        std::string message = "letters the game draws otherwise" + where + ": " + other +
                              " (typed → what the game gets → what " +
                              (rules.mapFile ? "the map file's font" : "the stock font") +
                              " draws there)";
        // Without a table, a letter typed as Unicode is drawn at the code of its own value.
        if (!rules.table && kind == core::TypedText::Letters) {
            message +=
                "; with FontTable=0 the file holds font codes: with FontTable=1 typed letters "
                "become the font's own codes (glossmill convert --font-table on switches the "
                "file)";
        }
        problems.push_back({true, message});
    }
    const std::string plain = Listed(
        changes, [](LetterFate f) { return f == LetterFate::PlainForm; }, false);
    // This message and the blanked one are warnings, with both error and note false.
    if (!plain.empty()) {
        problems.push_back({false, "letters not drawn as typed" + where + ": " + plain});
    }
    const std::string blanked = Listed(
        changes, [](LetterFate f) { return f == LetterFate::Blanked; }, true);
    if (!blanked.empty()) {
        problems.push_back(
            {false, "letters Vice City draws nothing for" + where + ": " + blanked +
                        " (its renderer blanks every code from 0xBC up with its fonts, whatever "
                        "glyph a font holds there)"});
    }
    return problems;
}

}  // namespace glossmill::tool
