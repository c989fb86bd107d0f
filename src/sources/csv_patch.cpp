/*
 * Opens a custom-text CSV file as 16-bit units, one per byte or per UTF-16 unit, and records where
 * the header, each data row and each field stand. Changes are kept beside those positions in a
 * State that the patch owns. Open must come first: it replaces the state and fills the header, the
 * column names and the rows. SetCell, InsertColumn, AddRow and RemoveRow only mark rows and
 * fields. Write copies the original units between the changed places, writes each changed row from
 * its first field to the end of its last original field, and turns the units back into bytes in
 * the file's encoding.
 */
#include "sources/csv_patch.h"

#include <algorithm>

#include "encoding/utf8.h"
#include "platform/os.h"
#include "sources/csv_decode.h"
#include "sources/csv_header.h"
#include "sources/csv_scan.h"
#include "sources/csv_unquote.h"

namespace glossmill::sources {
namespace {

using csv::RawField;

constexpr std::string_view kUtf16Mark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr char16_t kByteOrderMark = 0xFEFF;

// A field: where it stands in the file's units, or, once set or added, its new text.
struct Field {
    // Positions are unit offsets into State::units, with `end` exclusive; they are unused once
    // `set` is true, and an added field has 0, 0.
    std::size_t start = 0, end = 0;
    bool set = false;
    std::u16string text;
};

struct Row {
    std::size_t start = 0;   // where its first field starts
    std::size_t tail = 0;    // where its last original field ends: its line end follows
    std::size_t end = 0;     // one past its line feed (or the end of the file)
    std::size_t line = 0;    // 0: an added row
    std::size_t before = 0;  // an added row's place: before this original row
    bool removed = false;
    bool changed = false;  // a field was set or added
    std::vector<Field> fields;
};

}  // namespace

struct CsvPatch::State {
    // The file as 16-bit units in which every separator, quote, carriage return and line feed
    // stands where the reader sees it: UTF-16 units as they are, every other file's bytes one
    // unit each (a UTF-8 sequence never holds an ASCII byte), so that positions map straight back
    // to the bytes.
    std::string_view prefix;  // a mark, kept as it is
    std::u16string units;
    std::string_view suffix;  // an odd last byte of a UTF-16 file
    // True for a UTF-16 file: its units are written back as two bytes each, and every other file's
    // units as one byte each.
    bool wide = false;
    bool bigEndian = false;
    CsvReadReport::Encoding encoding = CsvReadReport::Encoding::Utf8;

    char16_t separator = u',';
    // CR LF unless Open finds that the header row ends with a bare line feed; a header without any
    // line feed keeps CR LF.
    std::u16string lineEnd = u"\r\n";
    Row header;
    bool headerMark = false;  // the header's first cell starts with a byte order mark
    // The header's decoded cells without the first cell's mark; SetColumnName and InsertColumn
    // keep them in step with header.fields.
    std::vector<std::u16string> names;
    std::vector<Row> rows;
    // Rows from 0 to originalRows - 1 are the file's data rows, and rows past them were added.
    std::size_t originalRows = 0;
    bool changed = false;

    // csv::FieldText undoes the quoting. In a byte file each unit is one byte, so the text goes
    // back to bytes and is decoded in the file's encoding: a two-byte UTF-8 letter is two units
    // here and one unit in the result.
    std::u16string Decoded(std::size_t start, std::size_t end) const {
        // A field counts as quoted only when its first unit is a double quote, which is the
        // reader's rule.
        const RawField raw{std::u16string_view(units).substr(start, end - start),
                           start < end && units[start] == u'"'};
        std::u16string text = csv::FieldText(raw);
        if (wide) return text;
        std::string bytes(text.begin(), text.end());
        return DecodeCsvPiece(bytes, encoding);
    }

    // Past the row's last field the cell is empty; a set field gives its new text, and an original
    // field is decoded from the file on every call.
    std::u16string CellOf(const Row& row, std::size_t column) const {
        if (column >= row.fields.size()) return {};
        const Field& f = row.fields[column];
        return f.set ? f.text : Decoded(f.start, f.end);
    }

