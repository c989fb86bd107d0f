// UTF-8 to and from UTF-16, the project's own code, the same on every platform.
#pragma once

#include <string>
#include <string_view>

namespace glossmill::encoding {

// Decodes UTF-8; every invalid sequence becomes U+FFFD, one for each maximal subpart (the
// Unicode standard's recommended practice): encoded surrogates and overlong forms are invalid.
std::u16string DecodeUtf8(std::string_view bytes);

// Encodes UTF-16 up to its first 0 unit; a lone surrogate becomes U+FFFD (EF BF BD).
std::string EncodeUtf8(std::u16string_view text);

}  // namespace glossmill::encoding
