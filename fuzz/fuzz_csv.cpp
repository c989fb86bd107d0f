// The custom-text CSV reader on any bytes: decoding, line splitting and the read into rows, for
// every game's key rule and a spread of language numbers. Checks that the decoder only ever
// produces well-formed UTF-16, that splitting loses no code unit, and that the reader's
// single-pass row scanner and in-place unquoting give exactly the rows of a plain reference
// reading (lines, then SplitCsvLine on each), on a first read and on a read over other rows. A file
// without a mark is decoded as a reference decoder written from the rule decodes it: UTF-8 where
// the bytes are UTF-8, every other byte alone in code page 1252 (the portable ANSI code page),
// with its line counted, and the whole file in 1252 when it holds no multi-byte sequence.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "encoding/code_page_1252.h"
#include "encoding/utf8.h"
#include "sources/csv_reader.h"
#include "sources/csv_scan.h"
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

// What a line break inside quotes becomes in the game being read for: San Andreas's ~n~, a space
// in III and Vice City.
std::u16string_view g_lineBreak = u"~n~";

// A field's value by the rules, unit by unit: a quoted field drops its quotes (a pair inside
// quotes is one quote) and writes each CR LF or LF inside quotes as the game's line break.
std::u16string Value(std::u16string_view raw, bool quoted) {
    if (!quoted) return std::u16string(raw);
    std::u16string out;
    bool inQuotes = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char16_t c = raw[i];
        const bool next = i + 1 < raw.size();
        if (c == u'"') {
            if (inQuotes && next && raw[i + 1] == u'"') {
                out += u'"';
                ++i;
            } else {
                inQuotes = !inQuotes;
            }
        } else if (inQuotes && c == u'\r' && next && raw[i + 1] == u'\n') {
            out += g_lineBreak;
            ++i;
        } else if (inQuotes && c == u'\n') {
            out += g_lineBreak;
        } else {
            out += c;
        }
    }
    return out;
}

// The rows of the text from `pos` on, split at `sep`, one unit at a time.
std::vector<std::vector<std::u16string>> SplitRows(std::u16string_view text, std::size_t pos,
                                                   char16_t sep) {
    std::vector<std::vector<std::u16string>> rows;
    const std::size_t n = text.size();
    while (pos < n) {
        if (text[pos] == u'\n') {
            ++pos;
            continue;
        }
        if (text[pos] == u'\r' && (pos + 1 == n || text[pos + 1] == u'\n')) {
            pos += pos + 1 == n ? 1 : 2;
            continue;
        }
        std::vector<std::u16string> fields;
        for (bool rowEnds = false; !rowEnds;) {
            const std::size_t start = pos;
            const bool quoted = pos < n && text[pos] == u'"';
            bool inQuotes = quoted;
            std::size_t i = pos + (quoted ? 1 : 0);
            for (;; ++i) {
                if (i >= n) {
                    i = n;
                    rowEnds = true;
                    break;
                }
                const char16_t c = text[i];
                if (inQuotes) {
                    if (c == u'"') {
                        if (i + 1 < n && text[i + 1] == u'"') {
                            ++i;
                        } else {
                            inQuotes = false;
                        }
                    } else if (c == u'\n' && text.find(u'"', i + 1) == std::u16string_view::npos) {
                        rowEnds = true;  // never closed: the field ends with its line
                        break;
                    }
                } else if (quoted && c == u'"') {
                    inQuotes = true;
                } else if (c == sep) {
                    break;
                } else if (c == u'\n') {
                    rowEnds = true;
                    break;
                }
            }
            std::u16string_view raw = text.substr(start, i - start);
            if (rowEnds) raw = WithoutCr(raw);
            fields.push_back(Value(raw, quoted));
            pos = i + 1;
        }
        rows.push_back(std::move(fields));
    }
    return rows;
}

std::size_t Column(const std::vector<std::u16string>& header, std::u16string_view name) {
    for (std::size_t i = 3; i < header.size(); ++i) {
        if (sources::NormaliseHeaderName(header[i]) == name) return i;
    }
    return 0;
}

// The read, written as plainly as the rules say it; nullopt where the read stops early.
std::optional<Stores> Reference(std::string_view bytes, const sources::CsvReadOptions& options) {
    g_lineBreak = options.game == host::Game::SA ? u"~n~" : u" ";
    if (bytes.size() < 2) return std::nullopt;
    const std::u16string text = sources::DecodeCsvContent(bytes);
    std::size_t next = 0;
    auto takeLine = [&text, &next]() -> std::optional<std::u16string_view> {
        if (next >= text.size()) return std::nullopt;
        std::size_t end = text.find(u'\n', next);
        if (end == std::u16string::npos) end = text.size();
        const std::u16string_view line = std::u16string_view(text).substr(next, end - next);
        next = end + 1;
        return line;
    };
    std::vector<std::u16string> header;
    char16_t sep = u',';
    if (auto line = takeLine()) {
        const auto first = sources::SplitCsvLine(WithoutCr(*line));
        if (StartsWithSep(*line) ||
            (!line->empty() && (*line)[0] == u'"' && StartsWithSep(first[0]))) {
            line = takeLine();
            if (!line) return std::nullopt;
        }
        for (char16_t candidate : {u',', u'\t', u';'}) {
            if (sources::SplitCsvLine(WithoutCr(*line), candidate).size() > 1) {
                sep = candidate;
                break;
            }
        }
        header = sources::SplitCsvLine(WithoutCr(*line), sep);
    }
    const std::u16string name = sources::NormaliseHeaderName(options.columnName);
    std::size_t column = sources::LanguageColumnIndex(header, options.languageNumber);
    if (!name.empty() && header.size() > 3) {
        column = Column(header, name);
        if (column == 0) column = Column(header, u"american");
        if (column == 0) column = Column(header, u"english");
        if (column == 0) column = 3;
    }
    Stores stores;
    for (const auto& fields : SplitRows(text, std::min(next, text.size()), sep)) {
        if (fields.size() <= column) continue;
        std::u16string key;
        if (fields.size() >= 3) key = fields[2];
        if (options.game == host::Game::SA && key.empty() && fields.size() >= 2) key = fields[1];
        std::u16string rowText = fields[column];
        if (options.emptyTextFallback && column != 0) {
            for (std::u16string_view fallback : {u"american", u"english"}) {
                const std::size_t at = Column(header, fallback);
                if (rowText.empty() && at != 0 && at != column && fields.size() > at) {
                    rowText = fields[at];
                }
            }
        }
        Row row{key, rowText};
        if (fields[0] == u"MAIN") {
            stores.main.push_back(row);
        } else {
            stores.missions[fields[0]].push_back(row);
        }
    }
    return stores;
}

