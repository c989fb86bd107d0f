/*
 * Messages are cleared in the constructor, so a TableRelease built before Free keeps that order. A
 * release without a known clear function clears nothing.
 */
#include "text/table_release.h"

#include <optional>

#include "game/game_data.h"
#include "game/game_memory.h"

namespace glossmill::text {

TableRelease::TableRelease(std::uint8_t byte) {
    const auto clear = host::ClearMessagesOfRunningRelease();
    if (!clear) return;
    host::CallGameClearMessages(
        clear->address, clear->takesByte ? std::optional<std::uint8_t>(byte) : std::nullopt);
}

void TableRelease::Free(TablePairId which) const {
    FreeTablePair(which);
}

}  // namespace glossmill::text