    void Set(Row& row, std::size_t column, std::u16string_view text) {
        // Setting past the row's end pads it with set empty fields so that they are written out:
        // with 2 fields, setting column 4 gives "a,b,,,x". An empty value past the end changes
        // nothing.
        if (column >= row.fields.size()) {
            if (text.empty()) return;
            row.fields.resize(column + 1, Field{0, 0, true, {}});
        }
        Field& f = row.fields[column];
        f.set = true;
        f.text = text;
        row.changed = true;
        changed = true;
    }

    // A new field's units as the file holds them: quoted as the catalogue quotes, then encoded.
    bool Format(std::u16string_view text, std::u16string& out, std::string& problem) const {
        std::u16string field;
        const bool quoted = std::any_of(text.begin(), text.end(), [this](char16_t u) {
            return u == u'"' || u == separator || u == u'\r' || u == u'\n';
        });
        if (quoted) field.push_back(u'"');
        for (const char16_t u : text) {
            // Each quote is doubled, so a"b is written as "a""b" with its outer quotes.
            if (u == u'"') field.push_back(u'"');
            field.push_back(u);
        }
        if (quoted) field.push_back(u'"');
        // A UTF-16 file takes the new units as they are.
        if (wide) {
            out += field;
            return true;
        }
        // Byte files that are not ANSI get UTF-8 bytes, one unit per byte.
        if (encoding != CsvReadReport::Encoding::Ansi) {
            for (const char c : encoding::EncodeUtf8(field))
                out.push_back(static_cast<unsigned char>(c));
            return true;
        }
        const std::uint32_t codePage = os::AnsiCodePage();
        for (const char16_t u : field) {
            // ASCII units pass straight through; others go through the code page, where a negative
            // result means it has no byte for the unit.
            const int byte = u < 0x80 ? u : os::EncodeUnitWithCodePage(codePage, u);
            if (byte < 0) {
                problem = "the ANSI code page " + std::to_string(codePage) + " cannot hold '" +
                          encoding::EncodeUtf8(std::u16string(1, u)) + "' of the new text '" +
                          encoding::EncodeUtf8(text) + "'";
                return false;
            }
            out.push_back(static_cast<char16_t>(byte));
        }
        return true;
    }

    // Joins the row's fields with the separator: untouched fields as their original units, set
    // fields formatted anew. When the mark was taken off the header's first cell on reading, that
    // cell gets it back if it was set.
    bool PutFields(const Row& row, bool isHeader, std::u16string& out, std::string& problem) const {
        for (std::size_t i = 0; i < row.fields.size(); ++i) {
            if (i > 0) out.push_back(separator);
            const Field& f = row.fields[i];
            if (!f.set) {
                out.append(units, f.start, f.end - f.start);
                continue;
            }
            if (isHeader && i == 0 && headerMark) {
                if (!Format(std::u16string(1, kByteOrderMark) + f.text, out, problem)) return false;
            } else if (!Format(f.text, out, problem)) {
                return false;
            }
        }
        return true;
    }

