#include "host/game_data.h"

#include <cstring>

#include "host/games.h"

namespace glossmill::host {

int LanguageNumber() {
    const LanguageSetting& l = ActiveGame().language;
    const void* p = GameToHost(l.object + l.offset);
    if (!p) return 0;
    if (l.is32Bit) {
        std::int32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    return *static_cast<const std::int8_t*>(p);
}

}  // namespace glossmill::host
