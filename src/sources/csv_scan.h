// Scanning of the custom-text CSV file's decoded text: lines, fields and quotes, as views into
// the text, without copying. The reader spends most of its time here, so the search for
// separators, double quotes and line feeds looks at 64 code units at a time (csv_scan_kinds.h).
//
// Fields follow what spreadsheets write: a field is quoted when it starts with a double quote;
// inside it a pair of double quotes stands for one, a lone one switches quoting off (and a later
// one on again), and a line break belongs to the field, so that a quoted field may span lines.
// A double quote inside a field that does not start with one is an ordinary character.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sources/csv_scan_kinds.h"

namespace glossmill::sources::csv {

// The first unit in [p, end) that is `a` or `b`, or `end`.
inline const char16_t* FindEither(const char16_t* p, const char16_t* end, char16_t a, char16_t b) {
    while (p < end && *p != a && *p != b) ++p;
    return p;
}

inline const char16_t* FindUnit(const char16_t* p, const char16_t* end, char16_t a) {
    return FindEither(p, end, a, a);
}

// A line without its final carriage return, if it has one.
inline std::u16string_view WithoutFinalCarriageReturn(std::u16string_view line) {
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    return line;
}

// One field as it stands in the text, quotes included. `quoted`: it starts with a double quote
// and so must be unquoted before use.
struct RawField {
    std::u16string_view raw;
    bool quoted = false;
};

// The text line by line, each line without its line feed. A final line feed opens no further
// (empty) line.
class LineCursor {
public:
    explicit LineCursor(std::u16string_view text) : text_(text) {}

    bool Next(std::u16string_view& line) {
        if (pos_ >= text_.size()) return false;
        const char16_t* begin = text_.data() + pos_;
        const char16_t* p = FindUnit(begin, text_.data() + text_.size(), u'\n');
        line = std::u16string_view(begin, static_cast<std::size_t>(p - begin));
        pos_ = static_cast<std::size_t>(p - text_.data()) + 1;
        return true;
    }
    // Where the next line starts (past the end when there is none).
    std::size_t Position() const { return pos_; }

private:
    std::u16string_view text_;
    std::size_t pos_ = 0;
};

// The fields of a data row that the reader uses.
struct RowFields {
    static constexpr std::size_t kTextColumns = 3;
    std::size_t count = 0;  // fields of the row
    RawField table, keyHash, keyName;
    RawField texts[kTextColumns];  // the fields of RowScanner's text columns, in their order
};

// The data rows of the text from a position on, in a single pass: the fields of each row are
// found, and those the reader uses (the table, the key columns and up to three text columns) are
// kept as views. A row ends at a line feed outside quotes; one carriage return before it is not
// part of the last field. Empty lines (and lines of a single carriage return) are skipped.
// A quote that no later quote in the text closes ends its field at the end of its line, so that
// one stray quote cannot swallow the rest of the file.
//
// The scan runs in two steps over blocks of the text. The first lists where the fields of the
// block end (separators and line feeds outside quotes), from the units' bits 64 at a time: where
// every quote of a step starts a quoted field or lies in one, the quoting of all 64 units follows
// from the running parity of the quotes, and the ends are copied from the bits at once; other
// steps (a quote inside an unquoted field, a line break inside quotes) are followed unit of
// interest by unit of interest. Beside the ends it lists those that end a row, and keeps the
// block's bits. The second step cuts each row from its ends at once, its last end being the next
// row end listed. Apart, both run with few branches that the processor cannot foresee.

// The first step's state: how far the listing has come, the quoting there, and the field ends of
// the block listed last.
struct FieldEnds {
    static constexpr std::size_t kBlockUnits = kScanBlockUnits;

    // The quoting where the listing has come to, and the ends listed in the block.
    struct State {
        std::size_t fieldStart = 0;  // where the field being listed starts
        std::uint64_t inQuotes = 0;  // all ones inside quotes, else 0
        bool quotedField = false;    // the field starts with a quote
        std::size_t count = 0;
        std::size_t rows = 0;  // the row ends listed in the block
    };

    const char16_t* text;
    std::size_t units;
    char16_t sep;
    std::size_t start;  // where the first row starts
    std::size_t listed;
    State state;
    bool regular = false;       // the block listed last has no line feed inside quotes
    std::size_t nextQuote = 0;  // the first quote at or after some earlier place (units: none)
    bool nextQuoteKnown = false;
    // The ends: entry i is the i-th end's offset from `base`. The copy from bits writes a few
    // entries past the last end, hence the room beyond one per unit.
    std::size_t base = 0;
    std::uint32_t at[kBlockUnits + 16];
    // The offsets of the ends that end a row (a line feed outside quotes, or the text's end), in
    // order, and after the last kNoRowEnd. The copy writes one entry past the last, hence the room.
    static constexpr std::uint32_t kNoRowEnd = ~std::uint32_t{0};
    std::uint32_t rowEnds[kBlockUnits + 2];
    // The bits of the block's units, 64 to an entry from `base` on (one entry more, of 0).
    ChunkBits bits[kBlockUnits / 64 + 1];

    // Where the end at[index] lies in the text.
    std::size_t EndAt(std::size_t index) const { return base + at[index]; }
    // The index of the end at `offset` from `base`, looked for from index `from` on; `count` when
    // there is none before it.
    std::size_t IndexOf(std::uint32_t offset, std::size_t from, std::size_t count) const {
        return static_cast<std::size_t>(std::find(at + from, at + count, offset) - at);
    }

