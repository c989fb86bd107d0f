#include "sources/csv_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

#include "encoding/utf8.h"
#include "encoding/windows_code_pages.h"
#include "platform/os.h"
#include "sources/csv_scan.h"
#include "sources/language_columns.h"

namespace glossmill::sources {
namespace {

using csv::RawField;
using csv::RowFields;
using csv::WithoutFinalCarriageReturn;

constexpr std::u16string_view kSeparatorLineStart = u"sep=";
constexpr std::u16string_view kMainTable = u"MAIN";

bool StartsWithSeparatorMark(std::u16string_view s) {
    return s.substr(0, kSeparatorLineStart.size()) == kSeparatorLineStart;
}

// The "sep=" line that tells spreadsheet programs the separator. Spreadsheet programs write it
// back quoted ("sep=,"), often padded with empty fields, so a first field that begins with "sep="
// marks it as well; otherwise that line would be taken for the header and no language column
// would be found.
bool IsSeparatorLine(std::u16string_view line) {
    if (StartsWithSeparatorMark(line)) return true;
    csv::FieldCursor fields(WithoutFinalCarriageReturn(line), u',');
    RawField first;
    fields.Next(first);
    return first.quoted && StartsWithSeparatorMark(csv::FieldValue(first));
}

// The byte order a UTF-16 mark at the start of the bytes gives: FF FE little-endian, FE FF
// big-endian; Utf8 for any other start.
CsvReadReport::Encoding Utf16MarkOf(std::string_view bytes) {
    if (bytes.substr(0, 2) == "\xFF\xFE") return CsvReadReport::Encoding::Utf16;
    if (bytes.substr(0, 2) == "\xFE\xFF") return CsvReadReport::Encoding::Utf16BigEndian;
    return CsvReadReport::Encoding::Utf8;
}

bool StartsWithUtf8Mark(std::string_view bytes) {
    return bytes.substr(0, 3) == "\xEF\xBB\xBF";
}

// UTF-16 units read from the file in the machine's order, put in the file's order.
void ToFileByteOrder(char16_t* units, std::size_t count, CsvReadReport::Encoding order) {
    const bool bigEndianFile = order == CsvReadReport::Encoding::Utf16BigEndian;
    if (bigEndianFile == (std::endian::native == std::endian::big)) return;
    for (std::size_t i = 0; i < count; ++i) {
        units[i] = static_cast<char16_t>(units[i] >> 8 | units[i] << 8);
    }
}

// The units of the ANSI code page's bytes 0x80 to 0xFF, each read on its own.
encoding::StrayByteTable AnsiStrayByteTable() {
    encoding::StrayByteTable table;
    char high[128];
    for (int i = 0; i < 128; ++i) high[i] = static_cast<char>(0x80 + i);
    // A single-byte code page gives one unit per byte: one conversion does them all.
    if (encoding::FindWindowsCodePage(os::AnsiCodePage())) {
        const std::u16string units = os::AnsiToUtf16(high, sizeof high);
        if (units.size() == sizeof high) {
            for (int i = 0; i < 128; ++i) {
                table.highBytes[i] = units[i] >= 0x80 ? units[i] : u'\uFFFD';
            }
            return table;
        }
    }
    // A byte that starts a two-byte character means nothing alone: U+FFFD, not the code page's
    // default character.
    for (int i = 0; i < 128; ++i) {
        const std::u16string unit = os::AnsiToUtf16(high + i, 1);
        table.highBytes[i] = unit.size() == 1 && unit[0] >= 0x80 ? unit[0] : u'\uFFFD';
    }
    return table;
}

// Places the stray bytes on their lines as the decoding meets them, by the line feeds decoded
// before each (the decoded text up to a stray byte's unit is final by then).
class StrayLineCounter final : public encoding::StrayByteListener {
public:
    StrayLineCounter(const char16_t* text, CsvReadReport& report) : text_(text), report_(report) {}