    // Copies the file's units up to `to` (from where the copy stands), then moves the copy to
    // `from`.
    void CopyUpTo(std::size_t& copied, std::size_t to, std::size_t from,
                  std::u16string& out) const {
        out.append(units, copied, to - copied);
        copied = from;
    }
};

CsvPatch::CsvPatch() : state_(std::make_unique<State>()) {}
CsvPatch::~CsvPatch() = default;
CsvPatch::CsvPatch(CsvPatch&&) noexcept = default;
CsvPatch& CsvPatch::operator=(CsvPatch&&) noexcept = default;

bool CsvPatch::Open(std::string_view bytes, std::string& problem) {
    // A fresh State drops any earlier open and its changes.
    state_ = std::make_unique<State>();
    State& s = *state_;
    if (bytes.substr(0, 2) == kUtf16Mark || bytes.substr(0, 2) == kUtf16BigEndianMark) {
        s.wide = true;
        s.bigEndian = bytes.substr(0, 2) == kUtf16BigEndianMark;
        s.encoding =
            s.bigEndian ? CsvReadReport::Encoding::Utf16BigEndian : CsvReadReport::Encoding::Utf16;
        s.prefix = bytes.substr(0, 2);
        // The bytes after the mark are paired into units, and an odd last byte goes to `suffix`: 7
        // bytes give the 2-byte mark, 2 units and 1 suffix byte.
        const std::size_t count = (bytes.size() - 2) / 2;
        // The index of the more significant byte in each pair: 0 for big-endian, 1 for
        // little-endian.
        const int high = s.bigEndian ? 0 : 1;
        s.units.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const auto* unit = reinterpret_cast<const unsigned char*>(bytes.data() + 2 + 2 * i);
            s.units[i] = static_cast<char16_t>(unit[high] << 8 | unit[1 - high]);
        }
        s.suffix = bytes.substr(2 + 2 * count);
    } else {
        if (bytes.substr(0, 3) == kUtf8Mark) {
            s.prefix = bytes.substr(0, 3);
            s.encoding = CsvReadReport::Encoding::Utf8WithMark;
        } else {
            // Without a mark, the reader's decoder decides between UTF-8 and the ANSI code page;
            // only its verdict is kept.
            CsvReadReport report;
            DecodeCsvContent(bytes, &report);
            s.encoding = report.encoding;
        }
        // One unit per byte, so a unit's offset is the byte's offset after the prefix.
        s.units.reserve(bytes.size() - s.prefix.size());
        for (const char c : bytes.substr(s.prefix.size())) {
            s.units.push_back(static_cast<unsigned char>(c));
        }
    }

    const std::u16string_view text(s.units);
    const CsvHeader header = ReadCsvHeader(text);
    // `found` false means the text holds only a separator line; a header without cells fails as
    // well.
    if (!header.found || header.cells.empty()) {
        problem = "no header row";
        return false;
    }
    s.separator = header.separator;
    const std::size_t noTextColumns[csv::RowFields::kTextColumns] = {};

    // The header row: the line before the data rows.
    const std::size_t data = header.dataRowsStart;
    // The header row is the line that ends just before dataRowsStart, minus its line feed when it
    // has one; its start is found by searching back to the previous line feed.
    const bool lineFeed = data > 0 && text[data - 1] == u'\n';
    const std::size_t lineEnd = lineFeed ? data - 1 : data;
    std::size_t headerStart = 0;
    if (lineEnd > 0) {
        const std::size_t previous = text.rfind(u'\n', lineEnd - 1);
        headerStart = previous == std::u16string_view::npos ? 0 : previous + 1;
    }
    const std::u16string_view line =
        csv::WithoutFinalCarriageReturn(text.substr(headerStart, lineEnd - headerStart));
    // The line end is CR LF if dropping a final carriage return shortened the line, and LF
    // otherwise.
    if (lineFeed) s.lineEnd = line.size() < lineEnd - headerStart ? u"\r\n" : u"\n";
    std::vector<RawField> fields;
    Row& h = s.header;
    h.start = headerStart;
    h.end = data;
    h.tail = headerStart + line.size();
    csv::RowScanner headerScanner(line, 0, s.separator, noTextColumns);
    // `line` is a view into the whole text, so each field's position is taken as its offset from
    // the text's start.
    if (headerScanner.NextRow(fields)) {
        for (const RawField& f : fields) {
            const std::size_t at = static_cast<std::size_t>(f.raw.data() - text.data());
            h.fields.push_back(Field{at, at + f.raw.size(), false, {}});
        }
        // The tail is the end of the last field, so a changed header is rewritten only up to there
        // and whatever follows stays as it was.
        h.tail = h.fields.back().end;
    } else {
        // A header line for which the scanner gives no row is kept as one field spanning the line.
        h.fields.push_back(Field{headerStart, h.tail, false, {}});
    }
    for (std::size_t c = 0; c < h.fields.size(); ++c) {
        std::u16string name = s.Decoded(h.fields[c].start, h.fields[c].end);
        // A mark at the start of the first cell is taken off its name and remembered, so
        // FindColumn matches the bare name.
        if (c == 0 && !name.empty() && name[0] == kByteOrderMark) {
            s.headerMark = true;
            name.erase(0, 1);
        }
        s.names.push_back(std::move(name));
    }

