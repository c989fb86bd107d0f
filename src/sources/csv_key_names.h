// San Andreas key names written into an existing custom-text CSV file: the empty KeyName cells of
// rows whose KeyHash cell holds a named key hash are filled, and every other byte of the file
// (its encoding and marks, separator line, quoting, line ends, other cells) stays as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace glossmill::sources {

// The key hashes in the KeyHash cells (host::ParseKeyHash) of the data rows whose KeyName cell is
// empty.
std::unordered_set<std::uint32_t> UnnamedKeyHashes(std::string_view csvBytes);

struct FilledKeyNames {
    std::string bytes;
    std::size_t filled = 0;  // cells filled
};

// The file with the names of `names` (key hash to name) in those rows' KeyName cells. The names
// are written as they are: they must need no quoting (key names are letters, digits and '_').
FilledKeyNames FillKeyNames(std::string_view csvBytes,
                            const std::unordered_map<std::uint32_t, std::string>& names);

}  // namespace glossmill::sources
