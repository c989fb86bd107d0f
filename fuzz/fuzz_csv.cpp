// The custom-text CSV reader on any bytes: decoding, line splitting and the read into the
// stores, for every game's key rule and a spread of language numbers. Checks that the decoder
// only ever produces well-formed UTF-16, that splitting loses no code unit, and that the reader's
// single-pass row scanner and in-place store refill give exactly the rows of a plain reference
// reading (lines, then SplitCsvLine on each), on a first read and on a read over other rows.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "encoding/utf8.h"
#include "sources/csv_reader.h"
#include "sources/language_columns.h"
#include "text/stores.h"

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

using Rows = std::vector<text::TextRow>;
struct Stores {
    Rows main;
    std::map<std::u16string, Rows> missions;
};

bool Same(const Rows& a, const Rows& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].table != b[i].table || a[i].key != b[i].key || a[i].text != b[i].text) {
            return false;
        }
    }
    return true;
}

bool StoresAre(const Stores& expected) {
    if (!Same(text::MainRows(), expected.main)) return false;
    if (text::MissionTableMap().size() != expected.missions.size()) return false;
    for (const auto& [name, rows] : expected.missions) {
        auto it = text::MissionTableMap().find(name);
        if (it == text::MissionTableMap().end() || !Same(it->second, rows)) return false;
    }
    return true;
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
        text::TextRow row{fields[0], key, fields[column]};
        if (row.table == u"MAIN") {
            stores.main.push_back(row);
        } else {
            stores.missions[row.table].push_back(row);
        }
    }
    return stores;
}

// Reads `bytes` over whatever the stores hold and compares with the reference.
void CheckRead(std::string_view bytes, int language, host::Game game) {
    const Stores before{text::MainRows(), text::MissionTableMap()};
    const bool used = sources::ReadCustomTextCsvContent(bytes, language, game);
    const std::optional<Stores> expected = Reference(bytes, language, game);
    Check(used == expected.has_value());
    Check(StoresAre(expected ? *expected : before));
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
    text::MainRows().clear();
    text::MissionTableMap().clear();
    CheckRead(bytes, language, game);
    // Again over the rows just read, in another language: the in-place refill.
    CheckRead(bytes, (language + 2) % 6, game);
    // And over rows of another content.
    text::MainRows().assign(3, text::TextRow{u"MAIN", u"K", u"previous text, longer than most"});
    text::MissionTableMap()[u"ZZZ"].assign(2, text::TextRow{u"ZZZ", u"K2", u"t"});
    CheckRead(bytes, language, game);
    text::MainRows().clear();
    text::MissionTableMap().clear();
    return 0;
}
