#include "sources/csv_key_names.h"

#include <functional>
#include <optional>

#include "game/key_hash.h"
#include "sources/csv_patch.h"

namespace glossmill::sources {
namespace {

constexpr std::size_t kKeyHashColumn = 1, kKeyNameColumn = 2;

// Calls `visit` with the key hash and the row of every data row whose KeyName cell is empty and
// whose KeyHash cell holds a key hash.
void ForEachUnnamedRow(const CsvPatch& csv,
                       const std::function<void(std::uint32_t, CsvPatch::RowId)>& visit) {
    for (CsvPatch::RowId row = 0; row < csv.Rows(); ++row) {
        if (csv.Fields(row) <= kKeyNameColumn || !csv.Cell(row, kKeyNameColumn).empty()) continue;
        const auto hash = host::ParseKeyHash(csv.Cell(row, kKeyHashColumn));
        if (hash) visit(hash->value, row);
    }
}

}  // namespace

std::unordered_set<std::uint32_t> UnnamedKeyHashes(std::string_view csvBytes) {
    std::unordered_set<std::uint32_t> hashes;
    CsvPatch csv;
    std::string problem;
    if (!csv.Open(csvBytes, problem)) return hashes;
    ForEachUnnamedRow(csv, [&hashes](std::uint32_t hash, CsvPatch::RowId) { hashes.insert(hash); });
    return hashes;
}

FilledKeyNames FillKeyNames(std::string_view csvBytes,
                            const std::unordered_map<std::uint32_t, std::string>& names) {
    FilledKeyNames result;
    CsvPatch csv;
    std::string problem;
    if (!csv.Open(csvBytes, problem)) {
        result.bytes = csvBytes;
        return result;
    }
    ForEachUnnamedRow(csv, [&](std::uint32_t hash, CsvPatch::RowId row) {
        const auto named = names.find(hash);
        if (named == names.end()) return;
        csv.SetCell(row, kKeyNameColumn,
                    std::u16string(named->second.begin(), named->second.end()));
        ++result.filled;
    });
    // Key names are ASCII: every encoding holds them.
    if (!csv.Write(result.bytes, problem)) result.bytes = csvBytes;
    return result;
}

}  // namespace glossmill::sources
