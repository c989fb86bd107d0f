#include "sources/csv_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "encoding/utf8.h"
#include "host/game_data.h"
#include "host/os.h"
#include "sources/csv_scan.h"
#include "sources/language_columns.h"
#include "text/stores.h"

namespace glossmill::sources {
namespace {

using csv::RawField;
using csv::RowFields;

constexpr std::u16string_view kSeparatorLineStart = u"sep=";
constexpr std::u16string_view kMainTable = u"MAIN";

std::u16string_view WithoutFinalCarriageReturn(std::u16string_view line) {
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    return line;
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
    csv::FieldCursor fields(WithoutFinalCarriageReturn(line));
    RawField first;
    fields.Next(first);
    return first.quoted && StartsWithSeparatorMark(csv::FieldValue(first));
}

// Whether the field's content, once unquoted, is empty.
bool IsEmptyValue(const RawField& field) {
    if (!field.quoted) return field.raw.empty();
    bool inQuotes = false;
    for (std::size_t i = 0; i < field.raw.size(); ++i) {
        if (field.raw[i] != u'"') return false;
        if (inQuotes && i + 1 < field.raw.size() && field.raw[i + 1] == u'"') return false;
        inQuotes = !inQuotes;
    }
    return true;
}

// San Andreas takes the key name and, where the row has none, the key hash text. The other games
// take the key name; a row too short to have one (possible only in a file without any language
// column) gets the empty key rather than the key hash text, which those games never use as a key.
RawField KeyField(const RowFields& row, host::Game game) {
    if (row.count >= 3 && (game != host::Game::SA || !IsEmptyValue(row.keyName))) {
        return row.keyName;
    }
    if (game == host::Game::SA && row.count >= 2) return row.keyHash;
    return RawField{};
}

// Refills the main rows and the mission table map in place, in two steps: Add() takes the rows
// of the file and counts them per table, Fill() then sizes every table once to its count and
// writes the rows. A row of the previous read is overwritten by the row that now takes its place
// in its table, so reading the same file again, as every text load of the game does, reuses the
// memory of its strings instead of freeing and allocating every one of them; on a first read each
// table is allocated once at its full size instead of growing row by row. Rows and tables that
// the new read does not reach are removed; the result is the same as emptying the stores first.
class StoreRefill {
public:
    explicit StoreRefill(std::size_t contentUnits) : missions_(text::MissionTableMap()) {
        tables_.reserve(missions_.size() + 16);
        tables_.push_back(TableFill{std::u16string(kMainTable), &text::MainRows(), 0});
        for (auto& [name, rows] : missions_) tables_.push_back(TableFill{name, &rows, 0});
        Rehash();
        // Catalogue rows are a few hundred units long; the guess only spares early regrowth.
        pending_.reserve(contentUnits / 128 + 16);
    }

    void Add(const RowFields& row, host::Game game) {
        const std::size_t table = TableOf(row.table);
        ++tables_[table].used;
        pending_.push_back(PendingRow{KeyField(row, game), row.text, table});
    }

    void Fill() {
        for (std::size_t i = 0; i < tables_.size(); ++i) {
            if (i > 0 && tables_[i].used == 0) {
                missions_.erase(tables_[i].name);
            } else {
                tables_[i].rows->resize(tables_[i].used);
            }
            tables_[i].used = 0;
        }
        for (const PendingRow& row : pending_) {
            TableFill& fill = tables_[row.table];
            text::TextRow& slot = (*fill.rows)[fill.used++];
            slot.table.assign(fill.name);
            csv::AssignFieldValue(slot.key, row.key);
            csv::AssignFieldValue(slot.text, row.text);
        }
    }

private:
    // One table of the stores: "MAIN" (always the first) and every mission table, whether the
    // previous read left it or this read creates it.
    struct TableFill {
        std::u16string name;
        text::RowList* rows;
        std::size_t used;  // rows counted by Add(), then rows written by Fill()
    };
    // A row between Add() and Fill(): views into the content, which outlives the refill.
    struct PendingRow {
        RawField key;
        RawField text;
        std::size_t table;
    };

    // Table names are short: FNV-1a over their units hashes them faster than the standard hash.
    static std::uint32_t NameHash(std::u16string_view name) {
        std::uint32_t h = 2166136261u;
        for (char16_t u : name) h = (h ^ u) * 16777619u;
        return h;
    }

    // The index of the table that the field names, created on its first row. Rows of one table
    // are often far apart (the key catalogue sorts by key), so a table is found by its name's hash
    // in an open-addressed index rather than by comparing with the previous row's table alone.
    std::size_t TableOf(const csv::RawField& field) {
        std::u16string_view name = field.raw;
        if (field.quoted) {
            csv::AssignFieldValue(unquoted_, field);
            name = unquoted_;
        }
        if (tables_[last_].name == name) return last_;
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = NameHash(name) & mask;
        for (; slots_[at] != 0; at = (at + 1) & mask) {
            const std::size_t index = slots_[at] - 1;
            if (tables_[index].name == name) return last_ = index;
        }
        std::u16string owned(name);
        text::RowList& rows = missions_[owned];
        tables_.push_back(TableFill{std::move(owned), &rows, 0});
        slots_[at] = tables_.size();
        if (tables_.size() * 2 > slots_.size()) Rehash();
        return last_ = tables_.size() - 1;
    }

