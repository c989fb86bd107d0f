// UTF-8 to and from UTF-16, the project's own code, the same on every platform.
#pragma once

#include <string>
#include <string_view>

namespace glossmill::encoding {

// Decodes UTF-8; every invalid sequence becomes U+FFFD, one for each maximal subpart (the
// Unicode standard's recommended practice): encoded surrogates and overlong forms are invalid.
std::u16string DecodeUtf8(std::string_view bytes);

// DecodeUtf8 into `out`, which has room for bytes.size() units; returns the units written. Every
// unit is written only after the bytes it comes from have been read, and never more units than
// bytes read so far, so the bytes may lie in the upper half of the output's own memory (at byte
// offset bytes.size() of a buffer of bytes.size() units): a file is then decoded in place.
std::size_t DecodeUtf8Into(std::string_view bytes, char16_t* out);

// Whether the bytes are well-formed UTF-8 throughout (what DecodeUtf8 decodes without U+FFFD).
bool IsValidUtf8(std::string_view bytes);

// Encodes UTF-16 up to its first 0 unit; a lone surrogate becomes U+FFFD (EF BF BD).
std::string EncodeUtf8(std::u16string_view text);

}  // namespace glossmill::encoding
