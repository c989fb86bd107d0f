// The plug-in's rows as a GXT file of the active game: what the game would show from the CSV file,
// in the game's own file layout, for players without the plug-in. The tables are built as the
// plug-in builds them at a text load: the same keys, the same key order, the same key hashes and,
// in San Andreas, the same 8-bit texts.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "sources/text_rows.h"

namespace glossmill::text {

struct CompiledGxt {
    std::string bytes;                  // the file; empty when `error` says why there is none
    std::string error;                  // one line
    std::vector<std::string> warnings;  // one line each: what the file keeps differently
    std::size_t tables = 0;             // tables written
    std::size_t keys = 0;               // keys written, over all tables
};

// III: the key-block layout from the main rows (III has no mission tables: rows of other tables
// are left out, with a warning). Vice City: the table layout, MAIN first, then the mission tables
// in name order. San Andreas: the hashed-table layout in the same table order, keys by key hash,
// texts converted as the plug-in hands them to the game. Each key entry of the file holds its
// text's offset in the table's text block, as the GXT format has it; the plug-in's tables in the
// game's memory hold the text's address there instead, as the game's own load leaves them.
//
// A table name the game cannot ask for (empty, longer than 8 characters, or holding a character
// above U+00FF) cannot be written: its table is left out with a warning. A key of III or Vice
// City is kept as the plug-in keeps it, as the low bytes of its first 8 characters, with a warning
// where that changes it. A table with more keys than the game's search serves (32,767 in III and
// Vice City, whose search holds its indices in 16 bits; 65,535 in San Andreas, whose key count is
// 16 bits) gives an error and no file.
// `missionTables` in name order, as sources::TextRows::Missions() holds them.
CompiledGxt CompileGxt(std::span<const sources::TextRow> mainRows,
                       std::span<const sources::TextTable> missionTables);

}  // namespace glossmill::text
