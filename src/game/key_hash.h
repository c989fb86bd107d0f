// San Andreas's key hash, as the game computes it (CKeyGen::GetUppercaseKey): CRC-32 with the
// reflected polynomial 0xEDB88320 and initial value 0xFFFFFFFF over the key's bytes, a-z
// upper-cased, without the final inversion. The key catalogue's hash of a key name is its bitwise
// NOT, zlib's CRC-32 of the upper-cased name.
#pragma once

#include <cstdint>
#include <optional>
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

// A San Andreas key written as its key hash, as the catalogue's KeyHash column writes it: "0x"
// and eight upper-case hexadecimal digits. The one rule for every reader of such keys (the CSV
// file's rows, show, find, check, names): each character counts by its low byte, as the key's
// bytes reach the game; a key of at least three characters that begins with "0x" or "0X" is a
// key hash, read as the C library's unsigned-long conversion in base 16 reads it: digits of
// either case up to the first character that is not one (none at all gives 0), and a value
// beyond 32 bits gives 0xFFFFFFFF. Nothing for any other key: a name, which the game's key-hash
// function hashes. The plug-in's tables have always read keys so, and a file that relies on it
// reads as it always did; `glossmill check` names the keys it reads only in part (`exact`).
struct KeyHashText {
    std::uint32_t value = 0;
    bool exact = false;  // all the rest of the key is digits, at least one, of a 32-bit value
};
std::optional<KeyHashText> ParseKeyHash(std::u16string_view key);
std::optional<KeyHashText> ParseKeyHash(std::string_view key);

}  // namespace glossmill::host
