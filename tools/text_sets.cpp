/*
 * Reads a text set (a game folder, one GXT file, a CLEO .fxt file or a CSV table) into cells whose
 * first three columns are Table, KeyHash and KeyName and whose later columns hold texts.
 * ReadTextSet picks the kind from the path. Folders and GXT files go through the catalogue
 * builder, whose CSV text is parsed back into cells. CLEO rows are built directly, and a CSV is
 * parsed as it stands. Every kind then gets its language columns, its original column and one key
 * per row. The font table comes from an option, whose default depends on the kind; a game folder
 * falls back to its settings.
 */
#include "text_sets.h"

#include "commands.h"
#include "core/font_setting.h"
#include "core/settings.h"
#include "encoding/utf8.h"
#include "file_output.h"
#include "font_table_option.h"
#include "game/code_patch.h"
#include "game/key_hash.h"
#include "gxt/catalogue.h"
#include "gxt/gxt_reader.h"
#include "platform/os.h"
#include "sources/cleo_text.h"
#include "sources/csv_reader.h"
#include "sources/language_columns.h"

namespace glossmill::tool {
namespace {

// Columns 0 to 2 are Table, KeyHash and KeyName, so texts start at index 3.
constexpr std::size_t kFirstLanguageColumn = 3;

// Only the path's letters are folded to lower case, so `end` must already be lower case:
// "TEXT.GXT" matches ".gxt", but nothing matches ".GXT".
bool EndsWithNoCase(const std::string& path, std::string_view end) {
    if (path.size() < end.size()) return false;
    for (std::size_t i = 0; i < end.size(); ++i) {
        char c = path[path.size() - end.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != end[i]) return false;
    }
    return true;
}

// The unit each font code takes in the texts the set holds: III and Vice City the code itself,
// San Andreas the code page 1252 unit of its byte, as the catalogue reads them.
encoding::FontCodeUnits CodeUnitsOf(const host::GameDescription& game) {
    return game.textsAreBytes ? encoding::CodePage1252Units() : encoding::SameValueUnits();
}

// The font table an option value names: "on", "off" or a map file. False, with `problem`, when a
// map file cannot be read.
bool FontTableOfOption(const std::string& value, const host::GameDescription& game,
                       const char* command, std::optional<encoding::FontTable>& table,
                       std::string& problem) {
    // "on" and "off" become the settings' "1" and "0"; any other value is passed on as a map
    // file's path.
    const std::string setting = value == "on" ? "1" : value == "off" ? "0" : value;
    const core::FontSetting font = core::FontTableOfSetting(setting.c_str(), game, "");
    if (font.unreadable) {
        problem = "cannot read the map file " + ShownPath(value);
        return false;
    }
    // A false from ReportFontMapFile returns false with `problem` left as it was.
    if (!ReportFontMapFile(command, font)) return false;
    table = font.table;
    return true;
}

// A game folder's font table and San Andreas byte reading, as the catalogue takes them: the
// option, else its settings file, else a first run's.
bool FolderReading(const std::string& gameDir, const TextSetOptions& options, const char* command,
                   std::optional<encoding::FontTable>& table,
                   std::optional<gxt::ByteUnits>& byteUnits, std::string& problem) {
    const host::GameDescription& game = *options.game;
    // The game and the shared settings are reset before reading, so the settings of a folder read
    // earlier do not carry into this one.
    host::SelectGame(game.game);
    core::Settings().Reset();
    const std::string folder = WithTrailingSeparator(gameDir);
    bool haveSettings = false;
    // A folder path longer than kMaxGamePath is not set as the game folder, so no settings are
    // read and the first run's font table is used.
    if (folder.size() <= host::kMaxGamePath) {
        host::SetGameFolder(folder.c_str());
        haveSettings = core::Settings().Read();
    }
    if (options.fontTable) {
        if (!FontTableOfOption(*options.fontTable, game, command, table, problem)) return false;
    } else {
        const core::FontSetting font = core::FontTableOfSetting(
            haveSettings ? core::Settings().FontTable : core::kFirstRunFontTable, game);
        if (font.unreadable) {
            problem = "the settings of " + ShownPath(gameDir) + " name the map file " +
                      ShownPath(font.mapFile) + ", which cannot be read";
            return false;
        }
        if (!ReportFontMapFile(command, font)) return false;
        table = font.table;
    }
    // Byte units are set only for San Andreas bytes read as a Windows code page; otherwise they
    // stay empty and CodeUnitsOf decides the units when codes are read.
    const text::SanAndreasEncodingChoice saEncoding = core::Settings().SanAndreasTextEncoding();
    if (game.textsAreBytes && saEncoding.encoding == text::SanAndreasEncoding::WindowsCodePage) {
        byteUnits = core::GameFontCodeUnits(game, saEncoding);
    }
    return true;
}

bool ReadGxtSet(const std::string& path, const TextSetOptions& options, const char* command,
                TextSet& set, std::string& problem) {
    const host::GameDescription& game = *options.game;
    std::optional<encoding::FontTable> table;
    std::optional<gxt::ByteUnits> byteUnits;
    gxt::CatalogueSummary summary;
    std::string catalogue;
    if (set.kind == TextSetKind::GameFolder) {
        if (!FolderReading(path, options, command, table, byteUnits, problem)) return false;
        std::vector<std::string> folders;
        // The message at NoGxtFiles names folders[0] and folders[1], so the game's gxtFolders must
        // have at least two entries.
        for (const char* name : game.gxtFolders) folders.push_back(JoinPath(path, name));
        summary = gxt::BuildKeyCatalogueFromFolders(folders, catalogue, table ? &*table : nullptr,
                                                    byteUnits ? &*byteUnits : nullptr);
        if (summary.outcome == gxt::CatalogueOutcome::NoGxtFiles) {
            problem = "no GXT file in " + ShownPath(folders[0]) + " or " + ShownPath(folders[1]);
            return false;
        }
    } else {
        // A single GXT file reads no settings and gets no byte units; its font table option
        // defaults to "on".
        if (!FontTableOfOption(options.fontTable.value_or("on"), game, command, table, problem)) {
            return false;
        }
        std::string folder = FolderOf(path);
        summary = gxt::BuildKeyCatalogueOfFile(folder, path.substr(folder.size()), catalogue,
                                               table ? &*table : nullptr);
    }
    // Every outcome other than Written or OutOfMemory ends here, with a message that depends on
    // whether one file or a folder was read.
    switch (summary.outcome) {
        case gxt::CatalogueOutcome::Written:
            break;
        case gxt::CatalogueOutcome::OutOfMemory:
            problem = "not enough memory for the texts of " + ShownPath(path);
            return false;
        default:
            problem =
                set.kind == TextSetKind::GxtFile
                    ? ShownPath(path) + ": not a GXT file, or it cannot be read"
                    : "none of the .gxt files in " + ShownPath(summary.folder) + " is a GXT file";
            return false;
    }
    // Files the catalogue skipped are only warned about on stderr; the read still succeeds.
    for (const std::string& name : summary.skipped) {
        os::WriteText(stderr, std::string(command) + ": skipped " +
                                  ShownPath(JoinPath(summary.folder, name)) + ": not a GXT file\n");
    }
    set.cells = sources::ReadCsvCells(catalogue, sources::CsvLineBreak(game.game));
    // Only cells from the first language column on that hold a '~' are rewritten, and Replace is
    // called only when the reading changed something.
    if (table) {
        // The catalogue wrote letters outside tokens; the codes inside them are read here.
        const encoding::FontText font(*table, byteUnits ? *byteUnits : CodeUnitsOf(game));
        for (std::size_t r = 0; r < set.cells.rows.size(); ++r) {
            const std::vector<std::u16string_view>& row = set.cells.rows[r];
            for (std::size_t i = kFirstLanguageColumn; i < row.size(); ++i) {
                if (row[i].find(u'~') == std::u16string_view::npos) continue;
                std::u16string text(row[i]);
                ReadCodesInTokens(text, font);
                if (text != row[i]) set.cells.Replace(r, i, std::move(text));
            }
        }
    }
    return true;
}

bool ReadCleoSet(const std::string& path, const TextSetOptions& options, const char* command,
                 TextSet& set, std::string& problem) {
    const host::GameDescription& game = *options.game;
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        problem = ShownPath(path) + ": cannot be read";
        return false;
    }
    std::optional<encoding::FontTable> table;
    if (!FontTableOfOption(options.fontTable.value_or("on"), game, command, table, problem)) {
        return false;
    }
    std::optional<encoding::FontText> letters;
    if (table) letters.emplace(*table, CodeUnitsOf(game));
    const auto entries =
        sources::ParseCleoText(bytes, game.textsAreBytes ? sources::UnmarkedCleoBytes::AnsiCodePage
                                                         : sources::UnmarkedCleoBytes::ByteValues);
    // The texts of a CLEO file stand beside those of the main table; its column is named after
    // the file, as a GXT file's is.
    const std::string folder = FolderOf(path);
    // The language column is named from the file's name, the way a GXT file's column is named.
    std::string language = gxt::LanguageNameOf(path.substr(folder.size()));
    set.cells.headerFound = true;
    set.cells.header = {u"Table", u"KeyHash", u"KeyName", encoding::DecodeUtf8(language)};
    for (const sources::CleoTextEntry& e : entries) {
        std::u16string key(e.key.begin(), e.key.end());
        std::u16string hash;
        // A key hash is filled only for San Andreas; the other games leave the KeyHash cell empty.
        if (game.game == host::Game::SA) {
            const std::string text = gxt::FormatKeyHash(host::SanAndreasKeyHash(e.key));
            hash.assign(text.begin(), text.end());
        }
        // Files without a mark hold the font's codes; marked files hold letters.
        std::u16string text = letters && !e.marked ? LettersOf(e.text, *letters) : e.text;
        set.cells.rows.push_back({u"MAIN", set.cells.Keep(std::move(hash)),
                                  set.cells.Keep(std::move(key)), set.cells.Keep(std::move(text))});
        set.cells.lines.push_back(set.cells.rows.size());
    }
    return true;
}

}  // namespace