    // The ends of one step of 64 units (fewer at the text's end) that starts at `step`, one unit
    // of interest at a time.
    void Follow(State& s, const ChunkBits& bits, std::size_t step);
    // Whether a quote follows the unit at `pos`.
    bool QuoteAfter(std::size_t pos);
};

class RowScanner {
public:
    // `textColumns`: the column indexes to keep in RowFields::texts (0: none).
    RowScanner(std::u16string_view text, std::size_t pos, char16_t separator,
               const std::size_t (&textColumns)[RowFields::kTextColumns]);

    [[gnu::always_inline]] bool Next(RowFields& row) {
        // Nearly every row has all its ends in the block at hand: its fields are cut from them
        // directly. Rows over a block's edge, and empty lines, take the longer way.
        if (endsNext_ < ends_.state.count) {
            const std::size_t first = endsNext_;
            const std::uint32_t rowEnd = ends_.rowEnds[rowEndsNext_];
            // Rows mostly have as many fields as the one before: its last end is looked for
            // there first.
            std::size_t last = first + fields_ - 1;
            if (last >= ends_.state.count || ends_.at[last] != rowEnd) {
                last = ends_.IndexOf(rowEnd, first, ends_.state.count);
            }
            const std::size_t count = last - first + 1;
            if (last < ends_.state.count && count > 1) {
                const std::size_t rowStart = rowStart_;
                const std::size_t base = ends_.base;
                const std::uint32_t* const at = ends_.at + first;
                endsNext_ = last + 1;
                ++rowEndsNext_;
                fields_ = count;
                const auto endOf = [base, at](std::size_t index) { return base + at[index]; };
                rowStart_ = base + rowEnd + 1;
                CutRow(row, rowStart, count, endOf);
                return true;
            }
        }
        return NextAcrossBlocks(row);
    }
    // Whether `field`, of the row Next gave last, is a pair of quotes around content without
    // quotes or line breaks (its value is then that content); false also when that is not known
    // at once.
    bool PlainQuoted(const RawField& field) const;
    // Whether `field`, of the row Next gave last, is known to hold no line break: it lies in a
    // block where every line feed ends a row.
    bool WithoutLineBreaks(const RawField& field) const;
    // Where the row Next gave ends: one past its line feed, or the end of the text.
    std::size_t Position() const { return std::min(rowStart_, ends_.units); }

    // The next row with every one of its fields, for what needs them all (the header row, the
    // tool's checks); false after the last row. Next and NextRow take rows from the same scan.
    bool NextRow(std::vector<RawField>& fields);

private:
    bool ListEnds();
    bool NextAcrossBlocks(RowFields& row);
    // Takes the ends of the next row that is not an empty line, passing each to keep(index, end)
    // in order; returns the row's count of fields, 0 after the last row. `rowStart` receives
    // where the row starts.
    template <class Keep>
    std::size_t TakeRowEnds(std::size_t& rowStart, Keep keep);
    // The field from `from` to `to`; one carriage return at the end of a row's last field is not
    // part of it.
    RawField FieldBetween(std::size_t from, std::size_t to, bool lastOfRow) const {
        const char16_t* const text = ends_.text;
        RawField f{std::u16string_view(text + from, to - from), from < to && text[from] == u'"'};
        if (lastOfRow) f.raw = WithoutFinalCarriageReturn(f.raw);
        return f;
    }
    // Whether `field` starts in the block listed last (and so lies wholly in it).
    bool InListedBlock(const RawField& field) const {
        return field.raw.data() >= ends_.text + ends_.base;
    }

    // Fills `row` with the fields kept of a row that starts at `rowStart` and has `count` fields,
    // the end of field i being endOf(i): each field starts after the end before it.
    template <class EndOf>
    [[gnu::always_inline]] void CutRow(RowFields& row, std::size_t rowStart, std::size_t count,
                                       EndOf endOf) const {
        const auto field = [&](std::size_t index) {
            return FieldBetween(index == 0 ? rowStart : endOf(index - 1) + 1, endOf(index),
                                index + 1 == count);
        };
        row.count = count;
        row.table = field(0);
        row.keyHash = count > 1 ? field(1) : RawField{};
        row.keyName = count > 2 ? field(2) : RawField{};
        for (std::size_t k = 0; k < RowFields::kTextColumns; ++k) {
            const std::size_t column = columns_[k];
            row.texts[k] = column != 0 && column < count ? field(column) : RawField{};
        }
    }

    std::size_t columns_[RowFields::kTextColumns];
    std::size_t lastColumn_ = 2;  // the highest column index kept
    FieldEnds ends_;
    std::size_t endsNext_ = 0;     // the next end to take
    std::size_t rowEndsNext_ = 0;  // the next row end to take
    std::size_t fields_ = 2;       // the fields of the row Next cut last
    std::size_t rowStart_;         // where the next row starts
    // The ends of the current row's fields up to the last column kept; one more entry takes the
    // ends of the fields after it.
    std::vector<std::size_t> fieldEnds_;
    std::vector<std::size_t> allEnds_;  // NextRow's: every end of the row
};

}  // namespace glossmill::sources::csv