// What the reference decoding of a file without a mark finds.
struct Unmarked {
    std::u16string text;
    std::size_t strayBytes = 0;
    bool multiByte = false;
    std::vector<std::size_t> strayLines;  // each line once, in order
};

// One byte at a time: a lead byte's pattern gives the sequence's length; the sequence is UTF-8
// when its other bytes are continuation bytes and its code point is neither overlong, a
// surrogate nor above U+10FFFF. Anything else is one byte in code page 1252.
Unmarked ReferenceUnmarked(std::string_view bytes) {
    Unmarked out;
    std::size_t line = 1;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\n') ++line;
        const std::size_t length = b >= 0xF8   ? 0
                                   : b >= 0xF0 ? 4
                                   : b >= 0xE0 ? 3
                                   : b >= 0xC0 ? 2
                                               : 0;
        char32_t c = b & (0x7F >> length);
        bool sequence = length != 0 && i + length <= bytes.size();
        for (std::size_t k = 1; sequence && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            sequence = (next & 0xC0) == 0x80;
            c = c << 6 | (next & 0x3F);
        }
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        sequence =
            sequence && c >= kSmallest[length] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        if (b < 0x80) {
            out.text += static_cast<char16_t>(b);
            ++i;
        } else if (sequence) {
            encoding::AppendUtf16(c, out.text);
            out.multiByte = true;
            i += length;
        } else {
            out.text += encoding::CodePage1252ToUnit(b);
            ++out.strayBytes;
            if (out.strayLines.empty() || out.strayLines.back() != line) {
                out.strayLines.push_back(line);
            }
            ++i;
        }
    }
    return out;
}

void CheckUnmarkedDecoding(std::string_view bytes) {
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF" ||
        bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        return;
    }
    const Unmarked expected = ReferenceUnmarked(bytes);
    sources::CsvReadReport report;
    Check(sources::DecodeCsvContent(bytes, &report) == expected.text);
    Check(report.strayBytes == expected.strayBytes);
    const bool ansi = expected.strayBytes > 0 && !expected.multiByte;
    Check((report.encoding == sources::CsvReadReport::Encoding::Ansi) == ansi);
    Check(ansi || report.encoding == sources::CsvReadReport::Encoding::Utf8);
    // An ANSI read places no stray byte on its line.
    Check(report.strayLines == (ansi ? 0 : expected.strayLines.size()));
    for (std::size_t i = 0; i < report.strayLines && i < report.kStrayLinesKept; ++i) {
        Check(report.strayLineNumbers[i] == expected.strayLines[i]);
    }
    // The read decodes in place, and sees the same.
    sources::CsvReadReport read;
    sources::TextRows rows;
    sources::ReadCustomTextCsvContent(bytes, {0, host::Game::III, {}, false, &read}, rows);
    if (bytes.size() >= 2) {
        Check(read.strayBytes == report.strayBytes && read.strayLines == report.strayLines);
        Check(read.encoding == report.encoding);
    }
}

// Reads `bytes` over whatever `rows` hold, with every scan the processor has, and compares each
// with the reference.
void CheckRead(std::string_view bytes, const sources::CsvReadOptions& options,
               sources::TextRows& rows) {
    const std::optional<Stores> expected = Reference(bytes, options);
    for (sources::csv::ScanKind kind : sources::csv::SupportedScanKinds()) {
        sources::csv::UseScanKind(kind);
        const Stores before = Copy(rows);
        const bool used = sources::ReadCustomTextCsvContent(bytes, options, rows);
        Check(used == expected.has_value());
        Check(RowsAre(rows, expected ? *expected : before));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::u16string decoded = sources::DecodeCsvContent(bytes);
    CheckUnmarkedDecoding(bytes);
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
    static const std::u16string_view kNames[] = {u"", u"russian", u"English", u"x"};
    const sources::CsvReadOptions options{language, game, kNames[size / 24 % 4],
                                          size / 96 % 2 == 0};
    sources::TextRows rows;
    CheckRead(bytes, options, rows);
    // Again over the rows just read, in another language.
    CheckRead(bytes, {(language + 2) % 6, game, {}, !options.emptyTextFallback}, rows);
    return 0;
}
