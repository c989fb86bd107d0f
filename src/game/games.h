// What Glossmill uses of each game: the functions it redirects and the data and functions of the
// game's text manager, at the addresses of the game's executable at its preferred base 0x400000.
// One description per game; a build picks its game when it is built, the tests pick any.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "encoding/font_table.h"
#include "game/game_memory.h"

namespace glossmill::host {

enum class Game : std::uint8_t { III, VC, SA };

// The game's text functions, all methods of its text manager object.
struct TextFunctions {
    GameAddress lookup;                      // key -> text
    GameAddress load;                        // loads the GXT file's main table
    GameAddress unload;                      // frees the tables
    std::optional<GameAddress> loadMission;  // loads one mission table; III has none
};

// Where the game keeps its current language number.
struct LanguageSetting {
    GameAddress object;    // the front-end menu object holding it
    std::uint32_t offset;  // of the number inside that object
    bool is32Bit;          // else a signed byte
};

// The engine's memory functions, reached through the engine-global pointer.
struct EngineAllocator {
    GameAddress enginePointer;                  // holds the engine object's address once set up
    std::uint32_t allocateOffset;               // allocate function pointer inside that object
    std::uint32_t freeOffset;                   // free function pointer inside that object
    std::optional<std::uint32_t> allocateHint;  // San Andreas passes a hint after the size
};

// The game's own function that takes every message off the screen and out of its queues
// (CMessages::ClearAllMessagesDisplayedByGame, cdecl). The games call it before they free their
// text tables, because the messages point into the text blocks.
struct ClearMessagesFunction {
    GameAddress address;  // before translation; called translated, like the redirected functions
    bool takesByte;       // San Andreas: one byte, 0 from the text load and unload, 1 from the
                          // mission-text load
};

struct GameDescription {
    Game game;
    const char* shortName;  // "iii", "vc", "sa": the tool's --game value
    const char* title;
    TextFunctions functions;  // redirected, translated with the module base
    std::optional<ClearMessagesFunction> clearMessages;
    GameAddress textManager;                       // the game's text manager object
    std::optional<GameAddress> missingTextBuffer;  // III: the game's wide error-text buffer
    EngineAllocator engine;
    std::optional<GameAddress> keyHashFunction;  // San Andreas: key name -> key hash
    LanguageSetting language;
    bool textsAreBytes;  // San Andreas hands the game 8-bit texts
    bool hasMissionTable;
    std::array<const char*, 2> gxtFolders;  // the game's text folders, in the order it tries them
    const char* settingsHeader;
    bool writesCharEncodingSetting;
    encoding::StockFontCodes stockFont;  // where the stock font draws ¡ and °
};

inline constexpr GameDescription kGameIII{
    Game::III,
    "iii",
    "Grand Theft Auto III",
    // CText::Get, CText::Load, CText::Unload of release 1.0
    TextFunctions{0x52C5A0, 0x52C3C0, 0x52C580, std::nullopt},
    ClearMessagesFunction{0x52B670, false},  // release 1.0
    0x941520,                                // TheText, release 1.0
    0x95CCB6,                                // the wide error-text buffer, release 1.0
    EngineAllocator{0x661228, 0x130, 0x134, std::nullopt},  // RwEngineInstance, malloc / free
    std::nullopt,
    LanguageSetting{0x941238, 0, false},  // the menu's language byte
    false,
    false,
    {"TEXT", "text"},
    "; glossmill.ini - Glossmill configuration\n; Settings for custom GXT replacement\n",
    false,
    {0xB0, 0x5F}};

inline constexpr GameDescription kGameVC{
    Game::VC,
    "vc",
    "Grand Theft Auto: Vice City",
    // CText::Get, CText::Load, CText::Unload, CText::LoadMissionText of release 1.0. The unload's
    // address is the one text function that no public reverse-engineering source confirms (the
    // others agree with every source checked).
    TextFunctions{0x584F30, 0x5854F0, 0x5850B0, 0x585150},
    ClearMessagesFunction{0x582C70, false},
    0x94B220,  // TheText
    std::nullopt,
    EngineAllocator{0x7870C0, 0x130, 0x134, std::nullopt},  // RwEngineInstance, malloc / free
    std::nullopt,
    LanguageSetting{0x869630, 0x50, true},  // FrontEndMenuManager, its language
    false,
    true,
    {"TEXT", "text"},
    "; glossmill.ini - Glossmill configuration\n; Settings for custom GXT replacement\n",
    false,
    {0x5E, 0x5F}};

inline constexpr GameDescription kGameSA{
    Game::SA,
    "sa",
    "Grand Theft Auto: San Andreas",
    // CText::Get, CText::Load, CText::Unload, CText::LoadMissionText
    TextFunctions{0x6A0050, 0x6A01A0, 0x69FF20, 0x69FBF0},
    // An older header of the plug-in kit swaps this address with CMessages::Init (0x69EE00); the
    // reversals of the game's code agree on 0x69EDC0.
    ClearMessagesFunction{0x69EDC0, true},
    0xC1B340,  // TheText
    std::nullopt,
    EngineAllocator{0xC97B24, 0x134, 0x138, 0x40000u},  // RwEngineInstance, malloc / free
    0x53CF30,                                           // CKeyGen::GetUppercaseKey
    LanguageSetting{0xBA6748, 0x84, false},             // FrontEndMenuManager, its language
    true,
    true,
    {"text", "TEXT"},
    "; glossmill.ini - Glossmill configuration\n; Settings for custom GXT replacement\n"
    "; SACharEncoding: 1 = ANSI 1252, 2 = UTF8\n",
    true,
    {0x5E, 0x7C}};

// One release of a game's executable, told apart by four bytes at a signature address.
struct GameRelease {
    int code;                      // GameVersion code: 100, 110, 120 (III, VC); 1001 ... 3210 (SA)
    const char* name;              // as the reverse-engineering sources name it
    GameAddress signatureAddress;  // before translation
    std::uint32_t signature;       // the little-endian value expected there
    // The release's text functions when every address Glossmill uses is known for it; nothing
    // when it is not, and then nothing is installed.
    std::optional<TextFunctions> functions;
    // The release's message-clearing function; nothing where its address is not known: then the
    // tables the game may still show are kept until the next text load.
    std::optional<ClearMessagesFunction> clearMessages;
    GameAddress textManager;                       // III: per release
    std::optional<GameAddress> missingTextBuffer;  // III: per release
    bool engineGlobalPointerKnown;                 // III: only release 1.0's is known
    LanguageSetting language;                      // III: per release
};

// III releases: the bytes 55 89 E5 53 (a function's entry) at an address of each release's code;
// the first matching row wins. Releases 1.1 and Steam keep their data 0x1B8 and 0x102F8 above
// 1.0's (the text manager and the error-text buffer both); their language bytes, for which no
// public source gives an address, are 1.0's moved by the same amounts.
inline constexpr std::array<GameRelease, 3> kReleasesIII{{
    {100, "1.0", 0x5C1E70, 0x53E58955, kGameIII.functions, kGameIII.clearMessages,
     kGameIII.textManager, kGameIII.missingTextBuffer, true, kGameIII.language},
    {110, "1.1", 0x5C2130, 0x53E58955, TextFunctions{0x52C7E0, 0x52C600, 0x52C7C0, std::nullopt},
     std::nullopt, 0x9416D8, 0x95CE6E, false, LanguageSetting{0x9413F0, 0, false}},
    {120, "1.1 (Steam)", 0x5C6FD0, 0x53E58955,
     TextFunctions{0x52C770, 0x52C590, 0x52C750, std::nullopt}, std::nullopt, 0x951818, 0x96CFAE,
     false, LanguageSetting{0x951530, 0, false}},
}};

// Vice City releases: the same entry bytes at an address of each release's code. On 1.1 the
// text functions lie 0x20 further on and on Steam 0x1D0 earlier, and not every address Glossmill
// uses is known there: only 1.0 gets the redirections.
inline constexpr std::array<GameRelease, 3> kReleasesVC{{
    {100, "1.0", 0x667BF0, 0x53E58955, kGameVC.functions, kGameVC.clearMessages,
     kGameVC.textManager, std::nullopt, true, kGameVC.language},
    {110, "1.1", 0x667C40, 0x53E58955, std::nullopt, std::nullopt, kGameVC.textManager,
     std::nullopt, true, kGameVC.language},
    {120, "Steam", 0x666BA0, 0x53E58955, std::nullopt, std::nullopt, kGameVC.textManager,
     std::nullopt, true, kGameVC.language},
}};

// San Andreas releases, tested in this order. The addresses of 1.0 EU are those of 1.0 US except
// from 0x746720 to 0x857000, where none that Glossmill uses lies: the three 1.0 executables get
// the redirections. 1.01 and the Steam releases keep their text functions elsewhere (1.01 EU's
// lookup is at 0x6A0870, 1.01 US's is not known), so they get nothing.
inline constexpr std::array<GameRelease, 7> kReleasesSA{{
    {1001, "1.0 US (compact)", 0x401000, 0x53EC8B55, kGameSA.functions, kGameSA.clearMessages,
     kGameSA.textManager, std::nullopt, true, kGameSA.language},
    {1002, "1.0 US (repack)", 0x401000, 0x16197BE9, kGameSA.functions, kGameSA.clearMessages,
     kGameSA.textManager, std::nullopt, true, kGameSA.language},
    {1011, "1.0 EU", 0x8245BC, 0x000094BF, kGameSA.functions, kGameSA.clearMessages,
     kGameSA.textManager, std::nullopt, true, kGameSA.language},
    {1101, "1.01 US", 0x8252FC, 0x000094BF, std::nullopt, std::nullopt, kGameSA.textManager,
     std::nullopt, true, kGameSA.language},
    {1111, "1.01 EU", 0x82533C, 0x000094BF, std::nullopt, std::nullopt, kGameSA.textManager,
     std::nullopt, true, kGameSA.language},
    {3200, "Steam", 0x858D51, 0x3539F633, std::nullopt, std::nullopt, kGameSA.textManager,
     std::nullopt, true, kGameSA.language},
    {3210, "Steam (later build)", 0x858C61, 0x3539F633, std::nullopt, std::nullopt,
     kGameSA.textManager, std::nullopt, true, kGameSA.language},
}};

const GameDescription& Describe(Game game);

// The releases a game tells apart, in the order they are tested.
const GameRelease* ReleasesBegin(Game game);
const GameRelease* ReleasesEnd(Game game);

// The game this library serves: fixed by the build's entry, chosen freely by tests and the tool.
const GameDescription& ActiveGame();
void SelectGame(Game game);

}  // namespace glossmill::host
