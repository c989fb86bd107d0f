// The custom-text CSV reader on any bytes: decoding, line splitting and the read into rows, for
// every game's key rule and a spread of language numbers. Checks that the decoder only ever
// produces well-formed UTF-16, that splitting loses no code unit, and that the reader's
// single-pass row scanner and in-place unquoting give exactly the rows of a plain reference
// reading (lines, then SplitCsvLine on each), on a first read and on a read over other rows.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "encoding/utf8.h"
#include "sources/csv_reader.h"
#include "sources/language_columns.h"

namespace {

using namespace glossmill;

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// Every field joined back with commas and with quotes and doubled quotes put back where the
// line had them differs from the line only in quotes.
void CheckSplit(std::u16string_view line) {
    const auto fields = sources::SplitCsvLine(line);
    Check(!fields.empty());
    std::size_t units = 0;
    for (const auto& f : fields) units += f.size();
    std::size_t quotes = 0;
    for (char16_t u : line) quotes += u == u'"';
    Check(units + fields.size() - 1 + quotes >= line.size());
    Check(units + fields.size() - 1 <= line.size());
}

struct Row {
    std::u16string key, text;
};
using Rows = std::vector<Row>;
struct Stores {
    Rows main;
    std::map<std::u16string, Rows> missions;
};

bool Same(std::span<const sources::TextRow> a, const Rows& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].key != b[i].key || a[i].text != b[i].text) return false;
    }
    return true;
}

bool RowsAre(const sources::TextRows& rows, const Stores& expected) {
    if (!Same(rows.Main(), expected.main)) return false;
    if (rows.Missions().size() != expected.missions.size()) return false;
    std::size_t i = 0;
    for (const auto& [name, missionRows] : expected.missions) {
        const sources::TextTable& table = rows.Missions()[i++];
        if (table.name != name || !Same(table.rows, missionRows)) return false;
        if (rows.FindMission(name) != &table) return false;
    }
    return true;
}

Stores Copy(const sources::TextRows& rows) {
    Stores stores;
    for (const auto& r : rows.Main())
        stores.main.push_back({std::u16string(r.key), std::u16string(r.text)});
    for (const auto& table : rows.Missions()) {
        Rows& copy = stores.missions[std::u16string(table.name)];
        for (const auto& r : table.rows)
            copy.push_back({std::u16string(r.key), std::u16string(r.text)});
    }
    return stores;
}

bool StartsWithSep(std::u16string_view s) {
    return s.substr(0, 4) == u"sep=";
}

std::u16string_view WithoutCr(std::u16string_view s) {
    if (!s.empty() && s.back() == u'\r') s.remove_suffix(1);
    return s;
}

// The read, written as plainly as the rules say it; nullopt where the read stops early.
std::optional<Stores> Reference(std::string_view bytes, int language, host::Game game) {
    if (bytes.size() < 2) return std::nullopt;
    const std::u16string text = sources::DecodeCsvContent(bytes);
    std::vector<std::u16string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) end = text.size();
        lines.push_back(std::u16string_view(text).substr(start, end - start));
        start = end + 1;
    }
    std::size_t next = 0;
    std::vector<std::u16string> header;
    if (!lines.empty()) {
        const auto first = sources::SplitCsvLine(WithoutCr(lines[0]));
        if (StartsWithSep(lines[0]) || StartsWithSep(first[0])) {
            if (lines.size() < 2) return std::nullopt;
            next = 1;
        }
        header = sources::SplitCsvLine(WithoutCr(lines[next]));
        ++next;
    }
    const std::size_t column = sources::LanguageColumnIndex(header, language);
    Stores stores;
    for (; next < lines.size(); ++next) {
        const std::u16string_view line = WithoutCr(lines[next]);
        if (line.empty()) continue;
        const auto fields = sources::SplitCsvLine(line);
        if (fields.size() <= column) continue;
        std::u16string key;
        if (fields.size() >= 3) key = fields[2];
        if (game == host::Game::SA && key.empty() && fields.size() >= 2) key = fields[1];
        Row row{key, fields[column]};
        if (fields[0] == u"MAIN") {
            stores.main.push_back(row);
        } else {
            stores.missions[fields[0]].push_back(row);
        }
    }
    return stores;
}

// Reads `bytes` over whatever `rows` hold and compares with the reference.
void CheckRead(std::string_view bytes, int language, host::Game game, sources::TextRows& rows) {
    const Stores before = Copy(rows);
    const bool used = sources::ReadCustomTextCsvContent(bytes, {language, game}, rows);
    const std::optional<Stores> expected = Reference(bytes, language, game);
    Check(used == expected.has_value());
    Check(RowsAre(rows, expected ? *expected : before));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::u16string decoded = sources::DecodeCsvContent(bytes);
    const std::u16string utf8 = encoding::DecodeUtf8(bytes);
    Check(utf8.size() <= bytes.size());
    // Well-formed output: encoding it and decoding again gives it back (up to a first NUL,
    // where the encoder stops).
    const std::u16string head = utf8.substr(0, utf8.find(u'\0'));
    Check(encoding::DecodeUtf8(encoding::EncodeUtf8(head)) == head);

    std::size_t start = 0;
    for (int lines = 0; start <= decoded.size() && lines < 64; ++lines) {
        std::size_t end = decoded.find(u'\n', start);
        if (end == std::u16string::npos) end = decoded.size();
        CheckSplit(std::u16string_view(decoded).substr(start, end - start));
        start = end + 1;
    }

    const auto game = static_cast<host::Game>(size % 3);
    const int language = static_cast<int>(size / 3 % 8) - 1;  // -1 to 6
    sources::TextRows rows;
    CheckRead(bytes, language, game, rows);
    // Again over the rows just read, in another language.
    CheckRead(bytes, (language + 2) % 6, game, rows);
    return 0;
}
