#include "letter_check.h"

#include <cstdio>

#include "encoding/code_page_1252.h"
#include "encoding/utf8.h"

namespace glossmill::tool {
namespace {

// The character as a message shows it: itself, or its number when it draws nothing visible.
std::string Shown(std::u16string_view character) {
    std::size_t i = 0;
    const char32_t c = encoding::NextCharacter(character, i);
    if (character.size() == 1 && (c < 0x20 || (c >= 0x7F && c <= 0xA0) ||
                                  encoding::IsSurrogate(c) || encoding::PlainFormOf(c) == u" ")) {
        char number[16];
        std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(c));
        return number;
    }
    return encoding::EncodeUtf8(character);
}

std::string Listed(const std::vector<core::LetterChange>& changes, bool lost) {
    std::string list;
    std::vector<std::u16string> seen;
    for (const core::LetterChange& change : changes) {
        if (change.lost != lost) continue;
        bool again = false;
        for (const std::u16string& s : seen) again = again || s == change.typed;
        if (again) continue;
        seen.push_back(change.typed);
        const std::string drawn = change.drawn.empty()   ? "nothing"
                                  : change.drawn == u" " ? "a space"
                                                         : encoding::EncodeUtf8(change.drawn);
        list += (list.empty() ? "" : ", ") + Shown(change.typed) + " → " + drawn;
    }
    return list;
}

}  // namespace

const core::GameLetters& LetterRules::Letters() const {
    if (!letters_) {
        letters_ = std::make_shared<const core::GameLetters>(host::Describe(game), table, encoding);
    }
    return *letters_;
}

std::vector<LetterProblem> FindLetterProblems(std::u16string_view text, const LetterRules& rules,
                                              const std::string& where, core::TypedText kind) {
    std::vector<LetterProblem> problems;
    const std::vector<core::LetterChange> changes = rules.Letters().Changes(text, kind);
    if (changes.empty()) return problems;
    const bool throughTable = kind == core::TypedText::Letters && rules.Letters().ConvertsLetters();
    const std::string lost = Listed(changes, true);
    if (!lost.empty()) {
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
    const std::string drawn = Listed(changes, false);
    if (!drawn.empty()) {
        std::string message = "letters not drawn as typed" + where + ": " + drawn;
        // Without a table, a letter typed as Unicode is drawn at the code of its own value.
        const encoding::FontTable stock =
            encoding::StockFontTable(host::Describe(rules.game).stockFont);
        bool stockHasOne = false;
        for (const core::LetterChange& change : changes) {
            std::size_t i = 0;
            const char32_t c = encoding::NextCharacter(change.typed, i);
            stockHasOne = stockHasOne || (!change.lost && stock.CodeOf(c) >= 0);
        }
        if (!rules.table && kind == core::TypedText::Letters && stockHasOne) {
            message +=
                " (the file holds font codes with FontTable=0: with FontTable=1 typed letters "
                "become the font's own codes; glossmill convert --font-table on switches the "
                "file)";
        }
        problems.push_back({false, message});
    }
    return problems;
}

}  // namespace glossmill::tool
