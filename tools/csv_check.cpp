#include "csv_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>

#include "encoding/code_page_1252.h"
#include "encoding/utf8.h"
#include "host/key_hash.h"
#include "sources/csv_reader.h"
#include "sources/csv_scan.h"
#include "sources/language_columns.h"
#include "text/key_array.h"

namespace glossmill::tool {
namespace {

// III and Vice City keep 8 bytes of a key.
constexpr std::size_t kStoredKeyBytes = 8;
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

}  // namespace

std::vector<CheckProblem> CheckCsv(std::string_view bytes, host::Game game) {
    std::vector<CheckProblem> problems;
    auto add = [&problems](std::size_t line, bool error, std::string message) {
        problems.push_back({line, error, std::move(message)});
    };
    const std::u16string content = sources::DecodeCsvContent(bytes);
    const std::vector<std::u16string> header = sources::CsvHeaderRow(content);
    const std::size_t dataStart = sources::CsvDataRowsStart(content);
    const std::size_t headerLine =
        static_cast<std::size_t>(std::count(content.begin(), content.begin() + dataStart, u'\n'));

    std::vector<std::size_t> languageColumns;
    for (std::size_t i = 3; i < header.size(); ++i) {
        const std::u16string name = sources::NormaliseHeaderName(header[i]);
        if (std::find(std::begin(kLanguageNames), std::end(kLanguageNames), name) !=
            std::end(kLanguageNames)) {
            languageColumns.push_back(i);
        }
    }
    if (languageColumns.empty()) {
        add(headerLine, true,
            "the header names no language (american, english, french, german, italian, "
            "spanish): the game reads column 4 whatever the language");
    }
    const std::size_t lastLanguage = header.size() > 3 ? header.size() - 1 : 0;
    const std::size_t needed = languageColumns.empty() ? lastLanguage : languageColumns.back();

    // key as stored -> first line, per table
    std::map<std::u16string, std::map<std::string, std::size_t>> seen;
    std::size_t lineNumber = headerLine;
    sources::csv::LineCursor lines(std::u16string_view(content).substr(dataStart));
    std::u16string_view line;
    while (lines.Next(line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const std::vector<std::u16string> fields = sources::SplitCsvLine(line);
        if (fields.size() <= needed) {
            add(lineNumber, true,
                "the row has " + std::to_string(fields.size()) +
                    " fields, the language columns need " + std::to_string(needed + 1) +
                    ": the game never reads it");
            continue;
        }
        if (fields.size() > header.size()) {
            add(lineNumber, true,
                "the row has " + std::to_string(fields.size()) + " fields, the header " +
                    std::to_string(header.size()) +
                    ": an unquoted comma moves the texts after it to the wrong columns");
        }
        const std::u16string& table = fields[0];
        if (table != u"MAIN" && sources::NormaliseHeaderName(table) == u"main") {
            add(lineNumber, true,
                "table '" + Utf8(table) + "' is not the main table (only MAIN, in capitals, is)");
        }
        std::u16string key = game == host::Game::SA && fields[2].empty() ? fields[1] : fields[2];
        if (game == host::Game::SA) {
            const std::uint32_t hash = HashOf(key);
            if (!fields[2].empty() && !fields[1].empty() && IsHashText(fields[1]) &&
                HashOf(fields[1]) != hash) {
                add(lineNumber, true,
                    "KeyName " + Utf8(fields[2]) + " has the hash " + HashText(hash) +
                        ", not the row's KeyHash " + Utf8(fields[1]) +
                        ": the name wins, so the text goes to another key");
            }
            auto [at, inserted] = seen[table].emplace(HashText(hash), lineNumber);
            if (!inserted) {
                add(lineNumber, true,
                    "key " + Utf8(key) + " (" + HashText(hash) + ") is already in table " +
                        Utf8(table) + " at line " + std::to_string(at->second) +
                        ": only one of the two rows is shown");
            }
        } else {
            std::string stored;
            for (char16_t u : key) stored.push_back(static_cast<char>(u & 0xFF));
            if (stored.size() > kStoredKeyBytes) {
                add(lineNumber, true,
                    "key " + Utf8(key) + " is longer than 8 characters: the game keeps " +
                        stored.substr(0, kStoredKeyBytes));
                stored.resize(kStoredKeyBytes);
            }
            auto [at, inserted] = seen[table].emplace(stored, lineNumber);
            if (!inserted) {
                add(lineNumber, true,
                    "key " + stored + " is already in table " + Utf8(table) + " at line " +
                        std::to_string(at->second) + ": only one of the two rows is shown");
            }
        }
        for (std::size_t column : languageColumns) {
            const std::u16string& cell = fields[column];
            const std::string where = " in column " + Utf8(header[column]);
            if (IsSpreadsheetError(cell)) {
                add(lineNumber, true,
                    "'" + Utf8(cell) + "'" + where +
                        " is a spreadsheet's error value, not a text (the cell was taken for a "
                        "formula: import the columns as text)");
            } else if (!cell.empty() && cell[0] == u'=') {
                add(lineNumber, false,
                    "'" + Utf8(cell) + "'" + where +
                        " starts with '=': a spreadsheet that does not import the columns as text "
                        "turns it into a formula");
            }
            if (!cell.empty() && (cell.back() == u' ' || cell.back() == u'\t')) {
                add(lineNumber, false, "trailing space" + where);
            }
            if (game == host::Game::SA) {
                for (char16_t u : cell) {
                    if (u != u'?' && encoding::UnitToCodePage1252(u) == '?') {
                        add(lineNumber, true,
                            "'" + Utf8(std::u16string(1, u)) + "'" + where +
                                " has no byte in code page 1252: San Andreas shows it as ? (with "
                                "SACharEncoding=1)");
                        break;
                    }
                }
            }
            if (std::count(cell.begin(), cell.end(), u'~') % 2 != 0) {
                add(lineNumber, false, "unbalanced ~ token" + where);
            }
        }
    }
    return problems;
}

}  // namespace glossmill::tool
