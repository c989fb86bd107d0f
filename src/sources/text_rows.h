// The rows of one read of the custom-text CSV file. They live in a few blocks that the read
// allocates whole: the file's decoded text, in which every row's key and text is a span, the
// rows themselves, grouped by table, and the list of the mission tables. A new read replaces
// them and frees the previous read's blocks at once.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace glossmill::sources {

// One row: the key and the text of the chosen language, both spans into the read's text.
struct TextRow {
    std::u16string_view key;
    std::u16string_view text;
};

// The rows of one table, in file order.
struct TextTable {
    std::u16string_view name;
    std::span<const TextRow> rows;
};

class TextRows {
public:
    TextRows() = default;
    // What a read assembled: its text (and the blocks of fields that grew when unquoted), its rows
    // with the `mainCount` rows of the table "MAIN" first, and the mission tables ordered by name
    // (UTF-16 code units), their rows in `rows` after those of MAIN.
    TextRows(std::unique_ptr<char16_t[]> text, std::vector<std::unique_ptr<char16_t[]>> grownText,
             std::unique_ptr<TextRow[]> rows, std::size_t mainCount,
             std::unique_ptr<TextTable[]> missions, std::size_t missionCount,
             std::u16string_view sourceText = {})
        : text_(std::move(text)),
          grownText_(std::move(grownText)),
          rows_(std::move(rows)),
          missions_(std::move(missions)),
          mainCount_(mainCount),
          missionCount_(missionCount),
          sourceText_(sourceText) {}

    // The rows of the table exactly named "MAIN".
    std::span<const TextRow> Main() const { return {rows_.get(), mainCount_}; }
    // Every other table, ordered by name; names are compared code unit by code unit.
    std::span<const TextTable> Missions() const { return {missions_.get(), missionCount_}; }
    // The table of exactly this name other than "MAIN", or nullptr.
    const TextTable* FindMission(std::u16string_view name) const;

    bool Empty() const { return mainCount_ == 0 && missionCount_ == 0; }

    // The decoded text of the file the rows were read from, which their keys point into (but a
    // key whose quoted field spans lines); empty for rows made otherwise.
    std::u16string_view SourceText() const { return sourceText_; }

private:
    std::unique_ptr<char16_t[]> text_;
    std::vector<std::unique_ptr<char16_t[]>> grownText_;
    std::unique_ptr<TextRow[]> rows_;
    std::unique_ptr<TextTable[]> missions_;
    std::size_t mainCount_ = 0;
    std::size_t missionCount_ = 0;
    std::u16string_view sourceText_;
};

}  // namespace glossmill::sources
