/*
 * Builds new TextRows in which every text is run through a converter. Keys, table names and
 * converted texts are copied into one new block. ConvertedTextRows appends everything to a growing
 * string while recording offsets, then copies the string into a block of fixed size and turns the
 * offsets into views. Rows keep their order, MAIN first and then each mission in turn, so each
 * mission's span is a consecutive slice of the new rows. The two public builders differ only in
 * the converter they pass: font codes or composition.
 */
#include "sources/text_rows_convert.h"

#include <algorithm>
#include <string>
#include <vector>

#include "encoding/composition.h"

namespace glossmill::sources {
namespace {

// A place in the new text: rows are pointed into it once it has its final size.
struct Piece {
    // Offsets rather than pointers, because appending may reallocate the string and move earlier
    // pieces.
    std::size_t at = 0, size = 0;
};

Piece Append(std::u16string& text, std::u16string_view piece) {
    const Piece p{text.size(), piece.size()};
    text.append(piece);
    return p;
}

// The rows with each text replaced by what `convert(text, out)` appends.
template <typename Convert>
TextRows ConvertedTextRows(const TextRows& rows, const Convert& convert) {
    const std::span<const TextRow> main = rows.Main();
    const std::span<const TextTable> missions = rows.Missions();
    std::size_t rowCount = main.size();
    for (const TextTable& t : missions) rowCount += t.rows.size();

    std::u16string text;
    std::vector<std::pair<Piece, Piece>> rowPieces;  // key, text
    std::vector<Piece> names;
    rowPieces.reserve(rowCount);
    names.reserve(missions.size());
    const auto add = [&](const TextRow& row) {
        const Piece key = Append(text, row.key);
        // The converted text starts where the key ends; `convert` appends straight into `text`,
        // and its length is measured afterwards.
        const std::size_t at = text.size();
        convert(row.text, text);
        rowPieces.push_back({key, Piece{at, text.size() - at}});
    };
    for (const TextRow& row : main) add(row);
    for (const TextTable& t : missions) {
        names.push_back(Append(text, t.name));
        for (const TextRow& row : t.rows) add(row);
    }

    // make_unique value-initialises, so the extra unit is a zero after the text and the block is
    // never zero-sized.
    auto block = std::make_unique<char16_t[]>(text.size() + 1);
    std::copy(text.begin(), text.end(), block.get());
    const char16_t* base = block.get();
    const auto view = [base](const Piece& p) { return std::u16string_view(base + p.at, p.size); };
    auto newRows = std::make_unique<TextRow[]>(rowCount);
    for (std::size_t i = 0; i < rowCount; ++i) {
        newRows[i] = TextRow{view(rowPieces[i].first), view(rowPieces[i].second)};
    }
    auto newMissions = std::make_unique<TextTable[]>(missions.size());
    // Mission rows follow MAIN's rows in the order they were added. For example, MAIN of 3 rows
    // and missions of 2 and 4 rows give slices from 3 and from 5.
    std::size_t next = main.size();
    for (std::size_t m = 0; m < missions.size(); ++m) {
        newMissions[m] = TextTable{view(names[m]), {newRows.get() + next, missions[m].rows.size()}};
        next += missions[m].rows.size();
    }
    // No grown blocks and no source text, so SourceText of the new rows is empty.
    return TextRows(std::move(block), {}, std::move(newRows), main.size(), std::move(newMissions),
                    missions.size());
}

}  // namespace

TextRows TextRowsInFontCodes(const TextRows& rows, const encoding::FontText& letters) {
    return ConvertedTextRows(rows, [&letters](std::u16string_view text, std::u16string& out) {
        letters.AppendGameCodes(text, out);
    });
}

// Stops at the first text that may need composition; rows with no texts give false.
bool TextRowsMayNeedComposition(const TextRows& rows) {
    for (const TextRow& row : rows.Main()) {
        if (encoding::MayNeedComposition(row.text)) return true;
    }
    for (const TextTable& t : rows.Missions()) {
        for (const TextRow& row : t.rows) {
            if (encoding::MayNeedComposition(row.text)) return true;
        }
    }
    return false;
}

TextRows TextRowsComposed(const TextRows& rows) {
    // Every row is copied even where composition changes nothing; TextRowsMayNeedComposition tells
    // beforehand whether any text can change.
    return ConvertedTextRows(rows, [](std::u16string_view text, std::u16string& out) {
        encoding::AppendComposed(text, out);
    });
}

}  // namespace glossmill::sources
