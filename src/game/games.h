// What Glossmill uses of each game. One description per game holds what all its releases share
// (the layout of its tables, its text encoding, its files); one row per release holds where that
// release keeps the functions and data Glossmill uses, at the addresses of the executable at its
// preferred base 0x400000. A fact that a row does not hold turns its feature off on that release:
// no row borrows another release's value. A build picks its game when it is built, the tests and
// the tool pick any.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "encoding/font_table.h"
#include "game/game_memory.h"

namespace glossmill::host {

enum class Game : std::uint8_t { III, VC, SA };

// The engine's memory functions: pointers at these offsets of the engine object that the
// engine-global pointer (RwEngineInstance) points at, the same in every release of a game.
struct EngineAllocatorLayout {
    std::uint32_t allocateOffset;               // malloc
    std::uint32_t freeOffset;                   // free
    std::optional<std::uint32_t> allocateHint;  // San Andreas passes a hint after the size
};

struct GameDescription {
    Game game;
    const char* shortName;  // "iii", "vc", "sa": the tool's --game value
    const char* title;
    EngineAllocatorLayout engineAllocator;
    bool languageIs32Bit;         // else a signed byte
    bool clearMessagesTakesByte;  // San Andreas: 0 from the text load and unload, 1 from the
                                  // mission-text load
    bool textsAreBytes;           // San Andreas hands the game 8-bit texts
    bool hasMissionTable;
    // Whether a release whose row lacks CText::Unload keeps the game's own unload in place rather
    // than getting nothing. Vice City's unload clears the messages, frees the tables its text
    // manager object holds and clears the mission-loaded flag and name: Glossmill then keeps its
    // tables in descriptors of its own (text/table_pairs.h), which that unload never sees.
    bool gameUnloadMayStay;
    std::array<const char*, 2> gxtFolders;  // the game's text folders, in the order it tries them
    const char* settingsHeader;
    bool writesCharEncodingSetting;
    encoding::StockFontCodes stockFont;  // where the stock font draws ¡ and °
};

inline constexpr GameDescription kGameIII{
    .game = Game::III,
    .shortName = "iii",
    .title = "Grand Theft Auto III",
    .engineAllocator = {.allocateOffset = 0x130, .freeOffset = 0x134, .allocateHint = {}},
    .languageIs32Bit = false,
    .clearMessagesTakesByte = false,
    .textsAreBytes = false,
    .hasMissionTable = false,
    .gameUnloadMayStay = false,
    .gxtFolders = {"TEXT", "text"},
    .settingsHeader =
        "; glossmill.ini - Glossmill configuration\n; Settings for custom GXT replacement\n",
    .writesCharEncodingSetting = false,
    .stockFont = {0xB0, 0x5F}};

inline constexpr GameDescription kGameVC{
    .game = Game::VC,
    .shortName = "vc",
    .title = "Grand Theft Auto: Vice City",
    .engineAllocator = {.allocateOffset = 0x130, .freeOffset = 0x134, .allocateHint = {}},
    .languageIs32Bit = true,
    .clearMessagesTakesByte = false,
    .textsAreBytes = false,
    .hasMissionTable = true,
    .gameUnloadMayStay = true,
    .gxtFolders = {"TEXT", "text"},
    .settingsHeader =
        "; glossmill.ini - Glossmill configuration\n; Settings for custom GXT replacement\n",
    .writesCharEncodingSetting = false,
    .stockFont = {0x5E, 0x5F}};

inline constexpr GameDescription kGameSA{
    .game = Game::SA,
    .shortName = "sa",
    .title = "Grand Theft Auto: San Andreas",
    .engineAllocator = {.allocateOffset = 0x134, .freeOffset = 0x138, .allocateHint = 0x40000u},
    .languageIs32Bit = false,
    .clearMessagesTakesByte = true,
    .textsAreBytes = true,
    .hasMissionTable = true,
    .gameUnloadMayStay = false,
    .gxtFolders = {"text", "TEXT"},
    .settingsHeader =
        "; glossmill.ini - Glossmill configuration\n; Settings for custom GXT replacement\n"
        "; SACharEncoding: 1 = ANSI 1252, 2 = UTF8\n",
    .writesCharEncodingSetting = true,
    .stockFont = {0x5E, 0x7C}};

// Where a release keeps the game's current language number: a field of an object.
struct LanguageSetting {
    GameAddress object;
    std::uint32_t offset;
};

// One release of a game's executable, told apart by four bytes at a signature address, and every
// address Glossmill uses on it. Glossmill redirects the text functions only on a release that has
// all of them and the data their replacements use (RedirectedFunctions); the engine-global pointer
// and the message-clearing function are optional, with a fallback each, and so is Vice City's
// unload (GameDescription::gameUnloadMayStay).
struct GameRelease {
    int code;                      // GameVersion code: 100, 110, 120 (III, VC); 1000 ... 3210 (SA)
    const char* name;              // as the reverse-engineering sources name it
    GameAddress signatureAddress;  // before translation
    std::uint32_t signature;       // the little-endian value expected there