    void StrayByte(std::size_t unit) override {
        line_ += static_cast<std::size_t>(std::count(text_ + counted_, text_ + unit, u'\n'));
        counted_ = unit;
        if (line_ == lastLine_) return;
        lastLine_ = line_;
        if (report_.strayLines < CsvReadReport::kStrayLinesKept) {
            report_.strayLineNumbers[report_.strayLines] = line_;
        }
        ++report_.strayLines;
    }

private:
    const char16_t* text_;
    CsvReadReport& report_;
    std::size_t counted_ = 0;
    std::size_t line_ = 1;
    std::size_t lastLine_ = 0;
};

// A file without a mark, decoded into `out` (room for bytes.size() units); returns the units.
// `inPlace`: the bytes lie in the upper half of `out`'s own block, and decoding overwrites them.
// The file is UTF-8 where its bytes are UTF-8: a byte that is part of no UTF-8 sequence (a letter
// typed or pasted in from a program that wrote the ANSI code page) is read alone in that code
// page, so that it spoils one letter, not the file. A file with such bytes and no multi-byte
// sequence at all was saved in the ANSI code page (a spreadsheet's plain "CSV") and is read in it.
std::size_t DecodeWithoutMark(std::string_view bytes, char16_t* out, bool inPlace,
                              CsvReadReport& report) {
    const std::uint32_t codePage = os::AnsiCodePage();
    // Byte by byte is how a single-byte code page reads a whole file too; a code page with
    // two-byte characters must read an ANSI file whole, so which kind the file is must be known
    // before the bytes are overwritten.
    const bool singleByte = encoding::FindWindowsCodePage(codePage) != nullptr;
    if (inPlace && !singleByte) {
        const encoding::MixedUtf8Decoding survey = encoding::SurveyUtf8WithStrayBytes(bytes);
        if (survey.strayBytes > 0 && !survey.multiByteSequence) {
            report.encoding = CsvReadReport::Encoding::Ansi;
            report.codePage = codePage;
            report.strayBytes = survey.strayBytes;
            const std::u16string ansi = os::AnsiToUtf16(bytes.data(), bytes.size());
            const std::size_t units = std::min(ansi.size(), bytes.size());
            std::memcpy(out, ansi.data(), units * sizeof(char16_t));
            return units;
        }
    }
    StrayLineCounter lines(out, report);
    const encoding::MixedUtf8Decoding decoding =
        encoding::DecodeUtf8WithStrayBytesInto(bytes, out, AnsiStrayByteTable(), &lines);
    report.strayBytes = decoding.strayBytes;
    if (decoding.strayBytes == 0) return decoding.units;
    report.codePage = codePage;
    if (decoding.multiByteSequence) return decoding.units;
    report.encoding = CsvReadReport::Encoding::Ansi;
    if (singleByte) return decoding.units;
    const std::u16string ansi = os::AnsiToUtf16(bytes.data(), bytes.size());
    const std::size_t units = std::min(ansi.size(), bytes.size());
    std::memcpy(out, ansi.data(), units * sizeof(char16_t));
    return units;
}

// The decoded text of one read, in one block that the rows point into. A UTF-16 file is its own
// text: its bytes are read into the block and used where they lie (a big-endian file's units
// turned round there). Any other file's bytes are read into the upper half of a block of as many
// units as the file has bytes and decoded from there towards its start (neither UTF-8 nor a
// stray byte gives more units than bytes), so that the bytes and the text never need two blocks.
class TextBlock {
public:
    // A block for a file of `size` bytes (at least 2) that begins with `head`.
    TextBlock(std::size_t size, std::string_view head)
        : size_(size),
          utf16Order_(Utf16MarkOf(head)),
          utf16_(utf16Order_ != CsvReadReport::Encoding::Utf8) {
        block_.reset(new char16_t[utf16_ ? size / 2 + 1 : size]);
    }

    // Where the file's bytes go.
    char* Bytes() {
        char* base = reinterpret_cast<char*>(block_.get());
        return utf16_ ? base : base + size_;
    }

    // Decodes the bytes in place, the text staying in the block; `report` receives the
    // encoding, and the stray bytes of a file without a mark.
    std::u16string_view Decode(CsvReadReport& report) {
        if (utf16_) {
            report.encoding = utf16Order_;
            const std::size_t units = (size_ - 2) / 2;
            char16_t* text = block_.get() + 1;
            ToFileByteOrder(text, units, utf16Order_);
            return {text, units};
        }
        std::string_view bytes(Bytes(), size_);
        if (StartsWithUtf8Mark(bytes)) {
            report.encoding = CsvReadReport::Encoding::Utf8WithMark;
            bytes.remove_prefix(3);
            return {block_.get(), encoding::DecodeUtf8Into(bytes, block_.get())};
        }
        report.encoding = CsvReadReport::Encoding::Utf8;
        return {block_.get(), DecodeWithoutMark(bytes, block_.get(), true, report)};
    }

