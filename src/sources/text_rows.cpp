/*
 * Looks up a mission table by binary search over the name-ordered Missions span.
 */
#include "sources/text_rows.h"

#include <algorithm>

namespace glossmill::sources {

const TextTable* TextRows::FindMission(std::u16string_view name) const {
    const std::span<const TextTable> missions = Missions();
    const auto it = std::lower_bound(
        missions.begin(), missions.end(), name,
        [](const TextTable& table, std::u16string_view n) { return table.name < n; });
    // lower_bound returns the first name not less than `name`, so equality still needs checking.
    return it != missions.end() && it->name == name ? &*it : nullptr;
}

}  // namespace glossmill::sources