    // Rebuilds the index with room for twice the tables known.
    void Rehash() {
        std::size_t size = 64;
        while (size < tables_.size() * 4) size *= 2;
        slots_.assign(size, 0);
        for (std::size_t i = 0; i < tables_.size(); ++i) {
            std::size_t at = NameHash(tables_[i].name) & (size - 1);
            while (slots_[at] != 0) at = (at + 1) & (size - 1);
            slots_[at] = i + 1;
        }
    }

    std::map<std::u16string, text::RowList>& missions_;
    std::vector<TableFill> tables_;
    std::vector<std::size_t> slots_;  // index + 1 into tables_; 0 for a free slot
    std::size_t last_ = 0;            // the table of the previous row
    std::u16string unquoted_;
    std::vector<PendingRow> pending_;
};

// The header row of the decoded text, after a separator line; false when the text holds nothing
// but a separator line. `lines` is left at the first data row.
bool TakeHeaderRow(csv::LineCursor& lines, std::vector<std::u16string>& header) {
    std::u16string_view line;
    if (lines.Next(line)) {
        if (IsSeparatorLine(line) && !lines.Next(line)) return false;
        header = SplitCsvLine(WithoutFinalCarriageReturn(line));
    }
    return true;
}

// The read from the decoded text on: separator line, header row, language column, rows.
bool ReadDecodedContent(std::u16string_view content, int languageNumber, host::Game game) {
    csv::LineCursor lines(content);
    std::vector<std::u16string> header;
    if (!TakeHeaderRow(lines, header)) return false;
    const std::size_t languageColumn = LanguageColumnIndex(header, languageNumber);

    try {
        StoreRefill refill(content.size());
        csv::RowScanner rows(content, lines.Position());
        RowFields row;
        while (rows.Next(languageColumn, row)) {
            if (row.count > languageColumn) refill.Add(row, game);
        }
        refill.Fill();
    } catch (const std::bad_alloc&) {
        // Out of memory half way: empty stores rather than a mix of two reads.
        text::MainRows().clear();
        text::MissionTableMap().clear();
        return false;
    }
    return true;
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
    return encoding::DecodeUtf8(bytes);
}

std::vector<std::u16string> SplitCsvLine(std::u16string_view line) {
    std::vector<std::u16string> result;
    csv::FieldCursor fields(line);
    RawField field;
    while (fields.Next(field)) result.push_back(csv::FieldValue(field));
    return result;
}

std::vector<std::u16string> CsvHeaderRow(std::u16string_view content) {
    csv::LineCursor lines(content);
    std::vector<std::u16string> header;
    TakeHeaderRow(lines, header);
    return header;
}

std::size_t CsvDataRowsStart(std::u16string_view content) {
    csv::LineCursor lines(content);
    std::vector<std::u16string> header;
    TakeHeaderRow(lines, header);
    return std::min(lines.Position(), content.size());
}

bool ReadCustomTextCsvContent(std::string_view bytes, int languageNumber, host::Game game) {
    if (bytes.size() < 2) return false;
    return ReadDecodedContent(DecodeCsvContent(bytes), languageNumber, game);
}

bool ReadCustomTextCsvFile(const char* path, int languageNumber, host::Game game) {
    if (!path) return false;
    std::FILE* file = os::OpenShared(path, "rb");
    if (!file) return false;
    // A file too large for this process's memory is left unread, as one that cannot be opened.
    try {
        // The bytes go into a buffer of 16-bit units: a UTF-16 file is then read in place,
        // without a decoded copy beside it.
        std::unique_ptr<char16_t[]> buffer;
        std::size_t size = 0;
        bool readWhole = false;
        if (std::fseek(file, 0, SEEK_END) == 0) {
            const long end = std::ftell(file);
            if (end >= 2 && std::fseek(file, 0, SEEK_SET) == 0) {
                size = static_cast<std::size_t>(end);
                buffer.reset(new char16_t[size / 2 + 1]);
                readWhole = std::fread(buffer.get(), 1, size, file) == size;
            }
        }
        std::fclose(file);
        file = nullptr;
        if (!readWhole) return false;
        const std::string_view bytes(reinterpret_cast<const char*>(buffer.get()), size);
        if constexpr (std::endian::native == std::endian::little) {
            if (bytes.substr(0, 2) == "\xFF\xFE") {
                return ReadDecodedContent(std::u16string_view(buffer.get() + 1, (size - 2) / 2),
                                          languageNumber, game);
            }
        }
        return ReadCustomTextCsvContent(bytes, languageNumber, game);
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