void ReadCodesInTokens(std::u16string& text, const encoding::FontText& font) {
    // Each pass starts at a '~' and resumes at the token's end. When TokenEnd reaches the text's
    // end, find returns npos and the loop stops.
    for (std::size_t i = text.find(u'~'); i < text.size(); i = text.find(u'~', i)) {
        const std::size_t end = encoding::TokenEnd(text, i);
        for (std::size_t k = i + 1; k < end; ++k) {
            // Only units from 0x80 up are looked at. Such a unit becomes its letter when the font
            // maps it to a nonzero letter below 0x80; any other unit stays as it is.
            if (text[k] < 0x80) continue;
            const char32_t letter = font.LetterOfUnit(text[k]);
            if (letter != 0 && letter < 0x80) text[k] = static_cast<char16_t>(letter);
        }
        i = end;
    }
}

std::u16string LettersOf(std::u16string_view text, const encoding::FontText& font) {
    // The whole text is turned into letters first; the units inside tokens are then read as
    // ReadCodesInTokens does.
    std::u16string letters = font.ToLetters(text);
    ReadCodesInTokens(letters, font);
    return letters;
}

// Returns 0 when no language column matches. Column 0 is Table, never a language, so callers can
// take 0 as "not found".
std::size_t TextSet::LanguageColumn(std::u16string_view name) const {
    const std::u16string wanted = sources::NormaliseHeaderName(name);
    for (std::size_t column : languages) {
        if (sources::NormaliseHeaderName(cells.header[column]) == wanted) return column;
    }
    return 0;
}

