/*
 * Encodes UTF-16 text as UTF-8 up to its first 0 unit, character by character through
 * NextCharacter and PutUtf8.
 */
#include "encoding/utf8.h"

namespace glossmill::encoding {

std::string EncodeUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    char bytes[4];
    for (std::size_t i = 0; i < text.size() && text[i] != 0;) {
        out.append(bytes, PutUtf8(NextCharacter(text, i), bytes));
    }
    return out;
}

}  // namespace glossmill::encoding
