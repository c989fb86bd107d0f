#include "csv_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "encoding/utf8.h"
#include "game/key_hash.h"
#include "platform/os.h"
#include "sources/csv_reader.h"
#include "sources/csv_scan.h"
#include "sources/language_columns.h"
#include "text/key_array.h"

namespace glossmill::tool {
namespace {

// III and Vice City keep 8 bytes of a key.
constexpr std::size_t kStoredKeyBytes = 8;
// San Andreas counts the keys of a table in 16 bits; the keys after the first 65,535 of a table
// are left out of it.
constexpr std::size_t kMaxKeysSA = 0xFFFF;
constexpr std::size_t kFirstLanguageColumn = 3;
constexpr std::u16string_view kLanguageNames[] = {u"american", u"english", u"french",
                                                  u"german",   u"italian", u"spanish"};

std::string Utf8(std::u16string_view text) {
    return encoding::EncodeUtf8(text);
}

// A cell a spreadsheet wrote in place of a text it took for a formula: its error value.
bool IsSpreadsheetError(std::u16string_view cell) {
    for (std::u16string_view error : {u"Err:", u"#NAME?", u"#VALUE!", u"#REF!", u"#DIV/0!"}) {
        if (cell.substr(0, error.size()) == error) return true;
    }
    return false;
}

std::string Narrow(std::u16string_view key) {
    std::string out;
    for (char16_t u : key) out.push_back(static_cast<char>(u & 0xFF));
    return out;
}

bool IsHashText(std::u16string_view key) {
    return key.size() >= 3 && key[0] == u'0' && (key[1] == u'x' || key[1] == u'X');
}

// San Andreas: a key as the plug-in turns it into a key hash (a "0x" text is the hash itself).
std::uint32_t HashOf(std::u16string_view key) {
    return IsHashText(key) ? text::KeyValue(key) : host::SanAndreasKeyHash(Narrow(key).c_str());
}

std::string HashText(std::uint32_t hash) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", hash);
    return buf;
}

std::string WithThousands(std::size_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

// The line of the first byte of a file without a mark that is not UTF-8 (the file is then read
// in the ANSI code page); 0 when there is none. A line feed is never part of a UTF-8 sequence, so
// each line is valid or not on its own.
std::size_t FirstLineNotUtf8(std::string_view bytes) {
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 3) == "\xEF\xBB\xBF") return 0;
    std::size_t line = 1;
    for (std::size_t pos = 0; pos < bytes.size(); ++line) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        if (!encoding::IsValidUtf8(bytes.substr(pos, end - pos))) return line;
        pos = end + 1;
    }
    return 0;
}

// One data row: where it starts and its fields, as the reader splits them.
struct Row {
    std::size_t line = 0;
    std::vector<std::u16string> fields;
};

