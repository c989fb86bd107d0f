// Reads a key catalogue's bytes back as readable lines, for comparisons in tests.
#pragma once

#include <string>
#include <vector>

namespace glossmill::testing {

// The lines after the two marks and the "sep=," line, without their CR LF: ASCII as it is,
// other units as \uXXXX (as Printable shows them). A file that does not begin as a catalogue gives
// the one line
// "<not a catalogue>"; a last line without CR LF is followed by the line "<no CR LF>".
std::vector<std::string> CatalogueLines(const std::string& bytes);

}  // namespace glossmill::testing
