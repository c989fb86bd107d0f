#include "text_check.h"

#include <algorithm>
#include <cstdint>

#include "controller_actions.h"
#include "encoding/utf8.h"

namespace glossmill::tool {
namespace {

// A number placeholder holds at most 11 characters ("-2147483648"). A ~k~~NAME~ placeholder
// becomes the keys bound to the action, joined with ", " and " or " (up to four bindings, such
// as "LEFT CTRL, PAD INS, LMB or JOY1"): counted as 32. A ~a~ placeholder's string is not known
// to the text: it counts as written.
constexpr std::size_t kNumberLength = 11;
constexpr std::size_t kKeysLength = 32;

// The buffers texts are copied into, in characters without the terminator: a big message's
// (every game), a brief's, help text's or pager message's, and the largest any text reaches
// (III: the DISPLAY_TEXT lines of 500; Vice City: its 256-character buffers; San Andreas: its
// 552-byte text buffer).
struct Buffers {
    std::size_t bigMessage;
    std::size_t message;
    std::size_t largest;
};

Buffers BuffersOf(host::Game game) {
    switch (game) {
        case host::Game::III:
            return {127, 255, 499};
        case host::Game::VC:
            return {127, 255, 255};
        case host::Game::SA:
            return {127, 399, 551};
    }
    return {127, 255, 255};
}

const char* TitleOf(host::Game game) {
    switch (game) {
        case host::Game::III:
            return "GTA III";
        case host::Game::VC:
            return "Vice City";
        case host::Game::SA:
            return "San Andreas";
    }
    return "";
}

// The width of each font code from 0x20 to 0xAF in the help box's font: III's FONT_BANK
// (CFont::Size[0] in re3, src/renderer/Font.cpp), Vice City's FONT_STANDARD (CFont::Size[1] in
// reVC, branch miami). Codes outside have no glyph of known width and count as the widest.
constexpr std::uint8_t kWidthsIII[] = {
    13, 12, 31, 35, 23, 35, 31, 9,  14, 15, 25, 30, 11, 17, 13, 31,  // 0x20
    23, 16, 22, 21, 24, 23, 23, 20, 23, 22, 10, 35, 26, 26, 26, 26,  // 0x30
    30, 26, 24, 23, 24, 22, 21, 24, 26, 10, 20, 26, 22, 29, 26, 25,  // 0x40
    23, 25, 24, 24, 22, 25, 24, 29, 29, 23, 25, 37, 22, 37, 35, 37,  // 0x50
    35, 21, 22, 21, 21, 22, 13, 22, 21, 10, 16, 22, 11, 32, 21, 21,  // 0x60
    23, 22, 16, 20, 14, 21, 20, 30, 25, 21, 21, 33, 33, 33, 33, 35,  // 0x70
    27, 27, 27, 27, 32, 24, 23, 23, 23, 23, 11, 11, 11, 11, 26, 26,  // 0x80
    26, 26, 26, 26, 26, 25, 26, 21, 21, 21, 21, 32, 23, 22, 22, 22,  // 0x90
    22, 11, 11, 11, 11, 22, 22, 22, 22, 22, 22, 22, 22, 26, 21, 24,  // 0xA0
};
constexpr std::uint8_t kWidthsVC[] = {
    15, 7,  31, 25, 20, 23, 21, 7,  11, 10, 26, 14, 6,  12, 6,  26,  // 0x20
    20, 7,  20, 20, 21, 20, 20, 19, 21, 20, 8,  30, 24, 30, 24, 19,  // 0x30
    20, 22, 22, 21, 22, 18, 18, 22, 22, 9,  14, 21, 18, 27, 21, 24,  // 0x40
    22, 22, 23, 20, 19, 23, 22, 31, 23, 23, 21, 25, 13, 30, 10, 19,  // 0x50
    10, 17, 17, 16, 17, 17, 11, 17, 17, 7,  7,  18, 7,  25, 17, 17,  // 0x60
    17, 17, 11, 17, 11, 17, 18, 25, 19, 18, 17, 28, 26, 20, 15, 15,  // 0x70
    20, 20, 20, 20, 29, 22, 19, 19, 19, 19, 9,  9,  9,  9,  23, 23,  // 0x80
    23, 23, 24, 24, 24, 24, 20, 19, 17, 17, 17, 30, 16, 17, 17, 17,  // 0x90
    17, 11, 11, 15, 12, 17, 17, 17, 17, 17, 17, 17, 17, 19, 20, 20,  // 0xA0
};
constexpr unsigned kWidestGlyph = 37;
// The help box of both games: its text wrapped 196 units (of a 640-unit screen) right of where
// it starts, at a horizontal scale of 0.52, or 0.52 x 0.85 when the game's language is German
// (re3, src/render/Hud.cpp, CHud::Draw; Vice City's box is as wide). A run of glyph widths
// summing to more than 196 / 0.52 = 376.9 (German: 196 / 0.442 = 443.4) fits on no line.
constexpr unsigned kHelpBoxWidthUnits = 376;
constexpr unsigned kHelpBoxWidthUnitsGerman = 443;

// The token letters a game's renderer knows (re3/reVC src/renderer/Font.cpp, gta-reversed
// source/game_sa/Font.cpp): lower case ones in III and Vice City, where an upper-case colour
// letter is not recognised; San Andreas takes either case but for l.
bool IsKnownToken(host::Game game, char16_t letter) {
    const auto in = [&](std::u16string_view set) {
        return set.find(letter) != std::u16string_view::npos;
    };
    switch (game) {
        case host::Game::III:
            return in(u"bghlprwynN");
        case host::Game::VC:
            return in(u"bghlopqrtwxyBfnN");
        case host::Game::SA: {
            if (letter == u'l') return true;
            const char16_t lower =
                letter >= u'A' && letter <= u'Z' ? static_cast<char16_t>(letter + 32) : letter;
            return std::u16string_view(u"bghprswyn<>acdjkmoqtuvxz").find(lower) !=
                   std::u16string_view::npos;
        }
    }
    return false;
}

std::string Utf8(std::u16string_view text) {
    return encoding::EncodeUtf8(text);
}

std::string Token(std::u16string_view body) {
    return "~" + Utf8(body) + "~";
}

struct Analyser {
    std::u16string_view text;
    host::Game game;
    TextFont font;
    TextFacts facts;

