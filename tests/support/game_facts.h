// The games as the game simulation and the shipped-binary tier know them, written down here rather
// than taken from the plug-in's own tables, so that a wrong constant in the plug-in shows as a
// failed test: every release the tests run, its signature, whether the plug-in must install on it,
// and the addresses of the functions and data it has (executable at its usual base 0x400000; 0
// where the release has none that is known). The stand-in game of each tier puts each of them at
// that release's own address and nowhere else, so that a plug-in using another release's address
// fails.
#pragma once

#include <array>
#include <cstdint>

namespace glossmill::testing {

enum class GameId : std::uint8_t { III, VC, SA };

struct GameFacts {
    GameId id;
    const char* shortName;                     // the tool's --game and the .asi file's suffix
    std::uint32_t allocateOffset, freeOffset;  // malloc and free in the engine object
    bool allocatorTakesHint;
    bool language32Bit;
    bool textsAreBytes;
};

inline constexpr std::array<GameFacts, 3> kGames{{
    {GameId::III, "iii", 0x130, 0x134, false, false, false},
    {GameId::VC, "vc", 0x130, 0x134, false, true, false},
    {GameId::SA, "sa", 0x134, 0x138, true, false, true},
}};

struct ReleaseFacts {
    GameId game;
    const char* label;  // test names: iii_100, vc_10, sa_1001 ...
    int code;           // the code the plug-in reports (0: not recognised)
    std::uint32_t signatureAddress, signature;
    bool installs;
    std::uint32_t lookup, load, unload, loadMission;  // CText::Get, Load, Unload, LoadMissionText
    std::uint32_t textManager;                        // TheText
    std::uint32_t missingText;                        // III: the wide error-text buffer
    std::uint32_t enginePointer;                      // RwEngineInstance
    std::uint32_t messagesFunction;                   // CMessages::ClearAllMessagesDisplayedByGame
    std::uint32_t keyHashFunction;                    // San Andreas: CKeyGen::GetUppercaseKey
    std::uint32_t languageAt;                         // the front-end menu's language number
    // Where the stand-in game keeps its own CText::Unload on a release whose unload the plug-in
    // leaves in place (Vice City 1.1 and Steam; 0 elsewhere). No public source lists the real
    // one: the stand-in puts it where rules that map 1.0's addresses to those releases would,
    // so that a plug-in writing a jump there is caught.
    std::uint32_t gameUnload = 0;
};

// Signatures: III and Vice City check the bytes 55 89 E5 53 of one function per release; San
// Andreas a value per release.
inline constexpr std::array<ReleaseFacts, 17> kReleases{{
    {GameId::III, "iii_100", 100, 0x5C1E70, 0x53E58955, true, 0x52C5A0, 0x52C3C0, 0x52C580, 0,
     0x941520, 0x95CCB6, 0x661228, 0x52B670, 0, 0x941238},
    {GameId::III, "iii_110", 110, 0x5C2130, 0x53E58955, true, 0x52C7E0, 0x52C600, 0x52C7C0, 0,
     0x9416D8, 0x95CE6E, 0x661228, 0, 0, 0x9413F0},
    {GameId::III, "iii_120", 120, 0x5C6FD0, 0x53E58955, true, 0x52C770, 0x52C590, 0x52C750, 0,
     0x951818, 0x96CFAE, 0x671248, 0, 0, 0x951530},
    {GameId::VC, "vc_10", 100, 0x667BF0, 0x53E58955, true, 0x584F30, 0x5854F0, 0x5850B0, 0x585150,
     0x94B220, 0, 0x7870C0, 0x582C70, 0, 0x869630 + 0x50},
    // No unload function is known on 1.1 and Steam: the game's own stays in place there.
    {GameId::VC, "vc_11", 110, 0x667C40, 0x53E58955, true, 0x584F50, 0x585510, 0, 0x585170,
     0x94B228, 0, 0x7870C8, 0x582C90, 0, 0x869638 + 0x50, 0x5850D0},
    {GameId::VC, "vc_steam", 120, 0x666BA0, 0x53E58955, true, 0x584D60, 0x585320, 0, 0x584F80,
     0x94A228, 0, 0x7860C8, 0x582AA0, 0, 0x868638 + 0x50, 0x584EE0},
    {GameId::SA, "sa_1001", 1001, 0x401000, 0x53EC8B55, true, 0x6A0050, 0x6A01A0, 0x69FF20,
     0x69FBF0, 0xC1B340, 0, 0xC97B24, 0x69EDC0, 0x53CF30, 0xBA6748 + 0x84},
    {GameId::SA, "sa_1002", 1002, 0x401000, 0x16197BE9, true, 0x6A0050, 0x6A01A0, 0x69FF20,
     0x69FBF0, 0xC1B340, 0, 0xC97B24, 0x69EDC0, 0x53CF30, 0xBA6748 + 0x84},
    {GameId::SA, "sa_1000", 1000, 0x82457C, 0x000094BF, true, 0x6A0050, 0x6A01A0, 0x69FF20,
     0x69FBF0, 0xC1B340, 0, 0xC97B24, 0x69EDC0, 0x53CF30, 0xBA6748 + 0x84},
    {GameId::SA, "sa_1011", 1011, 0x8245BC, 0x000094BF, true, 0x6A0050, 0x6A01A0, 0x69FF20,
     0x69FBF0, 0xC1B340, 0, 0xC97B24, 0x69EDC0, 0x53CF30, 0xBA6748 + 0x84},
    {GameId::SA, "sa_1101", 1101, 0x8252FC, 0x000094BF, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {GameId::SA, "sa_1111", 1111, 0x82533C, 0x000094BF, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {GameId::SA, "sa_3000", 3000, 0x85EC4A, 0x000094BF, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {GameId::SA, "sa_3200", 3200, 0x858D51, 0x3539F633, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {GameId::SA, "sa_3210", 3210, 0x858C61, 0x3539F633, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    // Executables none of whose signatures match; their code is where 1.0 has it, untouched.
    {GameId::III, "iii_unknown", 0, 0, 0, false, 0x52C5A0, 0x52C3C0, 0x52C580, 0, 0x941520, 0, 0, 0,
     0, 0},
    {GameId::SA, "sa_unknown", 0, 0, 0, false, 0x6A0050, 0x6A01A0, 0x69FF20, 0x69FBF0, 0xC1B340, 0,
     0, 0, 0, 0},
}};

inline const GameFacts& FactsOf(GameId game) {
    return kGames[static_cast<std::size_t>(game)];
}

// The first bytes of the release's own CText::Get, where a public source gives them: Vice City's
// push ebx; push ebp; mov ebx, ecx; sub esp, 40h, which the III/VC CLEO library rebuilds before
// jumping back into the function (Game.cpp, GtaGame::InitAndPatch). Empty elsewhere.
inline constexpr std::array<std::uint8_t, 7> kLookupEntryVC{0x53, 0x55, 0x8B, 0xD9,
                                                            0x83, 0xEC, 0x40};
inline const std::uint8_t* LookupEntryBytes(const ReleaseFacts& r) {
    return r.game == GameId::VC && r.lookup ? kLookupEntryVC.data() : nullptr;
}

// The game's CKeyArray::Search, which CLEO calls when it does not know a key: III's (thiscall on
// the key array, the text manager's first member: plugin-sdk CKeyArray.cpp, the III/VC CLEO
// library's pfGetText) and San Andreas's (0x6A0000, gta-reversed Text/KeyArray.cpp, CLEO 4's
// MA_CTEXT_TKEY_LOCATE_FUNCTION). Vice City's CLEO re-enters CText::Get after its first seven
// bytes instead. 0 where there is none to call.
inline std::uint32_t GameKeyArraySearch(const ReleaseFacts& r) {
    if (!r.lookup) return 0;
    switch (r.code) {
        case 100:
            return r.game == GameId::III ? 0x52BFB0 : 0;
        case 110:
            return r.game == GameId::III ? 0x52C1F0 : 0;
        case 120:
            return r.game == GameId::III ? 0x52C180 : 0;
        default:
            return r.game == GameId::SA && r.installs ? 0x6A0000 : 0;
    }
}

// The release labelled `label`; nullptr if none.
inline const ReleaseFacts* FindRelease(const char* label) {
    for (const ReleaseFacts& r : kReleases) {
        const char* a = r.label;
        const char* b = label;
        while (*a && *a == *b) ++a, ++b;
        if (*a == *b) return &r;
    }
    return nullptr;
}

// The release of `game` with `code`; nullptr if none.
inline const ReleaseFacts* FindRelease(GameId game, int code) {
    for (const ReleaseFacts& r : kReleases) {
        if (r.game == game && r.code == code) return &r;
    }
    return nullptr;
}

}  // namespace glossmill::testing
