#include "game/key_hash.h"

#include <array>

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
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr auto kTable = MakeTable();

}  // namespace

std::uint32_t SanAndreasKeyHash(std::string_view key) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : key) {
        const auto b = static_cast<unsigned char>(encoding::AsciiUpper(ch));
        crc = kTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
    }
    return crc;
}

std::uint32_t GameKeyHash(const char* key) {
    const auto function = KeyHashFunctionOfRunningRelease();
    return function ? CallGameKeyHash(*function, key) : SanAndreasKeyHash(key);
}

}  // namespace glossmill::host
