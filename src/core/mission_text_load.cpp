// The replacements of the game's mission-text load: the named table of the mission table map
// becomes the mission table pair. None of them calls the game function it replaces.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/lookup_entry.h"
#include "core/text_load.h"
#include "game/games.h"
#include "text/game_structs.h"
#include "text/key_array.h"
#include "text/stores.h"
#include "text/table_release.h"

namespace glossmill::core {
namespace {

// The game's mission table name widened as the game's bytes are: each byte as a signed 8-bit
// value, so 0x80-0xFF become 0xFF80-0xFFFF.
std::u16string WidenTableName(const char* name) {
    std::u16string wide;
    for (const char* p = name; p && *p; ++p) {
        wide.push_back(
            static_cast<char16_t>(static_cast<std::int16_t>(static_cast<signed char>(*p))));
    }
    return wide;
}

const sources::TextTable* MissionRows(const char* name) {
    if (!name) return nullptr;
    return text::CustomTextRows().FindMission(WidenTableName(name));
}

}  // namespace

void GLOSSMILL_GAME_METHOD LoadMissionTextReplacement(void*, const char* table) {
    host::Guarded([table] {
        RecheckLookupEntry();
        text::TableRelease(1).Free(text::TablePairId::Mission);
        const sources::TextTable* mission = MissionRows(table);
        if (!mission) return;  // the pair stays empty; the flag and the name keep their values
        text::BuildKeyArray(mission->rows, text::TablePairId::Mission);
        if (auto* manager = text::GameTextManager<text::TextManagerVC>()) {
            // The name field holds 8 bytes: a longer name is cut so that it stays terminated.
            std::strncpy(manager->missionName, table, sizeof manager->missionName - 1);
            manager->missionName[sizeof manager->missionName - 1] = '\0';
            manager->missionLoaded = 1;
        }
    });
}

void GLOSSMILL_GAME_METHOD LoadMissionTextReplacementSA(void*, const char* table) {
    host::Guarded([table] {
        RecheckLookupEntry();
        UnloadMissionTable(text::TableRelease(1));
        const sources::TextTable* mission = MissionRows(table);
        if (!mission) return;
        text::BuildKeyArray(mission->rows, text::TablePairId::Mission);
        if (auto* manager = text::GameTextManager<text::TextManagerSA>()) {
            // 8 bytes, padded with 0; no terminator when the name fills them.
            std::memset(manager->missionName, 0, sizeof manager->missionName);
            std::memcpy(manager->missionName, table,
                        std::min(std::strlen(table), sizeof manager->missionName));
            manager->missionLoaded = 1;
        }
    });
}

}  // namespace glossmill::core
