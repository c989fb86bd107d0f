// Paths and names on a file system that tells letter case apart, made to behave as Windows does:
// a name matches whatever its letter case, and a folder lists its names in the order of their
// upper-cased spelling, as NTFS keeps them. Used by the portable OS layer only.
#pragma once

#if !defined(_WIN32)

#include <string>
#include <string_view>

namespace glossmill::os::portable {

// The native path of a Windows-style one: `\` and `/` both separate; a component that does not
// exist as written stands for the entry of its folder whose name is the same ignoring letter
// case (exact spellings first). Components past the first one that exists in no spelling are kept
// as written, so that a file or folder about to be created gets the name it was given.
std::string ResolvePath(std::string_view path);

// True when `a` comes before `b` in a Windows folder listing: names compared code unit by code
// unit after upper-casing; names equal so (possible only here) in byte order.
bool ListsBefore(std::string_view a, std::string_view b);

// True when the two names are the same name on Windows (equal once upper-cased).
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace glossmill::os::portable

#endif
