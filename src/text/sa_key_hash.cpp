/*
 * Builds the 256-entry table of the reflected CRC-32 at compile time and runs it over each key
 * byte, upper-casing a-z first. The running value is returned as it stands.
 */
#include "text/sa_key_hash.h"

#include <array>

namespace glossmill::text {
namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr auto kTable = MakeTable();

}  // namespace

std::uint32_t SanAndreasKeyHash(const char* key) {
    std::uint32_t crc = 0xFFFFFFFFu;
    // A null key returns the initial value, as an empty key does.
    if (!key) return crc;
    for (const char* p = key; *p; ++p) {
        unsigned char b = static_cast<unsigned char>(*p);
        if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 'a' + 'A');
        crc = kTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
    }
    return crc;
}

}  // namespace glossmill::text
