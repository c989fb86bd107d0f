#include "sources/csv_reader.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <new>

#include "host/game_data.h"
#include "host/os.h"
#include "sources/language_columns.h"
#include "sources/utf8.h"
#include "text/stores.h"

namespace glossmill::sources {
namespace {

constexpr std::u16string_view kSeparatorLineStart = u"sep=";
constexpr std::u16string_view kMainTable = u"MAIN";

// Takes the decoded text line by line, each line without its line feed. A final line feed does
// not open another (empty) line.
class LineCursor {
public:
    explicit LineCursor(std::u16string_view text) : text_(text) {}

    bool Next(std::u16string_view& line) {
        if (pos_ >= text_.size()) return false;
        const char16_t* begin = text_.data() + pos_;
        const char16_t* end = text_.data() + text_.size();
        const char16_t* p = begin;
        while (p < end && *p != u'\n') ++p;
        line = std::u16string_view(begin, static_cast<std::size_t>(p - begin));
        pos_ = static_cast<std::size_t>(p - text_.data()) + 1;
        return true;
    }

private:
    std::u16string_view text_;
    std::size_t pos_ = 0;
};

std::u16string_view WithoutFinalCarriageReturn(std::u16string_view line) {
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    return line;
}

// One field as it stands in the line, quotes included; `quoted` when it holds a double quote and
// so must be unquoted before use.
struct RawField {
    std::u16string_view raw;
    bool quoted = false;
};

// Walks the fields of one line. A double quote flips the in-quotes state; a pair of double quotes
// inside quotes flips it twice, so flipping on every quote finds the same field ends as the exact
// unquoting rule does.
class FieldCursor {
public:
    explicit FieldCursor(std::u16string_view line) : line_(line) {}

    bool Next(RawField& field) {
        if (done_) return false;
        const char16_t* begin = line_.data() + pos_;
        const char16_t* end = line_.data() + line_.size();
        const char16_t* p = begin;
        bool inQuotes = false;
        bool quoted = false;
        for (; p < end; ++p) {
            const char16_t u = *p;
            if (u == u'"') {
                inQuotes = !inQuotes;
                quoted = true;
            } else if (u == u',' && !inQuotes) {
                break;
            }
        }
        field.raw = std::u16string_view(begin, static_cast<std::size_t>(p - begin));
        field.quoted = quoted;
        if (p == end) {
            done_ = true;
        } else {
            pos_ = static_cast<std::size_t>(p - line_.data()) + 1;
        }
        return true;
    }

private:
    std::u16string_view line_;
    std::size_t pos_ = 0;
    bool done_ = false;
};

// The field's content: quotes dropped, a pair of quotes inside quotes giving one.
void AppendUnquoted(std::u16string& out, std::u16string_view raw) {
    bool inQuotes = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char16_t u = raw[i];
        if (u != u'"') {
            out.push_back(u);
        } else if (inQuotes && i + 1 < raw.size() && raw[i + 1] == u'"') {
            out.push_back(u'"');
            ++i;
        } else {
            inQuotes = !inQuotes;
        }
    }
}

std::u16string FieldValue(const RawField& field) {
    if (!field.quoted) return std::u16string(field.raw);
    std::u16string out;
    out.reserve(field.raw.size());
    AppendUnquoted(out, field.raw);
    return out;
}

bool StartsWithSeparatorMark(std::u16string_view s) {
    return s.substr(0, kSeparatorLineStart.size()) == kSeparatorLineStart;
}

// The "sep=" line that tells spreadsheet programs the separator. Spreadsheet programs write it
// back quoted ("sep=,"), often padded with empty fields, so a first field that begins with "sep="
// marks it as well; otherwise that line would be taken for the header and no language column
// would be found.
bool IsSeparatorLine(std::u16string_view line) {
    if (StartsWithSeparatorMark(line)) return true;
    FieldCursor fields(WithoutFinalCarriageReturn(line));
    RawField first;
    fields.Next(first);
    if (!first.quoted) return false;
    return StartsWithSeparatorMark(FieldValue(first));
}

// The fields of a data row that the reader uses; the others are passed over without copying.
struct RowFields {
    std::size_t count = 0;  // fields seen, at most up to the last one needed
    RawField table, keyHash, keyName, text;
};

RowFields ScanRow(std::u16string_view line, std::size_t languageColumn) {
    RowFields row;
    const std::size_t last = languageColumn > 2 ? languageColumn : 2;
    FieldCursor fields(line);
    RawField field;
    while (row.count <= last && fields.Next(field)) {
        if (row.count == 0) row.table = field;
        if (row.count == 1) row.keyHash = field;
        if (row.count == 2) row.keyName = field;
        if (row.count == languageColumn) row.text = field;
        ++row.count;
    }
    return row;
}

// San Andreas takes the key name and, where the row has none, the key hash text. The other games
// take the key name; a row too short to have one (possible only in a file without any language
// column) gets the empty key rather than the key hash text, which those games never use as a key.
std::u16string KeyOf(const RowFields& row, host::Game game) {
    if (row.count >= 3) {
        std::u16string name = FieldValue(row.keyName);
        if (game != host::Game::SA || !name.empty()) return name;
    }
    if (game == host::Game::SA && row.count >= 2) return FieldValue(row.keyHash);
    return {};
}

}  // namespace