    // The block, for the rows to keep; the text's spans stay valid.
    std::unique_ptr<char16_t[]> Release() { return std::move(block_); }
    // A writable pointer to a unit of the decoded text.
    char16_t* Writable(const char16_t* at) { return block_.get() + (at - block_.get()); }

private:
    std::unique_ptr<char16_t[]> block_;
    std::size_t size_;
    CsvReadReport::Encoding utf16Order_;  // Utf8: the file is not UTF-16
    bool utf16_;
};

// The values of quoted fields. Most are one pair of quotes around content without quotes or line
// breaks: the value is that content, where it lies. Any other value is written where its field
// lies: without a line break it is never longer than the field (its quotes are dropped, a pair
// of quotes gives one). A value with line breaks, each of which becomes the three units ~n~, goes
// into blocks of its own, taken a large piece at a time.
class Unquoter {
public:
    Unquoter(TextBlock& block, const csv::RowScanner& scanner, std::u16string_view lineBreak)
        : block_(block), scanner_(scanner), lineBreak_(lineBreak) {}

    // An unquoted field, the most common kind, is its own value, without a call.
    [[gnu::always_inline]] std::u16string_view Value(const RawField& field) {
        return field.quoted ? QuotedValue(field) : field.raw;
    }

    [[gnu::noinline]] std::u16string_view QuotedValue(const RawField& field) {
        // The scanner knows the quotes of the block at hand: most fields are answered from them.
        if (scanner_.PlainQuoted(field)) return field.raw.substr(1, field.raw.size() - 2);
        if (scanner_.WithoutLineBreaks(field)) {
            // Never longer than the field: written where it lies, in one pass.
            char16_t* const at = block_.Writable(field.raw.data());
            return {at, csv::WriteFieldValue(field, at, lineBreak_)};
        }
        const char16_t* const content = field.raw.data() + 1;
        const char16_t* const end = field.raw.data() + field.raw.size();
        const char16_t* const stop = csv::FindEither(content, end, u'"', u'\n');
        if (stop + 1 == end && *stop == u'"') {
            return {content, static_cast<std::size_t>(stop - content)};
        }
        bool lineBreaks = false;
        const std::size_t length = csv::FieldValueLength(field, &lineBreaks, lineBreak_);
        char16_t* at = lineBreaks ? Grown(length) : block_.Writable(field.raw.data());
        csv::WriteFieldValue(field, at, lineBreak_);
        return {at, length};
    }

    std::vector<std::unique_ptr<char16_t[]>> Release() { return std::move(grown_); }

private:
    static constexpr std::size_t kGrownBlockUnits = 65536;

    char16_t* Grown(std::size_t length) {
        if (length > grownLeft_) {
            const std::size_t units = std::max(length, kGrownBlockUnits);
            grown_.emplace_back(new char16_t[units]);
            grownNext_ = grown_.back().get();
            grownLeft_ = units;
        }
        char16_t* at = grownNext_;
        grownNext_ += length;
        grownLeft_ -= length;
        return at;
    }

