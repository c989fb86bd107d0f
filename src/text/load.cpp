// The replacements of the game's text unload and mission-text load (the text load itself, which
// reads the sources, is core's). None of them calls the game function it replaces.
#include <algorithm>
#include <cstring>
#include <string>

#include "host/games.h"
#include "text/game_structs.h"
#include "text/key_array.h"
#include "text/replacements.h"
#include "text/stores.h"
#include "text/table_release.h"

namespace glossmill::text {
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
    return CustomTextRows().FindMission(WidenTableName(name));
}

}  // namespace

void UnloadMissionTable(const TableRelease& release) {
    release.Free(TablePairId::Mission);
    if (auto* manager = GameTextManager<TextManagerSA>()) {
        manager->missionLoaded = 0;
        manager->missionName[0] = '\0';
    }
}

// Vice City's mission-loaded flag and mission table name keep their values.
void GLOSSMILL_GAME_METHOD UnloadTextReplacement(void*) {
    host::Guarded([] {
        const TableRelease release(0);
        release.Free(TablePairId::Main);
        if (host::ActiveGame().hasMissionTable) release.Free(TablePairId::Mission);
        ClearCleoTexts();
    });
}

void GLOSSMILL_GAME_METHOD LoadMissionTextReplacement(void*, const char* table) {
    host::Guarded([table] {
        TableRelease(1).Free(TablePairId::Mission);
        const sources::TextTable* mission = MissionRows(table);
        if (!mission) return;  // the pair stays empty; the flag and the name keep their values
        BuildKeyArray(mission->rows, TablePairId::Mission);
        if (auto* manager = GameTextManager<TextManagerVC>()) {
            // The name field holds 8 bytes: a longer name is cut so that it stays terminated.
            std::strncpy(manager->missionName, table, sizeof manager->missionName - 1);
            manager->missionName[sizeof manager->missionName - 1] = '\0';
            manager->missionLoaded = 1;
        }
    });
}

// The byte has the load's meaning: the game unloads the mission table when it is 0 (as at
// shutdown) and keeps it otherwise.
void GLOSSMILL_GAME_METHOD UnloadTextReplacementSA(void*, std::uint8_t keepMissionTable) {
    host::Guarded([keepMissionTable] {
        const TableRelease release(0);
        release.Free(TablePairId::Main);
        if (auto* manager = GameTextManager<TextManagerSA>()) manager->clearedByUnload = 0;
        if (keepMissionTable == 0) UnloadMissionTable(release);
        ClearCleoTexts();
    });
}

void GLOSSMILL_GAME_METHOD LoadMissionTextReplacementSA(void*, const char* table) {
    host::Guarded([table] {
        UnloadMissionTable(TableRelease(1));
        const sources::TextTable* mission = MissionRows(table);
        if (!mission) return;
        BuildKeyArray(mission->rows, TablePairId::Mission);
        if (auto* manager = GameTextManager<TextManagerSA>()) {
            // 8 bytes, padded with 0; no terminator when the name fills them.
            std::memset(manager->missionName, 0, sizeof manager->missionName);
            std::memcpy(manager->missionName, table,
                        std::min(std::strlen(table), sizeof manager->missionName));
            manager->missionLoaded = 1;
        }
    });
}

}  // namespace glossmill::text