std::u16string DecodeCsvContent(std::string_view bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        const std::size_t units = (bytes.size() - 2) / 2;
        std::u16string out;
        out.resize(units);
        const char* src = bytes.data() + 2;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(out.data(), src, units * 2);
        } else {
            for (std::size_t i = 0; i < units; ++i) {
                out[i] = static_cast<char16_t>(static_cast<unsigned char>(src[2 * i]) |
                                               static_cast<unsigned char>(src[2 * i + 1]) << 8);
            }
        }
        return out;
    }
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return DecodeUtf8(bytes);
}

std::vector<std::u16string> SplitCsvLine(std::u16string_view line) {
    std::vector<std::u16string> result;
    FieldCursor fields(line);
    RawField field;
    while (fields.Next(field)) result.push_back(FieldValue(field));
    return result;
}

bool ReadCustomTextCsvContent(std::string_view bytes, int languageNumber, host::Game game) {
    if (bytes.size() < 2) return false;
    const std::u16string content = DecodeCsvContent(bytes);
    LineCursor lines(content);

    std::vector<std::u16string> header;
    std::u16string_view line;
    if (lines.Next(line)) {
        if (IsSeparatorLine(line) && !lines.Next(line)) return false;
        header = SplitCsvLine(WithoutFinalCarriageReturn(line));
    }
    const std::size_t languageColumn = LanguageColumnIndex(header, languageNumber);

    // Built aside and swapped in at the end: the stores change only by a complete read.
    text::RowList mainRows;
    std::map<std::u16string, text::RowList> missionTables;
    while (lines.Next(line)) {
        line = WithoutFinalCarriageReturn(line);
        if (line.empty()) continue;
        const RowFields row = ScanRow(line, languageColumn);
        if (row.count <= languageColumn) continue;
        text::TextRow textRow{FieldValue(row.table), KeyOf(row, game), FieldValue(row.text)};
        if (textRow.table == kMainTable) {
            mainRows.push_back(std::move(textRow));
        } else {
            missionTables[textRow.table].push_back(std::move(textRow));
        }
    }
    text::MainRows().swap(mainRows);
    text::MissionTableMap().swap(missionTables);
    return true;
}

bool ReadCustomTextCsvFile(const char* path, int languageNumber, host::Game game) {
    if (!path) return false;
    std::FILE* file = os::OpenShared(path, "rb");
    if (!file) return false;
    // A file too large for this process's memory is left unread, as one that cannot be opened.
    try {
        std::string bytes;
        bool readWhole = false;
        if (std::fseek(file, 0, SEEK_END) == 0) {
            const long size = std::ftell(file);
            if (size >= 2 && std::fseek(file, 0, SEEK_SET) == 0) {
                bytes.resize(static_cast<std::size_t>(size));
                readWhole = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
            }
        }
        std::fclose(file);
        file = nullptr;
        return readWhole && ReadCustomTextCsvContent(bytes, languageNumber, game);
    } catch (const std::bad_alloc&) {
        if (file) std::fclose(file);
        return false;
    }
}

void ReadCustomTextCsv(const char* path) {
    if (!path) return;
    ReadCustomTextCsvFile(path, host::LanguageNumber(), host::ActiveGame().game);
}

}  // namespace glossmill::sources
