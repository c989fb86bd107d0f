// San Andreas's key hash, as the game computes it: CRC-32 (reflected polynomial 0xEDB88320,
// initial value 0xFFFFFFFF) over the key's bytes with a-z upper-cased, without the final
// inversion. The plug-in calls the game's own function; the tool and the tests use this one.
#pragma once

#include <cstdint>

namespace glossmill::text {

std::uint32_t SanAndreasKeyHash(const char* key);

}  // namespace glossmill::text
