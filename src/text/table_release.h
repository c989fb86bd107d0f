// Freeing the game's text tables the way the game frees them. The messages the game shows or has
// queued point into the text blocks, so the game clears them (ClearAllMessagesDisplayedByGame)
// before it frees a table; the replacements call the same function first. On a release where
// that function's address is not known, the texts are kept for as long as the game runs
// (text/kept_texts.h) and only the key arrays are freed.
#pragma once

#include <cstdint>

#include "text/key_array.h"

namespace glossmill::text {

class TableRelease {
public:
    // Clears the game's messages at once. San Andreas's function takes `byte`: 0 from the text
    // load and unload, 1 from the mission-text load; the other games' take nothing.
    explicit TableRelease(std::uint8_t byte);
    // Empties the pair (FreeTablePair): its texts are freed after the messages were cleared, and
    // kept where they cannot be.
    void Free(TablePairId which) const;
};

}  // namespace glossmill::text