// A column past the header gives an empty name, not an error.
std::string TextSet::ColumnName(std::size_t column) const {
    return column < cells.header.size() ? encoding::EncodeUtf8(cells.header[column])
                                        : std::string();
}

// The attributes must equal kAttributeDirectory exactly; this is not a test of one bit.
bool IsFolder(const std::string& path) {
    return os::FileAttributes(path.c_str()) == os::kAttributeDirectory;
}

bool ReadTextSet(const std::string& path, const TextSetOptions& options, TextSet& set,
                 const char* command, std::string& problem) {
    const host::GameDescription& game = *options.game;
    set.path = path;
    // A missing path fails; a folder is a game folder, and any file that is not .gxt or .fxt is
    // read as CSV.
    const std::uint32_t attributes = os::FileAttributes(path.c_str());
    if (attributes == os::kInvalidAttributes) {
        problem = ShownPath(path) + ": no such file or folder";
        return false;
    }
    if (attributes == os::kAttributeDirectory) {
        set.kind = TextSetKind::GameFolder;
    } else if (EndsWithNoCase(path, ".gxt")) {
        set.kind = TextSetKind::GxtFile;
    } else if (EndsWithNoCase(path, ".fxt")) {
        set.kind = TextSetKind::CleoText;
    } else {
        set.kind = TextSetKind::Csv;
    }
    switch (set.kind) {
        case TextSetKind::GameFolder:
        case TextSetKind::GxtFile:
            if (!ReadGxtSet(path, options, command, set, problem)) return false;
            break;
        case TextSetKind::CleoText:
            if (!ReadCleoSet(path, options, command, set, problem)) return false;
            break;
        case TextSetKind::Csv: {
            // The file's bytes are kept in set.bytes, and the cells are parsed from them there.
            if (!ReadWholeFile(path, set.bytes)) {
                problem = ShownPath(path) + ": cannot be read";
                return false;
            }
            // A CSV's font table defaults to "off"; when one is given, it is kept in set.codes.
            std::optional<encoding::FontTable> table;
            if (!FontTableOfOption(options.fontTable.value_or("off"), game, command, table,
                                   problem)) {
                return false;
            }
            if (table) set.codes.emplace(*table, CodeUnitsOf(game));
            set.cells = sources::ReadCsvCells(set.bytes, sources::CsvLineBreak(game.game));
            // Only the CSV needs this test: the catalogue and the CLEO reader both produce a
            // header.
            if (!set.cells.headerFound) {
                problem = ShownPath(path) + ": no header row (Table, KeyHash, KeyName, languages)";
                return false;
            }
            break;
        }
    }
    const std::vector<std::u16string>& header = set.cells.header;
    // Companion columns after KeyName are left out of the languages.
    for (std::size_t i = kFirstLanguageColumn; i < header.size(); ++i) {
        if (!sources::IsCompanionColumn(header[i])) set.languages.push_back(i);
    }
    // The original is the american column, else the first language column. A header with no
    // language column fails.
    set.original = set.LanguageColumn(u"american");
    if (set.original == 0 && !set.languages.empty()) set.original = set.languages.front();
    if (set.original == 0) {
        problem = ShownPath(path) + ": no language column (the header has " +
                  std::to_string(header.size()) + " fields)";
        return false;
    }
    // Keys are one per row, in the rows' order, so a key's index is its row's index.
    set.keys.reserve(set.cells.rows.size());
    for (const std::vector<std::u16string_view>& row : set.cells.rows) {
        set.keys.push_back(sources::KeyOfCells(row, game.game));
    }
    return true;
}

std::vector<std::u16string> ShippedLanguages(const TextSet& set) {
    std::vector<std::u16string> names;
    // A CSV or CLEO set names no shipped languages; only a game folder or a GXT file does, from
    // its language columns.
    if (set.kind == TextSetKind::Csv || set.kind == TextSetKind::CleoText) return names;
    for (std::size_t column : set.languages) {
        names.push_back(sources::NormaliseHeaderName(set.cells.header[column]));
    }
    return names;
}

}  // namespace glossmill::tool
