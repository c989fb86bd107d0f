/*
 * Groups the scanned rows by table name. Add finds or creates each row's table in an
 * open-addressed index of table numbers, and Assemble then places all rows in one block with a
 * counting pass. MAIN is registered first as table 0, so it stays first while the mission tables
 * after it are sorted by name. Assemble leaves no found rows behind, so it runs after the last
 * Add.
 */
#include "sources/csv_row_collector.h"

#include <algorithm>

namespace glossmill::sources {
namespace {

constexpr std::u16string_view kMainTable = u"MAIN";

// The low 16 times n bits, which hold the first n units of a little-endian word; from 4 on, the
// whole word. For example, n = 2 gives 0xFFFFFFFF.
constexpr std::uint64_t UnitsMask(std::size_t n) {
    return n >= 4 ? ~std::uint64_t{0} : (std::uint64_t{1} << (16 * n)) - 1;
}

}  // namespace

// Row n keeps the first n units of a name: up to four in the low word and the rest in the high
// word. For example, row 6 keeps all of the low word and two units of the high word.
const std::uint64_t RowCollector::kNameMasks[kPackedUnits + 1][2] = {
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

RowCollector::RowCollector(std::u16string_view text) {
    // With a shorter text, textBegin_ stays above textLast_, so no name qualifies for the 8-unit
    // load.
    if (text.size() >= kPackedUnits) {
        textBegin_ = reinterpret_cast<std::uintptr_t>(text.data());
        textLast_ = reinterpret_cast<std::uintptr_t>(text.data() + text.size() - kPackedUnits);
    }
    tables_.push_back(Table{kMainTable, std::u16string(kMainTable), 0});
    keys_.push_back(KeyOf(tables_[0].copy));
    // The slot count stays a power of two, as the masks in Insert and TableOf require.
    slots_.assign(256, 0);
    Insert(0);
    // Catalogue rows are a few hundred units long; the guess only spares early regrowth.
    found_.reserve(text.size() / 128 + 16);
}

TextRows RowCollector::Assemble(std::unique_ptr<char16_t[]> textBlock,
                                std::vector<std::unique_ptr<char16_t[]>> grownBlocks,
                                std::u16string_view text) {
    // Counted here rather than per row, where the count would wait on the table's lookup.
    for (const FoundRow& row : found_) ++tables_[row.table].count;
    // Mission tables by name; MAIN stays first. Each table's first row in the block follows.
    std::vector<std::uint32_t> order(tables_.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin() + 1, order.end(), [this](std::uint32_t a, std::uint32_t b) {
        return tables_[a].copy < tables_[b].copy;
    });
    // This is a counting sort: next[i] is where table i's rows begin. With MAIN holding 3 rows, B
    // 2 and A 1, MAIN starts at 0, A at 3 and B at 4. Rows keep their scan order within a table.
    std::vector<std::size_t> next(tables_.size());
    std::size_t first = 0;
    for (std::uint32_t index : order) {
        next[index] = first;
        first += tables_[index].count;
    }

    std::unique_ptr<TextRow[]> rows(new TextRow[found_.size()]);
    for (const FoundRow& row : found_) rows[next[row.table]++] = row.row;
    // Frees the found rows' memory, not just their count.
    std::vector<FoundRow>().swap(found_);
    std::unique_ptr<TextTable[]> missions(new TextTable[tables_.size() - 1]);
    first = tables_[0].count;
    for (std::size_t i = 1; i < order.size(); ++i) {
        const Table& table = tables_[order[i]];
        missions[i - 1] = TextTable{table.name, {rows.get() + first, table.count}};
        first += table.count;
    }
    return TextRows(std::move(textBlock), std::move(grownBlocks), std::move(rows), tables_[0].count,
                    std::move(missions), tables_.size() - 1, text);
}

void RowCollector::Insert(std::uint32_t index) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = SlotHash(keys_[index]) & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    // The index is stored plus one, since 0 marks a free slot.
    slots_[at] = index + 1;
}

void RowCollector::Rehash() {
    // Slots depend on the mask, so every table is placed again.
    slots_.assign(slots_.size() * 4, 0);
    for (std::uint32_t i = 0; i < tables_.size(); ++i) Insert(i);
}

}  // namespace glossmill::sources