    // The data rows, as the reader cuts them.
    csv::RowScanner rows(text, data, s.separator, noTextColumns);
    // Lines start at 1 plus the line feeds before the data rows. Each row adds the line feeds from
    // the previous row's start to its own, so blank lines and quoted fields over several lines are
    // counted.
    std::size_t lineNumber =
        1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + data, u'\n'));
    std::size_t counted = data;
    while (rows.NextRow(fields)) {
        Row row;
        row.start = static_cast<std::size_t>(fields.front().raw.data() - text.data());
        // The scanner's position after NextRow is one past the row's line end; RemoveRow's copy
        // skips up to there.
        row.end = rows.Position();
        lineNumber += static_cast<std::size_t>(
            std::count(text.begin() + counted, text.begin() + row.start, u'\n'));
        counted = row.start;
        row.line = lineNumber;
        for (const RawField& f : fields) {
            const std::size_t at = static_cast<std::size_t>(f.raw.data() - text.data());
            row.fields.push_back(Field{at, at + f.raw.size(), false, {}});
        }
        row.tail = row.fields.back().end;
        s.rows.push_back(std::move(row));
    }
    s.originalRows = s.rows.size();
    return true;
}

CsvReadReport::Encoding CsvPatch::Encoding() const {
    return state_->encoding;
}

char16_t CsvPatch::Separator() const {
    return state_->separator;
}

std::size_t CsvPatch::Columns() const {
    return state_->names.size();
}

const std::u16string& CsvPatch::ColumnName(std::size_t column) const {
    return state_->names.at(column);
}

std::optional<std::size_t> CsvPatch::FindColumn(std::u16string_view name) const {
    const std::vector<std::u16string>& names = state_->names;
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) return std::nullopt;
    return static_cast<std::size_t>(found - names.begin());
}

std::size_t CsvPatch::Rows() const {
    return state_->rows.size();
}

std::size_t CsvPatch::OriginalRows() const {
    return state_->originalRows;
}

bool CsvPatch::RowRemoved(RowId row) const {
    return state_->rows.at(row).removed;
}

std::size_t CsvPatch::LineOf(RowId row) const {
    return state_->rows.at(row).line;
}

std::size_t CsvPatch::Fields(RowId row) const {
    return state_->rows.at(row).fields.size();
}

std::u16string CsvPatch::Cell(RowId row, std::size_t column) const {
    return state_->CellOf(state_->rows.at(row), column);
}

void CsvPatch::SetCell(RowId row, std::size_t column, std::u16string_view text) {
    state_->Set(state_->rows.at(row), column, text);
}

void CsvPatch::SetColumnName(std::size_t column, std::u16string_view name) {
    State& s = *state_;
    s.Set(s.header, column, name);
    if (column >= s.names.size()) s.names.resize(column + 1);
    s.names[column] = name;
}

void CsvPatch::InsertColumn(std::size_t at, std::u16string_view name) {
    State& s = *state_;
    // An index past the end appends the column.
    at = std::min(at, s.names.size());
    s.names.insert(s.names.begin() + static_cast<std::ptrdiff_t>(at), std::u16string(name));
    auto insert = [at](Row& row, std::u16string_view text) {
        // Only the header can get text here; data rows get set empty fields, so a 3-field row with
        // `at` 1 becomes 4 fields with an empty second cell.
        if (row.fields.size() < at) return;
        // A row that ends right before `at` needs no field: a missing cell is empty already.
        if (row.fields.size() == at && text.empty()) return;
        row.fields.insert(row.fields.begin() + static_cast<std::ptrdiff_t>(at),
                          Field{0, 0, true, std::u16string(text)});
        row.changed = true;
    };
    insert(s.header, name);
    for (Row& row : s.rows) insert(row, {});
    s.changed = true;
}