    TextBlock& block_;
    const csv::RowScanner& scanner_;
    const std::u16string_view lineBreak_;
    std::vector<std::unique_ptr<char16_t[]>> grown_;
    char16_t* grownNext_ = nullptr;
    std::size_t grownLeft_ = 0;
};

// San Andreas takes the key name and, where the row has none, the key hash text. The other games
// take the key name; a row too short to have one (possible only in a file without any language
// column) gets the empty key rather than the key hash text, which those games never use as a key.
std::u16string_view KeyOf(Unquoter& unquoter, const RowFields& row, host::Game game) {
    if (row.count >= 3) {
        const std::u16string_view name = unquoter.Value(row.keyName);
        if (game != host::Game::SA || !name.empty()) return name;
    }
    if (game == host::Game::SA && row.count >= 2) return unquoter.Value(row.keyHash);
    return {};
}

// Spreadsheet programs save with the separator of the user's locale: a header row that has no
// comma outside quotes but a tab is split at tabs (Excel's "Unicode Text"), else one with a
// semicolon at semicolons (Excel's CSV in French, German, Italian or Spanish); otherwise commas.
char16_t SeparatorOf(std::u16string_view headerLine) {
    for (char16_t separator : {u',', u'\t', u';'}) {
        csv::FieldCursor fields(headerLine, separator);
        RawField field;
        fields.Next(field);
        if (fields.Next(field)) return separator;
    }
    return u',';
}

// The masks that keep the first n units of a table name of up to 8 units, per word of 4 units.
constexpr std::uint64_t UnitsMask(std::size_t n) {
    return n >= 4 ? ~std::uint64_t{0} : (std::uint64_t{1} << (16 * n)) - 1;
}
constexpr std::uint64_t kNameMasks[9][2] = {
    {UnitsMask(0), 0},
    {UnitsMask(1), 0},
    {UnitsMask(2), 0},
    {UnitsMask(3), 0},
    {UnitsMask(4), 0},
    {~std::uint64_t{0}, UnitsMask(1)},
    {~std::uint64_t{0}, UnitsMask(2)},
    {~std::uint64_t{0}, UnitsMask(3)},
    {~std::uint64_t{0}, UnitsMask(4)},
};

// The rows of a read as they are found, each with its table, then grouped by table into the
// rows' one block: MAIN first, then the mission tables ordered by name.
class RowCollector {
public:
    explicit RowCollector(std::u16string_view text) {
        if (text.size() >= kPackedUnits) {
            textBegin_ = reinterpret_cast<std::uintptr_t>(text.data());
            textLast_ = reinterpret_cast<std::uintptr_t>(text.data() + text.size() - kPackedUnits);
        }
        tables_.push_back(Table{kMainTable, std::u16string(kMainTable), 0});
        keys_.push_back(KeyOf(tables_[0].copy));
        slots_.assign(256, 0);
        Insert(0);
        // Catalogue rows are a few hundred units long; the guess only spares early regrowth.
        found_.reserve(text.size() / 128 + 16);
    }

    void Add(std::u16string_view table, std::u16string_view key, std::u16string_view text) {
        found_.push_back(FoundRow{{key, text}, TableOf(table)});
    }

    TextRows Assemble(TextBlock& block, Unquoter& unquoter, std::u16string_view text) {
        // Counted here rather than per row, where the count would wait on the table's lookup.
        for (const FoundRow& row : found_) ++tables_[row.table].count;
        // Mission tables by name; MAIN stays first. Each table's first row in the block follows.
        std::vector<std::uint32_t> order(tables_.size());
        for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin() + 1, order.end(), [this](std::uint32_t a, std::uint32_t b) {
            return tables_[a].copy < tables_[b].copy;
        });
        std::vector<std::size_t> next(tables_.size());
        std::size_t first = 0;
        for (std::uint32_t index : order) {
            next[index] = first;
            first += tables_[index].count;
        }

        std::unique_ptr<TextRow[]> rows(new TextRow[found_.size()]);
        for (const FoundRow& row : found_) rows[next[row.table]++] = row.row;
        std::vector<FoundRow>().swap(found_);
        std::unique_ptr<TextTable[]> missions(new TextTable[tables_.size() - 1]);
        first = tables_[0].count;
        for (std::size_t i = 1; i < order.size(); ++i) {
            const Table& table = tables_[order[i]];
            missions[i - 1] = TextTable{table.name, {rows.get() + first, table.count}};
            first += table.count;
        }
        return TextRows(block.Release(), unquoter.Release(), std::move(rows), tables_[0].count,
                        std::move(missions), tables_.size() - 1, text);
    }

private:
    struct Table {
        std::u16string_view name;  // its first row's table field, kept with the text
        // A copy to compare with: the first row may lie far back in the text, out of the cache.
        std::u16string copy;
        std::size_t count;
    };
    struct FoundRow {
        TextRow row;
        std::uint32_t table;
    };

    // A table name as a key. Names of up to 8 units (every name the games use) are packed into
    // two words, whose comparison is the names'. A longer name keeps its hash, and a match of
    // keys is checked unit by unit.
    struct NameKey {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        std::size_t size = 0;
        bool operator==(const NameKey&) const = default;
    };
    static constexpr std::size_t kPackedUnits = 8;