    void Problem(bool error, std::string message, std::string kind) {
        facts.tokenProblems.push_back({error, std::move(message), std::move(kind)});
    }

    std::size_t NextTilde(std::size_t from) const {
        const std::size_t at = text.find(u'~', from);
        return at == std::u16string_view::npos ? text.size() : at;
    }

    void UnclosedToken(std::size_t open) {
        const std::u16string_view rest = text.substr(open, 12);
        Problem(true,
                "the token at '" + Utf8(rest) + (text.size() - open > 12 ? "…" : "") +
                    "' has no closing ~: " +
                    (game == host::Game::SA
                         ? "San Andreas then goes on past the text's end"
                         : std::string(TitleOf(game)) + " reads past the text's end"),
                "unclosed");
    }

    void Run() {
        const bool iii = game == host::Game::III;
        const bool placeholdersOfIIIVC = game != host::Game::SA;
        facts.startsWithStar = !text.empty() && text[0] == u'*';
        std::size_t length = 0;
        std::size_t lastRenderTokenEnd = std::u16string_view::npos;  // its closing ~
        for (std::size_t i = 0; i < text.size();) {
            if (text[i] != u'~') {
                ++length;
                ++i;
                continue;
            }
            const std::size_t close = NextTilde(i + 1);
            if (close == text.size()) {
                UnclosedToken(i);
                length += text.size() - i;
                break;
            }
            const std::u16string_view body = text.substr(i + 1, close - i - 1);
            if (body == u"k" && close + 1 < text.size() && text[close + 1] == u'~') {
                const std::size_t nameEnd = NextTilde(close + 2);
                if (nameEnd == text.size()) {
                    UnclosedToken(close + 1);
                    length += text.size() - i;
                    break;
                }
                const std::u16string_view name = text.substr(close + 2, nameEnd - close - 2);
                const std::string_view matched =
                    MatchedControllerAction(game, text.substr(close + 2));
                if (matched.empty()) {
                    Problem(true,
                            "~k~~" + Utf8(name) + "~ names no action " + TitleOf(game) +
                                " knows: no key is shown, and the rest '" + Utf8(name) +
                                "~…' garbles the text",
                            "action " + Utf8(name));
                } else if (matched.size() != name.size()) {
                    // III and Vice City: a shorter name matched the start of a longer one.
                    const std::u16string_view skipped = name.substr(matched.size(), 1);
                    const std::u16string_view rest = name.substr(matched.size() + 1);
                    Problem(true,
                            "~k~~" + Utf8(name) + "~ is no action name of " + TitleOf(game) +
                                ", which takes the first of its action names that the text "
                                "starts with: it shows the keys of " +
                                std::string(matched) + ", skips '" + Utf8(skipped) +
                                "' as if it were the closing ~" +
                                (rest.empty() ? "" : ", shows '" + Utf8(rest) + "'") +
                                ", and the ~ after it opens a token",
                            "action " + Utf8(name));
                }
                // The keys shown are those of the action matched.
                if (matched.empty()) {
                    facts.keyNames.emplace_back(name);
                } else {
                    facts.keyNames.emplace_back(matched.begin(), matched.end());
                }
                length += kKeysLength;
                i = nameEnd + 1;
                continue;
            }
            if (body == u"1") {
                ++facts.numbers;
                length += kNumberLength;
                i = close + 1;
                continue;
            }
            if (placeholdersOfIIIVC && body == u"a") {
                ++facts.strings;
                length += 3;
                i = close + 1;
                continue;
            }
            // San Andreas draws ~k~ alone as a button; III and Vice City take it for a key
            // placeholder whatever follows.
            if (body == u"k" && game != host::Game::SA) {
                Problem(true,
                        "~k~ without ~NAME~ right after it: the game takes what follows for an "
                        "action's name",
                        "k alone");
            }
            // A token the renderer reads: one letter, then everything up to the closing ~ is
            // skipped.
            length += close - i + 1;
            if (body.size() > 1) {
                Problem(false,
                        Token(body) + " is no token: tokens are one letter, the game reads '" +
                            Utf8(body.substr(0, 1)) + "' and drops the rest",
                        "word " + Utf8(body));
            }
            if (!body.empty() && (body != u"k" || game == host::Game::SA)) {
                const char16_t letter = body[0];
                const char16_t lower =
                    letter >= u'A' && letter <= u'Z' ? static_cast<char16_t>(letter + 32) : letter;
                if (!IsKnownToken(game, letter)) {
                    if (lower != letter && IsKnownToken(game, lower)) {
                        Problem(false,
                                Token(body.substr(0, 1)) + " is upper case: " + TitleOf(game) +
                                    " knows ~" + Utf8({&lower, 1}) +
                                    "~ only, so this token does nothing",
                                "upper " + Utf8(body.substr(0, 1)));
                    } else {
                        Problem(false,
                                Token(body.substr(0, 1)) + " is no token of " + TitleOf(game) +
                                    ": it vanishes",
                                "unknown " + Utf8(body.substr(0, 1)));
                    }
                } else if (game != host::Game::SA && (letter == u'n' || letter == u'N')) {
                    Problem(false,
                            Token(body.substr(0, 1)) + " breaks no line in " + TitleOf(game) +
                                ": the token does nothing there",
                            "n");
                }
            }
            if (iii && lastRenderTokenEnd != std::u16string_view::npos &&
                lastRenderTokenEnd + 1 == i) {
                Problem(false,
                        "two tokens in a row (" + Utf8(text.substr(i - 1, 1)) + "…" + Token(body) +
                            "): GTA III draws the second one as text",
                        "pair " + Utf8(body));
            }
            if (iii && close + 1 == text.size()) {
                Problem(false, "the text ends in a token: GTA III reads past its end", "end");
            }
            lastRenderTokenEnd = close;
            i = close + 1;
        }
        facts.expandedLength = length;
        if (game != host::Game::SA) CheckRuns();
    }

