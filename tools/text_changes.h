// The comparison that update and diff share: the keys of two text sets paired by the game's
// identity (sources/key_pairing.h), their texts compared as the game draws them, the counts per
// table, and the report of one row per key and column.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sources/key_pairing.h"
#include "text_sets.h"

namespace glossmill::tool {

enum class Change { Unchanged, Changed, Added, Moved, Removed };

// "unchanged", "changed", "added", "moved", "removed".
const char* ChangeName(Change change);

// What became of one key from the old set to the new: its pair of rows, and the change of its
// text in the compared column (a moved key is Moved whether its text changed or not).
struct KeyChange {
    sources::KeyPair pair;
    Change change = Change::Unchanged;
    bool textChanged = false;  // the compared texts differ (Changed, or Moved with a new text)
};

// The keys of `oldSet` and `newSet` paired and their texts in the two columns compared, letters
// against letters. Old keys first in their order, then the added ones.
std::vector<KeyChange> CompareKeys(const TextSet& oldSet, std::size_t oldColumn,
                                   const TextSet& newSet, std::size_t newColumn,
                                   const std::vector<sources::KeyPair>& pairs);

// The counts of one table.
struct ChangeCounts {
    std::size_t counts[5] = {};  // by Change
    std::size_t& operator[](Change c) { return counts[static_cast<int>(c)]; }
    std::size_t operator[](Change c) const { return counts[static_cast<int>(c)]; }
};

// Counts per table (the new table; the old one for a removed key), ordered by name.
std::map<std::u16string, ChangeCounts> CountChanges(const TextSet& oldSet, const TextSet& newSet,
                                                    const std::vector<KeyChange>& changes);

// Prints "COMMAND: TABLE: N unchanged, N changed, N added, N moved, N removed" per table, then
// the same for all tables ("in all N tables").
void PrintChangeCounts(const char* command, const std::map<std::u16string, ChangeCounts>& counts);

// One row of the report: change,table,key,hash,old_table,column,old_source,new_source,
// translation,state.
struct ReportRow {
    Change change = Change::Unchanged;
    std::u16string table, key, hash, oldTable, column, oldSource, newSource, translation, state;
};

// The key of a row as the report shows it (its name, else its KeyHash text) and San Andreas's
// hash of it ("0x%08X"; empty for the other games).
void FillReportKey(const TextSet& set, std::size_t row, host::Game game, ReportRow& out);

// The report file's bytes: UTF-8 with its mark, a header row, comma-separated, fields quoted
// where they hold a comma, a quote or a line break, lines ended by CR LF.
std::string FormatReport(const std::vector<ReportRow>& rows);

// Whether the `~k~` key names and the count of `~1~` of `translation` still match those of
// `newOriginal`, where they matched `oldOriginal`'s (or the originals' differ): false when the
// translation needs a look because tokens changed under it.
bool TokensStillMatch(std::u16string_view translation, std::u16string_view oldOriginal,
                      std::u16string_view newOriginal);

// A text's tokens that a translation must keep: its `~k~` key names, sorted, and the count of
// `~1~`, written as one text for messages ("~k~~PED_FIREWEAPON~ ~1~ x2").
std::u16string TokenSummary(std::u16string_view text);

}  // namespace glossmill::tool