    NameKey KeyOf(std::u16string_view name) const {
        NameKey key;
        key.size = name.size();
        if (name.size() > kPackedUnits) {
            std::uint64_t h = 14695981039346656037u;  // FNV-1a
            for (char16_t u : name) h = (h ^ u) * 1099511628211u;
            key.low = h;
            return key;
        }
        const auto at = reinterpret_cast<std::uintptr_t>(name.data());
        if (std::endian::native == std::endian::little && at >= textBegin_ && at <= textLast_) {
            // Inside the text with 8 units to spare: one load of 8 units, the rest masked off.
            std::memcpy(&key.low, name.data(), 8);
            std::memcpy(&key.high, name.data() + 4, 8);
            key.low &= kNameMasks[name.size()][0];
            key.high &= kNameMasks[name.size()][1];
        } else {
            char16_t units[kPackedUnits] = {};
            std::copy(name.begin(), name.end(), units);
            std::memcpy(&key.low, units, 8);
            std::memcpy(&key.high, units + 4, 8);
        }
        return key;
    }

    static std::size_t SlotHash(const NameKey& key) {
        std::uint64_t h =
            (key.low * 0x9E3779B97F4A7C15u) ^ (key.high * 0xC2B2AE3D27D4EB4Fu) ^ key.size;
        return static_cast<std::size_t>(h ^ (h >> 32));
    }

    // The index of the table of this name, created on its first row. Rows of one table are often
    // far apart (the key catalogue sorts by key), so a table is found by its name in an
    // open-addressed index rather than by comparing with the previous row's table alone. The
    // index holds only table numbers, and the keys lie beside the tables, so that both stay
    // small enough to remain in the nearest cache while the text streams past.
    std::uint32_t TableOf(std::u16string_view name) {
        const NameKey key = KeyOf(name);
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = SlotHash(key) & mask;
        for (; slots_[at] != 0; at = (at + 1) & mask) {
            const std::uint32_t index = slots_[at] - 1;
            if (keys_[index] == key && (key.size <= kPackedUnits || tables_[index].copy == name)) {
                return index;
            }
        }
        tables_.push_back(Table{name, std::u16string(name), 0});
        keys_.push_back(key);
        const auto index = static_cast<std::uint32_t>(tables_.size() - 1);
        slots_[at] = index + 1;
        // At most an eighth full, so that nearly every name is found in its own slot.
        if (tables_.size() * 8 > slots_.size()) Rehash();
        return index;
    }

    void Insert(std::uint32_t index) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = SlotHash(keys_[index]) & mask;
        while (slots_[at] != 0) at = (at + 1) & mask;
        slots_[at] = index + 1;
    }

    // Rebuilds the index with room for 32 times the tables known.
    void Rehash() {
        slots_.assign(slots_.size() * 4, 0);
        for (std::uint32_t i = 0; i < tables_.size(); ++i) Insert(i);
    }

    // Where a name may be loaded 8 units at once: from the text's start to 8 units before its end.
    std::uintptr_t textBegin_ = 1;
    std::uintptr_t textLast_ = 0;
    std::vector<Table> tables_;
    std::vector<NameKey> keys_;  // of each table, by its index
    // Per slot: a table's index + 1, or 0 for a free slot.
    std::vector<std::uint32_t> slots_;
    std::vector<FoundRow> found_;
};

// The header row of the decoded text, after a separator line, and the separator it names;
// false when the text holds nothing but a separator line. `lines` is left at the first data row.
bool TakeHeaderRow(csv::LineCursor& lines, std::vector<std::u16string>& header,
                   char16_t& separator) {
    separator = u',';
    std::u16string_view line;
    if (lines.Next(line)) {
        if (IsSeparatorLine(line) && !lines.Next(line)) return false;
        line = WithoutFinalCarriageReturn(line);
        separator = SeparatorOf(line);
        header = SplitCsvLine(line, separator);
    }
    return true;
}

void RecordHeader(const std::vector<std::u16string>& header, const LanguageColumns& columns,
                  CsvReadReport& report) {
    report.headerFields = header.size();
    report.languageColumn = columns.chosen;
    report.columnChoice = columns.choice;
    if (columns.chosen == 0) return;
    const std::u16string& name = header[columns.chosen];
    report.columnNameSize = std::min(name.size(), CsvReadReport::kColumnNameSize);
    std::copy_n(name.begin(), report.columnNameSize, report.columnName);
}

