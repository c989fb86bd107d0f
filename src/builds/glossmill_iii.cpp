// The entry of glossmill-iii: all work starts here, in static initialisation, when the game's
// plug-in loader loads the library.
#include "core/startup.h"

namespace {
const bool g_started = (glossmill::core::StartPlugin(glossmill::host::Game::III), true);
}
