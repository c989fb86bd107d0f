/*
 * Builds the list of game functions to redirect, picking the SA replacement of each row when the
 * game is SA and the common one otherwise. The lookup and load rows are always present. The unload
 * and mission-load rows are present only when the release's TextFunctions holds their addresses,
 * so the vector has two to four rows.
 */
#include "core/redirections.h"

#include "core/text_load.h"
#include "text/replacements.h"

namespace glossmill::core {

std::vector<Redirection> RedirectionTable(host::Game game, const host::TextFunctions& functions) {
    std::vector<Redirection> rows;
    const bool sa = game == host::Game::SA;
    rows.push_back({"CText::Get", functions.lookup,
                    sa ? reinterpret_cast<const void*>(&text::GetTextReplacementSA)
                       : reinterpret_cast<const void*>(&text::GetTextReplacement)});
    rows.push_back({"CText::Load", functions.load,
                    sa ? reinterpret_cast<const void*>(&LoadTextReplacementSA)
                       : reinterpret_cast<const void*>(&LoadTextReplacement)});
    // unload is dereferenced only after this test.
    if (functions.unload) {
        rows.push_back({"CText::Unload", *functions.unload,
                        sa ? reinterpret_cast<const void*>(&UnloadTextReplacementSA)
                           : reinterpret_cast<const void*>(&UnloadTextReplacement)});
    }
    if (functions.loadMission) {
        rows.push_back({"CText::LoadMissionText", *functions.loadMission,
                        sa ? reinterpret_cast<const void*>(&LoadMissionTextReplacementSA)
                           : reinterpret_cast<const void*>(&LoadMissionTextReplacement)});
    }
    return rows;
}

}  // namespace glossmill::core