    // The glyph width of a character, or -1 when it is not known: a code from 0xB0 (no stock
    // glyph, or a community font's) or a map file's letter.
    int WidthOf(char16_t c) const {
        int code = c;
        if (font.table && c >= 0x80) {
            code = font.table->CodeOf(c);
            if (code >= 0 && font.mapFile) return -1;
        }
        const auto& widths = game == host::Game::III ? kWidthsIII : kWidthsVC;
        if (code < 0x20) return 0;
        if (code >= 0x20 + static_cast<int>(std::size(widths))) return -1;
        return widths[code - 0x20];
    }

    // Runs of characters between spaces; tokens and placeholders count as nothing.
    void CheckRuns() {
        const unsigned limit =
            font.runs == RunWidthRule::Language ? kHelpBoxWidthUnits : kHelpBoxWidthUnitsGerman;
        unsigned width = 0;  // of the glyphs of known width
        std::size_t runStart = 0, runLength = 0, unknown = 0;
        const auto endRun = [&](std::size_t at) {
            const bool tooWide = width > limit;
            const bool mayBeTooWide =
                !tooWide && unknown > 0 && width + unknown * kWidestGlyph > limit;
            if (tooWide || mayBeTooWide) {
                std::u16string_view run = text.substr(runStart, at - runStart);
                const bool cut = run.size() > 24;
                const std::string shown = "'" + Utf8(run.substr(0, 24)) + (cut ? "…" : "") +
                                          "' is a run of " + std::to_string(runLength) +
                                          " characters without a space";
                const std::string scale =
                    font.runs == RunWidthRule::AnyLanguage ? " even at the German scale" : "";
                const std::string hangs =
                    ": shown as help, " + std::string(TitleOf(game)) + " hangs measuring it";
                if (tooWide) {
                    facts.runProblems.push_back(
                        {font.runs != RunWidthRule::AnyLanguage,
                         shown + ", wider than a line of the help box" + scale + hangs +
                             " (break it with spaces)",
                         "run " + std::to_string(runLength) + " " + std::to_string(width)});
                } else {
                    facts.runProblems.push_back(
                        {false,
                         shown + ", " + std::to_string(unknown) +
                             " of them of a glyph width that is not known (" +
                             (font.mapFile ? "the map file's letters" : "codes from 0xB0") +
                             "): if they are wide, it is wider than a line of the help box" +
                             scale + hangs,
                         "wide run " + std::to_string(runLength) + " " + std::to_string(width),
                         true});
                }
            }
            width = 0;
            runLength = 0;
            unknown = 0;
        };
        for (std::size_t i = 0; i < text.size();) {
            const char16_t c = text[i];
            if (c == u' ') {
                endRun(i);
                runStart = ++i;
                continue;
            }
            if (c == u'~') {
                const std::size_t close = NextTilde(i + 1);
                if (close == text.size()) break;
                i = close + 1;
                continue;
            }
            const int w = WidthOf(c);
            if (w < 0) {
                ++unknown;
            } else {
                width += static_cast<unsigned>(w);
            }
            ++runLength;
            ++i;
        }
        endRun(text.size());
    }
};

// "2 ~1~", "one ~1~"
std::string Count(std::size_t n, const char* what) {
    return std::to_string(n) + " " + what;
}

bool Contains(const std::vector<TextProblem>& list, const TextProblem& p) {
    return std::any_of(list.begin(), list.end(),
                       [&](const TextProblem& q) { return q.kind == p.kind; });
}

}  // namespace

TextFacts AnalyseText(std::u16string_view text, host::Game game, const TextFont& font) {
    Analyser analyser{text, game, font, {}};
    analyser.Run();
    return std::move(analyser.facts);
}

std::vector<LetterProblem> CheckText(std::u16string_view text, const TextFacts& facts,
                                     const TextFacts* original, host::Game game,
                                     const std::string& where, TextRole role) {
    std::vector<LetterProblem> out;
    const auto add = [&](bool error, const std::string& message, bool note = false) {
        out.push_back({error, message + where, note});
    };
    for (const auto* list : {&facts.tokenProblems, &facts.runProblems}) {
        for (const TextProblem& p : *list) {
            const auto* same = original ? (list == &facts.tokenProblems ? &original->tokenProblems
                                                                        : &original->runProblems)
                                        : nullptr;
            if (!same || !Contains(*same, p)) add(p.error, p.message, p.note);
        }
    }
    if (facts.startsWithStar && !(original && original->startsWithStar)) {
        add(false, "the text starts with '*': the game never draws it");
    }
    if (original) {
        const char* name = "the original";
        if (facts.numbers != original->numbers) {
            add(false, "the text has " + Count(facts.numbers, "~1~") + ", " + name + " " +
                           Count(original->numbers, "~1~") +
                           (facts.numbers > original->numbers
                                ? ": the game shows -1 for each one it has no number for"
                                : ": a number the game passes is not shown"));
        }
        if (facts.strings != original->strings) {
            add(false, "the text has " + Count(facts.strings, "~a~") + ", " + name + " " +
                           Count(original->strings, "~a~") +
                           ": the inserted name goes missing or the token shows nothing");
        }
        std::vector<std::u16string> mine = facts.keyNames, theirs = original->keyNames;
        std::sort(mine.begin(), mine.end());
        std::sort(theirs.begin(), theirs.end());
        if (mine != theirs) {
            const auto join = [](const std::vector<std::u16string>& names) {
                std::string s;
                for (const auto& n : names) s += (s.empty() ? "" : " ") + Utf8(n);
                return s.empty() ? std::string("none") : s;
            };
            add(false, "the text names the keys of " + join(mine) + ", " + name + " of " +
                           join(theirs) + ": the player is told another key");
        }
    }
    const Buffers buffers = BuffersOf(game);
    const std::size_t length = facts.expandedLength;
    const auto fits = [&](std::size_t limit) {
        return !original || original->expandedLength <= limit;
    };
    // How long a text the game shows in a smaller buffer may be is told against its original; the
    // original itself (with no game text to compare it with) is taken to be the game's text, whose
    // length is the game's own.
    const bool lengthKnownFine = role == TextRole::Original && !original;
    const std::string measured =
        "the text is " + std::to_string(length) + " characters with its placeholders filled in";
    if (length > buffers.largest) {
        if (fits(buffers.largest)) {
            add(true, measured + ", more than the " + std::to_string(buffers.largest) +
                          " of the largest buffer " + TitleOf(game) +
                          " copies a text into: shown, it overflows");
        }
    } else if (lengthKnownFine) {
    } else if (length > buffers.message && fits(buffers.message)) {
        add(false, measured + (original ? " (the original fits)" : "") +
                       ": as a brief, help or pager text " + TitleOf(game) + " keeps " +
                       std::to_string(buffers.message));
    } else if (length > buffers.bigMessage && fits(buffers.bigMessage)) {
        add(false, measured + (original ? " (the original fits)" : "") + ": as a big message " +
                       TitleOf(game) + " keeps " + std::to_string(buffers.bigMessage));
    }
    if (text.size() > kLargestSensibleText) {
        add(false, "the cell holds " + std::to_string(text.size()) +
                       " characters, more than any game text needs (" +
                       std::to_string(kLargestSensibleText) + "): a quote that ran away?");
    }
    return out;
}

}  // namespace glossmill::tool
