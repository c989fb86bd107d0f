// The game's text structures, in the layouts the games read them: the text manager object of each
// game (CText), its key-array / text-block pairs and the key entries. Every field is a fixed-width
// integer and every 32-bit pointer a host::GameAddress, so the layouts hold in every build and the
// same code runs against the game (32-bit) and against the stand-in window (64-bit). No other
// code computes addresses inside these objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "game/game_data.h"
#include "game/game_memory.h"
#include "game/games.h"

namespace glossmill::text {

using host::GameAddress;

// III and Vice City key entry (CKeyEntry, 12 bytes).
struct KeyEntry {
    GameAddress text;  // first 16-bit character of the text inside the text block
    char key[8];       // the key's bytes, padded with 0; no terminator when it has 8 characters
};
static_assert(sizeof(KeyEntry) == 12);
static_assert(offsetof(KeyEntry, text) == 0x0);
static_assert(offsetof(KeyEntry, key) == 0x4);

// San Andreas key entry (8 bytes), as the game keeps it at run time: the GXT file stores the text's
// offset from the start of the text block, and the game's own load turns it into the text's
// address (CKeyArray::Update, 0x69F540) before anything searches the table. The game's search
// (CKeyArray::Search, 0x6A0000), which other plug-ins call on the game's tables, returns this
// field as the text.
struct KeyEntrySA {
    GameAddress text;       // the text's first byte inside the text block
    std::uint32_t keyHash;  // the game's key hash of the key name
};
static_assert(sizeof(KeyEntrySA) == 8);
static_assert(offsetof(KeyEntrySA, text) == 0x0);
static_assert(offsetof(KeyEntrySA, keyHash) == 0x4);

// III and Vice City: a key array and its text block (CKeyArray followed by CData).
struct TablePair {
    GameAddress keyArray;    // KeyEntry[keyCount]
    std::uint32_t keyCount;  // read as a signed number by the lookup
    GameAddress textBlock;   // 16-bit characters
    std::uint32_t textSize;  // in characters
};
static_assert(sizeof(TablePair) == 0x10);
static_assert(offsetof(TablePair, keyArray) == 0x0);
static_assert(offsetof(TablePair, keyCount) == 0x4);
static_assert(offsetof(TablePair, textBlock) == 0x8);
static_assert(offsetof(TablePair, textSize) == 0xC);

// San Andreas: the same pair with a 16-bit key count; the upper half of its 32-bit field belongs
// to the game and is never written.
struct TablePairSA {
    GameAddress keyArray;  // KeyEntrySA[keyCount]
    std::uint16_t keyCount;
    std::uint16_t keyCountUpper;
    GameAddress textBlock;   // bytes in the game encoding
    std::uint32_t textSize;  // in bytes
};
static_assert(sizeof(TablePairSA) == 0x10);
static_assert(offsetof(TablePairSA, keyArray) == 0x0);
static_assert(offsetof(TablePairSA, keyCount) == 0x4);
static_assert(offsetof(TablePairSA, keyCountUpper) == 0x6);
static_assert(offsetof(TablePairSA, textBlock) == 0x8);
static_assert(offsetof(TablePairSA, textSize) == 0xC);

// III's text manager object: only the main table pair is used.
struct TextManagerIII {
    TablePair main;
};
static_assert(sizeof(TextManagerIII) == 0x10);
static_assert(offsetof(TextManagerIII, main) == 0x00);

// Vice City's text manager object, as far as the plug-in uses it.
struct TextManagerVC {
    TablePair main;
    TablePair mission;
    std::uint8_t unused20[2];
    std::uint8_t missionLoaded;
    // The loaded mission table's name, 0-terminated: 8 bytes, room for a GXT table name of at
    // most 7 characters and its terminator. Copies into it stay within these 8 bytes.
    char missionName[8];
};
static_assert(offsetof(TextManagerVC, main) == 0x00);
static_assert(offsetof(TextManagerVC, mission) == 0x10);
static_assert(offsetof(TextManagerVC, missionLoaded) == 0x22);
static_assert(offsetof(TextManagerVC, missionName) == 0x23);
static_assert(sizeof(TextManagerVC) == 0x2C);

// San Andreas's text manager object, as far as the plug-in uses it.
struct TextManagerSA {
    TablePairSA main;
    TablePairSA mission;
    std::uint8_t unused20[2];
    std::uint8_t clearedByUnload;  // set to 0 by the unload replacement
    std::uint8_t missionLoaded;
    char missionName[8];  // not terminated when the name has 8 characters
};
static_assert(offsetof(TextManagerSA, main) == 0x00);
static_assert(offsetof(TextManagerSA, mission) == 0x10);
static_assert(offsetof(TextManagerSA, clearedByUnload) == 0x22);
static_assert(offsetof(TextManagerSA, missionLoaded) == 0x23);
static_assert(offsetof(TextManagerSA, missionName) == 0x24);
static_assert(sizeof(TextManagerSA) == 0x2C);

// The active game's text manager object at its fixed address (III: of the running release), or
// nullptr when there is none. The caller picks the struct of the active game.
template <class Manager>
Manager* GameTextManager() {
    return host::GamePtr<Manager>(host::TextManagerAddress());
}

// The engine allocator's functions, read from the engine object that the engine-global pointer
// points at; nothing while the game has not set the engine up.
struct EngineFunctions {
    GameAddress allocate;
    GameAddress free;
};
inline std::optional<EngineFunctions> GameEngineFunctions() {
    const GameAddress engine = host::EngineObjectAddress();
    if (engine == 0) return std::nullopt;
    const host::EngineAllocatorLayout& a = host::ActiveGame().engineAllocator;
    const auto* allocateSlot = host::GamePtr<unsigned char>(engine + a.allocateOffset);
    const auto* freeSlot = host::GamePtr<unsigned char>(engine + a.freeOffset);
    if (!allocateSlot || !freeSlot) return std::nullopt;
    EngineFunctions f;
    std::memcpy(&f.allocate, allocateSlot, sizeof f.allocate);
    std::memcpy(&f.free, freeSlot, sizeof f.free);
    return f;
}

}  // namespace glossmill::text