CsvPatch::RowId CsvPatch::AddRow(const std::vector<std::u16string>& cells, RowId before) {
    State& s = *state_;
    Row row;
    // Any `before` at or past the original row count, kAtEnd among them, places the row after the
    // last row.
    row.before = before < s.originalRows ? before : s.originalRows;
    row.changed = true;
    for (const std::u16string& cell : cells) row.fields.push_back(Field{0, 0, true, cell});
    // A row given no cells still gets one empty field, so Write puts it out as an empty line.
    if (row.fields.empty()) row.fields.push_back(Field{0, 0, true, {}});
    s.rows.push_back(std::move(row));
    s.changed = true;
    return s.rows.size() - 1;
}

void CsvPatch::RemoveRow(RowId row) {
    // The row stays in `rows`, so no other row's id moves.
    state_->rows.at(row).removed = true;
    state_->changed = true;
}

bool CsvPatch::Changed() const {
    return state_->changed;
}

bool CsvPatch::Write(std::string& bytes, std::string& problem) const {
    const State& s = *state_;
    std::u16string out;
    out.reserve(s.units.size() + s.units.size() / 8);
    std::size_t copied = 0;
    auto putChanged = [&](const Row& row, bool isHeader) {
        // The copy runs up to the row's first field, the fields are rewritten, and the copy
        // resumes at the end of the last original field, so the line end stays as it was.
        s.CopyUpTo(copied, row.start, row.tail, out);
        return s.PutFields(row, isHeader, out, problem);
    };
    if (s.header.changed && !putChanged(s.header, true)) return false;

    // The added rows, by the original row they go before (the last list: after every row).
    std::vector<std::vector<RowId>> added(s.originalRows + 1);
    // Added rows go into the list of the original row they precede, in the order they were added;
    // removed added rows are left out.
    for (RowId r = s.originalRows; r < s.rows.size(); ++r) {
        if (!s.rows[r].removed) added[s.rows[r].before].push_back(r);
    }
    auto putAdded = [&](const std::vector<RowId>& ids) {
        for (const RowId id : ids) {
            if (!s.PutFields(s.rows[id], false, out, problem)) return false;
            out += s.lineEnd;
        }
        return true;
    };
    for (RowId r = 0; r < s.originalRows; ++r) {
        const Row& row = s.rows[r];
        if (!added[r].empty()) {
            // The added rows go right before this row's first field, each followed by the header's
            // line end.
            s.CopyUpTo(copied, row.start, row.start, out);
            if (!putAdded(added[r])) return false;
        }
        if (row.removed) {
            // A removed row is skipped from its first field through its line end.
            s.CopyUpTo(copied, row.start, row.end, out);
        } else if (row.changed && !putChanged(row, false)) {
            return false;
        }
    }
    // The rest of the file after the last change is copied.
    s.CopyUpTo(copied, s.units.size(), s.units.size(), out);
    if (!added.back().empty()) {
        // Rows added at the end start on a new line when the file's last line has no line feed.
        if (!out.empty() && out.back() != u'\n') out += s.lineEnd;
        if (!putAdded(added.back())) return false;
    }

    bytes.assign(s.prefix);
    bytes.reserve(s.prefix.size() + out.size() * (s.wide ? 2 : 1) + s.suffix.size());
    if (s.wide) {
        for (const char16_t c : out) {
            // Each unit is split into its low and high byte and written in the file's byte order.
            const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
            bytes.push_back(s.bigEndian ? high : low);
            bytes.push_back(s.bigEndian ? low : high);
        }
    } else {
        for (const char16_t c : out) bytes.push_back(static_cast<char>(c));
    }
    // The odd last byte of a UTF-16 file goes back after the units.
    bytes.append(s.suffix);
    // New bytes of a file read in the ANSI code page must not turn it into UTF-8 for the reader.
    if (s.encoding == CsvReadReport::Encoding::Ansi && s.changed &&
        encoding::SurveyUtf8WithStrayBytes(bytes).multiByteSequence) {
        problem = "the new text would make the file, read in the ANSI code page, read as UTF-8";
        return false;
    }
    return true;
}

}  // namespace glossmill::sources
