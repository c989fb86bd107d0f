// The games as this tier knows them: the test tiers' own table of every release's facts (not the
// plug-in's), so that a wrong constant in the plug-in shows as a failed scenario.
#pragma once

#include "support/game_facts.h"

namespace glossmill::pe {

using testing::FactsOf;
using testing::FindRelease;
using testing::GameFacts;
using testing::GameId;
using testing::kGames;
using testing::kReleases;
using testing::ReleaseFacts;

}  // namespace glossmill::pe
