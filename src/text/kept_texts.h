// The texts of a release on which nothing the game was given may ever be freed: one without a
// known message-clearing function (CMessages::ClearAllMessagesDisplayedByGame; III 1.1 and Steam).
// The game keeps the pointers its lookup returned in its message queues and brief history and
// draws them again every frame, and every language change in the menu unloads and loads the texts
// again. So each text handed to the game there stays where it is for as long as the game runs; to
// bound the memory by the distinct texts ever loaded, not by the number of loads, each distinct
// text is stored once, and a load's table points at the copies kept before wherever it can.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "text/game_structs.h"

namespace glossmill::text {

// Whether the running release keeps every text it was given: a recognised release whose row lacks
// the message-clearing function. Elsewhere a text lives until the messages are cleared.
bool KeepsShownTexts();

// The block of texts one call to KeepTexts added; none when every text was kept before.
struct KeptBlock {
    GameAddress block = 0;
    std::uint32_t units = 0;  // characters (III, Vice City) or bytes (San Andreas), terminators in
};

// Keeps `texts`: each that is not kept yet is copied into one new block, followed by its
// terminators (two 0 units for III and Vice City, whose text scans read one unit past a closing
// `~`; one 0 byte for San Andreas); `addresses[i]` receives the address of the kept copy of
// `texts[i]`. A text counts up to its first 0, as the game reads it. Nothing when memory runs out:
// then nothing was added and `addresses` is not set. Throws nothing.
std::optional<KeptBlock> KeepTexts(std::span<const std::u16string_view> texts,
                                   std::span<GameAddress> addresses);
std::optional<KeptBlock> KeepTexts(std::span<const std::string_view> texts,
                                   std::span<GameAddress> addresses);

// Forgets every kept text without freeing it, as a new game process starts (tests).
void ForgetKeptTexts();

}  // namespace glossmill::text
