// glossmill find GAME_DIR --game iii|vc|sa [--language N|NAME] [--] TEXT
// The CLEO texts and the rows of the game folder's custom-text CSV file whose text, as the game
// shows it in language N (or column NAME), holds TEXT, letter case and typed punctuation
// ignored: how a translator finds the key of a line seen in the game.
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "case_folding.h"
#include "command_line.h"
#include "commands.h"
#include "core/font_setting.h"
#include "core/game_letters.h"
#include "core/settings.h"
#include "csv_file_check.h"
#include "encoding/composition.h"
#include "encoding/font_text.h"
#include "encoding/letter_case.h"
#include "encoding/utf8.h"
#include "file_output.h"
#include "game/code_patch.h"
#include "game/key_hash.h"
#include "game_folder.h"
#include "platform/folder_listing.h"
#include "platform/os.h"
#include "sources/cleo_text.h"
#include "sources/csv_reader.h"
#include "sources/text_rows.h"
#include "standin/stand_in_game.h"

namespace glossmill::tool {
namespace {

constexpr const char* kName = "glossmill find";

constexpr const char* kUsage =
    "usage: glossmill find GAME_DIR --game iii|vc|sa [--language N|NAME] [--] TEXT";

int UsageError(const std::string& problem) {
    return ReportUsageError(kName, problem, kUsage);
}

int Failure(const std::string& message) {
    return ReportFailure(kName, message);
}

// A text as find compares it: letter case folded, and the characters that typing puts in by
// themselves and the game shows in their plain forms (’ as ', “ as ") replaced by those (folded
// again, since a plain form may hold capitals).
std::u16string MatchForm(std::u16string_view text) {
    const std::u16string folded = FoldCase(text);
    std::u16string plain;
    plain.reserve(folded.size());
    for (std::size_t i = 0; i < folded.size();) {
        const char32_t c = encoding::NextCharacter(folded, i);
        const std::u16string_view form = encoding::PlainFormOf(c);
        if (form.empty()) {
            encoding::AppendUtf16(c, plain);
        } else {
            plain += form;
        }
    }
    return FoldCase(plain);
}

// One entry line of a CLEO text file, with where it stands.
struct CleoLine {
    std::string file;  // its path below the game folder's CLEO\CLEO_TEXT
    std::size_t line;
    std::string key;      // as UTF-8, cut to what the game keeps
    std::u16string text;  // as decoded
    bool marked;          // the file has a mark: its texts are letters, not font codes
};

// Every entry of the .fxt files in CLEO\CLEO_TEXT below the game folder, in the order the game
// reads them.
std::vector<CleoLine> CleoTextLines() {
    std::vector<CleoLine> lines;
    const char* joined = host::GameRelativePath("CLEO\\CLEO_TEXT");
    if (!joined) return lines;
    const std::string folder = joined;
    for (const std::string& name : host::ListFilesWithExtension(folder.c_str(), ".fxt")) {
        const std::string path = JoinPath(folder, name);
        std::string bytes;
        if (!ReadWholeFile(path, bytes)) continue;
        // Bytes of a file without a mark as the running game takes them: in III and Vice City
        // each byte is the font code of its value.
        const sources::UnmarkedCleoBytes unmarked = sources::GameUnmarkedCleoBytes();
        const bool marked = sources::IsMarked(sources::CleoTextEncodingOf(bytes, unmarked));
        for (sources::CleoTextLine& entry : sources::ParseCleoTextLines(bytes, unmarked)) {
            std::string key = entry.key.substr(0, sources::kCleoKeyLength);
            if (!marked) key = encoding::EncodeUtf8(os::AnsiToUtf16(key.data(), key.size()));
            lines.push_back({path, entry.line, std::move(key), std::move(entry.text), marked});
        }
    }
    return lines;
}

// A CLEO key as the game's lookup compares it: A-Z as a-z.
std::string FoldedCleoKey(std::string_view key) {
    std::string out(key);
    for (char& c : out) c = encoding::AsciiLower(c);
    return out;
}

// TABLE/KEY of the first CSV row that the CLEO entry `key` hides from the game (a lookup of
// that key finds the CLEO entry first), else empty. San Andreas compares key hashes.
std::string OverriddenRow(const std::string& key, const sources::TextRows& rows, host::Game game) {
    const std::string folded = FoldedCleoKey(key);
    const std::uint32_t hash = host::SanAndreasKeyHash(key.c_str());
    const auto hides = [&](const sources::TextRow& row) {
        if (FoldedCleoKey(encoding::EncodeUtf8(row.key)) == folded) return true;
        const auto rowHash = host::ParseKeyHash(row.key);
        return game == host::Game::SA && rowHash && rowHash->value == hash;
    };
    for (const sources::TextRow& row : rows.Main()) {
        if (hides(row)) return TableKey("MAIN", PrintableText(row.key), game);
    }
    for (const sources::TextTable& table : rows.Missions()) {
        for (const sources::TextRow& row : table.rows) {
            if (hides(row)) {
                return TableKey(PrintableText(table.name), PrintableText(row.key), game);
            }
        }
    }
    return {};
}

struct FindOptions {
    std::string gameName, languageText = "0";
};

void DefineFind(CommandLine& line, FindOptions& o) {
    line.AddGame(o.gameName);
    line.AddLanguage(o.languageText);
}

int RunFind(const CommandLine& commandLine, const FindOptions& o) {
    const std::string& gameName = o.gameName;
    const std::string& languageText = o.languageText;
    const std::vector<std::string>& positional = commandLine.Arguments();
    if (positional.empty()) return UsageError("GAME_DIR is missing");
    if (positional.size() < 2 || positional[1].empty()) return UsageError("TEXT is missing");
    if (positional.size() > 2) {
        return UsageError("unexpected argument " + positional[2] +
                          " (quote a TEXT that holds spaces)");
    }
    const std::string& folder = positional[0];
    const std::string& wanted = positional[1];
    std::string problem;
    const host::GameDescription* game = GameNamed(gameName, problem);
    if (!game) return UsageError(problem);
    LanguageChoice language;
    if (!ParseLanguage(languageText, *game, language, problem)) return UsageError(problem);
    if (os::FileAttributes(folder.c_str()) != os::kAttributeDirectory) {
        return Failure("no such folder: " + ShownPath(folder));
    }
    if (!IsGameFolder(folder, *game)) return Failure(NotAGameFolderMessage(folder, *game));

    // The CSV file the game folder's settings name, read as the game's text load reads it.
    PrepareStandInGame(game->game, language.number, WithTrailingSeparator(folder).c_str());
    core::Settings().Reset();
    // Without a settings file the game's first run writes one, font table on, and the key
    // catalogue before its first text load (as for show).
    const bool firstRun = !core::Settings().Read();
    if (firstRun) {
        std::snprintf(core::Settings().FontTable, sizeof core::Settings().FontTable, "%s",
                      core::kFirstRunFontTable);
    }
    const char* joined = host::GameRelativePath(core::Settings().GxtCsvPath);
    if (!joined) {
        return Failure("the path of the CSV file below " + ShownPath(folder) + " is too long");
    }
    const std::string csvPath = joined;
    // The column and the empty cells as the game reads them: LanguageColumn names the column
    // whatever the language, and EmptyTextFallback fills empty cells from their row.
    const core::PluginSettings& settings = core::Settings();
    const std::u16string column =
        language.column.empty() ? settings.LanguageColumnName() : language.column;
    if (!language.column.empty() && !HasColumnNamed(csvPath, language.column, problem)) {
        return Failure(problem);
    }
    const sources::CsvReadOptions options{language.number, game->game, column,
                                          settings.EmptyTextFallback};
    sources::TextRows rows;
    // The file's bytes read here, so that a file the game cannot read is named with the reason.
    std::string bytes, readProblem;
    if (firstRun && os::FileAttributes(csvPath.c_str()) == os::kInvalidAttributes &&
        FirstRunCatalogue(folder, *game, bytes)) {
        os::WriteText(stderr, std::string(kName) + ": note: " + FirstRunNote(csvPath) + "\n");
    } else if (!ReadWholeFile(csvPath, bytes)) {
        readProblem = CannotReadMessage(csvPath);
    } else if (const std::string empty = EmptyFileContent(bytes); !empty.empty()) {
        readProblem = ShownPath(csvPath) + " " + EmptyFileMessage(empty);
    }
    const bool csvRead =
        readProblem.empty() && sources::ReadCustomTextCsvContent(bytes, options, rows);

    // The argument as the system hands it: UTF-8 (on Windows from the wide command line); bytes
    // that are not valid UTF-8 are taken in the ANSI code page.
    std::u16string decoded = encoding::DecodeUtf8(wanted);
    if (encoding::EncodeUtf8(decoded) != wanted)
        decoded = os::AnsiToUtf16(wanted.data(), wanted.size());
    // Typed decomposed (as some terminals and copies give it), the word is the composed one the
    // game draws.
    const std::u16string needle = MatchForm(encoding::Composed(decoded));
    std::size_t found = 0;

    // Texts are matched as the game draws them (the same conversions and glyphs as show), and
    // printed as typed, then as drawn when the two differ.
    const core::FontSetting font = core::FontTableOfSetting(settings.FontTable, *game);
    const auto units = core::GameFontCodeUnits(*game, settings.SanAndreasTextEncoding());
    std::optional<encoding::FontText> letters;
    if (font.table && units) letters.emplace(*font.table, *units);
    const core::GameLetters drawing(*game, font.table, settings.SanAndreasTextEncoding());
    // What a text is matched as: its drawing; with a community font, whose glyphs are not known
    // (FontTable=0 in III and Vice City), the text itself, its letters composed.
    const auto drawn = [&](std::u16string_view typed, core::TypedText kind) {
        if (drawing.FontKnown()) return drawing.Drawn(typed, kind);
        return kind == core::TypedText::Letters ? encoding::Composed(typed) : std::u16string(typed);
    };
    // The drawing of a text drawn as typed: backslashes doubled, control characters as codes.
    const auto asTyped = [](std::u16string_view typed) {
        std::u16string out;
        for (const char16_t u : typed) {
            if (u == u'\\') {
                out += u"\\\\";
            } else if (u < 0x20) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "\\x{%02X}", unsigned{u});
                for (const char* p = hex; *p; ++p) out.push_back(static_cast<char16_t>(*p));
            } else {
                out.push_back(u);
            }
        }
        return out;
    };
    const auto drawnSuffix = [&](std::u16string_view typed, const std::u16string& drawn) {
        return drawn == asTyped(typed) ? std::string()
                                       : "\t(drawn: " + encoding::EncodeUtf8(drawn) + ")";
    };