// The data rows of the decoded text, found by the reader's own row scanner (so that quoted
// fields over line breaks make one row), each with the line of the file where it starts.
std::vector<Row> DataRows(std::u16string_view content, std::size_t start, char16_t separator) {
    std::vector<Row> rows;
    const std::size_t noColumns[sources::csv::RowFields::kTextColumns] = {};
    sources::csv::RowScanner scanner(content, start, separator, noColumns);
    sources::csv::RowFields fields;
    std::size_t line = 1, counted = 0;
    while (scanner.Next(fields)) {
        const std::size_t rowStart =
            static_cast<std::size_t>(fields.table.raw.data() - content.data());
        line += static_cast<std::size_t>(
            std::count(content.begin() + counted, content.begin() + rowStart, u'\n'));
        counted = rowStart;
        std::u16string_view raw = content.substr(rowStart, scanner.Position() - rowStart);
        if (!raw.empty() && raw.back() == u'\n') raw.remove_suffix(1);
        raw = sources::csv::WithoutFinalCarriageReturn(raw);
        Row row{line, {}};
        sources::csv::FieldCursor cursor(raw, separator);
        sources::csv::RawField field;
        while (cursor.Next(field)) row.fields.push_back(sources::csv::FieldValue(field));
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
    CsvChecker(const CsvCheckOptions& options, std::vector<CheckProblem>& problems)
        : options_(options), game_(options.letters.game), problems_(problems) {}

    void Run(std::string_view bytes) {
        if (const std::size_t line = FirstLineNotUtf8(bytes)) {
            Add(line, false,
                "the file has no byte order mark and is not UTF-8 from this line on: it is read "
                "in the ANSI code page (here " +
                    std::to_string(os::AnsiCodePage()) +
                    "), which may not hold every letter (save it as UTF-8 or UTF-16)");
        }
        const std::u16string content = sources::DecodeCsvContent(bytes);
        header_ = sources::CsvHeaderRow(content);
        const std::size_t dataStart = sources::CsvDataRowsStart(content, &separator_);
        headerLine_ = static_cast<std::size_t>(
            std::count(content.begin(), content.begin() + dataStart, u'\n'));
        if (!ChooseColumns()) return;
        for (const Row& row : DataRows(content, dataStart, separator_)) CheckRow(row);
        ReportTooManyKeys();
        std::stable_sort(
            problems_.begin(), problems_.end(),
            [](const CheckProblem& a, const CheckProblem& b) { return a.line < b.line; });
    }

private:
    std::string SeparatorName() const {
        return separator_ == u'\t' ? "tab" : separator_ == u';' ? "semicolon" : "comma";
    }

    void Add(std::size_t line, bool error, std::string message) {
        problems_.push_back({line, error, std::move(message)});
    }

    // The columns whose cells are checked; false when the one asked for is not there.
    bool ChooseColumns() {
        bool named = false;
        for (std::size_t i = kFirstLanguageColumn; i < header_.size(); ++i) {
            const std::u16string name = sources::NormaliseHeaderName(header_[i]);
            named |= std::find(std::begin(kLanguageNames), std::end(kLanguageNames), name) !=
                     std::end(kLanguageNames);
        }
        const std::u16string& setting = options_.languageColumnSetting;
        const bool settingFound = !setting.empty() && ColumnNamed(header_, setting) != 0;
        const sources::LanguageColumns settingChoice =
            sources::ChooseLanguageColumns(header_, 0, setting);
        if (settingChoice.choice == sources::ColumnChoice::NameMissing) {
            // The same decision and the same words as the plug-in's log.
            MessageText text;
            sources::DescribeColumnChoice(
                text, {settingChoice.choice, settingChoice.chosen, header_[settingChoice.chosen],
                       header_.size(), setting});
            Add(headerLine_, true, text.text);
        }
        if (!named && !settingFound) {
            Add(headerLine_, true,
                "the header names no language (american, english, french, german, italian, "
                "spanish): the game reads column 4 whatever the language");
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
                sources::ChooseLanguageColumns(header_, *options_.languageNumber,
                                               options_.languageColumnSetting)
                    .chosen;
            if (column != 0) columns_.push_back(column);
        } else {
            for (std::size_t i = kFirstLanguageColumn; i < header_.size(); ++i)
                columns_.push_back(i);
        }
        return true;
    }

    void CheckRow(const Row& row) {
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
        }
        if (count > 2) CheckKey(row.line, table, fields[1], fields[2]);
        for (std::size_t column : columns_) {
            if (column < count) CheckCell(row.line, fields[column], column);
        }
    }

    void CheckKey(std::size_t line, const std::u16string& table, const std::u16string& keyHash,
                  const std::u16string& keyName) {
        TableKeys& keys = tables_[table];
        if (game_ == host::Game::SA) {
            const std::u16string& key = keyName.empty() ? keyHash : keyName;
            const std::uint32_t hash = HashOf(key);
            if (!keyName.empty() && IsHashText(keyHash) && HashOf(keyHash) != hash) {
                Add(line, true,
                    "KeyName " + Utf8(keyName) + " has the hash " + HashText(hash) +
                        ", not the row's KeyHash " + Utf8(keyHash) +
                        ": the name wins, so the text goes to another key");
            }
            const std::string shown =
                IsHashText(key) ? HashText(hash) : Utf8(key) + " (" + HashText(hash) + ")";
            Remember(keys, HashText(hash), shown, table, line);
            return;
        }
        // The bytes the game's entry keeps: the low byte of each unit, up to a 0, at most 8.
        std::string stored = Narrow(keyName);
        stored.resize(std::min(stored.find('\0'), stored.size()));
        if (stored.size() > kStoredKeyBytes) {
            stored.resize(kStoredKeyBytes);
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
                  const std::u16string& table, std::size_t line) {
        if (game_ == host::Game::SA && keys.firstLine.size() >= kMaxKeysSA &&
            !keys.firstLine.count(kept)) {
            if (keys.leftOut++ == 0) keys.firstLeftOut = line;
        }
        auto [at, inserted] = keys.firstLine.emplace(kept, line);
        if (!inserted) {
            Add(line, true,
                "key " + shown + " is already in table " + Utf8(table) + " at line " +
                    std::to_string(at->second) + ": the first row wins, this one is left out");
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

    void CheckCell(std::size_t line, const std::u16string& cell, std::size_t column) {
        const std::string where = " in column " + Utf8(header_[column]);
        if (IsSpreadsheetError(cell)) {
            Add(line, true,
                "'" + Utf8(cell) + "'" + where +
                    " is a spreadsheet's error value, not a text (the cell was taken for a "
                    "formula: import the columns as text)");
        } else if (!cell.empty() && cell[0] == u'=') {
            Add(line, false,
                "'" + Utf8(cell) + "'" + where +
                    " starts with '=': a spreadsheet that does not import the columns as text "
                    "turns it into a formula");
        }
        if (!cell.empty() && (cell.back() == u' ' || cell.back() == u'\t')) {
            Add(line, false, "trailing space" + where);
        }
        if (const auto problem = FindLetterProblem(cell, options_.letters, where)) {
            Add(line, problem->error, problem->message);
        }
        if (std::count(cell.begin(), cell.end(), u'~') % 2 != 0) {
            Add(line, false, "unbalanced ~ token" + where);
        }
    }

    const CsvCheckOptions& options_;
    const host::Game game_;
    std::vector<CheckProblem>& problems_;
    std::vector<std::u16string> header_;
    std::size_t headerLine_ = 0;
    char16_t separator_ = u',';
    std::vector<std::size_t> columns_;  // ascending
    std::map<std::u16string, TableKeys> tables_;
};

}  // namespace

std::vector<CheckProblem> CheckCsv(std::string_view bytes, const CsvCheckOptions& options) {
    std::vector<CheckProblem> problems;
    CsvChecker(options, problems).Run(bytes);
    return problems;
}

}  // namespace glossmill::tool
