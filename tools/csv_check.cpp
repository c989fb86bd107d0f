#include "csv_check.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>

#include "commands.h"
#include "csv_file_check.h"
#include "csv_header_check.h"
#include "encoding/composition.h"
#include "encoding/font_text.h"
#include "encoding/utf8.h"
#include "game/key_hash.h"
#include "gxt/gxt_reader.h"
#include "name_characters.h"
#include "sources/csv_reader.h"
#include "sources/csv_scan.h"
#include "sources/csv_unquote.h"
#include "sources/language_columns.h"
#include "text_check.h"
#include "unicode_names.h"

namespace glossmill::tool {
namespace {

// III and Vice City keep 8 bytes of a key.
constexpr std::size_t kStoredKeyBytes = 8;
// San Andreas counts the keys of a table in 16 bits; the keys after the first 65,535 of a table
// are left out of it.
constexpr std::size_t kMaxKeysSA = 0xFFFF;
constexpr std::size_t kFirstLanguageColumn = 3;

std::string Utf8(std::u16string_view text) {
    return encoding::EncodeUtf8(text);
}

// A cell a spreadsheet wrote in place of a text it took for a formula: its error value, as
// Excel writes it in English, German, French, Spanish and Italian (Microsoft's localised error
// names), or LibreOffice's "Err:" and a number.
bool IsSpreadsheetError(std::u16string_view cell) {
    static constexpr std::u16string_view kErrorValues[] = {
        // English (and LibreOffice in every language)
        u"#NAME?", u"#VALUE!", u"#REF!", u"#DIV/0!", u"#N/A", u"#NUM!", u"#NULL!",
        // German
        u"#WERT!", u"#BEZUG!", u"#NV", u"#ZAHL!", u"#NULL!",
        // French
        u"#VALEUR!", u"#NOM?", u"#NOMBRE!", u"#NUL!",
        // Spanish
        u"#¡VALOR!", u"#¿NOMBRE?", u"#¡REF!", u"#¡DIV/0!", u"#¡NUM!", u"#¡NULO!",
        // Italian
        u"#VALORE!", u"#NOME?", u"#RIF!", u"#N/D", u"#NULLO!"};
    if (cell.substr(0, 4) == u"Err:") return true;
    for (std::u16string_view error : kErrorValues) {
        if (cell == error) return true;
    }
    return false;
}

// A cell of spaces (or tabs) alone.
bool IsBlank(std::u16string_view cell) {
    return !cell.empty() && cell.find_first_not_of(u" \t") == std::u16string_view::npos;
}

std::string Narrow(std::u16string_view key) {
    std::string out;
    for (char16_t u : key) out.push_back(static_cast<char>(u & 0xFF));
    return out;
}

// San Andreas: a key as the plug-in turns it into a key hash (one written as its hash is that
// hash).
std::uint32_t HashOf(std::u16string_view key) {
    const auto written = host::ParseKeyHash(key);
    return written ? written->value : host::SanAndreasKeyHash(Narrow(key).c_str());
}

// The line of the text's first character beyond ASCII; 1 when there is none.
std::size_t FirstLineBeyondAscii(std::u16string_view text) {
    const auto beyond =
        std::find_if(text.begin(), text.end(), [](char16_t u) { return u >= 0x80; });
    return 1 + static_cast<std::size_t>(std::count(text.begin(), beyond, u'\n'));
}

// One data row: where it starts, its text as it stands in the file and its fields, as the reader
// splits them.
struct Row {
    std::size_t line = 0;
    std::u16string_view raw;
    std::vector<sources::csv::RawField> rawFields;
    std::vector<std::u16string> fields;
};

// The data rows of the decoded text, found by the reader's own row scanner (so that quoted
// fields over line breaks make one row), each with the line of the file where it starts.
std::vector<Row> DataRows(std::u16string_view content, std::size_t start, char16_t separator,
                          std::u16string_view lineBreak) {
    std::vector<Row> rows;
    const std::size_t noColumns[sources::csv::RowFields::kTextColumns] = {};
    sources::csv::RowScanner scanner(content, start, separator, noColumns);
    std::vector<sources::csv::RawField> fields;
    std::size_t line = 1, counted = 0;
    while (scanner.NextRow(fields)) {
        const std::size_t rowStart =
            static_cast<std::size_t>(fields[0].raw.data() - content.data());
        line += static_cast<std::size_t>(
            std::count(content.begin() + counted, content.begin() + rowStart, u'\n'));
        counted = rowStart;
        std::u16string_view raw = content.substr(rowStart, scanner.Position() - rowStart);
        if (!raw.empty() && raw.back() == u'\n') raw.remove_suffix(1);
        raw = sources::csv::WithoutFinalCarriageReturn(raw);
        Row row{line, raw, fields, {}};
        for (const sources::csv::RawField& field : fields) {
            row.fields.push_back(sources::csv::FieldValue(field, lineBreak));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// The column of the header named `name` as header names are compared, or 0.
std::size_t ColumnNamed(const std::vector<std::u16string>& header, std::u16string_view name) {
    const std::u16string wanted = sources::NormaliseHeaderName(name);
    for (std::size_t i = kFirstLanguageColumn; i < header.size(); ++i) {
        if (sources::NormaliseHeaderName(header[i]) == wanted) return i;
    }
    return 0;
}

// Builds a message piece by piece as DescribeColumnChoice writes it.
struct MessageText {
    std::string text;
    MessageText& operator<<(std::string_view s) {
        text += s;
        return *this;
    }
    MessageText& operator<<(std::u16string_view s) {
        text += Utf8(s);
        return *this;
    }
    MessageText& operator<<(std::size_t n) {
        text += std::to_string(n);
        return *this;
    }
};

class CsvChecker {
public:
    CsvChecker(const CsvCheckOptions& options, CsvCheckResult& result)
        : options_(options),
          game_(options.letters.game),
          result_(result),
          problems_(result.problems) {
        if (options.gameOriginals && options.letters.table) {
            codes_.emplace(*options.letters.table, game_ == host::Game::SA
                                                       ? encoding::CodePage1252Units()
                                                       : encoding::SameValueUnits());
        }
    }

    void Run(std::string_view bytes) {
        const std::string empty = EmptyFileContent(bytes);
        if (!empty.empty()) {
            Add(0, true, "the file " + EmptyFileMessage(empty));
            return;
        }
        sources::CsvReadReport decoding;
        const std::u16string content = sources::DecodeCsvContent(bytes, &decoding);
        ReportStrayBytes(decoding, content);
        const sources::CsvHeader header = sources::ReadCsvHeader(content);
        header_ = header.cells;
        separator_ = header.separator;
        const std::size_t dataStart = header.dataRowsStart;
        headerLine_ = static_cast<std::size_t>(
            std::count(content.begin(), content.begin() + dataStart, u'\n'));
        // A header row that ends the file without a line feed.
        if (dataStart == content.size() && (content.empty() || content.back() != u'\n')) {
            ++headerLine_;
        }
        // Nothing the game could read: the rows are not worth checking.
        const std::vector<CheckProblem> head = CheckFileHead(content, header, headerLine_);
        if (!head.empty()) {
            problems_.insert(problems_.end(), head.begin(), head.end());
            return;
        }
        if (!ChooseColumns()) return;
        for (const HeaderProblem& p : CheckHeaderNames(header_, options_.languageColumnSetting)) {
            Add(headerLine_, p.error, p.message, p.column);
        }
        if (!options_.letters.Letters().FontKnown()) Note(0, CommunityFontNote());
        originalColumn_ = ColumnNamed(header_, u"american");
        if (originalColumn_ == 0) originalColumn_ = ColumnNamed(header_, u"english");
        // Cells as the game gets them: a line break in a cell is ~n~ or a space.
        const std::vector<Row> rows =
            DataRows(content, dataStart, separator_, sources::CsvLineBreak(game_));
        result_.rows = rows.size();
        for (const Row& row : rows) CheckRow(row);
        ReportTooManyKeys();
        SummariseUnreadColumns();
        std::stable_sort(problems_.begin(), problems_.end(),
                         [](const CheckProblem& a, const CheckProblem& b) {
                             return a.line != b.line ? a.line < b.line : a.column < b.column;
                         });
    }

private:
    std::string SeparatorName() const {
        return separator_ == u'\t' ? "tab" : separator_ == u';' ? "semicolon" : "comma";
    }

    // A file without a mark: where bytes that are not UTF-8 lie, and how they are read.
    void ReportStrayBytes(const sources::CsvReadReport& decoding, std::u16string_view content) {
        const std::string codePage = std::to_string(decoding.codePage);
        const std::size_t shown =
            std::min(decoding.strayLines, sources::CsvReadReport::kStrayLinesKept);
        if (decoding.encoding == sources::CsvReadReport::Encoding::Ansi) {
            Add(FirstLineBeyondAscii(content), false,
                "the file has no byte order mark and no UTF-8 letter: it is read in the ANSI "
                "code page (here " +
                    codePage + "), which may not hold every letter (save it as UTF-8 or UTF-16)");
            return;
        }
        if (decoding.strayBytes == 0) return;
        for (std::size_t i = 0; i < shown; ++i) {
            Add(decoding.strayLineNumbers[i], false,
                "a byte here is not UTF-8, unlike the rest of the file: it is read on its own in "
                "the ANSI code page (here " +
                    codePage + "); retype the letter and save the file as UTF-8");
        }
        if (decoding.strayLines > shown) {
            Add(decoding.strayLineNumbers[shown - 1], false,
                Counted(decoding.strayLines - shown, "more line", "more lines") +
                    " after this one " + (decoding.strayLines - shown == 1 ? "holds" : "hold") +
                    " bytes that are not UTF-8");
        }
    }

    void Add(std::size_t line, bool error, std::string message, std::size_t column = 0) {
        problems_.push_back({line, error, std::move(message), false, column});
    }

    void Note(std::size_t line, std::string message) {
        problems_.push_back({line, false, std::move(message), true, 0});
    }

    // The columns whose cells are checked; false when the one asked for is not there.
    bool ChooseColumns() {
        const std::u16string& setting = options_.languageColumnSetting;
        const sources::LanguageColumns settingChoice =
            sources::ChooseLanguageColumns(header_, 0, setting);
        if (!sources::NormaliseHeaderName(setting).empty() &&
            settingChoice.choice == sources::ColumnChoice::NameMissing) {
            // The same words as the plug-in's log, from the same decision.
            MessageText text;
            sources::DescribeColumnChoice(
                text, {settingChoice.choice, settingChoice.chosen, header_[settingChoice.chosen],
                       header_.size(), setting});
            Add(headerLine_, true, text.text);
        }
        if (!options_.language.empty()) {
            const std::size_t column = ColumnNamed(header_, options_.language);
            if (column == 0) {
                Add(headerLine_, true, "the header has no column " + Utf8(options_.language));
                return false;
            }
            columns_.push_back(column);
        } else if (options_.languageNumber) {
            const std::size_t column =
                sources::ChooseLanguageColumns(header_, *options_.languageNumber, setting).chosen;
            if (column != 0) columns_.push_back(column);
        } else {
            columns_ = sources::ColumnsReadInAnyLanguage(header_, setting);
            for (std::size_t i = kFirstLanguageColumn; i < header_.size(); ++i) {
                if (sources::IsCompanionColumn(header_[i])) continue;
                if (std::find(columns_.begin(), columns_.end(), i) == columns_.end()) {
                    unread_[i] = {};
                }
            }
        }
        for (std::size_t column : columns_) {
            result_.columnsRead.push_back(Utf8(header_[column]));
        }
        return true;
    }

    // Lines inside a quoted field that look like rows of their own (a table name the file uses,
    // then the key columns and a text): a quote that ran away and took them into one cell.
    void CheckRunawayQuotes(const Row& row) {
        for (const sources::csv::RawField& field : row.rawFields) {
            if (!field.quoted || field.raw.find(u'\n') == std::u16string_view::npos) continue;
            const std::size_t start = static_cast<std::size_t>(field.raw.data() - row.raw.data());
            const std::size_t openLine =
                row.line + static_cast<std::size_t>(
                               std::count(row.raw.begin(), row.raw.begin() + start, u'\n'));
            // Where the quoting ends: the line of the last quote that switched it off.
            bool inQuotes = true;
            std::size_t line = openLine, closeLine = 0;
            std::size_t firstRowLike = 0, lastRowLike = 0;
            std::size_t lineStart = std::u16string_view::npos;
            const auto lineEnded = [&](std::size_t end) {
                if (lineStart == std::u16string_view::npos) return;
                std::u16string_view text = sources::csv::WithoutFinalCarriageReturn(
                    field.raw.substr(lineStart, end - lineStart));
                if (LooksLikeRow(text)) {
                    if (firstRowLike == 0) firstRowLike = line;
                    lastRowLike = line;
                }
            };
            for (std::size_t i = 1; i < field.raw.size(); ++i) {
                const char16_t u = field.raw[i];
                if (u == u'"') {
                    if (inQuotes && i + 1 < field.raw.size() && field.raw[i + 1] == u'"') {
                        ++i;
                    } else {
                        inQuotes = !inQuotes;
                        if (!inQuotes) closeLine = line;
                    }
                } else if (u == u'\n') {
                    lineEnded(i);
                    ++line;
                    lineStart = i + 1;
                }
            }
            lineEnded(field.raw.size());
            if (firstRowLike == 0) continue;
            const std::size_t last = closeLine > openLine ? closeLine : line;
            const std::string inside =
                last - 1 > openLine + 1
                    ? "lines " + std::to_string(openLine + 1) + "–" + std::to_string(last - 1)
                    : "line " + std::to_string(openLine + 1);
            Add(openLine, true,
                "the quote opened on line " + std::to_string(openLine) +
                    (inQuotes ? " never closes" : " closes on line " + std::to_string(closeLine)) +
                    "; " + inside + (last - 1 > openLine + 1 ? " are" : " is") +
                    " inside one cell, though line " + std::to_string(firstRowLike) +
                    " looks like a row of its own (a quote left open?)");
        }
    }

    bool LooksLikeRow(std::u16string_view line) const {
        const std::vector<std::u16string> fields = sources::SplitCsvLine(line, separator_);
        if (fields.size() < kFirstLanguageColumn + 1) return false;
        return fields[0] == u"MAIN" || tables_.count(fields[0]) != 0;
    }

    void CheckRow(const Row& row) {
        CheckRunawayQuotes(row);
        const std::vector<std::u16string>& fields = row.fields;
        const std::size_t count = fields.size();
        if (!columns_.empty() && count <= columns_.back()) {
            std::string lacking;
            for (std::size_t column : columns_) {
                if (column < count) continue;
                lacking += (lacking.empty() ? "" : ", ") + Utf8(header_[column]);
            }
            Add(row.line, true,
                "the row has " + std::to_string(count) + " fields, the language columns need " +
                    std::to_string(columns_.back() + 1) +
                    (count <= columns_.front()
                         ? std::string(": the game never reads it")
                         : ": the game skips it in the columns it lacks (" + lacking + ")"));
            if (count <= columns_.front()) return;
        }
        if (count > header_.size()) {
            Add(row.line, true,
                "the row has " + std::to_string(count) + " fields, the header " +
                    std::to_string(header_.size()) + ": an unquoted " + SeparatorName() +
                    " moves the texts after it to the wrong columns");
        }
        const std::u16string& table = fields[0];
        if (table != u"MAIN" && sources::NormaliseHeaderName(table) == u"main") {
            Add(row.line, true,
                "table '" + Utf8(table) + "' is not the main table (only MAIN, in capitals, is)");
        } else {
            CheckTableName(row.line, table);
        }
        if (count > 2) CheckKey(row.line, table, fields[1], fields[2]);
        const std::u16string* original = nullptr;
        std::optional<TextFacts> originalFacts;
        if (originalColumn_ != 0 && originalColumn_ < count && !fields[originalColumn_].empty()) {
            original = &fields[originalColumn_];
        }
        // The original column against the game's own text of the same key.
        gameOriginal_ = nullptr;
        if (options_.gameOriginals && count > 2) {
            const std::u16string& key =
                game_ == host::Game::SA && fields[2].empty() ? fields[1] : fields[2];
            const auto at =
                options_.gameOriginals->find(OriginalTextKey(Utf8(table), KeptKey(game_, key)));
            if (at != options_.gameOriginals->end()) gameOriginal_ = &at->second;
        }
        for (std::size_t column : columns_) {
            if (column < count)
                CheckCell(row.line, fields[column], column, original, originalFacts);
        }
        CheckCompanions(row, original);
        for (auto& [column, counts] : unread_) {
            if (column >= count) continue;
            const std::size_t before = problems_.size();
            CheckCell(row.line, fields[column], column, original, originalFacts);
            for (std::size_t i = before; i < problems_.size(); ++i) {
                (problems_[i].error ? counts.errors : counts.warnings)++;
            }
            problems_.resize(before);
        }
    }

    // A table name no script can name: its rows are never shown. A mark or another invisible
    // character before MAIN (a pasted or joined file) makes a mission table of the main rows.
    void CheckTableName(std::size_t line, const std::u16string& table) {
        const std::vector<char32_t> outside = CharactersOutside(table, NameRuleOf(game_));
        if (outside.empty()) return;
        std::u16string visible;
        for (char16_t u : table) {
            if (!IsInvisibleCharacter(u)) visible.push_back(u);
        }
        if (visible == u"MAIN") {
            Add(line, true,
                "the table name holds " + NamedCharacters(outside) +
                    " before or inside MAIN (a pasted or joined file?): the row goes to a table "
                    "the game never loads, and its texts are never shown");
            return;
        }
        Add(line, true,
            "table name '" + PrintableText(table) + "' holds " + NamedCharacters(outside) +
                ", which the game's scripts cannot name: its texts are never shown");
    }

    // The companions of each translated column: a translation to review is worth a note; one
    // marked translated whose original has changed since (its @source differs) a warning.
    void CheckCompanions(const Row& row, const std::u16string* original) {
        const std::vector<std::u16string>& fields = row.fields;
        for (std::size_t column = kFirstLanguageColumn; column < header_.size(); ++column) {
            if (sources::IsCompanionColumn(header_[column])) continue;
            const std::size_t stateColumn =
                sources::CompanionColumn(header_, column, sources::Companion::State);
            const std::size_t sourceColumn =
                sources::CompanionColumn(header_, column, sources::Companion::Source);
            if (stateColumn == 0 && sourceColumn == 0) continue;
            const std::u16string empty;
            const std::u16string& state =
                stateColumn < fields.size() && stateColumn != 0 ? fields[stateColumn] : empty;
            const std::u16string& source =
                sourceColumn < fields.size() && sourceColumn != 0 ? fields[sourceColumn] : empty;
            const std::string name = Utf8(header_[column]);
            const std::string key =
                fields.size() > 2 ? Utf8(fields[2].empty() ? fields[1] : fields[2]) : std::string();
            if (state == u"review") {
                Note(row.line, "key " + key + " in column " + name + " is marked review");
            } else if (state == u"translated") {
                if (!source.empty() && original && *original != source) {
                    Add(row.line, false,
                        "key " + key + " in column " + name +
                            " is marked translated, but its original changed since: " +
                            Utf8(header_[sourceColumn]) + " holds \"" + Utf8(source) +
                            "\", the original is \"" + Utf8(*original) + "\"",
                        sourceColumn);
                }
            } else if (!state.empty() && state != u"untranslated" && state != u"keep") {
                Add(row.line, false,
                    "'" + Utf8(state) + "' in column " + Utf8(header_[stateColumn]) +
                        " is no state (translated, review, untranslated, keep)",
                    stateColumn);
            }
        }
    }

    void CheckKey(std::size_t line, const std::u16string& table, const std::u16string& keyHash,
                  const std::u16string& keyName) {
        const bool spaceAtEnd =
            !keyName.empty() && (keyName.front() == u' ' || keyName.front() == u'\t' ||
                                 keyName.back() == u' ' || keyName.back() == u'\t');
        if (spaceAtEnd) {
            Add(line, true,
                "KeyName '" + Utf8(keyName) +
                    "' has a space at an end: it is part of the key, which the game never asks "
                    "for",
                2);
        }
        // A key written as its hash is no name.
        const std::u16string_view name = !keyName.empty() ? std::u16string_view(keyName)
                                         : game_ == host::Game::SA && !host::ParseKeyHash(keyHash)
                                             ? std::u16string_view(keyHash)
                                             : std::u16string_view();
        std::u16string_view inner = name;
        if (spaceAtEnd) {
            while (!inner.empty() && (inner.front() == u' ' || inner.front() == u'\t'))
                inner.remove_prefix(1);
            while (!inner.empty() && (inner.back() == u' ' || inner.back() == u'\t'))
                inner.remove_suffix(1);
        }
        const std::vector<char32_t> outside = CharactersOutside(inner, NameRuleOf(game_));
        if (!outside.empty()) {
            const bool sa = game_ == host::Game::SA;
            Add(line, true,
                "key '" + PrintableText(name) + "' holds " + NamedCharacters(outside) +
                    ", which the game's scripts cannot name (" +
                    (sa ? "its key names are ASCII letters, digits and _"
                        : "its keys are ASCII letters, digits and punctuation") +
                    "): the game never asks for this key",
                keyName.empty() ? 1 : 2);
        }
        TableKeys& keys = tables_[table];
        if (game_ == host::Game::SA) {
            const std::u16string& key = keyName.empty() ? keyHash : keyName;
            const std::uint32_t hash = HashOf(key);
            const auto writtenHash = host::ParseKeyHash(keyHash);
            if (!keyName.empty() && writtenHash && writtenHash->value != hash) {
                Add(line, true,
                    "KeyName " + Utf8(keyName) + " has the hash " + gxt::FormatKeyHash(hash) +
                        ", not the row's KeyHash " + Utf8(keyHash) +
                        ": the name wins, so the text goes to another key");
            }
            const auto keyAsHash = host::ParseKeyHash(key);
            if (keyAsHash && !keyAsHash->exact) {
                Add(line, false,
                    "key " + Utf8(key) + " is read as the key hash " + gxt::FormatKeyHash(hash) +
                        ": only the hexadecimal digits after 0x count, up to the first other "
                        "character, and a value beyond 32 bits is 0xFFFFFFFF",
                    keyName.empty() ? 1 : 2);
            }
            // Named by its name where the row has one; two names of one hash are one key.
            const std::string shown = keyAsHash ? gxt::FormatKeyHash(hash) : Utf8(key);
            const std::string hashNote =
                keyAsHash ? std::string() : " (key hash " + gxt::FormatKeyHash(hash) + ")";
            Remember(keys, gxt::FormatKeyHash(hash), shown, table, line, hashNote);
            return;
        }
        std::string stored = KeptKey(game_, keyName);
        if (Narrow(keyName).substr(0, Narrow(keyName).find('\0')).size() > kStoredKeyBytes) {
            Add(line, true,
                "key " + Utf8(keyName) + " is longer than 8 characters: the game keeps " + stored);
        }
        Remember(keys, stored, stored, table, line);
    }

    struct TableKeys {
        std::unordered_map<std::string, std::size_t> firstLine;  // key as kept -> its first row
        std::size_t leftOut = 0;                                 // keys past San Andreas's count
        std::size_t firstLeftOut = 0;                            // the line of the first of them
    };

    void Remember(TableKeys& keys, const std::string& kept, const std::string& shown,
                  const std::u16string& table, std::size_t line, const std::string& hashNote = {}) {
        if (game_ == host::Game::SA && keys.firstLine.size() >= kMaxKeysSA &&
            !keys.firstLine.count(kept)) {
            if (keys.leftOut++ == 0) keys.firstLeftOut = line;
        }
        auto [at, inserted] = keys.firstLine.emplace(kept, line);
        if (!inserted) {
            Add(line, true,
                "key " + TableKey(Utf8(table), shown, game_) + hashNote + " is already at line " +
                    std::to_string(at->second) + ": the first row wins, this one is left out");
        } else {
            result_.keys.push_back({table, kept, shown, line});
        }
    }

    void ReportTooManyKeys() {
        for (const auto& [table, keys] : tables_) {
            if (keys.leftOut == 0) continue;
            Add(keys.firstLeftOut, true,
                "table " + Utf8(table) + " has " + WithThousands(keys.firstLine.size()) +
                    " keys, San Andreas counts at most " + WithThousands(kMaxKeysSA) +
                    " in a table: the " + WithThousands(keys.leftOut) +
                    " new keys from this row on are left out");
        }
    }

    // The columns the game never reads: one line each, with what their cells hold.
    void SummariseUnreadColumns() {
        for (const auto& [column, counts] : unread_) {
            const std::string name = Utf8(header_[column]);
            if (counts.errors + counts.warnings == 0) continue;
            Note(headerLine_, "column " + name + " is never read with these settings: its " +
                                  Counted(counts.errors, "error", "errors") + " and " +
                                  Counted(counts.warnings, "warning", "warnings") +
                                  " are not listed (--language " +
                                  Utf8(sources::NormaliseHeaderName(header_[column])) +
                                  " lists them)");
        }
    }

    // Whether an original cell holds the game's own text of its key, as the key catalogue
    // writes it (letters through the font table, or the codes themselves).
    bool IsGameOriginal(const std::u16string& cell) const {
        if (!gameOriginal_) return false;
        if (cell == *gameOriginal_) return true;
        // Both ways: a file that mixes font codes with code page 1252 letters (ó as 0xA6 and as
        // 0xF3) is written by the catalogue as letters that go back to the font's codes only.
        return codes_ && (codes_->ToCodes(cell) == *gameOriginal_ ||
                          codes_->ToLetters(*gameOriginal_) == cell);
    }

    void CheckCell(std::size_t line, const std::u16string& whole, std::size_t column,
                   const std::u16string* original, std::optional<TextFacts>& originalFacts) {
        // The game's own text, untouched: what it does, the game did before.
        if (column == originalColumn_ && IsGameOriginal(whole)) return;
        const std::string where = " in column " + Utf8(header_[column]);
        // The game's texts end at a NUL: only what stands before it is shown, and checked.
        const std::size_t nul = whole.find(u'\0');
        if (nul != std::u16string::npos) {
            Add(line, true,
                "the text holds a NUL character after '" + PrintableText(whole.substr(0, nul)) +
                    "': the game's text ends there, and '" + PrintableText(whole.substr(nul + 1)) +
                    "' is never shown" + where,
                column);
        }
        const std::u16string cell = whole.substr(0, nul);
        std::u16string visible;
        for (char16_t u : cell) {
            if (!IsInvisibleCharacter(u)) visible.push_back(u);
        }
        if (visible.size() != cell.size()) ReportInvisible(line, cell, column, where);
        if (IsSpreadsheetError(cell)) {
            Add(line, true,
                "'" + Utf8(cell) + "'" + where +
                    " is a spreadsheet's error value, not a text (the cell was taken for a "
                    "formula: import the columns as text)",
                column);
        } else if (!cell.empty() && cell[0] == u'=') {
            Add(line, false,
                "'" + Utf8(cell) + "'" + where +
                    " starts with '=': a spreadsheet that does not import the columns as text "
                    "turns it into a formula",
                column);
        }
        if (IsBlank(cell)) {
            CheckBlank(line, cell, column, original, where);
        } else if (!cell.empty() && (cell.back() == u' ' || cell.back() == u'\t')) {
            Add(line, false, "trailing space" + where, column);
        }
        for (LetterProblem& problem : FindLetterProblems(visible, options_.letters, where)) {
            AddProblem(line, problem, column);
        }
        // The game gets the letters composed: the tokens, lengths and widths are theirs.
        const std::u16string text = encoding::Composed(cell);
        TextFont font{options_.letters.table ? &*options_.letters.table : nullptr,
                      options_.letters.mapFile, RunWidthRule::Language};
        const TextFont originalFont = font;
        // The german column is read when the game's language is German, unless LanguageColumn
        // picks a column whatever the language.
        if (sources::NormaliseHeaderName(header_[column]) == u"german" &&
            sources::NormaliseHeaderName(options_.languageColumnSetting).empty()) {
            font.runs = RunWidthRule::GermanLanguage;
        }
        const TextFacts facts = AnalyseText(text, game_, font);
        const TextFacts* against = nullptr;
        std::optional<TextFacts> gameFacts;
        if (original && column != originalColumn_ && !cell.empty()) {
            if (!originalFacts) {
                originalFacts = AnalyseText(encoding::Composed(*original), game_, originalFont);
            }
            against = &*originalFacts;
        } else if (column == originalColumn_ && gameOriginal_) {
            // The game's texts are font codes: no table applies to them.
            gameFacts = AnalyseText(*gameOriginal_, game_, {nullptr, false, font.runs});
            against = &*gameFacts;
        }
        const TextRole role =
            column == originalColumn_ ? TextRole::Original : TextRole::Translation;
        for (LetterProblem& p : CheckText(text, facts, against, game_, where, role)) {
            AddProblem(line, p, column);
        }
    }

    void AddProblem(std::size_t line, LetterProblem& p, std::size_t column) {
        problems_.push_back({line, p.error, std::move(p.message), p.note, column});
    }

    // A cell of spaces alone: the game shows nothing. Told when the text it stands for is not
    // blank too: the row's original, or for the original itself the game's own text (a
    // catalogue writes the game's blank texts as they are).
    void CheckBlank(std::size_t line, const std::u16string& cell, std::size_t column,
                    const std::u16string* original, const std::string& where) {
        const std::u16string* against = column == originalColumn_ ? gameOriginal_ : original;
        if (!against || IsBlank(*against) || against->empty()) return;
        Add(line, false,
            "blank: the game shows nothing for the " + std::to_string(cell.size()) +
                (cell.size() == 1 ? " space" : " spaces") + where + " (the original is a text)",
            column);
    }

    // Characters that show nothing, pasted in with a text: what the game draws for each.
    void ReportInvisible(std::size_t line, std::u16string_view cell, std::size_t column,
                         const std::string& where) {
        std::string drawn;
        for (char32_t c : InvisibleCharacters(cell)) {
            std::u16string typed;
            encoding::AppendUtf16(c, typed);
            const std::vector<core::LetterChange> changes =
                options_.letters.Letters().Changes(typed, core::TypedText::Letters);
            const std::string as = changes.empty()        ? " unchanged"
                                   : changes.front().lost ? " as ?"
                                   : changes.front().drawn.empty()
                                       ? " as nothing"
                                       : " as " + Utf8(changes.front().drawn);
            drawn += (drawn.empty() ? "" : ", ") + CodeAndName(c) + as;
        }
        Add(line, false,
            "the text holds characters that show nothing where it is typed (pasted from a web "
            "page or a word processor?); the game draws " +
                drawn + where,
            column);
    }

    struct Counts {
        std::size_t errors = 0;
        std::size_t warnings = 0;
    };

    const CsvCheckOptions& options_;
    const host::Game game_;
    CsvCheckResult& result_;
    std::vector<CheckProblem>& problems_;
    std::vector<std::u16string> header_;
    std::size_t headerLine_ = 0;
    char16_t separator_ = u',';
    std::vector<std::size_t> columns_;              // ascending
    std::map<std::size_t, Counts> unread_;          // columns the game never reads
    std::size_t originalColumn_ = 0;                // american, else english; 0: none
    const std::u16string* gameOriginal_ = nullptr;  // the game's own text of the row's key
    std::optional<encoding::FontText> codes_;       // letters to the codes the game's texts hold
    std::map<std::u16string, TableKeys> tables_;
};

}  // namespace

std::string KeptKey(host::Game game, std::u16string_view key) {
    if (game == host::Game::SA) return gxt::FormatKeyHash(HashOf(key));
    // The bytes the game's entry keeps: the low byte of each unit, up to a 0, at most 8.
    std::string stored = Narrow(key);
    stored.resize(std::min({stored.find('\0'), stored.size(), kStoredKeyBytes}));
    return stored;
}

CsvCheckResult CheckCsv(std::string_view bytes, const CsvCheckOptions& options) {
    CsvCheckResult result;
    CsvChecker(options, result).Run(bytes);
    return result;
}

}  // namespace glossmill::tool