// The read from the decoded text on: separator line, header row, language column, rows.
bool ReadDecoded(TextBlock& block, std::u16string_view text, const CsvReadOptions& options,
                 TextRows& into, CsvReadReport& report) {
    csv::LineCursor lines(text);
    std::vector<std::u16string> header;
    char16_t separator = u',';
    const bool headerFound = TakeHeaderRow(lines, header, separator);
    if (!headerFound) {
        report.outcome = CsvReadReport::Outcome::OnlySeparatorLine;
        return false;
    }
    const LanguageColumns columns =
        ChooseLanguageColumns(header, options.languageNumber, options.columnName);
    RecordHeader(header, columns, report);
    report.separator = separator;
    // The text columns: the chosen one, then the fallbacks for its empty cells.
    std::size_t textColumns[RowFields::kTextColumns] = {columns.chosen};
    if (options.emptyTextFallback) {
        for (std::size_t k = 0; k < std::size(columns.fallbacks); ++k) {
            textColumns[k + 1] = columns.fallbacks[k];
        }
    }

    csv::RowScanner scanner(text, lines.Position(), separator, textColumns);
    Unquoter unquoter(block, scanner, CsvLineBreak(options.game));
    RowCollector collector(text);
    // Only the first few skipped rows are placed, so the count costs nothing on a sound file.
    TextLineCounter lineNumbers(text);
    RowFields row;
    while (scanner.Next(row)) {
        if (row.count <= columns.chosen) {
            if (report.rowsSkipped++ < CsvReadReport::kSkippedLinesKept) {
                report.skippedLines[report.rowsSkipped - 1] =
                    lineNumbers.LineOf(row.table.raw.data());
            }
            continue;
        }
        const std::u16string_view table = unquoter.Value(row.table);
        const std::u16string_view key = KeyOf(unquoter, row, options.game);
        // Without a language column the text is the table field itself, already unquoted.
        std::u16string_view rowText = table;
        if (columns.chosen != 0) {
            rowText = unquoter.Value(row.texts[0]);
            for (std::size_t k = 1; rowText.empty() && k < RowFields::kTextColumns; ++k) {
                if (textColumns[k] != 0 && row.count > textColumns[k]) {
                    rowText = unquoter.Value(row.texts[k]);
                    if (!rowText.empty()) ++report.emptyCellsFilled;
                }
            }
        }
        collector.Add(table, key, rowText);
        ++report.rowsRead;
    }
    into = collector.Assemble(block, unquoter, text);
    report.missionTables = into.Missions().size();
    report.outcome = CsvReadReport::Outcome::Read;
    return true;
}

// Why a file could not be opened: nothing there, a folder, or something that refuses reading.
CsvReadReport::Outcome OpenFailure(const char* path) {
    const std::uint32_t attributes = os::FileAttributes(path);
    if (attributes == os::kInvalidAttributes) return CsvReadReport::Outcome::Missing;
    if (attributes & os::kAttributeDirectory) return CsvReadReport::Outcome::Folder;
    return CsvReadReport::Outcome::Unreadable;
}

}  // namespace

std::u16string DecodeCsvContent(std::string_view bytes, CsvReadReport* report) {
    CsvReadReport ignored;
    CsvReadReport& r = report ? *report : ignored;
    r.encoding = Utf16MarkOf(bytes);
    std::u16string out;
    if (r.encoding != CsvReadReport::Encoding::Utf8) {
        out.resize((bytes.size() - 2) / 2);
        std::memcpy(out.data(), bytes.data() + 2, out.size() * sizeof(char16_t));
        ToFileByteOrder(out.data(), out.size(), r.encoding);
        return out;
    }
    if (StartsWithUtf8Mark(bytes)) {
        r.encoding = CsvReadReport::Encoding::Utf8WithMark;
        return encoding::DecodeUtf8(bytes.substr(3));
    }
    out.resize(bytes.size());
    out.resize(DecodeWithoutMark(bytes, out.data(), false, r));
    return out;
}

std::vector<std::u16string> SplitCsvLine(std::u16string_view line, char16_t separator) {
    std::vector<std::u16string> result;
    csv::FieldCursor fields(line, separator);
    RawField field;
    while (fields.Next(field)) result.push_back(csv::FieldValue(field));
    return result;
}

std::vector<std::u16string> CsvHeaderRow(std::u16string_view content) {
    csv::LineCursor lines(content);
    std::vector<std::u16string> header;
    char16_t separator;
    TakeHeaderRow(lines, header, separator);
    return header;
}

std::size_t CsvDataRowsStart(std::u16string_view content, char16_t* separator) {
    csv::LineCursor lines(content);
    std::vector<std::u16string> header;
    char16_t found;
    TakeHeaderRow(lines, header, found);
    if (separator) *separator = found;
    return std::min(lines.Position(), content.size());
}

