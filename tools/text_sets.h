// A set of texts to compare or carry a translation onto, from any of the forms the commands take:
// a custom-text CSV file, a game folder (its GXT files, read as the catalogue reads them), one GXT
// file or one CLEO .fxt file. Whatever the form, the set is a CSV table (the GXT files' own
// catalogue, built in memory), so that one comparison serves them all; its texts are read as the
// game draws them: font codes turned into letters through a font table where the set holds codes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "encoding/font_text.h"
#include "game/games.h"
#include "sources/csv_cells.h"
#include "sources/key_pairing.h"

namespace glossmill::tool {

// A font code inside a `~...~` token that the font draws as an ASCII letter, read as that letter:
// editions whose font moves letters to other codes write their tokens' letters with those codes
// too (~\xA3~ for ~y~), and their game reads them so.
void ReadCodesInTokens(std::u16string& text, const encoding::FontText& font);

// Codes to letters as the game draws them: outside tokens through the font, inside tokens as
// ReadCodesInTokens.
std::u16string LettersOf(std::u16string_view text, const encoding::FontText& font);

enum class TextSetKind { Csv, GameFolder, GxtFile, CleoText };

struct TextSet {
    std::string path;
    TextSetKind kind = TextSetKind::Csv;
    std::string bytes;  // a CSV file's own bytes
    sources::CsvCells cells;
    std::vector<std::size_t> languages;   // the language columns: from 3 on, no companion
    std::size_t original = 0;             // american, else the first language column; 0: none
    std::vector<sources::KeyOfRow> keys;  // the key of each row
    // A CSV file that holds font codes: its cells are read through this to letters.
    std::optional<encoding::FontText> codes;

    // A cell as the game draws it, in letters.
    std::u16string Letters(std::u16string_view cell) const {
        return codes ? LettersOf(cell, *codes) : std::u16string(cell);
    }
    // Letters back into the set's own form (its font codes where it holds codes).
    std::u16string InOwnForm(std::u16string_view letters) const {
        return codes ? codes->ToCodes(letters) : std::u16string(letters);
    }
    // A row's cell, empty where the row is too short.
    std::u16string_view Cell(std::size_t row, std::size_t column) const {
        const std::vector<std::u16string_view>& r = cells.rows[row];
        return column < r.size() && column != 0 ? r[column] : std::u16string_view();
    }
    // The language column of this name (compared as header names are), or 0.
    std::size_t LanguageColumn(std::u16string_view name) const;
    std::string ColumnName(std::size_t column) const;
};

// How a set's font codes are read: the option's value ("on": the game's stock font table, "off":
// none, anything else a map file), or none given: a game folder as its settings say (as the
// catalogue), a GXT or .fxt file through the stock table, a CSV file as it stands.
struct TextSetOptions {
    const host::GameDescription* game = nullptr;
    std::optional<std::string> fontTable;
};

// Reads the set at `path`. False, with `problem` as the command's one failure line, when it
// cannot be read or holds no texts.
bool ReadTextSet(const std::string& path, const TextSetOptions& options, TextSet& set,
                 const char* command, std::string& problem);

// Whether `path` names a game folder, which a set read from it is.
bool IsFolder(const std::string& path);

// The names of the languages that a game folder's or GXT file's set ships (its language columns);
// empty for the other forms.
std::vector<std::u16string> ShippedLanguages(const TextSet& set);

}  // namespace glossmill::tool
