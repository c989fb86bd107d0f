// San Andreas's key hash, as the game computes it (CKeyGen::GetUppercaseKey): CRC-32 with the
// reflected polynomial 0xEDB88320 and initial value 0xFFFFFFFF over the key's bytes, a-z
// upper-cased, without the final inversion. The key catalogue's hash of a key name is its bitwise
// NOT, zlib's CRC-32 of the upper-cased name.
#pragma once

#include <cstdint>
#include <string_view>

namespace glossmill::host {

std::uint32_t SanAndreasKeyHash(std::string_view key);
// The same for a terminated key; a null key hashes as the empty one.
inline std::uint32_t SanAndreasKeyHash(const char* key) {
    return SanAndreasKeyHash(key ? std::string_view(key) : std::string_view());
}

// The active game's hash of `key` (not null): through the game's own function where its
// description names one (the plug-in inside the game), else SanAndreasKeyHash.
std::uint32_t GameKeyHash(const char* key);

}  // namespace glossmill::host