bool ReadCustomTextCsvContent(std::string_view bytes, const CsvReadOptions& options,
                              TextRows& rows) {
    class Memory final : public CsvByteSource {
    public:
        explicit Memory(std::string_view bytes) : rest_(bytes) {}
        bool Read(char* to, std::size_t size) override {
            if (size > rest_.size()) return false;
            std::memcpy(to, rest_.data(), size);
            rest_.remove_prefix(size);
            return true;
        }

    private:
        std::string_view rest_;
    } memory(bytes);
    return ReadCustomTextCsvFrom(bytes.size(), memory, options, rows);
}

bool ReadCustomTextCsvFrom(std::size_t size, CsvByteSource& source, const CsvReadOptions& options,
                           TextRows& into) {
    CsvReadReport ignored;
    CsvReadReport& report = options.report ? *options.report : ignored;
    report = CsvReadReport{};
    if (size < 2) {
        report.outcome = CsvReadReport::Outcome::TooShort;
        return false;
    }
    // The first two bytes tell how the block is laid out.
    char head[2];
    if (!source.Read(head, 2)) {
        report.outcome = CsvReadReport::Outcome::Unreadable;
        return false;
    }
    // Out of memory: the rows stay as they were, not a mix of two reads.
    try {
        TextBlock block(size, std::string_view(head, 2));
        std::memcpy(block.Bytes(), head, 2);
        // The rest in one read: a read cut short keeps the previous rows.
        if (!source.Read(block.Bytes() + 2, size - 2)) {
            report.outcome = CsvReadReport::Outcome::Unreadable;
            return false;
        }
        const std::u16string_view text = block.Decode(report);
        return ReadDecoded(block, text, options, into, report);
    } catch (const std::bad_alloc&) {
        report.outcome = CsvReadReport::Outcome::OutOfMemory;
        return false;
    }
}

bool ReadCustomTextCsvFile(const char* path, const CsvReadOptions& options, TextRows& rows) {
    if (options.report) *options.report = CsvReadReport{};
    if (!path) return false;
    std::FILE* file = os::OpenShared(path, "rb");
    if (!file) {
        if (options.report) options.report->outcome = OpenFailure(path);
        return false;
    }
    class File final : public CsvByteSource {
    public:
        explicit File(std::FILE* file) : file_(file) {}
        bool Read(char* to, std::size_t size) override {
            return std::fread(to, 1, size, file_) == size;
        }

    private:
        std::FILE* file_;
    } source(file);
    bool used = false;
    bool readAttempted = false;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long end = std::ftell(file);
        if (end >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
            used = ReadCustomTextCsvFrom(static_cast<std::size_t>(end), source, options, rows);
            readAttempted = true;
        }
    }
    std::fclose(file);
    if (!readAttempted && options.report) {
        options.report->outcome = CsvReadReport::Outcome::Unreadable;
    }
    return used;
}

const char* CsvEncodingName(CsvReadReport::Encoding encoding) {
    switch (encoding) {
        case CsvReadReport::Encoding::Utf16:
            return "UTF-16 (little-endian, with its mark)";
        case CsvReadReport::Encoding::Utf16BigEndian:
            return "UTF-16 (big-endian, with its mark)";
        case CsvReadReport::Encoding::Utf8WithMark:
            return "UTF-8 with its mark";
        case CsvReadReport::Encoding::Utf8:
            return "UTF-8 (no mark)";
        case CsvReadReport::Encoding::Ansi:
            return "the ANSI code page";
    }
    return "";
}

std::size_t TextLineCounter::LineOf(const char16_t* at) {
    const char16_t* const begin = text_.data();
    // Compared as addresses: `at` may lie in another block.
    const auto address = reinterpret_cast<std::uintptr_t>(at);
    const auto first = reinterpret_cast<std::uintptr_t>(begin);
    if (begin == nullptr || address < first || address >= first + text_.size() * sizeof(char16_t)) {
        return 0;
    }
    const std::size_t to = static_cast<std::size_t>(at - begin);
    if (to < counted_) {
        counted_ = 0;
        line_ = 1;
    }
    const char16_t* const end = begin + to;
    for (const char16_t* p = begin + counted_; (p = csv::FindUnit(p, end, u'\n')) != end; ++p) {
        ++line_;
    }
    counted_ = to;
    return line_;
}

std::u16string_view CsvLineBreak(host::Game game) {
    return game == host::Game::SA ? csv::kGameLineBreak : csv::kSpaceLineBreak;
}

}  // namespace glossmill::sources