    // The text manager's methods.
    std::optional<GameAddress> lookup = {};       // CText::Get: key -> text
    std::optional<GameAddress> load = {};         // CText::Load: the GXT file's main table
    std::optional<GameAddress> unload = {};       // CText::Unload: frees the tables
    std::optional<GameAddress> loadMission = {};  // CText::LoadMissionText: one mission table

    // CMessages::ClearAllMessagesDisplayedByGame (cdecl). The games call it before they free their
    // text tables, because the messages point into the text blocks. Without it a replaced table
    // is kept alive until the next text load instead.
    std::optional<GameAddress> clearMessages = {};
    std::optional<GameAddress> textManager = {};        // TheText
    std::optional<GameAddress> missingTextBuffer = {};  // III: the game's wide error-text buffer
    // RwEngineInstance. Without it the tables come from the plug-in's own allocation.
    std::optional<GameAddress> enginePointer = {};
    // San Andreas: CKeyGen::GetUppercaseKey, key name -> key hash. Without it the plug-in computes
    // the same hash itself.
    std::optional<GameAddress> keyHash = {};
    std::optional<LanguageSetting> language = {};  // the front-end menu's language
    // The first bytes of the game's own CText::Get, where a public source gives them. Bytes at
    // the lookup that are neither these nor a jump belong to another program: then nothing is
    // installed. Without them, any bytes that are no jump count as the game's.
    std::optional<std::array<std::uint8_t, 7>> lookupEntry = {};
};

// Vice City's CText::Get begins push ebx; push ebp; mov ebx, ecx; sub esp, 40h on all three
// releases: the III/VC CLEO library (Game.cpp, GtaGame::InitAndPatch) rebuilds exactly these
// seven bytes before jumping back to the function's eighth byte (0x584F37 on 1.0).
inline constexpr std::array<std::uint8_t, 7> kLookupEntryVC{0x53, 0x55, 0x8B, 0xD9,
                                                            0x83, 0xEC, 0x40};

// III: the bytes 55 89 E5 53 (a function's entry) at an address of each release's code; the first
// matching row wins. No public source lists the language byte of 1.1 and Steam: theirs are 1.0's
// moved by the shift that every other data address of those releases shows. Nor does one list
// the message-clearing function of 1.1 and Steam.
inline constexpr std::array<GameRelease, 3> kReleasesIII{{
    {.code = 100,
     .name = "1.0",
     .signatureAddress = 0x5C1E70,
     .signature = 0x53E58955,
     .lookup = 0x52C5A0,
     .load = 0x52C3C0,
     .unload = 0x52C580,
     .loadMission = {},
     .clearMessages = 0x52B670,
     .textManager = 0x941520,
     .missingTextBuffer = 0x95CCB6,
     .enginePointer = 0x661228,
     .keyHash = {},
     .language = LanguageSetting{.object = 0x941238, .offset = 0}},
    {.code = 110,
     .name = "1.1",
     .signatureAddress = 0x5C2130,
     .signature = 0x53E58955,
     .lookup = 0x52C7E0,
     .load = 0x52C600,
     .unload = 0x52C7C0,
     .loadMission = {},
     .clearMessages = {},
     .textManager = 0x9416D8,
     .missingTextBuffer = 0x95CE6E,
     .enginePointer = 0x661228,
     .keyHash = {},
     .language = LanguageSetting{.object = 0x9413F0, .offset = 0}},
    {.code = 120,
     .name = "1.1 (Steam)",
     .signatureAddress = 0x5C6FD0,
     .signature = 0x53E58955,
     .lookup = 0x52C770,
     .load = 0x52C590,
     .unload = 0x52C750,
     .loadMission = {},
     .clearMessages = {},
     .textManager = 0x951818,
     .missingTextBuffer = 0x96CFAE,
     .enginePointer = 0x671248,
     .keyHash = {},
     .language = LanguageSetting{.object = 0x951530, .offset = 0}},
}};

// Vice City: the same entry bytes at an address of each release's code. No public source lists
// CText::Unload of 1.1 or Steam: there the game's own unload stays in place, and Glossmill's
// tables live where it never looks (GameDescription::gameUnloadMayStay).
inline constexpr std::array<GameRelease, 3> kReleasesVC{{
    {.code = 100,
     .name = "1.0",
     .signatureAddress = 0x667BF0,
     .signature = 0x53E58955,
     .lookup = 0x584F30,
     .load = 0x5854F0,
     .unload = 0x5850B0,
     .loadMission = 0x585150,
     .clearMessages = 0x582C70,
     .textManager = 0x94B220,
     .missingTextBuffer = {},
     .enginePointer = 0x7870C0,
     .keyHash = {},
     .language = LanguageSetting{.object = 0x869630, .offset = 0x50},
     .lookupEntry = kLookupEntryVC},
    {.code = 110,
     .name = "1.1",
     .signatureAddress = 0x667C40,
     .signature = 0x53E58955,
     .lookup = 0x584F50,
     .load = 0x585510,
     .unload = {},
     .loadMission = 0x585170,
     .clearMessages = 0x582C90,
     .textManager = 0x94B228,
     .missingTextBuffer = {},
     .enginePointer = 0x7870C8,
     .keyHash = {},
     .language = LanguageSetting{.object = 0x869638, .offset = 0x50},
     .lookupEntry = kLookupEntryVC},
    {.code = 120,
     .name = "Steam",
     .signatureAddress = 0x666BA0,
     .signature = 0x53E58955,
     .lookup = 0x584D60,
     .load = 0x585320,
     .unload = {},
     .loadMission = 0x584F80,
     .clearMessages = 0x582AA0,
     .textManager = 0x94A228,
     .missingTextBuffer = {},
     .enginePointer = 0x7860C8,
     .keyHash = {},
     .language = LanguageSetting{.object = 0x868638, .offset = 0x50},
     .lookupEntry = kLookupEntryVC},
}};

// San Andreas: the value 0x94BF at a release's own address, or four bytes of the two 1.0 US
// executables the plug-in kit tells apart at 0x401000; tested in this order. The addresses of 1.0
// EU are those of 1.0 US except from 0x746720 to 0x857000, where none that Glossmill uses lies.
// 1.01, 3.0 and the later Steam builds keep their text functions elsewhere, at addresses no
// public source lists: they get nothing.
inline constexpr std::array<GameRelease, 9> kReleasesSA{{
    {.code = 1001,
     .name = "1.0 US (compact)",
     .signatureAddress = 0x401000,
     .signature = 0x53EC8B55,
     .lookup = 0x6A0050,
     .load = 0x6A01A0,
     .unload = 0x69FF20,
     .loadMission = 0x69FBF0,
     // An older header of the plug-in kit swaps this address with CMessages::Init (0x69EE00); the
     // reversals of the game's code agree on 0x69EDC0.
     .clearMessages = 0x69EDC0,
     .textManager = 0xC1B340,
     .missingTextBuffer = {},
     .enginePointer = 0xC97B24,
     .keyHash = 0x53CF30,
     .language = LanguageSetting{.object = 0xBA6748, .offset = 0x84}},
    {.code = 1002,
     .name = "1.0 US (repack)",
     .signatureAddress = 0x401000,
     .signature = 0x16197BE9,
     .lookup = 0x6A0050,
     .load = 0x6A01A0,
     .unload = 0x69FF20,
     .loadMission = 0x69FBF0,
     .clearMessages = 0x69EDC0,
     .textManager = 0xC1B340,
     .missingTextBuffer = {},
     .enginePointer = 0xC97B24,
     .keyHash = 0x53CF30,
     .language = LanguageSetting{.object = 0xBA6748, .offset = 0x84}},
    // Every other 1.0 US executable: the check that most plug-ins use.
    {.code = 1000,
     .name = "1.0 US",
     .signatureAddress = 0x82457C,
     .signature = 0x000094BF,
     .lookup = 0x6A0050,
     .load = 0x6A01A0,
     .unload = 0x69FF20,
     .loadMission = 0x69FBF0,
     .clearMessages = 0x69EDC0,
     .textManager = 0xC1B340,
     .missingTextBuffer = {},
     .enginePointer = 0xC97B24,
     .keyHash = 0x53CF30,
     .language = LanguageSetting{.object = 0xBA6748, .offset = 0x84}},
    {.code = 1011,
     .name = "1.0 EU",
     .signatureAddress = 0x8245BC,
     .signature = 0x000094BF,
     .lookup = 0x6A0050,
     .load = 0x6A01A0,
     .unload = 0x69FF20,
     .loadMission = 0x69FBF0,
     .clearMessages = 0x69EDC0,
     .textManager = 0xC1B340,
     .missingTextBuffer = {},
     .enginePointer = 0xC97B24,
     .keyHash = 0x53CF30,
     .language = LanguageSetting{.object = 0xBA6748, .offset = 0x84}},
    {.code = 1101, .name = "1.01 US", .signatureAddress = 0x8252FC, .signature = 0x000094BF},
    {.code = 1111, .name = "1.01 EU", .signatureAddress = 0x82533C, .signature = 0x000094BF},
    {.code = 3000, .name = "3.0 (Steam)", .signatureAddress = 0x85EC4A, .signature = 0x000094BF},
    {.code = 3200, .name = "NewSteam R2", .signatureAddress = 0x858D51, .signature = 0x3539F633},
    {.code = 3210, .name = "NewSteam R2 LV", .signatureAddress = 0x858C61, .signature = 0x3539F633},
}};

const GameDescription& Describe(Game game);

// The releases a game tells apart, in the order they are tested.
const GameRelease* ReleasesBegin(Game game);
const GameRelease* ReleasesEnd(Game game);

// The game this library serves: fixed by the build's entry, chosen freely by tests and the tool.
const GameDescription& ActiveGame();
void SelectGame(Game game);

}  // namespace glossmill::host