    // The CLEO texts first: the game looks there before its tables. Only the first entry of a
    // key is ever shown; an unmarked file's font codes are shown as the font's letters.
    std::unordered_set<std::string> cleoKeys;
    for (const CleoLine& entry : CleoTextLines()) {
        if (!cleoKeys.insert(FoldedCleoKey(entry.key)).second) continue;
        const core::TypedText kind =
            entry.marked ? core::TypedText::Letters : core::TypedText::Codes;
        const std::u16string drawnText = drawn(entry.text, kind);
        if (MatchForm(drawnText).find(needle) == std::u16string::npos) continue;
        ++found;
        const std::u16string shown =
            !entry.marked && letters ? letters->ToLetters(entry.text) : entry.text;
        const std::string overridden = OverriddenRow(entry.key, rows, game->game);
        os::WriteText(stdout,
                      ShownPath(entry.file) + ":" + std::to_string(entry.line) + "\t" + entry.key +
                          "\t" + PrintableText(shown) + drawnSuffix(shown, drawnText) +
                          (overridden.empty() ? "" : "\t(overrides " + overridden + ")") + "\n");
    }
    const auto search = [&](std::u16string_view table, std::span<const sources::TextRow> list) {
        for (const sources::TextRow& row : list) {
            // The game's text ends at a NUL: what follows is never shown.
            const std::u16string_view shown = row.text.substr(0, row.text.find(u'\0'));
            const std::u16string drawnText = drawn(shown, core::TypedText::Letters);
            if (MatchForm(drawnText).find(needle) == std::u16string::npos) continue;
            ++found;
            os::WriteText(
                stdout, TableKey(PrintableText(table), PrintableText(row.key), game->game) + "\t" +
                            PrintableText(shown) + drawnSuffix(shown, drawnText) + "\n");
        }
    };
    if (csvRead) {
        search(u"MAIN", rows.Main());
        for (const sources::TextTable& table : rows.Missions()) search(table.name, table.rows);
    }
    if (!csvRead) {
        os::WriteText(stderr, std::string(kName) + ": note: " +
                                  (readProblem.empty() ? CannotReadMessage(csvPath) : readProblem) +
                                  ": only the CLEO texts were searched\n");
    }
    if (found > 0) return 0;
    return Failure("no text holds \"" + wanted + "\"" +
                   (csvRead ? " (searched " + ShownPath(csvPath) + " and the CLEO texts)"
                            : " (searched the CLEO texts)"));
}

const CommandRegistration<FindOptions> kFind(
    {"find", kUsage, "prints table/key and text of every text the game shows that holds TEXT"},
    DefineFind, RunFind);

}  // namespace

}  // namespace glossmill::tool
