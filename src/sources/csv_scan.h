// Scanning of the custom-text CSV file's decoded text: lines, fields and quotes, as views into
// the text, without copying. The reader spends most of its time here, so the searches for line
// feeds, commas and quotes look at several code units at a time where the processor allows.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace glossmill::sources::csv {

// The first unit in [p, end) that is `a` or `b`, or `end`.
inline const char16_t* FindEither(const char16_t* p, const char16_t* end, char16_t a, char16_t b) {
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi16(static_cast<short>(a));
    const __m128i wantB = _mm_set1_epi16(static_cast<short>(b));
    while (end - p >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi16(units, wantA), _mm_cmpeq_epi16(units, wantB)));
        if (mask != 0) return p + std::countr_zero(static_cast<unsigned>(mask)) / 2;
        p += 8;
    }
#endif
    while (p < end && *p != a && *p != b) ++p;
    return p;
}

inline const char16_t* FindUnit(const char16_t* p, const char16_t* end, char16_t a) {
    return FindEither(p, end, a, a);
}

// One field as it stands in the line, quotes included; `quoted` when it holds a double quote and
// so must be unquoted before use.
struct RawField {
    std::u16string_view raw;
    bool quoted = false;
};

// Replaces `out` with the field's content: quotes dropped, a pair of quotes inside quotes giving
// one. Reuses the memory `out` already holds.
void AssignFieldValue(std::u16string& out, const RawField& field);
std::u16string FieldValue(const RawField& field);

// The end of the field that starts at `p`: the first comma outside quotes, or `end`. A double
// quote switches quoting on, the next one off again; a pair of double quotes inside quotes
// switches it off and at once on again, so this finds the same field ends as the exact unquoting
// rule does. Sets `quoted` when the field holds a double quote.
inline const char16_t* FindFieldEnd(const char16_t* p, const char16_t* end, bool& quoted) {
    quoted = false;
    for (;;) {
        p = FindEither(p, end, u',', u'"');
        if (p == end || *p == u',') return p;
        quoted = true;
        p = FindUnit(p + 1, end, u'"');  // the closing quote
        if (p == end) return p;          // unclosed: the rest of the line
        ++p;
    }
}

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

// The fields of one line (every unit of it, a line feed included, belongs to some field).
class FieldCursor {
public:
    explicit FieldCursor(std::u16string_view line) : line_(line) {}

    bool Next(RawField& field) {
        if (done_) return false;
        const char16_t* begin = line_.data() + pos_;
        const char16_t* end = line_.data() + line_.size();
        const char16_t* p = FindFieldEnd(begin, end, field.quoted);
        field.raw = std::u16string_view(begin, static_cast<std::size_t>(p - begin));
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

// The fields of a data row that the reader uses.
struct RowFields {
    std::size_t count = 0;  // fields of the line
    RawField table, keyHash, keyName, text;
};

// The commas, double quotes and line feeds of a text, in order. A block of the text at a time is
// searched, 64 code units at once, and the places found are listed; going from one to the next is
// then a step through that list instead of a search that stops, mispredicted, at every field end.
class StructuralWalker {
public:
    explicit StructuralWalker(std::u16string_view text)
        : end_(text.data() + text.size()), next_(text.data()), block_(text.data()) {}

    // The next comma, double quote or line feed at or after `from`, or the end of the text.
    // `from` never goes backwards from one call to the next.
    const char16_t* NextFrom(const char16_t* from) {
        for (;;) {
            while (cursor_ < count_) {
                const char16_t* at = block_ + places_[cursor_++];
                if (at >= from) return at;
            }
            if (next_ >= end_) return end_;
            ListBlock();
        }
    }

private:
    friend class RowScanner;  // walks the places with its own copies of the cursor, in registers
    static constexpr std::size_t kBlockUnits = 4096;

    void ListBlock();  // lists the places of the block at next_, which then moves on

    const char16_t* end_;
    const char16_t* next_;
    const char16_t* block_;
    std::size_t cursor_ = 0;
    std::size_t count_ = 0;
    std::uint16_t places_[kBlockUnits + 64];  // offsets into the block; room to write ahead
};

// The data rows of the text from a position on, one row per line, in a single pass: the fields of
// each line are found, and those the reader uses (the table, the key columns and the language
// column) are kept as views. Empty lines (and lines of a single carriage return) are skipped. One
// carriage return at the end of a line is not part of its last field.
class RowScanner {
public:
    RowScanner(std::u16string_view text, std::size_t pos)
        : p_(text.data() + (pos < text.size() ? pos : text.size())),
          end_(text.data() + text.size()),
          walker_(text) {}

    bool Next(std::size_t languageColumn, RowFields& row);

private:
    const char16_t* p_;
    const char16_t* end_;
    StructuralWalker walker_;
};

}  // namespace glossmill::sources::csv
