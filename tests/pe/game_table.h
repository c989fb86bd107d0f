// The games as this tier knows them, written down here rather than taken from the plug-in's own
// tables, so that a wrong constant in the plug-in shows as a failed scenario: every release the
// scenarios run, its signature, whether the plug-in must install on it, and the addresses of
// the text functions and data it uses (executable at its usual base 0x400000).
#pragma once

#include <array>
#include <cstdint>

namespace glossmill::pe {

enum class GameId : std::uint8_t { III, VC, SA };

struct GameFacts {
    GameId id;
    const char* shortName;  // the tool's --game and the .asi file's suffix
    std::uint32_t enginePointer, allocateOffset, freeOffset;  // RwEngineInstance, malloc, free
    bool allocatorTakesHint;
    std::uint32_t keyHashFunction;   // CKeyGen::GetUppercaseKey; 0 when the game has none used
    std::uint32_t messagesFunction;  // CMessages::ClearAllMessagesDisplayedByGame
    std::uint32_t languageAt;        // the front-end menu's language number
    bool language32Bit;
    bool textsAreBytes;
};

inline constexpr std::array<GameFacts, 3> kGames{{
    {GameId::III, "iii", 0x661228, 0x130, 0x134, false, 0, 0x52B670, 0x941238, false, false},
    {GameId::VC, "vc", 0x7870C0, 0x130, 0x134, false, 0, 0x582C70, 0x869630 + 0x50, true, false},
    {GameId::SA, "sa", 0xC97B24, 0x134, 0x138, true, 0x53CF30, 0x69EDC0, 0xBA6748 + 0x84, false,
     true},
}};

struct ReleaseFacts {
    GameId game;
    const char* label;  // scenario names: iii_100, vc_10, sa_1001 ...
    std::uint32_t signatureAddress, signature;
    bool installs;
    std::uint32_t lookup, load, unload, loadMission;  // CText::Get, Load, Unload, LoadMissionText
    std::uint32_t textManager;                        // TheText
    bool engineAllocator;  // tables come from the engine's allocator (else the plug-in's own)
    bool messagesKnown;    // the game's messages function lies at the game's address
    std::uint32_t languageAt = 0;  // the language number's address when it is not the game's
};

// Signatures: III and Vice City check the bytes 55 89 E5 53 of one function per release; San
// Andreas a value per release.
inline constexpr std::array<ReleaseFacts, 15> kReleases{{
    {GameId::III, "iii_100", 0x5C1E70, 0x53E58955, true, 0x52C5A0, 0x52C3C0, 0x52C580, 0, 0x941520,
     true, true},
    {GameId::III, "iii_110", 0x5C2130, 0x53E58955, true, 0x52C7E0, 0x52C600, 0x52C7C0, 0, 0x9416D8,
     false, false, 0x9413F0},
    {GameId::III, "iii_120", 0x5C6FD0, 0x53E58955, true, 0x52C770, 0x52C590, 0x52C750, 0, 0x951818,
     false, false, 0x951530},
    {GameId::VC, "vc_10", 0x667BF0, 0x53E58955, true, 0x584F30, 0x5854F0, 0x5850B0, 0x585150,
     0x94B220, true, true},
    {GameId::VC, "vc_11", 0x667C40, 0x53E58955, false, 0x584F30, 0x5854F0, 0x5850B0, 0x585150,
     0x94B220, true, false},
    {GameId::VC, "vc_steam", 0x666BA0, 0x53E58955, false, 0x584F30, 0x5854F0, 0x5850B0, 0x585150,
     0x94B220, true, false},
    {GameId::SA, "sa_1001", 0x401000, 0x53EC8B55, true, 0x6A0050, 0x6A01A0, 0x69FF20, 0x69FBF0,
     0xC1B340, true, true},
    {GameId::SA, "sa_1002", 0x401000, 0x16197BE9, true, 0x6A0050, 0x6A01A0, 0x69FF20, 0x69FBF0,
     0xC1B340, true, true},
    {GameId::SA, "sa_1011", 0x8245BC, 0x000094BF, true, 0x6A0050, 0x6A01A0, 0x69FF20, 0x69FBF0,
     0xC1B340, true, true},
    {GameId::SA, "sa_1101", 0x8252FC, 0x000094BF, false, 0x6A0050, 0x6A01A0, 0x69FF20, 0x69FBF0,
     0xC1B340, true, false},
    {GameId::SA, "sa_1111", 0x82533C, 0x000094BF, false, 0x6A0050, 0x6A01A0, 0x69FF20, 0x69FBF0,
     0xC1B340, true, false},
    {GameId::SA, "sa_3200", 0x858D51, 0x3539F633, false, 0x6A0050, 0x6A01A0, 0x69FF20, 0x69FBF0,
     0xC1B340, true, false},
    {GameId::SA, "sa_3210", 0x858C61, 0x3539F633, false, 0x6A0050, 0x6A01A0, 0x69FF20, 0x69FBF0,
     0xC1B340, true, false},
    // Executables none of whose signatures match.
    {GameId::III, "iii_unknown", 0, 0, false, 0x52C5A0, 0x52C3C0, 0x52C580, 0, 0x941520, true,
     false},
    {GameId::SA, "sa_unknown", 0, 0, false, 0x6A0050, 0x6A01A0, 0x69FF20, 0x69FBF0, 0xC1B340, true,
     false},
}};

const GameFacts& FactsOf(GameId game);
const ReleaseFacts* FindRelease(const char* label);

}  // namespace glossmill::pe
