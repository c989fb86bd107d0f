#include "sources/utf8.h"

namespace glossmill::sources {

// Placeholder until the sources land: bytes below 0x80 pass, every other byte becomes U+FFFD.
std::u16string DecodeUtf8(std::string_view bytes) {
    std::u16string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.push_back(b < 0x80 ? char16_t(b) : char16_t(0xFFFD));
    }
    return out;
}

}  // namespace glossmill::sources
