/*
 * Computes San Andreas key hashes with a CRC-32 table built at compile time, and reads keys
 * written as "0x" hexadecimal hashes. GameKeyHash uses the running release's own hash function
 * when there is one, else the local CRC; both ParseKeyHash overloads share one template that reads
 * each character by its low byte.
 */
#include "game/key_hash.h"

#include <algorithm>
#include <array>

#include "encoding/hex_digit.h"
#include "encoding/letter_case.h"
#include "game/game_data.h"
#include "game/game_memory.h"
#include "game/games.h"

namespace glossmill::host {
namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        // Each of the eight steps shifts out one bit and folds in the polynomial when that bit was
        // 1, so table[i] is the CRC step for byte i alone.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr auto kTable = MakeTable();

template <class Char>
std::optional<KeyHashText> ParseHash(std::basic_string_view<Char> key) {
    const auto byteAt = [key](std::size_t i) { return static_cast<char>(key[i] & 0xFF); };
    if (key.size() < 3 || byteAt(0) != '0' || (byteAt(1) != 'x' && byteAt(1) != 'X')) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    std::size_t i = 2;
    for (int digit; i < key.size() && (digit = encoding::HexDigitValue(byteAt(i))) >= 0; ++i) {
        // Clamping at 2^32 stops overflow on long digit runs but still marks the value as too
        // large: "0x1FFFFFFFF" ends at 0x100000000 and yields 0xFFFFFFFF, not exact.
        value = std::min<std::uint64_t>(value * 16 + static_cast<unsigned>(digit), 0x100000000ull);
    }
    const bool fits = value <= 0xFFFFFFFFull;
    // Exact only if the loop consumed every character, read at least one digit and never clamped;
    // "0x12G" gives 0x12, not exact.
    return KeyHashText{fits ? static_cast<std::uint32_t>(value) : 0xFFFFFFFFu,
                       i == key.size() && i > 2 && fits};
}

}  // namespace

std::uint32_t SanAndreasKeyHash(std::string_view key) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : key) {
        const auto b = static_cast<unsigned char>(encoding::AsciiUpper(ch));
        crc = kTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
    }
    return crc;
}

std::optional<KeyHashText> ParseKeyHash(std::u16string_view key) {
    return ParseHash(key);
}

std::optional<KeyHashText> ParseKeyHash(std::string_view key) {
    return ParseHash(key);
}

std::uint32_t GameKeyHash(const char* key) {
    const auto function = KeyHashFunctionOfRunningRelease();
    return function ? CallGameKeyHash(*function, key) : SanAndreasKeyHash(key);
}

}  // namespace glossmill::host
