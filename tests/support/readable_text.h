// UTF-16, and the entries of GXT files, made readable for expected values and failure messages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gxt/gxt_reader.h"

namespace glossmill::testing {

// Printable ASCII as it is; every other unit, and `\` itself, as \uXXXX.
std::string Printable(std::u16string_view text);

// Every unit as four hexadecimal digits, separated by spaces: "0041 00E9". For where each unit
// is the point (font codes, decoder output).
std::string HexUnits(std::u16string_view text);

// GXT entries as "table/name/hash=text" lines, texts as Printable shows them.
std::string DescribeGxtEntries(const std::vector<gxt::GxtEntry>& entries);

}  // namespace glossmill::testing
