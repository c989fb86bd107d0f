#include "sources/csv_scan.h"

#include <algorithm>
#include <bit>
#include <iterator>

namespace glossmill::sources::csv {
namespace {

// The quoting of the step of 64 units (fewer at the text's end) that starts at `step`, from the
// exact state `s`. Returns the field ends still to be copied into `e.at` (then AfterCopy
// follows), or 0 when there are none left to copy.
[[gnu::always_inline]] inline std::uint64_t StepQuoting(FieldEnds& e, FieldEnds::State& s,
                                                        const ChunkBits& bits, std::uint64_t parity,
                                                        std::size_t step) {
    const StepGuess guess =
        GuessStep(bits, parity, s.inQuotes, s.fieldStart == step || s.quotedField);
    if (guess.broken != 0) [[unlikely]] {
        // Followed on a copy, so that `s` itself can stay in registers.
        FieldEnds::State followed = s;
        e.Follow(followed, bits, step);
        s = followed;
        return 0;
    }
    s.inQuotes = QuotingAfter(guess.inside);
    if (guess.ends == 0 && s.fieldStart == step && (bits.quote & 1) != 0) s.quotedField = true;
    return guess.ends;
}

// The state after the step's `ends` (not 0) were copied and counted.
[[gnu::always_inline]] inline void AfterCopy(FieldEnds::State& s, const ChunkBits& bits,
                                             std::uint64_t ends, std::size_t step) {
    const auto last = static_cast<unsigned>(63 - std::countl_zero(ends));
    s.fieldStart = step + last + 1;
    s.quotedField = last < 63 && ((bits.quote >> (last + 1)) & 1) != 0;
}

// Copies the positions of the bits of `bits`, each plus `offset`, into `out`; returns their
// number. The first kFixed entries are written whatever the count (those past it are overwritten
// later): most steps hold no more, and a fixed count spares a branch that could not be foreseen.
// The count comes from the same walk through the bits.
template <int kFixed>
[[gnu::always_inline]] inline std::size_t CopyPositions(std::uint32_t* out, std::uint64_t bits,
                                                        std::uint32_t offset) {
    std::uint64_t m = bits;
    std::size_t count = 0;
#pragma GCC unroll 4
    for (int i = 0; i < kFixed; ++i) {
        count += m != 0;
        // The top bit set, `m` is never 0: the processor's bit scan needs no test for 0 first
        // (without BMI1 a count of 0's trailing zeros costs a branch).
        out[i] = offset + static_cast<std::uint32_t>(std::countr_zero(m | std::uint64_t{1} << 63));
        m &= m - 1;
    }
    for (; m != 0; m &= m - 1) {
        out[count++] = offset + static_cast<std::uint32_t>(std::countr_zero(m));
    }
    return count;
}

// Lists the field ends `ends` of the step at `offset` from `e.base`, and those of them that are
// line feeds as row ends, after the `count` ends and `rows` row ends listed before.
[[gnu::always_inline]] inline void CopyEnds(FieldEnds& e, std::size_t& count, std::size_t& rows,
                                            std::uint64_t ends, std::uint64_t lineFeed,
                                            std::uint32_t offset) {
    // A step holds two or three ends on average, and a row end only now and then.
    count += CopyPositions<4>(e.at + count, ends, offset);
    rows += CopyPositions<1>(e.rowEnds + rows, ends & lineFeed, offset);
}

// The ends of the units from `e.listed` to `blockEnd` (at most a block). The bits of the whole
// block are found first. Then the ends are guessed supposing that every step is regular (each
// opening quote starts a field or follows a closing one, and no line feed lies inside quotes),
// without a branch per step, and copied; a block where that does not hold is listed again step by
// step from its start.
void ListBlock(FieldEnds& e, std::size_t blockEnd) {
    ChunkBits* const bits = e.bits;
    std::uint64_t guessed[FieldEnds::kBlockUnits / 64];
    const std::size_t units = blockEnd - e.listed;
    const std::size_t steps = (units + 63) / 64;
    FindBits(e.text + e.listed, units, e.sep, bits);
    bits[steps] = ChunkBits{};
    Quoting quoting{e.state.inQuotes, e.state.fieldStart == e.listed || e.state.quotedField};
    if (GuessSteps(bits, steps, quoting, guessed)) {
        std::size_t count = e.state.count;
        std::size_t rows = e.state.rows;
        for (std::size_t i = 0; i < steps; ++i) {
            CopyEnds(e, count, rows, guessed[i], bits[i].lineFeed,
                     static_cast<std::uint32_t>(i * 64));
        }
        e.state.rows = rows;
        e.state.inQuotes = quoting.inQuotes;
        if (count != e.state.count) e.state.fieldStart = e.EndAt(count - 1) + 1;
        e.state.count = count;
        e.state.quotedField = e.state.fieldStart < blockEnd && e.text[e.state.fieldStart] == u'"';
        e.regular = true;
        return;
    }
    FieldEnds::State s = e.state;
    for (std::size_t i = 0; i < steps; ++i) {
        const std::size_t step = e.listed + i * 64;
        const std::uint64_t ends = StepQuoting(e, s, bits[i], PrefixParity(bits[i].quote), step);
        if (ends != 0) {
            CopyEnds(e, s.count, s.rows, ends, bits[i].lineFeed,
                     static_cast<std::uint32_t>(step - e.base));
            AfterCopy(s, bits[i], ends, step);
        }
    }
    e.state = s;
    e.regular = false;
}

}  // namespace

bool FieldEnds::QuoteAfter(std::size_t pos) {
    if (!nextQuoteKnown || nextQuote <= pos) {
        nextQuote = static_cast<std::size_t>(FindUnit(text + pos + 1, text + units, u'"') - text);
        nextQuoteKnown = true;
    }
    return nextQuote != units;
}

// A quote at the start of a field makes it quoted; inside a quoted field every quote switches
// quoting (a pair of quotes inside quotes switches it off and on again); in an unquoted field a
// quote is content.
void FieldEnds::Follow(State& s, const ChunkBits& bits, std::size_t step) {
    const auto offset = static_cast<std::uint32_t>(step - base);
    for (std::uint64_t m = bits.separator | bits.lineFeed | bits.quote; m != 0; m &= m - 1) {
        const auto bit = static_cast<unsigned>(std::countr_zero(m));
        const std::size_t pos = step + bit;
        if ((bits.quote >> bit) & 1) {
            if (pos == s.fieldStart) {
                s.quotedField = true;
                s.inQuotes = ~std::uint64_t{0};
            } else if (s.quotedField) {
                s.inQuotes = ~s.inQuotes;
            }
            continue;
        }
        // Inside quotes a separator is content, and so is a line feed unless no quote follows.
        if (s.inQuotes != 0 && (((bits.separator >> bit) & 1) || QuoteAfter(pos))) continue;
        at[s.count++] = offset + bit;
        rowEnds[s.rows] = offset + bit;
        s.rows += (bits.lineFeed >> bit) & 1;
        s.fieldStart = pos + 1;
        s.quotedField = false;
        s.inQuotes = 0;
    }
}

RowScanner::RowScanner(std::u16string_view text, std::size_t pos, char16_t separator,
                       const std::size_t (&textColumns)[RowFields::kTextColumns]) {
    std::copy(std::begin(textColumns), std::end(textColumns), columns_);
    for (std::size_t column : columns_) lastColumn_ = std::max(lastColumn_, column);
    fieldEnds_.resize(lastColumn_ + 2);
    ends_.text = text.data();
    ends_.units = text.size();
    ends_.sep = separator;
    ends_.start = ends_.listed = ends_.state.fieldStart = rowStart_ = std::min(pos, text.size());
}

bool RowScanner::ListEnds() {
    FieldEnds& e = ends_;
    if (e.listed >= e.units) return false;
    e.base = e.listed;
    e.state.count = 0;
    e.state.rows = 0;
    endsNext_ = 0;
    rowEndsNext_ = 0;
    const std::size_t blockEnd = std::min(e.units, e.listed + FieldEnds::kBlockUnits);
    ListBlock(e, blockEnd);
    e.listed = blockEnd;
    // The text's end ends the last row, unless a line feed already did (or there is no row).
    const std::size_t fieldStart = e.state.fieldStart;
    if (e.listed == e.units &&
        (fieldStart < e.units || (fieldStart > e.start && e.text[fieldStart - 1] == e.sep))) {
        const auto offset = static_cast<std::uint32_t>(e.units - e.base);
        e.at[e.state.count++] = offset;
        e.rowEnds[e.state.rows++] = offset;
    }
    e.rowEnds[e.state.rows] = FieldEnds::kNoRowEnd;
    return true;
}

bool RowScanner::PlainQuoted(const RawField& field) const {
    const std::size_t size = field.raw.size();
    if (!field.quoted || size < 2 || field.raw.back() != u'"') return false;
    if (!InListedBlock(field)) return false;
    const std::size_t from = static_cast<std::size_t>(field.raw.data() - ends_.text);
    // The units between the quotes, relative to the block, 64 at a time.
    std::size_t a = from + 1 - ends_.base;
    const std::size_t b = from + size - 1 - ends_.base;
    for (; a < b; a += 64) {
        const std::size_t word = a / 64;
        const unsigned shift = a % 64;
        const auto quoteOrLineFeed = [this](std::size_t i) {
            return ends_.bits[i].quote | ends_.bits[i].lineFeed;
        };
        std::uint64_t x = quoteOrLineFeed(word) >> shift;
        if (shift != 0) x |= quoteOrLineFeed(word + 1) << (64 - shift);
        if (b - a < 64) x &= (std::uint64_t{1} << (b - a)) - 1;
        if (x != 0) return false;
    }
    return true;
}

bool RowScanner::WithoutLineBreaks(const RawField& field) const {
    return ends_.regular && InListedBlock(field);
}

template <class Keep>
std::size_t RowScanner::TakeRowEnds(std::size_t& rowStart, Keep keep) {
    const char16_t* const text = ends_.text;
    for (;;) {
        // The ends of one row's fields, up to a line feed or the text's end.
        rowStart = rowStart_;
        std::size_t count = 0;
        std::size_t end = 0;
        for (;;) {
            while (endsNext_ == ends_.state.count) {
                if (!ListEnds()) return 0;
            }
            // The count of the block at hand, in a local that the stores below cannot change.
            const std::size_t available = ends_.state.count;
            std::size_t next = endsNext_;
            bool rowEnds = false;
            const std::uint32_t rowEnd = ends_.rowEnds[rowEndsNext_];
            while (next < available) {
                const bool last = ends_.at[next] == rowEnd;
                end = ends_.EndAt(next++);
                keep(count++, end);
                if (last) {
                    ++rowEndsNext_;
                    rowEnds = true;
                    break;
                }
            }
            endsNext_ = next;
            if (rowEnds) break;
        }
        rowStart_ = end + 1;
        // Empty lines, and lines of a single carriage return, are no rows.
        if (count == 1 && (end == rowStart || (end == rowStart + 1 && text[rowStart] == u'\r'))) {
            continue;
        }
        return count;
    }
}

bool RowScanner::NextAcrossBlocks(RowFields& row) {
    const std::size_t spare = lastColumn_ + 1;
    std::size_t* const fieldEnds = fieldEnds_.data();
    std::size_t rowStart = 0;
    const std::size_t count =
        TakeRowEnds(rowStart, [fieldEnds, spare](std::size_t i, std::size_t end) {
            fieldEnds[std::min(i, spare)] = end;
        });
    if (count == 0) return false;
    CutRow(row, rowStart, count, [fieldEnds](std::size_t index) { return fieldEnds[index]; });
    return true;
}

bool RowScanner::NextRow(std::vector<RawField>& fields) {
    std::vector<std::size_t>& ends = allEnds_;
    ends.clear();
    std::size_t rowStart = 0;
    const std::size_t count = TakeRowEnds(rowStart, [&ends](std::size_t index, std::size_t end) {
        // An empty line's end was taken before it was known to be no row.
        if (index == 0) ends.clear();
        ends.push_back(end);
    });
    fields.clear();
    for (std::size_t i = 0; i < count; ++i) {
        fields.push_back(
            FieldBetween(i == 0 ? rowStart : ends[i - 1] + 1, ends[i], i + 1 == count));
    }
    return count != 0;
}

}  // namespace glossmill::sources::csv
