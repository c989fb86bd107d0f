// The replacements of the game's text unload. None of them calls the game function it replaces.
#include "core/text_load.h"
#include "game/games.h"
#include "text/game_structs.h"
#include "text/stores.h"
#include "text/table_release.h"

namespace glossmill::core {

void UnloadMissionTable(const text::TableRelease& release) {
    release.Free(text::TablePairId::Mission);
    if (auto* manager = text::GameTextManager<text::TextManagerSA>()) {
        manager->missionLoaded = 0;
        manager->missionName[0] = '\0';
    }
}

// Vice City's mission-loaded flag and mission table name keep their values.
void GLOSSMILL_GAME_METHOD UnloadTextReplacement(void*) {
    host::Guarded([] {
        const text::TableRelease release(0);
        release.Free(text::TablePairId::Main);
        if (host::ActiveGame().hasMissionTable) release.Free(text::TablePairId::Mission);
        text::ClearCleoTexts();
    });
}

// The byte has the load's meaning: the game unloads the mission table when it is 0 (as at
// shutdown) and keeps it otherwise.
void GLOSSMILL_GAME_METHOD UnloadTextReplacementSA(void*, std::uint8_t keepMissionTable) {
    host::Guarded([keepMissionTable] {
        const text::TableRelease release(0);
        release.Free(text::TablePairId::Main);
        if (auto* manager = text::GameTextManager<text::TextManagerSA>())
            manager->clearedByUnload = 0;
        if (keepMissionTable == 0) UnloadMissionTable(release);
        text::ClearCleoTexts();
    });
}

}  // namespace glossmill::core
